/*
 * Shows error, notice and system texts in one shared message window, FoMsg. Each Show function
 * returns early while ProgramTerminating is set and otherwise calls Present. Present creates the
 * window if needed, places it, styles it from StyleOf, shows and raises it, keeps OpenInputDialog
 * in front, logs the text and processes events. Errors that are not persistent, and notices that
 * do not stay on top, then start Timer1. Its tick hides the window after Fehlermeldezeit
 * milliseconds and shows the text in PendingSystemText again. InitMessageWindow reads the timing
 * and position settings from the "programm" section.
 */
#include "znlib_msg.h"

#include "gradientheaderpanel.h"
#include "msgpictures.h"
#include "thdtimer.h"
#include "znlib_eingabe.h"
#include "znlib_logging.h"
#include "znlib_program.h"
#include "znlib_settings.h"
#include "znlib_str.h"
#include "znlib_translator.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

QPointer<TFoMsg> FoMsg;
// This is set by ShowSystemMsg and cleared only by InitMessageWindow, so the last system text
// comes back after every timed message.
QString PendingSystemText;
// The hide delay is in milliseconds.
int Fehlermeldezeit = 2000;
// For placement 0, a value of 0 in X or Y means that axis is not configured.
int FehlerAnzeige_X = 0;
int FehlerAnzeige_Y = 0;
int FehlerAnzeige_X1 = 0;
int FehlerAnzeige_X2 = 0;

namespace {

// The window has a fixed size of 739x171.
constexpr int ClientWidth = 739;
constexpr int ClientHeight = 171;

enum class TMsgKind { Error, Notice, System };

// What the three kinds of message differ in, besides placement and the end step.
struct TMsgStyle {
    // This is an index into the window's ImageList.
    int picture;
    QColor gradientStart;
    QColor gradientEnd;
    const char *header;
    QColor textColor;
    // This is the log category under which the shown text is written.
    const char *category;
};

const TMsgStyle &StyleOf(TMsgKind kind)
{
    // Static locals, built once on the first call.
    static const TMsgStyle error{0, QColor(255, 128, 128), QColor(255, 0, 0), " F e h l e r ", Qt::red, "ErrInfo"};
    static const TMsgStyle notice{1, QColor(0, 255, 128), QColor(0, 255, 0), " H i n w e i s ", Qt::black, "Info"};
    static const TMsgStyle system{
        1, QColor(255, 255, 255), QColor(0, 255, 255), " S Y S T E M - H i n w e i s ", Qt::black, "SysInfo"};
    switch (kind) {
    case TMsgKind::Error:
        return error;
    case TMsgKind::Notice:
        return notice;
    // The default branch covers System.
    default:
        return system;
    }
}

void ProcessPendingEvents()
{
    QCoreApplication::processEvents();
}

// The steps every message shares, from creating the window to the log entry.
// False when the window went away while events were processed.
bool Present(TMsgKind kind, const QString &text, int placement)
{
    const TMsgStyle &style = StyleOf(kind);
    // The window is created when first needed. Because FoMsg is a QPointer, a window freed at quit
    // makes it null, and the next message builds a new one.
    if (!FoMsg)
        FoMsg = new TFoMsg;
    // System messages keep the window's current position.
    if (kind != TMsgKind::System)
        FoMsg->PlaceWindow(placement);
    // Every new message gets its full time.
    FoMsg->StopHideTimer();

    FoMsg->Bild->setPixmap(FoMsg->ImageList->Picture(style.picture));
    FoMsg->Cappanel->SetGradient(style.gradientStart, style.gradientEnd);
    FoMsg->Cappanel->setText(TranslateText(QString::fromLatin1(style.header), true));

    // This is the reverse of the input dialog's conversion: "<BR>" becomes CR LF for the
    // plain-text label.
    const QString shown = ReplaceAllText(text, QStringLiteral("<BR>"), QStringLiteral("\r\n"));
    FoMsg->MsgLabel->setText(shown);
    QPalette pal = FoMsg->MsgLabel->palette();
    pal.setColor(QPalette::WindowText, style.textColor);
    FoMsg->MsgLabel->setPalette(pal);
    // repaint draws the label at once instead of waiting for the event loop.
    FoMsg->MsgLabel->repaint();

    if (!FoMsg->isVisible())
        FoMsg->show();
    FoMsg->raise();
    // Only errors process events here, and they stop if the window was deleted meanwhile.
    if (kind == TMsgKind::Error) {
        ProcessPendingEvents();
        if (!FoMsg)
            return false;
    }
    // The dialog the user must answer stays in front of any message.
    if (OpenInputDialog) {
        OpenInputDialog->raise();
        OpenInputDialog->activateWindow();
    }
    // The log gets the text after the "<BR>" replacement.
    WriteLog(QString::fromLatin1(style.category), shown);
    ProcessPendingEvents();
    // Processing events may delete the window, and callers then skip starting the timer.
    return !FoMsg.isNull();
}

} // namespace

TFoMsg::TFoMsg(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool)
    , Cappanel(new TGradientHeaderPanel(this))
    , Bild(new QLabel(this))
    , MsgLabel(new QLabel(this))
    , Timer1(new TThreadedTimer(this))
    , ImageList(new TImageList(this))
{
    setObjectName(QStringLiteral("FoMsg"));
    setWindowTitle(QStringLiteral("Meldung"));
    setFixedSize(ClientWidth, ClientHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    Cappanel->setObjectName(QStringLiteral("Cappanel"));
    Cappanel->setFixedHeight(26);
    Cappanel->SetSteps(15);
    QFont capFont(QStringLiteral("Arial"));
    capFont.setStyleHint(QFont::SansSerif);
    capFont.setPixelSize(19);
    Cappanel->setFont(capFont);
    QPalette capPal = Cappanel->palette();
    capPal.setColor(QPalette::WindowText, Qt::black);
    Cappanel->setPalette(capPal);

    Bild->setObjectName(QStringLiteral("Bild"));
    Bild->setFixedWidth(106);
    Bild->setAlignment(Qt::AlignCenter);

    MsgLabel->setObjectName(QStringLiteral("MsgLabel"));
    MsgLabel->setTextFormat(Qt::PlainText);
    MsgLabel->setAlignment(Qt::AlignCenter);
    MsgLabel->setWordWrap(true);
    MsgLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QFont msgFont(QStringLiteral("Arial Rounded MT Bold"));
    msgFont.setStyleHint(QFont::SansSerif);
    msgFont.setBold(true);
    msgFont.setPixelSize(24);
    MsgLabel->setFont(msgFont);

    // The parts cover the whole window and keep their clicks, so a click on
    // the message window changes nothing.
    for (QWidget *part : {static_cast<QWidget *>(Cappanel), static_cast<QWidget *>(Bild),
                          static_cast<QWidget *>(MsgLabel)})
        part->setAttribute(Qt::WA_NoMousePropagation);

    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The timer stays off until a timed message starts it.
    Timer1->SetEnabled(false);
    Timer1->SetOnTimer([this] { Timer1Timer(); });
    ImageList->setObjectName(QStringLiteral("ImageList"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(Cappanel);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(Bild);
    row->addWidget(MsgLabel);
    column->addLayout(row);

    // Released with the application object: at the end of its message loop.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &QObject::deleteLater);

    // Gives a new window the configured position, or centres it on the screen.
    PlaceWindow(0);
}

void TFoMsg::PlaceWindow(int placement)
{
    // Starting from the current position means placements 1 and 2 change only X.
    QPoint pos = this->pos();
    switch (placement) {
    case 0:
        // A nonzero X or Y overrides that axis alone. When both are 0 the window is centred on the
        // primary screen: on a 1024x768 screen that is (512-369, 384-85) = (143, 299).
        if (FehlerAnzeige_X != 0 || FehlerAnzeige_Y != 0) {
            if (FehlerAnzeige_X != 0)
                pos.setX(FehlerAnzeige_X);
            if (FehlerAnzeige_Y != 0)
                pos.setY(FehlerAnzeige_Y);
        } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QSize s = screen->geometry().size();
            pos = QPoint(s.width() / 2 - width() / 2, s.height() / 2 - height() / 2);
        }
        break;
    case 1:
        pos.setX(FehlerAnzeige_X1);
        break;
    case 2:
        pos.setX(FehlerAnzeige_X2);
        break;
    // Any other placement value, such as -1, leaves the window where it is.
    default:
        return;
    }
    move(pos);
}

// The tick handler is set once when the window is made: a disabled timer
// never calls it, and replacing it could destroy the handler while a tick
// (which may show the next message) is still running in it.
void TFoMsg::StartHideTimer()
{
    // Disabling first restarts the countdown, so the full interval counts from this call.
    Timer1->SetEnabled(false);
    Timer1->SetInterval(Fehlermeldezeit);
    Timer1->SetEnabled(true);
}

void TFoMsg::StopHideTimer()
{
    Timer1->SetEnabled(false);
}

void TFoMsg::Timer1Timer()
{
    // Each start gives exactly one tick.
    Timer1->SetEnabled(false);
    // During termination the window is closed instead of hidden, and no system text is shown
    // again.
    if (ProgramTerminating) {
        close();
        return;
    }
    // The system text is shown again from inside this tick.
    if (isVisible())
        hide();
    // The system notice returns after every timed message.
    if (!PendingSystemText.isEmpty())
        ShowSystemMsg(PendingSystemText);
}

void TFoMsg::FormClick()
{
    // Hiding does not stop Timer1, so a pending tick still brings the system text back.
    hide();
}

void TFoMsg::closeEvent(QCloseEvent *event)
{
    // A closed window gets no further tick.
    StopHideTimer();
    event->accept();
}

void TFoMsg::mousePressEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    // Any mouse press on the window itself hides it.
    FormClick();
}

void InitMessageWindow()
{
    // Deleting the old window makes the next message create a fresh one.
    delete FoMsg;
    FoMsg = nullptr;
    PendingSystemText.clear();
    const QString section = QStringLiteral("programm");
    // Missing settings fall back to 2000 ms and to 0 for the positions.
    Fehlermeldezeit = IniReadInteger(section, QStringLiteral("Fehlermeldezeit"), 2000);
    FehlerAnzeige_X = IniReadInteger(section, QStringLiteral("FehlerAnzeige_X"), 0);
    FehlerAnzeige_Y = IniReadInteger(section, QStringLiteral("FehlerAnzeige_Y"), 0);
    FehlerAnzeige_X1 = IniReadInteger(section, QStringLiteral("FehlerAnzeige_X1"), 0);
    FehlerAnzeige_X2 = IniReadInteger(section, QStringLiteral("FehlerAnzeige_X2"), 0);
}

void ShowErrorMsg(const QString &text, int placement, bool persistent)
{
    if (ProgramTerminating)
        return;
    if (!Present(TMsgKind::Error, text, placement))
        return;
    // A persistent error stays until it is clicked away or replaced.
    if (!persistent)
        FoMsg->StartHideTimer();
}

void ShowNoticeMsg(const QString &text, bool stayOnTop, int placement)
{
    if (ProgramTerminating)
        return;
    if (!Present(TMsgKind::Notice, text, placement))
        return;
    // A notice that does not stay on top is timed like an error.
    if (!stayOnTop) {
        FoMsg->StartHideTimer();
        return;
    }
    // Changing the style re-creates the platform window, which hides it.
    if (!FoMsg->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        // The flag is set only once and stays set for every later message of this window, so later
        // calls skip the show.
        FoMsg->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        FoMsg->show();
    }
}

void ShowSystemMsg(const QString &text)
{
    if (ProgramTerminating)
        return;
    // The text is stored before it is presented, so the timer can bring it back.
    PendingSystemText = text;
    // No hide timer is started, so the system text stays until it is clicked or another message
    // replaces it.
    Present(TMsgKind::System, text, -1);
}
