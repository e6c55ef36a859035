/*
 * Builds and runs the settings editor dialog. The constructor creates the tool bar, the tree view
 * and the popup menu and wires their signals to the handler methods. FormResize lays out the tool
 * bar, with the placeholder button taking the width the other three buttons leave. FormActivate
 * fills the tree from IniLines on the first show of a run, and done reads it back through
 * FormDeactivate. m_active guards both steps, so each happens at most once per run. The tree's
 * edit hooks turn &quot; into quotes, and a changed List value updates dependent values.
 */
#include "tfoparams.h"

#include "tfoeingabe_glyphs.h"
#include "tparamtreeview.h"
#include "znlib_eingabe.h"
#include "znlib_param.h"
#include "znlib_paramcatalogue.h"
#include "znlib_paramcatedit.h"
#include "znlib_paramnodes.h"
#include "znlib_paramtree.h"
#include "znlib_str.h"
#include "znlib_textfile.h"
#include "znlib_translator.h"
#include "znlib_vars.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

namespace {

// This is the height of the tool bar and of each of its buttons; the tree starts just below it.
constexpr int ButtonHeight = 25;

QToolButton *SpeedButton(QWidget *parent, const char *name, int width, const QIcon &glyph, const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    // NoFocus leaves the keyboard focus where it is when a button is clicked, so an open value
    // editor stays open until done commits it.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(glyph);
    button->setToolTip(hint);
    // Only the size is set here; FormResize places the buttons.
    button->resize(width, ButtonHeight);
    return button;
}

// Picture 1 of the tree marks a section: a small sheet with lines.
QIcon SectionGlyph()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(0, 0, 128));
    p.setBrush(Qt::white);
    p.drawRect(2, 1, 11, 13);
    for (int y = 4; y <= 11; y += 3)
        p.drawLine(4, y, 11, y);
    return QIcon(pixmap);
}

} // namespace

// A dialog to the window manager, which then keeps it above the window it
// belongs to, also above one that stays on top.
TFoParams::TFoParams(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::WindowMinMaxButtonsHint)
{
    setObjectName(QStringLiteral("FoParams"));
    // The form font is set on the dialog so its child widgets inherit it; the tree view sets its
    // own font in its constructor.
    QFont formFont(QStringLiteral("MS Sans Serif"));
    formFont.setPixelSize(11);
    setFont(formFont);

    ToolBar = new QWidget(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    openbtn = SpeedButton(ToolBar, "openbtn", 31, style()->standardIcon(QStyle::SP_DirOpenIcon), QString());
    connect(openbtn, &QToolButton::clicked, this, &TFoParams::openbtnClick);
    // Platzhalter is a disabled button without an icon that fills the gap between the open button
    // and the cancel and OK buttons.
    Platzhalter = SpeedButton(ToolBar, "Platzhalter", 122, QIcon(), QString());
    Platzhalter->setEnabled(false);
    ESCBtn = SpeedButton(ToolBar, "ESCBtn", 30, RedCrossGlyph(), QStringLiteral("abbrechen"));
    connect(ESCBtn, &QToolButton::clicked, this, &QDialog::reject);
    OKBtn = SpeedButton(ToolBar, "OKBtn", 30, GreenCheckGlyph(), QStringLiteral("Daten übernehmen"));
    connect(OKBtn, &QToolButton::clicked, this, &QDialog::accept);

    ParamTreeview1 = new TParamTreeview(this);
    // Entry 0 is an empty icon, because the delegate draws a picture only for an index above 0.
    ParamTreeview1->Images = {QIcon(), SectionGlyph()};
    // The lambdas forward the tree's edit hooks to private members, which receive href and value
    // by reference and may change the value.
    ParamTreeview1->OnParamEditStart = [this](QTreeWidgetItem *node, QString &href, QString &value) {
        ParamTreeview1ParamEditStart(node, href, value);
    };
    ParamTreeview1->OnParamEditDone = [this](QTreeWidgetItem *node, QString &href, QString &value) {
        ParamTreeview1ParamEditDone(node, href, value);
    };

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Each menu entry gets an object name and a connection to its handler. The action is returned
    // so it can be kept in its public member.
    const auto item = [this](const char *name, const QString &caption, void (TFoParams::*handler)()) {
        QAction *action = PopupMenu1->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    neueslabel1 = item("neueslabel1", QStringLiteral("Neue Variable"), &TFoParams::neueslabel1Click);
    NeuerAbschnitt1 = item("NeuerAbschnitt1", QStringLiteral("Neuer Abschnitt"), &TFoParams::NeuerAbschnitt1Click);
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    KatalogErstellenBearbeiten1 = item("KatalogErstellenBearbeiten1", QStringLiteral("Katalog Erstellen/Bearbeiten"),
                                       &TFoParams::KatalogErstellenBearbeiten1Click);
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N3"));
    BearbeitenalsText1 =
        item("BearbeitenalsText1", QStringLiteral("Bearbeiten als Text"), &TFoParams::BearbeitenalsText1Click);
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N2"));
    Delvar = item("Delvar", QStringLiteral("Eintrag löschen"), &TFoParams::DelvarClick);
    ParamTreeview1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ParamTreeview1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(ParamTreeview1->viewport()->mapToGlobal(pos)); });

    resize(522, 423);
}

void TFoParams::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The modal run's start; the editor's own dialogs above it do not count.
    if (!m_active)
        FormActivate();
}

void TFoParams::FormActivate()
{
    // The flag is set first, so later show events of the same run leave the tree and its edits
    // alone.
    m_active = true;
    FillParamTree();
    raise();
    activateWindow();
}

void TFoParams::done(int result)
{
    // done runs for OK, cancel and closing alike. The tree is read back before QDialog::done ends
    // the modal run, so the caller sees the edited lines, and clearing the flag lets the next run
    // refill the tree.
    if (m_active)
        FormDeactivate();
    QDialog::done(result);
}

void TFoParams::FormDeactivate()
{
    m_active = false;
    ReadParamTree();
}

void TFoParams::FillParamTree()
{
    ::FillParamTree(ParamTreeview1, IniLines);
}

void TFoParams::ReadParamTree()
{
    // A value still in its editor counts, as if the editor had lost the focus.
    ParamTreeview1->CommitOpenEditor();
    // IniLines is replaced as a whole by what the tree now holds.
    IniLines = ::ReadParamTree(ParamTreeview1);
}

void TFoParams::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void TFoParams::FormResize()
{
    ToolBar->setGeometry(0, 0, width(), ButtonHeight);
    ParamTreeview1->setGeometry(0, ButtonHeight, width(), height() - ButtonHeight);
    // The placeholder takes whatever width the three buttons leave. For example, a 522-pixel-wide
    // dialog gives 522 - 31 - 30 - 30 = 431.
    Platzhalter->resize(ToolBar->width() - openbtn->width() - OKBtn->width() - ESCBtn->width(), ButtonHeight);
    // Each button is placed after the right edge of the previous one, giving the order open,
    // placeholder, cancel, OK from left to right.
    openbtn->move(0, 0);
    Platzhalter->move(openbtn->width(), 0);
    ESCBtn->move(Platzhalter->x() + Platzhalter->width(), 0);
    OKBtn->move(ESCBtn->x() + ESCBtn->width(), 0);
}

void TFoParams::keyPressEvent(QKeyEvent *event)
{
    // Escape and End go through the buttons' click, so they act exactly as a click would,
    // including the clicked signal that leads to reject or accept.
    if (event->key() == Qt::Key_Escape) {
        ESCBtn->click();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_End) {
        OKBtn->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFoParams::openbtnClick()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("JvOpenDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDirectory(FsPath(Configpath));
    // A chosen file goes to EditIniFile; a cancelled dialog or an empty selection does nothing.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        EditIniFile(dialog.selectedFiles().constFirst());
}

void TFoParams::ParamTreeview1ParamEditStart(QTreeWidgetItem *, QString &, QString &value)
{
    // When an edit starts, &quot; entities become plain quotes so the editor shows them. The same
    // replacement runs again when the edit ends.
    value = ReplaceAllText(value, QStringLiteral("&quot;"), QStringLiteral("\""));
}

void TFoParams::ParamTreeview1ParamEditDone(QTreeWidgetItem *node, QString &href, QString &value)
{
    value = ReplaceAllText(value, QStringLiteral("&quot;"), QStringLiteral("\""));
    // Only a List node with a parent, that is a key under a section, passes its chosen value on to
    // SetDependentValues.
    if (href.compare(QLatin1String("List"), Qt::CaseInsensitive) == 0 && node->parent())
        SetDependentValues(node, value);
}

QTreeWidgetItem *TFoParams::SelectedNode() const
{
    const QList<QTreeWidgetItem *> selected = ParamTreeview1->selectedItems();
    // The tree allows only a single selection, so the first selected item is the only one.
    return selected.isEmpty() ? nullptr : selected.constFirst();
}

void TFoParams::AddVariable(const QString &value)
{
    QTreeWidgetItem *selected = SelectedNode();
    // Without a selection there is no section to add to, so nothing happens; the same holds when
    // the name prompt is cancelled.
    if (!selected)
        return;
    QString name = QStringLiteral("NeueVariable");
    if (!InputText(QStringLiteral("Variablenname:"), name, 0, 0, QString()))
        return;
    // With a key selected, the new key becomes its sibling; with a section selected, the new key
    // goes under it.
    QTreeWidgetItem *parent = selected->parent() ? selected->parent() : selected;
    auto *node = new TParamNode(ValueNodeText(name, TParamClass::Edit, value));
    // ItemIsEditable lets the view open an in-place editor on the new key.
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    parent->addChild(node);
    // The tree is sorted again after the insertion, so the new node moves to its sorted place.
    SortParamTree(ParamTreeview1);
}

void TFoParams::neueslabel1Click()
{
    AddVariable(EmptyParam);
}

void TFoParams::NeuerAbschnitt1Click()
{
    QString name = QStringLiteral("NeueSection");
    if (!InputText(QStringLiteral("Sectionname :"), name, 0, 0, QString()))
        return;
    // A section is a top-level item and starts without keys.
    ParamTreeview1->addTopLevelItem(new TParamNode(SectionNodeText(name)));
    SortParamTree(ParamTreeview1);
}

void TFoParams::KatalogErstellenBearbeiten1Click()
{
    QTreeWidgetItem *selected = SelectedNode();
    // Only a key, that is a node with a parent, has a catalogue. Sections and keys with an empty
    // name are ignored.
    if (!selected || !selected->parent())
        return;
    const QString key = NodeKey(selected->text(0));
    if (key.isEmpty())
        return;
    EditKeyCatalogue(KeyCatalogueName(NodeSectionName(selected), key));
}

void TFoParams::BearbeitenalsText1Click()
{
    QTreeWidgetItem *selected = SelectedNode();
    // Only a key is switched to the Edit class; a section is left as it is.
    if (selected && selected->parent())
        SetNodeClass(QStringLiteral("Edit"), QStringLiteral("Edit"), selected);
}

void TFoParams::DelvarClick()
{
    QTreeWidgetItem *selected = SelectedNode();
    // Deleting a QTreeWidgetItem takes it and its children out of the tree. The question is
    // translated before it is asked.
    if (selected && AskYesNo(TranslateText(QStringLiteral("Eintrag wirklich löschen?"), true)))
        delete selected;
}
