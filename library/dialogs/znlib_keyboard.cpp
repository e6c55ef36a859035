/*
 * Runs the single on-screen keyboard window FoKb and links it to one input control. ShowKeyboard
 * builds the window, sizes it from the KeyboardLayouts settings, places it, links the control and
 * loads the layout before showing anything. Keys come from the keyboard widget through KbKey or
 * from the physical keyboard through keyPressEvent and FormKeyPress. Enter, Escape and Backspace
 * end in PressEnter, PressEscape and PressBackspace, which edit the linked control and click
 * buttons named "OKBtn" or "ESCBtn" in that control's window. The two placement functions are pure
 * calculations on the sizes passed in.
 */
#include "znlib_keyboard.h"

#include "keyboard.h"
#include "znlib_progsettings.h"
#include "znlib_settings.h"
#include "znlib_textfile.h"
#include "znlib_vars.h"

#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>

QPointer<TFoKb> FoKb;

namespace {

constexpr int BorderWidth = 2;

// The editable text of a control: a line edit's, or a spin box's without
// its prefix and suffix.
QLineEdit *TextField(QWidget *control)
{
    // A line edit is returned as it is; any other control is searched for its first QLineEdit
    // child, which is how spin boxes expose their text.
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit;
    return control ? control->findChild<QLineEdit *>() : nullptr;
}

QString Affix(QWidget *control, bool prefix)
{
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(control))
        return prefix ? spin->prefix() : spin->suffix();
    if (auto *spin = qobject_cast<QSpinBox *>(control))
        return prefix ? spin->prefix() : spin->suffix();
    return QString();
}

QString ControlText(QWidget *control)
{
    QLineEdit *field = TextField(control);
    if (!field)
        return QString();
    QString text = field->text();
    const QString prefix = Affix(control, true), suffix = Affix(control, false);
    // Strips the affixes only when they are present. With the prefix "€ " the text "€ 12" becomes
    // "12". An empty affix removes nothing.
    if (text.startsWith(prefix))
        text.remove(0, prefix.size());
    if (text.endsWith(suffix))
        text.chop(suffix.size());
    return text;
}

void SetControlText(QWidget *control, const QString &text)
{
    // A plain line edit gets the text as given; a spin box's editor gets the prefix and suffix put
    // back around it.
    if (QLineEdit *field = TextField(control))
        field->setText(qobject_cast<QLineEdit *>(control) ? text : Affix(control, true) + text + Affix(control, false));
}

// Clicks the dialog's button of that name when it is a push button.
void ClickOwnerButton(QWidget *control, const char *name)
{
    if (!control)
        return;
    // The button is looked up by object name in the control's top-level window. A missing object,
    // or one that is not a QPushButton, is ignored.
    if (auto *button = qobject_cast<QPushButton *>(control->window()->findChild<QObject *>(QLatin1String(name))))
        button->click();
}

QSize ScreenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen this returns an invalid QSize, whose width and height are -1.
    return screen ? screen->geometry().size() : QSize();
}

void ShowKeyboard(QWidget *control, int x, int y, const QString &layout, bool numeric)
{
    // Returns quietly, without any window, when the keyboard is switched off or no layout name is
    // set.
    if (!KeyboardEnabled || layout.isEmpty())
        return;
    // Closes any earlier window, so FoKb refers to at most one keyboard.
    HideKeyboard();
    // The parent is the control's top-level window; without a control the keyboard is a top-level
    // window of its own.
    auto *form = new TFoKb(control ? control->window() : nullptr);
    FoKb = form;
    try {
        form->LayoutFile = FsPath(Resourcepath + u'/' + layout);
        const QSize design = form->Kb->size();
        // Reads the keys "<layout>.breite" and "<layout>.hoehe" and falls back to the keyboard
        // widget's current size.
        const int width =
            IniReadInteger(QStringLiteral("KeyboardLayouts"), layout + QStringLiteral(".breite"), design.width());
        const int height =
            IniReadInteger(QStringLiteral("KeyboardLayouts"), layout + QStringLiteral(".hoehe"), design.height());
        form->SetClientSize(width, height);
        const int controlHeight = control ? control->height() : 0;
        // The placement uses the window size just set from those values, before the height is
        // fitted to the keyboard further down.
        form->move(numeric ? NumKeyboardPlacement(x, y, form->size(), ScreenSize())
                           : TextKeyboardPlacement(x, y, form->size(), controlHeight, ScreenSize()));
        form->Kb->SetLinkedControl(control);
        form->Hinweis->hide();
        form->Hinweis->clear();
        // The keyboard sits at (2, 4), which is 2 pixels lower than the constructor put it.
        form->Kb->move(BorderWidth, BorderWidth + 2);
        // The client height is set again to the keyboard's current height plus 2; FormShow then
        // sizes the keyboard to the window minus both borders.
        form->SetClientSize(form->ClientSize().width(), form->Kb->height() + 2);
        // The layout is loaded before the window appears: an error must reach
        // the caller, and no half-built window may stay on the screen.
        form->FormShow();
    } catch (...) {
        // The window was never shown, so it is deleted at once and FoKb is cleared before the
        // exception is passed on.
        delete form;
        FoKb = nullptr;
        throw;
    }
    // Shown only after the layout has loaded without an exception.
    form->show();
}

} // namespace

TFoKb::TFoKb(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FoKb"));
    // The dialog keeps the focus; showing the keyboard must not take it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::blue);
    setPalette(pal);

    Hinweis = new QLabel(QStringLiteral(" Hinweis"), this);
    Hinweis->setObjectName(QStringLiteral("Hinweis"));
    Hinweis->setFrameStyle(QFrame::Box | QFrame::Plain);
    QFont bold = Hinweis->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    Hinweis->setFont(bold);
    Hinweis->setAutoFillBackground(true);

    Kb = new TKeyboard(this);
    Kb->move(BorderWidth, BorderWidth);
    // Every key of the keyboard widget arrives in KbKey.
    connect(Kb, &TKeyboard::keyPressed, this, &TFoKb::KbKey);

    // The default client area of 604x255 makes the window 608x259.
    SetClientSize(604, 255);
}

QSize TFoKb::ClientSize() const
{
    // A window of 608x259 has a client area of 604x255.
    return size() - QSize(2 * BorderWidth, 2 * BorderWidth);
}

void TFoKb::SetClientSize(int width, int height)
{
    resize(width + 2 * BorderWidth, height + 2 * BorderWidth);
    // The note label spans the full client width, is 24 pixels high and sits at the top.
    Hinweis->setGeometry(BorderWidth, BorderWidth, width, 24);
}

void TFoKb::FormShow()
{
    // If LoadLayout throws, the two lines below do not run and the keyboard is not enabled.
    Kb->LoadLayout(LayoutFile);
    Kb->resize(width() - 2 * BorderWidth, height() - 2 * BorderWidth);
    Kb->setEnabled(true);
}

void TFoKb::KbKey(int kind, const QString &keyValue, int keyLevel)
{
    Q_UNUSED(keyValue);
    Q_UNUSED(keyLevel);
    // Only Esc, Enter and Backspace are handled here; every other kind is ignored.
    switch (kind) {
    case KindEsc:
        PressEscape();
        break;
    case KindEnter:
        PressEnter();
        break;
    case KindBackspace:
        PressBackspace();
        break;
    default:
        break;
    }
}

void TFoKb::keyPressEvent(QKeyEvent *event)
{
    QChar key;
    // The first character of the typed text is used. Keys without text are mapped to the control
    // codes 8, 13 and 27.
    if (!event->text().isEmpty())
        key = event->text().at(0);
    else if (event->key() == Qt::Key_Backspace)
        key = QChar(8);
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        key = QChar(13);
    else if (event->key() == Qt::Key_Escape)
        key = QChar(27);
    // Any other key goes to QWidget's default handling.
    if (key.isNull()) {
        QWidget::keyPressEvent(event);
        return;
    }
    FormKeyPress(key);
}

void TFoKb::FormKeyPress(QChar key)
{
    // The character is uppercased before the key lookup, so 'a' finds the key 'A' at the current
    // level.
    key = key.toUpper();
    switch (key.unicode()) {
    case 8:
        PressBackspace();
        break;
    case 13:
        PressEnter();
        break;
    case 27:
        PressEscape();
        break;
    default:
        Kb->ClickKey(Kb->FindKey(QString(key), Kb->Level()));
        break;
    }
}

void TFoKb::PressEnter()
{
    // The button is clicked while the control is still linked, because its window is found through
    // the control.
    ClickOwnerButton(Kb->LinkedControl(), "OKBtn");
    Kb->SetLinkedControl(nullptr);
    close();
}

void TFoKb::PressEscape()
{
    QWidget *control = Kb->LinkedControl();
    ClickOwnerButton(control, "ESCBtn");
    // The escape button is clicked first, and then the control's text is cleared.
    SetControlText(control, QString());
    close();
}

void TFoKb::PressBackspace()
{
    QWidget *control = Kb->LinkedControl();
    // With no linked control, Backspace does nothing.
    if (!control)
        return;
    QString text = ControlText(control);
    // Removes the last character, so "12.5" becomes "12."; on an empty text nothing changes.
    text.chop(1);
    SetControlText(control, text);
    // The End key puts the cursor after the shortened text.
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QCoreApplication::sendEvent(control, &end);
}

void ShowTextKeyboard(QWidget *control, int x, int y)
{
    ShowKeyboard(control, x, y, TextKeyboardLayout, false);
}

void ShowNumKeyboard(QWidget *control, int x, int y)
{
    ShowKeyboard(control, x, y, NumKeyboardLayout, true);
}

void HideKeyboard()
{
    // While the keyboard is switched off, this leaves FoKb untouched.
    if (!KeyboardEnabled)
        return;
    if (FoKb) {
        FoKb->close();
        // deleteLater lets a key handler of this window return before the window is freed.
        FoKb->deleteLater();
    }
    FoKb = nullptr;
}

QPoint TextKeyboardPlacement(int x, int y, QSize window, int controlHeight, QSize screen)
{
    // On a 768-pixel-high screen with a window 259 high, y 500 gives top 502. y 600 does not fit
    // below, so with a control 30 high the top becomes 600-259-30-2 = 309.
    int top = y + 2;
    if (screen.height() < window.height() + top)
        top = y - window.height() - controlHeight - 2;
    // Only the top is clamped at 0.
    if (top < 0)
        top = 0;
    // Moves the window left so its right edge meets the screen's edge; the left edge is not
    // clamped.
    if (screen.width() < window.width() + x)
        x = screen.width() - window.width();
    return {x, top};
}

QPoint NumKeyboardPlacement(int x, int y, QSize window, QSize screen)
{
    // Unlike the text placement, this ignores the control's height and clamps neither axis.
    int top = y + 2;
    if (screen.height() < window.height() + top)
        top = y - window.height() - 2;
    return {x, top};
}
