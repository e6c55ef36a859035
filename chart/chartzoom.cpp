/*
 * Animates the zoom of every axis of a TChart. Apply records the range each axis shows, runs the
 * change with axis signals blocked, and keeps one Move per axis whose range in force changed; Step
 * then draws interpolated ranges, one per timer tick, until the last step draws the targets.
 * Shown, Step and Finish compare an axis' current range with the range the animation last drew, so
 * an axis redrawn by other code drops out of the animation.
 */
#include "chartzoom.h"

#include "chartaxis.h"
#include "chartlayer.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int StepMs = 25; // one drawn step of the zoom

} // namespace

TZoomAnimation::TZoomAnimation(TChart *chart) : QObject(chart), m_chart(chart)
{
    m_timer.setInterval(StepMs);
    connect(&m_timer, &QTimer::timeout, this, &TZoomAnimation::Step);
}

void TZoomAnimation::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled)
        Finish();
}

void TZoomAnimation::SetSteps(int steps)
{
    // At least one step; Apply animates only with two or more.
    m_steps = std::max(1, steps);
}

QCPRange TZoomAnimation::Shown(const TChartAxis *axis) const
{
    // Only an axis still showing the step drawn last counts as mid-animation, and its shown range
    // is that step rather than the range in force.
    for (const Move &move : m_moves)
        if (move.axis == axis && axis->Axis()->range() == move.drawn)
            return QCPRange(move.shownLo, move.shownHi);
    return QCPRange(axis->Minimum(), axis->Maximum());
}

void TZoomAnimation::Apply(const std::function<void()> &change)
{
    if (!m_enabled || m_steps < 2 || !m_chart->isVisible()) {
        Finish();
        change();
        return;
    }
    QList<QCPRange> from;
    for (const TChartAxis *axis : m_chart->Axes())
        from.append(Shown(axis));
    {
        // The axes report only the ranges they are drawn with: the first
        // step replaces the new range before anything is drawn.
        std::vector<QSignalBlocker> quiet;
        for (const TChartAxis *axis : m_chart->Axes())
            quiet.emplace_back(axis->Axis());
        change();
    }
    m_moves.clear();
    // The recorded ranges pair with the axes by position, so both bounds guard against the axis
    // list changing size during change.
    for (int i = 0; i < from.size() && i < m_chart->Axes().size(); ++i) {
        TChartAxis *axis = m_chart->Axes().at(i);
        const QCPRange to(axis->Minimum(), axis->Maximum());
        if (to != from.at(i))
            m_moves.append({axis, from.at(i).lower, from.at(i).upper, to.lower, to.upper, 0, 0, QCPRange()});
    }
    m_step = 0;
    // The first step runs here, before the timer's first tick.
    Step();
    if (!m_moves.isEmpty())
        m_timer.start();
}

void TZoomAnimation::Step()
{
    ++m_step;
    const bool last = m_step >= m_steps;
    // With 5 steps, step 1 draws 0.2 of the way and step 4 draws 0.8; the last step draws the
    // target exactly rather than an interpolated value.
    const double share = double(m_step) / m_steps;
    for (auto it = m_moves.begin(); it != m_moves.end();) {
        // An axis drawn anew by other hands since the last step (a new fixed
        // range, an image written unzoomed) shows its range in force already.
        if (m_step > 1 && it->axis->Axis()->range() != it->drawn) {
            it = m_moves.erase(it);
            continue;
        }
        it->shownLo = last ? it->toLo : it->fromLo + (it->toLo - it->fromLo) * share;
        it->shownHi = last ? it->toHi : it->fromHi + (it->toHi - it->fromHi) * share;
        it->axis->ShowRange(it->shownLo, it->shownHi);
        it->drawn = it->axis->Axis()->range();
        ++it;
    }
    if (last || m_moves.isEmpty()) {
        m_moves.clear();
        m_timer.stop();
    }
}

void TZoomAnimation::Finish()
{
    m_timer.stop();
    // Only axes still showing the animation's last step jump to their targets; the others keep
    // what was drawn since.
    for (const Move &move : std::as_const(m_moves))
        if (move.axis->Axis()->range() == move.drawn)
            move.axis->ShowRange(move.toLo, move.toHi);
    m_moves.clear();
}
