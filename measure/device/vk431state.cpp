/*
 * Keeps spin-edit values within their limits and signals each change. It also sets the window
 * state's defaults for the chart series and timers, and gates the mode setter and the debug log.
 */
#include "vk431state.h"

#include "znlib_progsettings.h"
#include "znlib_program.h"

#include <algorithm>

TSpinValue::TSpinValue(double minimum, double maximum, double value, bool whole)
    : m_minimum(minimum)
    , m_maximum(maximum)
    , m_value(value)
    , m_whole(whole)
{
    // The start value is bounded directly, so construction never emits changed().
    m_value = Bounded(value);
}

double TSpinValue::Bounded(double value) const
{
    if (m_whole)
        value = std::nearbyint(value);
    // Equal limits mean no range, and then the value is not clamped.
    if (m_minimum != m_maximum)
        value = std::clamp(value, m_minimum, m_maximum);
    return value;
}

void TSpinValue::SetValue(double value)
{
    const double bounded = Bounded(value);
    if (bounded == m_value)
        return;
    m_value = bounded;
    emit changed();
}

void TSpinValue::SetMaximum(double maximum)
{
    // The maximum is raised to the minimum if it is below it. SetValue then pulls the value inside
    // the new limits.
    m_maximum = std::max(maximum, m_minimum);
    SetValue(m_value);
}

TVK431State::TVK431State(QObject *parent)
    : QObject(parent)
{
    // The chart's own colour for the shot curve, yellow characteristic
    // values, lime traces.
    ChartSeries[0] = {QStringLiteral("Schussbild"), VkColor::Red};
    ChartSeries[1] = {QStringLiteral("Kennwerte"), VkColor::Yellow};
    // The two-digit, zero-padded index gives "trace01" for i = 2 through "trace16" for i = 17.
    for (int i = 2; i < ChartSeriesCount; ++i)
        ChartSeries[i] = {QStringLiteral("trace%1").arg(i - 1, 2, 10, QChar(u'0')), VkColor::Lime};
    ParamTimer.SetInterval(500);
    Progtimer.SetInterval(200);
}

void TVK431State::SetBetriebsart(TBetriebsart mode)
{
    if (mode == EditBetriebsart)
        return;
    EditBetriebsart = mode;
    emit betriebsartChanged();
}

void TVK431State::DebugLog(const QString &text)
{
    if (!DebugModus || ProgramTerminating)
        return;
    emit debugLine(text);
}
