#pragma once
// The animated zoom of a TChart: the ranges in force change at once, so that
// whatever reads the axes sees the new ranges, and the drawn ranges follow
// them in a few steps, one per tick of a short timer.

#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>
#include <qcustomplot.h>

class TChart;
class TChartAxis;

class TZoomAnimation : public QObject {
    Q_OBJECT
public:
    explicit TZoomAnimation(TChart *chart);

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    int Steps() const { return m_steps; }
    void SetSteps(int steps);

    // Runs change, which sets the axes' ranges in force, and lets the drawn
    // ranges follow from where they are: the first step at once, the others
    // at the next ticks. Without animation, or while the chart is hidden,
    // the new ranges are drawn at once.
    void Apply(const std::function<void()> &change);
    // Draws the ranges in force at once.
    void Finish();

private:
    struct Move {
        TChartAxis *axis;
        double fromLo, fromHi, toLo, toHi;
        double shownLo, shownHi; // the step drawn last
        QCPRange drawn;          // the axis' range after that step
    };
    // The range an axis shows now, in its own values.
    QCPRange Shown(const TChartAxis *axis) const;
    void Step();

    TChart *m_chart;
    QTimer m_timer;
    QList<Move> m_moves;
    bool m_enabled = false;
    int m_steps = 5;
    int m_step = 0;
};
