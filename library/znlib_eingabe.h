#pragma once
// Modal input, question and note dialogs.

#include <QString>

// Shows the text ("<BR>" breaks lines) until the user presses "&Weiter" or closes the window.
void ShowNote(const QString &text);
