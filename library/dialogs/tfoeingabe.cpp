/*
 * Provides the small dialog form used for text, numeric and choice input, questions and notes,
 * with helpers for the numeric display format and the on-screen keyboard. All three input controls
 * start hidden; one of them may be shown before the form is. At the first showing, FormActivate
 * fits the window around the label and that control, moves the buttons, places the window and
 * fixes its size. Paints of the form's own surface queue FormPaint, which requests the keyboard,
 * selects or focuses the input, opens or closes the bar-code port and empties the bar-code buffer.
 * A complete bar-code line fills the text field and presses OK. Closing hides the keyboard, closes
 * the port and clears OpenInputDialog.
 */
#include "tfoeingabe.h"

#include "numberedit.h"
#include "tfoeingabe_glyphs.h"
#include "tfoeingabe_layout.h"
#include "znlib_eingabe.h"
#include "znlib_keyboard.h"
#include "znlib_msg.h"
#include "znlib_progsettings.h"
#include "znlib_settings.h"
#include "znlib_textfile.h"

#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>
#include <QSerialPort>
#include <QStyledItemDelegate>
#include <limits>

namespace {

// Outer size limits of the window.
constexpr int MinOuterWidth = 476;
// SetClientWidth and SetClientHeight subtract the frame from these, so they limit the outer size
// and not the client size.
constexpr int MinOuterHeight = 120;

// Rows of the list are 18 pixels high.
class FixedRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The width still comes from the style; only the height is fixed. The 51-pixel list thus
        // shows two full rows.
        return {QStyledItemDelegate::sizeHint(option, index).width(), 18};
    }
};

QPushButton *MakeButton(QWidget *parent, const char *name, const QString &caption, const QIcon &glyph,
                        const QRect &bounds)
{
    // Parented to the form, which owns and deletes the button.
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(bounds);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(glyph);
    button->setIconSize(QSize(20, 20));
    // The picture sits to the right of the caption.
    button->setLayoutDirection(Qt::RightToLeft);
    return button;
}

} // namespace

QString ValueDisplayFormat(int decimals, const QString &unitText)
{
    // The range 0 to 6 is the only one with a format; ApplyValueFormat drops the unit suffix
    // outside it.
    if (decimals < 0 || decimals > 6)
        return QString();
    // Example: 2 decimals and the unit mm give ",0.00 mm;-,0.00 mm"; 0 decimals give ",0 mm;-,0
    // mm".
    const QString digits = decimals == 0 ? QStringLiteral(",0") : QStringLiteral(",0.") + QString(decimals, u'0');
    return digits + u' ' + unitText + QStringLiteral(";-") + digits + u' ' + unitText;
}

void RequestKeyboard(QWidget *control, bool numeric, int x, int y)
{
    if (!KeyboardEnabled)
        return;
    try {
        if (numeric)
            ShowNumKeyboard(control, x, y);
        else
            ShowTextKeyboard(control, x, y);
    } catch (const std::exception &error) {
        // This runs from the dialog's paint handling, where an error must not
        // escape into the event loop; every paint would repeat it, so one
        // message per distinct error is enough.
        static QString lastReported;
        // lastReported is shared by every dialog. The same error twice in a row is shown once, but
        // two errors that alternate are each shown every time.
        const QString text = QString::fromUtf8(error.what());
        if (text != lastReported) {
            lastReported = text;
            ShowErrorMsg(text, 0, false);
        }
    }
}

void HideKeyboardWindow()
{
    if (!KeyboardEnabled)
        return;
    HideKeyboard();
}

TFoEingabe::TFoEingabe(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FoEingabe"));
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(16);
    setFont(arial);
    // The design client size. The controls' anchors are recorded against it, before any fitting.
    resize(472, 154);

    label1 = new QLabel(this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setTextFormat(Qt::RichText);
    label1->move(11, 10);

    strEdit = new QLineEdit(this);
    strEdit->setObjectName(QStringLiteral("StrEdit"));
    strEdit->setGeometry(6, 51, 454, 26);
    // Lets StrEditKeyDown take Return, Enter and Escape before the field does.
    strEdit->installEventFilter(this);

    valEdit = new TNumberEdit(this);
    valEdit->setObjectName(QStringLiteral("ValEdit"));
    valEdit->setGeometry(5, 50, 455, 26);
    valEdit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    valEdit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    valEdit->setDecimals(3);
    valEdit->setSuffix(QStringLiteral(" mm"));
    // No limits until ApplyValueFormat sets them from numMin and numMax.
    valEdit->setRange(std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max());
    // Each value change re-applies decimals, unit and range from the form's fields.
    connect(valEdit, &QDoubleSpinBox::valueChanged, this, &TFoEingabe::ValEditChange);

    auswahlliste = new QListWidget(this);
    auswahlliste->setObjectName(QStringLiteral("Auswahlliste"));
    auswahlliste->setGeometry(5, 50, 456, 51);
    // The delegate is parented to the list, which deletes it.
    auswahlliste->setItemDelegate(new FixedRowDelegate(auswahlliste));
    connect(auswahlliste, &QListWidget::itemDoubleClicked, this, &TFoEingabe::AuswahllisteDblClick);

    escBtn = MakeButton(this, "ESCBtn", QStringLiteral("Abbruch"), RedCrossGlyph(), QRect(213, 113, 119, 35));
    connect(escBtn, &QPushButton::clicked, this, &QDialog::reject);
    okBtn = MakeButton(this, "OKBtn", QStringLiteral("OK"), GreenCheckGlyph(), QRect(340, 113, 119, 35));
    okBtn->setDefault(true);
    connect(okBtn, &QPushButton::clicked, this, &QDialog::accept);

    bcReader = new QSerialPort(this);
    bcReader->setObjectName(QStringLiteral("BCReader"));
    // Only the starting name; FormPaint sets barcodePort as the name before it opens the port.
    bcReader->setPortName(QStringLiteral("/dev/ttyS0"));
    bcReader->setBaudRate(QSerialPort::Baud9600);
    bcReader->setDataBits(QSerialPort::Data8);
    bcReader->setParity(QSerialPort::NoParity);
    bcReader->setStopBits(QSerialPort::OneStop);
    bcReader->setFlowControl(QSerialPort::NoFlowControl);

    for (QWidget *control : {static_cast<QWidget *>(strEdit), static_cast<QWidget *>(valEdit),
                             static_cast<QWidget *>(auswahlliste)})
        anchors.Record(control, true, size());
    anchors.Record(escBtn, false, size());
    anchors.Record(okBtn, false, size());

    // Centred on the screen for the design size; the fitting keeps the top-left corner.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    // Runs last, so every input control starts hidden and the first showing fits the form.
    FormCreate();
}

void TFoEingabe::SetPlacement(int left, int top)
{
    // 0 for both keeps the centred position. Example: (0, 200) still moves the window, to x 0, y
    // 200.
    placeLeft = left;
    placeTop = top;
}

void TFoEingabe::SetBarcodePort(const QString &port)
{
    barcodePort = port;
}

void TFoEingabe::FormCreate()
{
    strEdit->hide();
    auswahlliste->hide();
    valEdit->hide();
    numKeyboard = false;
    firstActivation = true;
}

void TFoEingabe::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Fitted at the first showing: activation arrives later and not on every
    // platform, and the window should not appear at its design size first.
    if (firstActivation)
        FormActivate();
}

void TFoEingabe::FormActivate()
{
    // Cleared first, so showing the same form again neither refits nor moves it.
    firstActivation = false;
    // FormClose clears this only while it still points at this form.
    OpenInputDialog = this;

    label1->ensurePolished();
    // The label is sized to its rich text before its width and height are measured.
    label1->adjustSize();

    QWidget *input = nullptr;
    // With more than one control visible, the text field wins, then the number field, then the
    // list.
    if (!strEdit->isHidden())
        input = strEdit;
    else if (!valEdit->isHidden())
        input = valEdit;
    else if (!auswahlliste->isHidden())
        input = auswahlliste;

    if (input) {
        // Example: a label 300 wide and the 454-wide text field give 476. The field moves 16
        // pixels below the label's bottom, and 100 pixels are left below it for the buttons.
        SetClientWidth(qMax(label1->width(), input->width()) + 22);
        MoveControl(input, input->x(), label1->y() + label1->height() + 16);
        SetClientHeight(input->y() + input->height() + 100);
    } else {
        // As wide as the text: a long question or note must not be cut off.
        SetClientWidth(label1->width() + 10);
        SetClientHeight(label1->y() + label1->height() + 60);
    }

    // At the design positions this is 213 + 119 + 119 + 30 = 481.
    const int buttonMinimum = escBtn->x() + escBtn->width() + okBtn->width() + 30;
    if (width() < buttonMinimum)
        SetClientWidth(buttonMinimum);
    // The buttons move up only when the fitted height would leave them partly outside the form.
    if (height() < okBtn->y() + okBtn->height() + 10) {
        MoveControl(escBtn, escBtn->x(), height() - escBtn->height() - 10);
        MoveControl(okBtn, okBtn->x(), height() - okBtn->height() - 10);
    }

    if (placeLeft > 0 || placeTop > 0)
        move(placeLeft, placeTop);
    // Clamped after the placement, so a position given by SetPlacement near an edge is pulled back
    // onto the screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(KeepInsideScreen(frameGeometry(), screen->availableGeometry()));
    // The tool-window border cannot be sized by the user.
    setFixedSize(size());

    update();
    // Runs at once as well as through the queued calls from paintEvent.
    FormPaint();
    raise();
    activateWindow();
}

void TFoEingabe::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    // Only a paint of the form's own surface counts, as with a window whose
    // controls clip it; Qt also repaints the form behind a control that
    // changes (every keystroke in the text field), which must not select
    // the text again or empty the bar-code buffer.
    QRegion own = event->region();
    // Every visible child's rectangle is removed; what is left is the part of the form itself that
    // needs painting.
    for (QObject *child : children())
        if (auto *control = qobject_cast<QWidget *>(child); control && control->isVisible())
            own -= control->geometry();
    // paintPending folds several paints into one queued FormPaint.
    if (own.isEmpty() || paintPending)
        return;
    paintPending = true;
    // Queued, so FormPaint runs after the paint has finished. The isVisible check covers a form
    // closed in between.
    QMetaObject::invokeMethod(
        this,
        [this] {
            paintPending = false;
            if (isVisible())
                FormPaint();
        },
        Qt::QueuedConnection);
}

void TFoEingabe::FormPaint()
{
    // The keyboard is requested just below the window's frame, at its left edge.
    const int keyboardTop = y() + frameGeometry().height();
    if (!strEdit->isHidden()) {
        RequestKeyboard(strEdit, numKeyboard, x(), keyboardTop);
        strEdit->update();
        // Runs on each FormPaint, which is why paintEvent passes on only paints of the form's own
        // surface.
        strEdit->selectAll();
    }
    if (!valEdit->isHidden()) {
        RequestKeyboard(valEdit, numKeyboard, x(), keyboardTop);
        valEdit->update();
        valEdit->setFocus();
    }
    if (!barcodePort.isEmpty()) {
        // The port is opened once and stays open over later paints.
        if (!bcReader->isOpen()) {
            bcReader->setPortName(barcodePort);
            if (bcReader->open(QIODevice::ReadWrite)) {
                // A pseudo-terminal has no modem lines; that failure does not matter.
                bcReader->setDataTerminalReady(false);
                bcReader->setRequestToSend(false);
                bcReader->clearError();
            } else {
                qWarning("Bar-code port %s: %s", qPrintable(barcodePort), qPrintable(bcReader->errorString()));
            }
        }
        // A valid connection converts to true, so readyRead is connected only once.
        if (!rxConnection)
            rxConnection = connect(bcReader, &QSerialPort::readyRead, this, &TFoEingabe::BCReaderRxChar);
    } else {
        bcReader->close();
        disconnect(rxConnection);
    }
    // Anything received before this paint is dropped.
    barcodeBuffer.clear();
}

void TFoEingabe::BCReaderRxChar()
{
    barcodeBuffer += DecodeAnsi(bcReader->readAll());
    // Chunks gather until a CR LF arrives. Example: "AB" then "C\r\n" gives "ABC\r\n", the pair at
    // index 3 is removed, and "ABC" goes into the text field before OK is pressed.
    const qsizetype lineEnd = barcodeBuffer.indexOf(QStringLiteral("\r\n"));
    if (lineEnd < 0)
        return;
    barcodeBuffer.remove(lineEnd, 2);
    strEdit->setText(barcodeBuffer);
    DelayMs(500);
    okBtn->click();
    barcodeBuffer.clear();
}

bool TFoEingabe::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses in the text field are intercepted; all else goes the usual way.
    if (watched == strEdit && event->type() == QEvent::KeyPress)
        return StrEditKeyDown(static_cast<QKeyEvent *>(event));
    return QDialog::eventFilter(watched, event);
}

bool TFoEingabe::StrEditKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // The form's dialog keys still press its buttons; the field never sees them.
        keyPressEvent(event);
        return true;
    default:
        return false;
    }
}

void TFoEingabe::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Esc presses the cancel button; a note hides it, and then Esc does nothing.
        if (escBtn->isVisible() && escBtn->isEnabled())
            escBtn->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFoEingabe::done(int result)
{
    // accept and reject both end in done, so the keyboard and port are released however the form
    // closes.
    FormClose();
    QDialog::done(result);
}

void TFoEingabe::FormClose()
{
    HideKeyboardWindow();
    bcReader->close();
    disconnect(rxConnection);
    if (OpenInputDialog == this)
        OpenInputDialog = nullptr;
}

void TFoEingabe::ValEditChange()
{
    ApplyValueFormat();
}

void TFoEingabe::ApplyValueFormat()
{
    const QString format = ValueDisplayFormat(numDecimals, unitText);
    // Example: 3 decimals and the unit mm give the suffix " mm"; with 7 decimals the format is
    // empty and there is no suffix.
    valEdit->setSuffix(format.isEmpty() ? QString() : u' ' + unitText);
    valEdit->setDecimals(numDecimals);
    // Equal limits mean no limits.
    if (numMin != numMax)
        valEdit->setRange(numMin, numMax);
    else
        valEdit->setRange(std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max());
}

void TFoEingabe::AuswahllisteDblClick()
{
    // A double-click on a row accepts the form, as OK does.
    accept();
}

void TFoEingabe::SetClientWidth(int width)
{
    const int frameWidth = frameGeometry().width() - this->width();
    // The frame width is the outer width minus the client width. With an 8-pixel frame the client
    // is at least 468 wide.
    resize(qMax(width, MinOuterWidth - frameWidth), height());
    // Called directly too, so the controls follow at once and not only when the resize event
    // arrives.
    FollowAnchors();
}

void TFoEingabe::SetClientHeight(int height)
{
    const int frameHeight = frameGeometry().height() - this->height();
    resize(width(), qMax(height, MinOuterHeight - frameHeight));
    FollowAnchors();
}

void TFoEingabe::MoveControl(QWidget *control, int left, int top)
{
    control->move(left, top);
    // The anchor rules get the new position with the current size, so later resizes start from it.
    anchors.Moved(control, size());
}

void TFoEingabe::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Every resize lands here, including those from SetClientWidth, SetClientHeight and the window
    // system.
    FollowAnchors();
}

void TFoEingabe::FollowAnchors()
{
    anchors.Follow(size());
}
