// The chart display's entry points: what the series, the set-up, the keys and
// the popup menu ask of the XY chart goes to the chart view.

#include "tfovk431.h"

void TFoVK431::ShowShot(const TSchuss &Shot)
{
    ChartView.ShowShot(Shot);
}

void TFoVK431::ClearShot()
{
    ChartView.ClearShot();
}

void TFoVK431::ApplyScales()
{
    ChartView.ApplyScales();
}

void TFoVK431::DebugLog(const QString &text)
{
    // The state drops the line without DebugModus or while the program ends.
    State.DebugLog(text);
}

void TFoVK431::ShowChartEditor()
{
    ChartView.ShowChartEditor();
}
