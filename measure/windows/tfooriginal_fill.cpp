// Filling the raw-value window from a shot: the three channels over time,
// their measuring points, the axes and the colours of the main window.

#include "tfooriginal.h"

#include "chartaxis.h"
#include "chartlayer.h"
#include "chartseries.h"
#include "tschuss.h"
#include "vk431ranges.h"
#include "vk431state.h"
#include "xychartlogic.h"

#include <QCheckBox>
#include <algorithm>

namespace {

// The bottom axis reaches this far beyond the shot's first and last millisecond.
constexpr double TimeMargin = 0.0505;

void SetFontColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    if (palette.color(QPalette::WindowText) == color)
        return;
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

// A channel's axis, curve, measuring point and check boxes in one colour.
void Colour(TChartAxis *axis, TChartSeries *channel, TChartSeries *point, QCheckBox *marks, QCheckBox *invert,
            const QColor &color)
{
    channel->SetSeriesColor(color);
    axis->SetTitleColor(color);
    axis->SetLabelsColor(color);
    axis->SetAxisColor(color);
    SetFontColor(marks, color);
    SetFontColor(invert, color);
    TChartPointer pointer = point->Pointer();
    pointer.brushColor = color;
    point->SetPointer(pointer);
}

void HideMarks(TChartSeries *series)
{
    TChartMarks marks = series->Marks();
    if (!marks.visible)
        return;
    marks.visible = false;
    series->SetMarks(marks);
}

// The whole record in one step per series, as the XY chart takes a shot.
void TakeChannel(TChartSeries *series, const TChartValues &time, const TChartValues &values, qint32 count)
{
    series->SetColorEachPoint(false);
    series->SetXOrder(TValueOrder::None);
    series->SetValues(time, values, std::max<qint32>(count, 0));
}

} // namespace

void TFoOriginal::FollowMainWindow(const TVK431State *state, const TChart *xyChart)
{
    m_mainState = state;
    m_mainChart = xyChart;
}

void TFoOriginal::TakeMainWindowLooks()
{
    if (!m_mainState)
        return;
    const TVK431State &s = *m_mainState;
    Colour(UrwertChart->RightAxis(), ChannelA, MPA, marks_A, Invert_A, VkQColor(s.FarbeASkala));
    Colour(UrwertChart->LeftAxis(), ChannelV, MPV, Marks_V, Invert_V, VkQColor(s.FarbeVSkala));
    Colour(GateAxis, ChannelVg, MPVg, Marks_Vg, Invert_Vg, VkQColor(s.FarbeVgSkala));
    UrwertChart->BottomAxis()->SetTitleColor(VkQColor(s.FarbeTSkala));
    UrwertChart->BottomAxis()->SetLabelsColor(VkQColor(s.FarbeTSkala));
    UrwertChart->SetColor(VkQColor(s.FarbeWall));
    UrwertChart->SetBackWallColor(VkQColor(s.Farbescope));

    MPV->SetValueFormat(VceRow(s.VRow).Format);
    MPA->SetValueFormat(CurrentAxisRow(s.ARow).Format);

    // The voltage axis is the XY chart's bottom one, the current axis its left one.
    if (m_mainChart) {
        CopyAxisScale(UrwertChart->LeftAxis(), m_mainChart->BottomAxis());
        CopyAxisScale(UrwertChart->RightAxis(), m_mainChart->LeftAxis());
    }
}

void TFoOriginal::UpdateFromShot(const TSchuss &Shot)
{
    if (!isVisible())
        return;
    TakeMainWindowLooks();
    for (TChartSeries *channel : {ChannelA, ChannelV, ChannelVg})
        HideMarks(channel);
    // The channels' arrays are replaced whole below. Clearing them first
    // would copy arrays they share with a shot record, 14 MB for a long one.
    for (TChartSeries *series : {MPA, MPV, MPVg})
        series->Clear();
    MPVg->SetValueFormat(Scale_Vg.Format);

    // The arrays may be shorter than Count; a point beyond them is not shown.
    const qsizetype i = Shot.MesspunktIndex;
    const qsizetype held = std::min({Shot.TimeValues.size(), Shot.VgValues.size(), Shot.VceValues.size(),
                                     Shot.IcValues.size()});
    if (i > 0 && i < Shot.Count && i < held) {
        const double t = Shot.TimeValues.at(i);
        MPVg->AddXY(t, Shot.VgValues.at(i));
        MPV->AddXY(t, Shot.VceValues.at(i));
        MPA->AddXY(t, Shot.IcValues.at(i));
    }
    TakeChannel(ChannelA, Shot.TimeValues, Shot.IcValues, Shot.Count);
    TakeChannel(ChannelV, Shot.TimeValues, Shot.VceValues, Shot.Count);
    TakeChannel(ChannelVg, Shot.TimeValues, Shot.VgValues, Shot.Count);

    const TAxisSpan gate = RowAxisSpan(Scale_Vg);
    GateAxis->SetTitle(Scale_Vg.Einheit);
    GateAxis->SetMinMax(gate.Minimum, gate.Maximum);
    GateAxis->SetIncrement(gate.Increment);
    GateAxis->SetValueFormat(Scale_Vg.Format);
    TChartAxis *bottom = UrwertChart->BottomAxis();
    bottom->SetMinMax(-TimeMargin, Shot.LastTime + TimeMargin);
    bottom->SetIncrement(Shot.LastTime / 10);

    // The curves show whatever the menu says; the measuring points keep what it gave them.
    for (TChartSeries *channel : {ChannelA, ChannelV, ChannelVg})
        channel->SetActive(true);
    SetStayOnTop(true);
    // Drawn once at the next turn of the event loop, where the changes above
    // have already asked for a drawing; drawing now as well would draw twice.
    UrwertChart->RequestRedraw();
}
