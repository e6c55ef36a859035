#pragma once
// The "OK" and "Abbrechen" buttons of the small dialogs (BitBtn1, BitBtn2):
// OK is the default button and accepts, Abbrechen rejects. The dialog lays
// them out itself.

class QDialog;
class QPushButton;

void CreateOkCancelButtons(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel);
