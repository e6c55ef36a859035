#pragma once
// The frame pieces of a TChart: its plotting area, which lays out the axes,
// and the rectangle shown while the user drags to zoom.

#include <QRect>
#include <qcustomplot.h>

class TChart;

// The plotting area: its margins are the chart's margins plus the room of the
// standard axis on each side; extra axes stand at their own position and
// take no room, so the chart's margins must hold them.
class TChartAxisRect : public QCPAxisRect {
public:
    explicit TChartAxisRect(TChart *chart);

protected:
    int calculateAutoMargin(QCP::MarginSide side) override;

private:
    TChart *m_chart;
};

// The dashed rectangle drawn while the user drags to zoom; empty otherwise.
class TZoomFrame : public QCPLayerable {
public:
    explicit TZoomFrame(TChart *chart);
    QRect frame;

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override;
    void draw(QCPPainter *painter) override;
    QRect clipRect() const override;
};
