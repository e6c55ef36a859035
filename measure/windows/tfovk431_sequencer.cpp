// The series' entry points, and the view through which the series shows its
// shots in this window: the chart, the read-outs, the raw-value window and
// the pause notice.

#include "tfovk431.h"

#include "chartseries.h"
#include "currencyedit.h"
#include "pausenpanel.h"
#include "spinedit.h"

void TFoVK431::StartStop()
{
    Sequencer.StartStop();
}

void TFoVK431::StatusLedClick()
{
    // The LED starts and stops also while paused.
    Sequencer.StartStop();
}

void TFoVK431::ProgtimerTimer()
{
    Sequencer.ProgtimerTimer();
}

void TFoVK431::ADCTimerTimer()
{
    Sequencer.ADCTimerTimer();
}

void TFoVK431::NextStep()
{
    Sequencer.NextStep();
}

void TFoVK431::TogglePause()
{
    Sequencer.TogglePause();
}

void TFoVK431::AddCharacteristicPoint(double x, double y)
{
    ChartView.SerieKennwerte->AddXY(x, y);
}

void TFoVK431::ShowShotValues(double ic, double vce, double vg)
{
    StromKPunkt->SetValue(ic);
    SpannungKPunkt->SetValue(vce);
    GatespannungKpunkt->SetValue(vg);
}

QString TFoVK431::MaxCurrentText(TBetriebsart mode) const
{
    return (mode == TBetriebsart::Durchlasskennlinie ? EditMaxStrom_A : EditMaxStrom_T)->cleanText();
}

void TFoVK431::ShowPause(bool paused)
{
    Pausenpanel->setVisible(paused);
    if (paused)
        Pausenpanel->raise();
}
