#pragma once
// What the library's lower units and the instrument layer have to show the
// user (the settings store's error boxes, the file routines' notes, the
// device's messages) goes through here, so that they need no window of their
// own. The dialogs install the handler that shows each kind in its window at
// start-up, the way qInstallMessageHandler works for Qt's messages; without a
// handler the text goes to Qt's message handler as a warning.

#include <QString>

enum class TNoticeKind {
    ConfirmBox, // the library's confirmation box ("Bestätigung", OK)
    InfoBox,    // information box with OK
    PlainBox,   // plain box with OK
    Note,       // the modal note of the input dialogs
    ErrorMsg,   // the message window in red
    NoticeMsg   // the message window in green
};

struct TNotice {
    TNoticeKind Kind;
    QString Text;
    int Placement = 0;       // message window: where it shows (ShowErrorMsg's placement)
    bool Persistent = false; // error message: stays until another message replaces it
    bool StayOnTop = false;  // notice message: stays on top
};

using TNoticeHandler = void (*)(const TNotice &notice);

// Makes handler the one that shows every notice (null: the warning) and
// returns the one it replaces.
TNoticeHandler InstallNoticeHandler(TNoticeHandler handler);
// Shows the notice through the installed handler; returns when it has been
// shown (for the boxes and the note: when the user has closed it).
void Notify(const TNotice &notice);
