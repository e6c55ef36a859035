#pragma once
// Shows the notices of the core and the instrument layer (znlib_notify.h) in
// the library's windows: the three boxes, the input dialogs' note and the
// message window.

// Installs the dialogs as the notice handler; start-up does it first of all.
void InstallDialogNotices();
