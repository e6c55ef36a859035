#pragma once
// The message window: errors (red), notices (green) and the system notice
// (aqua) shown without stopping the program, each also written to the log.

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class TGradientHeaderPanel;
class TImageList;
class TThreadedTimer;

class TFoMsg : public QWidget {
    Q_OBJECT
public:
    explicit TFoMsg(QWidget *parent = nullptr);

    TGradientHeaderPanel *Cappanel;
    QLabel *Bild;
    QLabel *MsgLabel;
    TThreadedTimer *Timer1;
    TImageList *ImageList;

    // 0 the configured position or the screen centre, 1 and 2 the configured
    // left edges; another value leaves the window where it is.
    void PlaceWindow(int placement);
    // Hides after Fehlermeldezeit, counted from now.
    void StartHideTimer();
    void StopHideTimer();
    void Timer1Timer();
    void FormClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

// The one message window; none until the program block or the first message creates it.
extern QPointer<TFoMsg> FoMsg;
// The text of the last ShowSystemMsg, shown again after every timed message.
extern QString PendingSystemText;

// The placement settings (section PROGRAMM), read by InitMessageWindow.
extern int Fehlermeldezeit;   // ms until a timed message hides
extern int FehlerAnzeige_X;   // left edge for placement 0, 0 = not set
extern int FehlerAnzeige_Y;   // top edge for placement 0, 0 = not set
extern int FehlerAnzeige_X1;  // left edge for placement 1
extern int FehlerAnzeige_X2;  // left edge for placement 2

// The unit's initialisation, after start-up: no window, no pending system
// notice, the five settings read (missing keys are written with their defaults).
void InitMessageWindow();

// "<BR>" in any letter case breaks a line in every text.
void ShowErrorMsg(const QString &text, int placement, bool persistent);
void ShowNoticeMsg(const QString &text, bool stayOnTop, int placement);
void ShowSystemMsg(const QString &text);
