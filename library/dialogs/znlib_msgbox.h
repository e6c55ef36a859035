#pragma once
// The class library's message boxes that the library shows before or outside
// its own windows.

#include <QString>

// Confirmation kind: caption "Bestätigung", question icon, the single button OK.
void ShowConfirmBox(const QString &text);
// Information kind with an OK button.
void ShowInfoBox(const QString &text);
// Plain box with an OK button.
void ShowPlainBox(const QString &text);
