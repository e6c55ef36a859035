#pragma once
// Mouse tools of a TChart, drawn on the chart's overlay so that following
// the mouse repaints only them: a read-out cursor and a nearest-point marker.

#include <QPen>
#include <QPoint>
#include <qcustomplot.h>

class TChart;
class TChartSeries;
class TChartAxis;

class TChartTool : public QCPLayerable {
    Q_OBJECT
public:
    explicit TChartTool(TChart *chart);
    ~TChartTool() override;

    bool Active() const { return m_active; }
    void SetActive(bool active);
    // The chart hands over every mouse move, in chart coordinates.
    virtual void MouseMoved(const QPoint &pos) = 0;

    double selectTest(const QPointF &pos, bool onlySelectable, QVariant *details = nullptr) const override;

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override;
    QRect clipRect() const override;

    TChart *m_chart;
    bool m_active = true;
};

enum class TCursorStyle { Vertical, Horizontal, Both };

// Lines across the plotting area through the mouse position; reports the
// position in axis values (of its series' axes, else the bottom and left axis).
class TChartCursorTool : public TChartTool {
    Q_OBJECT
public:
    explicit TChartCursorTool(TChart *chart);

    TCursorStyle Style() const { return m_style; }
    void SetStyle(TCursorStyle style);
    QPen Pen() const { return m_pen; }
    void SetPen(const QPen &pen);
    TChartSeries *Series() const { return m_series; }
    void SetSeries(TChartSeries *series);

    bool HasPosition() const { return m_hasPosition; }
    QPoint Position() const { return m_pos; }
    double XValue() const { return m_xValue; }
    double YValue() const { return m_yValue; }

    void MouseMoved(const QPoint &pos) override;

signals:
    void Change(double xValue, double yValue);

protected:
    void draw(QCPPainter *painter) override;

private:
    TChartAxis *HorizAxis() const;
    TChartAxis *VertAxis() const;

    TCursorStyle m_style = TCursorStyle::Both;
    QPen m_pen = QPen(Qt::black, 0);
    TChartSeries *m_series = nullptr;
    bool m_hasPosition = false;
    QPoint m_pos;
    double m_xValue = 0;
    double m_yValue = 0;
};

// Marks the point of its series nearest to the mouse with a circle and a line
// from the mouse to it.
class TChartNearestTool : public TChartTool {
    Q_OBJECT
public:
    explicit TChartNearestTool(TChart *chart);

    TChartSeries *Series() const { return m_series; }
    void SetSeries(TChartSeries *series);
    QPen Pen() const { return m_pen; }
    void SetPen(const QPen &pen);
    QPen LinePen() const { return m_linePen; }
    void SetLinePen(const QPen &pen);
    bool DrawLine() const { return m_drawLine; }
    void SetDrawLine(bool on);
    int Size() const { return m_size; }
    void SetSize(int radius);
    // Index of the marked point, -1 for none.
    qsizetype Point() const { return m_point; }

    void MouseMoved(const QPoint &pos) override;

signals:
    void Change(qsizetype index);

protected:
    void draw(QCPPainter *painter) override;

private:
    TChartSeries *m_series = nullptr;
    QPen m_pen = QPen(Qt::white, 0, Qt::DotLine);
    QPen m_linePen = QPen(Qt::yellow, 0, Qt::DotLine);
    bool m_drawLine = true;
    int m_size = 20;
    qsizetype m_point = -1;
    QPoint m_mouse;
};

// The point of the series nearest to a position in chart coordinates, by
// pixel distance among the points up to its last shown point; the first of
// equally near points wins; -1 when there is none.
qsizetype NearestPointIndex(const TChartSeries *series, const QPointF &pos);
