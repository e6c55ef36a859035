#pragma once
// The busy-cursor window: a small stay-on-top window whose timer turns the
// mouse pointer into an animated busy pointer by stepping through the
// pointers 1 to 10 of the screen's pointer table. Start-up creates it hidden;
// the program never shows it nor starts its timer.

#include <QCursor>
#include <QPointer>
#include <QWidget>

class TThreadedTimer;

class TANIForm : public QWidget {
    Q_OBJECT
public:
    explicit TANIForm(QWidget *parent = nullptr);

    QWidget *Player;
    TThreadedTimer *Cursortimer;

    int PointerNumber() const { return m_pointer; }
    void CursorTimerTimer();

private:
    int m_pointer = 0;
};

extern QPointer<TANIForm> ANIForm;

// The unit's initialisation: creates the hidden window and fills the screen's
// pointer table (1 to 10 the busy shapes, 11 the blank pointer).
void InitBusyCursorWindow();
// Frees the window; the program's end.
void ReleaseBusyCursorWindow();

// The screen's pointer table and pointer. Number 0 is the default pointer;
// a number without an entry shows the default pointer too.
void SetScreenPointer(int number, const QCursor &cursor);
bool HasScreenPointer(int number);
QCursor ScreenPointer(int number);
int ScreenCursor();
// Shows the pointer of that number over every window of the program.
void SetScreenCursor(int number);

// The ten busy shapes, drawn here: an arrow with a ring of ten dots of which
// the dot number (1 to 10) is lit.
QCursor BusyPointerShape(int number);
