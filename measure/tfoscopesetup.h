#pragma once
// The scope set-up dialog: the oscilloscope's timing, the display colours and
// the shot display per operating mode, and the way to the language chooser.
// Created once by the program block, shown modally by the main window.

#include <QDialog>
#include <QPointer>

class QGroupBox;
class QPushButton;
class TqvPolyglotTranslator;

class TFoScopeSetup : public QDialog {
    Q_OBJECT
public:
    explicit TFoScopeSetup(QWidget *parent = nullptr);

    QGroupBox *Darstellung = nullptr;   // colour pickers
    QGroupBox *Schussanzeige = nullptr; // shot display per mode
    QGroupBox *ADC = nullptr;           // acquisition timing
    QPushButton *OkGbt = nullptr;       // OK
    QPushButton *BitBtn1 = nullptr;     // "Sprache auswählen"
    TqvPolyglotTranslator *qvPolyglotTranslator = nullptr;

    void BitBtn1Click();
};

extern QPointer<TFoScopeSetup> FoScopeSetup;

// Shows the dialog modally with the values; true when it ended with OK. The
// dialog's fields come with the set-up dialogs; until then every value stays
// as it is.
bool ExecuteScopeSetup();
