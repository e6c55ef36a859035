#pragma once
// The scope set-up dialog: the oscilloscope's timing, the display colours and
// the shot display per operating mode, and the way to the language chooser.
// Created once by the program block, shown modally by the main window.

#include "vk431state.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TColorBox;
class TSpinEdit;
class TqvPolyglotTranslator;

// What the timing edits show for the stored values, and what OK stores for
// what they show: record time in ms for ns and sample rate in MHz for Hz
// (both rounded to the nearest integer, a half to the even neighbour), the
// whole part of the pre-trigger share.
double ShownMilliseconds(quint32 nanoseconds);
double ShownMegahertz(quint32 hertz);
quint32 StoredNanoseconds(double milliseconds);
quint32 StoredHertz(double megahertz);
qint32 StoredTriggerOffset(double percent);

class TFoScopeSetup : public QDialog {
    Q_OBJECT
public:
    explicit TFoScopeSetup(QWidget *parent = nullptr);

    QGroupBox *Darstellung = nullptr;   // colour pickers
    TColorBox *EDITFarbeansteigend = nullptr;
    TColorBox *EditFarbeabfallend = nullptr;
    TColorBox *EditFarbeScope = nullptr;
    TColorBox *EditFarbecursor = nullptr;
    TColorBox *EditFarbeSkalav = nullptr;
    TColorBox *EditfarbeSkalaa = nullptr;
    TColorBox *EditFarbeSkalavg = nullptr;
    TColorBox *EditFarbeSkalat = nullptr;
    TColorBox *editFarbepanel = nullptr;

    QGroupBox *Schussanzeige = nullptr; // shot display per mode
    QCheckBox *checkM = nullptr;
    QCheckBox *checkA = nullptr;
    QCheckBox *checkT = nullptr;

    QGroupBox *ADC = nullptr;           // acquisition timing
    TSpinEdit *EditTBase = nullptr;
    TSpinEdit *EditSampleRate = nullptr;
    TSpinEdit *EditTriggeroffset = nullptr;
    TSpinEdit *EditOversample = nullptr;
    // The edits' values, with the edits' limits and rounding.
    TSpinValue TBaseValue{1, 100, 10, false};
    TSpinValue SampleRateValue{1, 20, 20, false};
    TSpinValue TriggeroffsetValue{1, 10, 10, false};
    TSpinValue OversampleValue{1, 10, 1, true};

    QPushButton *OkGbt = nullptr;       // OK
    QPushButton *BitBtn1 = nullptr;     // "Sprache auswählen"
    TqvPolyglotTranslator *qvPolyglotTranslator = nullptr;

    void BitBtn1Click();

protected:
    // Esc ends nothing: the dialog has no cancel button, only its close box.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QGroupBox *BuildColours();
    QGroupBox *BuildShotDisplay();
    QGroupBox *BuildTiming();
};

extern QPointer<TFoScopeSetup> FoScopeSetup;

// Fills the dialog from the values and shows it modally; when it ends with
// OK every value is taken back from its control, any other ending leaves
// them all as they were.
void ExecuteScopeSetup(quint32 &Samplerate_Hz, quint32 &SampleTime_ns, qint32 &Oversampling,
                       qint32 &TriggerOffset, int &Farbeansteigend, int &Farbeabfallend, int &FarbeVSkala,
                       int &FarbeVgSkala, int &FarbeASkala, int &FarbeTSkala, int &Farbescope, int &FarbeWall,
                       int &FarbeCursor, bool &Schussanzeige_manuell, bool &Schussanzeige_oc,
                       bool &Schussanzeige_tc);
