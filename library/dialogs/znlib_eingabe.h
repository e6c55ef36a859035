#pragma once
// Modal input, question and note dialogs.

#include <QPointer>
#include <QString>
#include <QWidget>

// The input, question or note dialog that is open, or none; the message
// window keeps it in front of every message.
extern QPointer<QWidget> OpenInputDialog;

// Asks for one line of text, preset with value. True and value set to the
// entered text when the user confirms; false and value unchanged otherwise.
// left and top place the dialog when one of them is greater than 0; a
// non-empty barcodePort reads the text from a bar-code reader on that port too.
// CR LF and "<BR>" in the prompt break lines.
bool InputText(const QString &prompt, QString &value, int left, int top, const QString &barcodePort);

// True when the user answers "&Ja" (or Enter); false for "&Nein", Esc or closing the window.
bool AskYesNo(const QString &question);

// Shows the text ("<BR>" breaks lines) until the user presses "&Weiter" or closes the window.
void ShowNote(const QString &text);
