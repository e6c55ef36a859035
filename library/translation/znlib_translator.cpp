/*
 * Runs the language chooser dialog and the text lookup that depends on it; both share the global
 * ZnTranslator and CurrentLCID. The constructor builds the table, configures the polyglot manager
 * and translator, then FormCreate fills one row per language file with locale data. ChooseLanguage
 * shows the dialog through ExecuteChooser and, on a changed id, applies it with SetLanguage and
 * stores it. SetLanguage puts a character set into a dynamic property of windows and their direct
 * child widgets, which WidgetCharset reads back by walking up the parents. TranslateText reads and
 * records texts through the chooser's manager, so it only translates while a chooser exists.
 */
#include "znlib_translator.h"

#include "klocales.h"
#include "qvpolyglotun.h"
#include "windowplacement.h"
#include "znlib_settings.h"
#include "znlib_str.h"
#include "znlib_vars.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

// The single chooser that TranslateText and ChooseLanguage use; being a guarded pointer, it reads
// as null once the dialog is deleted, and both functions then do nothing.
QPointer<TZnTranslator> ZnTranslator;
// The current locale id; 0 until a language is set, which is also the id that FormCreate gives the
// "native" row.
int CurrentLCID = 0;

namespace {

// Name of the dynamic property in which SetLanguage stores a character set and WidgetCharset looks
// for one.
const char *const CharsetProperty = "FontCharset";

QTableWidgetItem *Cell(const QString &text)
{
    // The flags leave out ItemIsEditable, so a cell can be selected but never edited, whatever the
    // view's edit triggers are.
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

int CellInt(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text().toInt() : 0; // an empty cell reads as 0
}

void SetCharset(QWidget *widget, int charset)
{
    widget->setProperty(CharsetProperty, charset);
}

} // namespace

// Walks from the widget up through its parents and returns the first stored set; for example, a
// button without the property and without its own font, inside a window given 204, returns 204.
int WidgetCharset(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(CharsetProperty);
        if (v.isValid())
            return v.toInt();
        // Only the starting widget's own font stops the walk; for parents and for a starting
        // window the walk just moves on.
        if (w != widget || w->isWindow())
            continue;
        if (w->testAttribute(Qt::WA_SetFont))
            return 1; // a font of its own keeps the default set
    }
    return 1;
}

TZnTranslator::TZnTranslator(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ZnTranslator"));
    setWindowTitle(QStringLiteral("Sprachauswahl"));
    resize(504, 242);

    // Column 1 must hold the locale id, because ExecuteChooser reads the choice from it with
    // CellInt.
    Localesview = new QTableWidget(0, 6, this);
    Localesview->setObjectName(QStringLiteral("Localesview"));
    Localesview->setHorizontalHeaderLabels({QStringLiteral("Sprache(Land)"), QStringLiteral("LCID"),
                                            QStringLiteral("Lng"), QStringLiteral("Charset"),
                                            QStringLiteral("Währung"), QStringLiteral("Codepage")});
    Localesview->verticalHeader()->hide();
    Localesview->verticalHeader()->setDefaultSectionSize(21);
    Localesview->setSelectionBehavior(QAbstractItemView::SelectRows);
    Localesview->setSelectionMode(QAbstractItemView::SingleSelection);
    Localesview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Localesview->setFont(QFont(QStringLiteral("Tahoma")));
    Localesview->horizontalHeader()->setStretchLastSection(true);

    ESCBtn = new QPushButton(QStringLiteral("Abbrechen"), this);
    ESCBtn->setObjectName(QStringLiteral("ESCBtn"));
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ESCBtn, &QPushButton::clicked, this, &QDialog::reject);
    // A double click on a row confirms it just as OK does.
    connect(Localesview, &QTableWidget::cellDoubleClicked, this, &TZnTranslator::LocalesviewDblClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ESCBtn);
    buttons->addWidget(OKBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Localesview);
    layout->addLayout(buttons);

    // The designed position, kept on the screen so that the chooser can be reached.
    KeepOnScreen(QPoint(1400, 770));

    // What the form description sets: the manager's stored properties, then
    // the translator joins it and translates the chooser.
    LangManager = new TqvPolyglotManager(this);
    LangManager->setObjectName(QStringLiteral("LangManager"));
    LangManager->SetLangsDir(QStringLiteral("resource\\"));
    LangManager->SetCurrentLang(QStringLiteral("1031"));
    LangManager->SetTranslateResourceStrings(true);
    Translator = new TqvPolyglotTranslator(this);
    Translator->setObjectName(QStringLiteral("Translator"));
    Translator->SetManager(LangManager);
    // The headers change with the language: the columns follow them.
    connect(Translator, &TqvPolyglotTranslator::AfterTranslate, this, &TZnTranslator::FitColumns);
    // The AfterTranslate connection is made before Loaded, so the translation done there already
    // refits the columns.
    Translator->Loaded();
    // Runs after the manager is set up, because it reads the language list from it.
    FormCreate();
}

void TZnTranslator::KeepOnScreen(const QPoint &place)
{
    // Without a primary screen the dialog keeps its current position.
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The whole frame, title bar and border included, stays on the screen.
    PlaceFrame(this, [area = screen->availableGeometry(), place, client = size()](const QMargins &frame) {
        // The client size was captured when KeepOnScreen was called, so any resize has to happen
        // before the call.
        return FrameOnScreen(QRect(place, client.grownBy(frame)), area);
    });
}

void TZnTranslator::FitColumns()
{
    // The designed widths were measured in a font that this system may lack:
    // each column is as wide as its header and its texts in the fonts in use.
    QHeaderView *header = Localesview->horizontalHeader();
    const QAbstractItemView *view = Localesview; // the table view keeps its override protected
    int total = 0;
    for (int c = 0; c < Localesview->columnCount(); ++c) {
        // The wider of the content and header hints; e.g. texts needing 80 px under a 95 px header
        // give 95.
        const int width = qMax(view->sizeHintForColumn(c), header->sectionSizeHint(c));
        Localesview->setColumnWidth(c, width);
        total += width;
    }
    // The window grows beyond its designed size where the columns need it,
    // so that none of them is cut or scrolled.
    total += 2 * Localesview->frameWidth();
    // E.g. 12 rows × 21 px = 252 px in a 180 px viewport means a vertical scroll bar, whose width
    // is added.
    const int rowsHeight = Localesview->rowCount() * Localesview->verticalHeader()->defaultSectionSize();
    if (rowsHeight > Localesview->viewport()->height())
        total += Localesview->verticalScrollBar()->sizeHint().width();
    const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
    const int needed = total + margins.left() + margins.right();
    // The window only grows; columns that need less space leave it as it is.
    if (needed > width()) {
        // Taken before the resize, so the frame keeps its top-left corner.
        const QPoint place = FrameRect(this).topLeft();
        resize(needed, height());
        KeepOnScreen(place);
    }
}

TZnTranslator::~TZnTranslator() = default;

void TZnTranslator::FormCreate()
{
    // Filled first, because IsListed in the loop and every *OfLCID getter read it.
    m_locales = SupportedLocales();
    // Replaces the "resource\\" folder set in the constructor.
    LangManager->SetLangsDir(Resourcepath + u'/');
    const int count = LangManager->LanguageCount();
    // One row per language file, including names that leave their row empty.
    Localesview->setRowCount(count);
    for (int i = 0; i < count; ++i) {
        const QString name = LangManager->LanguageName(i);
        // Any casing of "native" gets locale id 0 and only a name.
        if (name.compare(QStringLiteral("native"), Qt::CaseInsensitive) == 0) {
            Localesview->setItem(i, 1, Cell(QStringLiteral("0")));
            Localesview->setItem(i, 0, Cell(QStringLiteral("Native")));
            continue;
        }
        bool ok = false;
        const int lcid = name.toInt(&ok);
        // The name must be the exact decimal form of a listed id: "1031" passes, while "01031",
        // "1031a" or an id missing from m_locales fail.
        if (!ok || QString::number(lcid) != name || !IsListed(lcid))
            continue; // a name that is no locale leaves its row empty
        Localesview->setItem(i, 1, Cell(QString::number(lcid)));
        Localesview->setItem(i, 0, Cell(LanguageNameOfLCID(lcid)));
        Localesview->setItem(i, 2, Cell(AbbrevNameOfLCID(lcid)));
        Localesview->setItem(i, 3, Cell(QString::number(CharsetOfLCID(lcid))));
        Localesview->setItem(i, 4, Cell(CurrencyOfLCID(lcid)));
        Localesview->setItem(i, 5, Cell(QString::number(AnsiCodePageOfLCID(lcid))));
    }
    FitColumns();
}

bool TZnTranslator::IsListed(int lcid) const
{
    return m_locales.contains(lcid);
}

int TZnTranslator::CharsetOfLCID(int lcid) const
{
    // Each getter gives 0 or an empty text for an id that is not in m_locales.
    return IsListed(lcid) ? LocaleCharset(lcid) : 0;
}

QString TZnTranslator::LanguageNameOfLCID(int lcid) const
{
    return IsListed(lcid) ? GetLocaleInfoText(lcid, LOCALE_SLANGUAGE) : QString();
}

QString TZnTranslator::AbbrevNameOfLCID(int lcid) const
{
    return IsListed(lcid) ? GetLocaleInfoText(lcid, LOCALE_SABBREVLANGNAME) : QString();
}

QString TZnTranslator::CurrencyOfLCID(int lcid) const
{
    return IsListed(lcid) ? GetLocaleInfoText(lcid, LOCALE_SCURRENCY) : QString();
}

int TZnTranslator::AnsiCodePageOfLCID(int lcid) const
{
    if (!IsListed(lcid))
        return 0;
    bool ok = false;
    // A code-page text that is not a number gives 0.
    const int codePage = GetLocaleInfoText(lcid, LOCALE_IDEFAULTANSICODEPAGE).toInt(&ok);
    return ok ? codePage : 0;
}

void TZnTranslator::LocalesviewDblClick()
{
    // Goes through OK's clicked signal, so the dialog is accepted.
    OKBtn->click();
}

int TZnTranslator::ExecuteChooser()
{
    int result = CurrentLCID;
    // If several rows carry the id, the last one stays selected, since only one row can be
    // selected.
    for (int row = 0; row < Localesview->rowCount(); ++row)
        if (CellInt(Localesview, row, 1) == CurrentLCID)
            Localesview->selectRow(row);
    if (exec() == QDialog::Accepted) {
        const int row = Localesview->currentRow();
        // Cancel keeps CurrentLCID; an accepted dialog without a current row gives 0.
        result = row >= 0 ? CellInt(Localesview, row, 1) : 0;
    }
    return result;
}

void TZnTranslator::SetLanguage(int lcid)
{
    // An id that is not listed gives charset 0.
    const int charset = CharsetOfLCID(lcid);
    CurrentLCID = lcid;
    LangManager->SetCurrentLang(QString::number(lcid));
    // Only top-level windows and their direct child widgets get the property; deeper widgets find
    // it through WidgetCharset's walk, and child windows are skipped here.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        SetCharset(window, charset);
        for (QObject *child : window->children())
            if (auto *control = qobject_cast<QWidget *>(child); control && !control->isWindow())
                SetCharset(control, charset);
    }
    // The chart layer's languages follow the new CurrentLCID.
    SetChartLanguage();
    SetChartEditorLanguage();
}

QString TranslateText(const QString &text, bool addMissing)
{
    // An empty text, or no chooser, comes back unchanged and nothing is recorded.
    if (text.isEmpty() || !ZnTranslator)
        return text;
    const QString key = MakeTranslationKey(text);
    // A text made only of signs has no key; recording it would make every
    // such text share one entry and come back as each other.
    if (key.isEmpty())
        return text;
    // A stored value that is empty reads like a missing one; with addMissing it is overwritten
    // with the text.
    QString result = ZnTranslator->LangManager->ReadString(QStringLiteral("Global"), key, QString());
    if (result.isEmpty() && addMissing) {
        result = text;
        // The text itself becomes the value, so the file lists each untranslated text under its
        // key.
        ZnTranslator->LangManager->WriteString(QStringLiteral("Global"), key, text);
    }
    return result;
}

void ChooseLanguage()
{
    if (!ZnTranslator)
        return;
    // Cancel returns the old id, so nothing is applied or stored.
    const int oldLcid = CurrentLCID;
    const int newLcid = ZnTranslator->ExecuteChooser();
    if (newLcid != oldLcid) {
        ZnTranslator->SetLanguage(newLcid);
        // Stores CurrentLCID as SetLanguage left it.
        IniWriteInteger(QStringLiteral("PROGRAMM"), QStringLiteral("Language"), CurrentLCID);
    }
}
