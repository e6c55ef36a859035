#pragma once
// One axis of a TChart: a fixed range with an increment between labels, a
// value-format picture for its labels, a title, colours, and for an extra
// axis its distance from the plotting area.

#include <QColor>
#include <QPen>
#include <QString>
#include <qcustomplot.h>

class TChart;
class TChartAxis;

enum class TChartAxisKind { Bottom, Left, Right, Top, CustomVertical, CustomHorizontal };

// QCustomPlot's axis with the room it needs made public, so that the chart
// can lay out extra axes at a fixed distance instead of stacking them.
class TChartQCPAxis : public QCPAxis {
    Q_OBJECT
public:
    TChartQCPAxis(QCPAxisRect *rect, AxisType type, TChartAxis *owner);
    int Room() { return calculateMargin(); }
    TChartAxis *Owner() const { return m_owner; }

private:
    TChartAxis *m_owner;
};

// Labels at the multiples of the increment inside the axis' own range,
// written with its value format; the increment is doubled until the labels
// no longer overlap, and an increment of 0 picks a readable one.
class TChartAxisTicker : public QCPAxisTicker {
public:
    explicit TChartAxisTicker(TChartAxis *owner) : m_owner(owner) {}
    void generate(const QCPRange &range, const QLocale &locale, QChar formatChar, int precision,
                  QVector<double> &ticks, QVector<double> *subTicks, QVector<QString> *tickLabels) override;

private:
    TChartAxis *m_owner;
    // The labels of the last drawing, for the same ticks in the same format
    // and decimal character.
    QString m_labelFormat;
    QChar m_labelDecimal;
    QVector<double> m_labelTicks;
    QVector<QString> m_labels;
};

class TChartAxis {
public:
    TChartAxis(TChart *chart, QCPAxisRect *rect, TChartAxisKind kind);

    TChartAxisKind Kind() const { return m_kind; }
    bool IsCustom() const;
    bool IsHorizontal() const;
    QCPAxis *Axis() const { return m_axis; }
    TChart *Chart() const { return m_chart; }

    // The range in force: the fixed one, or the zoomed one while zoomed.
    double Minimum() const { return m_zoomed ? m_zoomMin : m_min; }
    double Maximum() const { return m_zoomed ? m_zoomMax : m_max; }
    // Sets the fixed range and ends a zoom of this axis.
    void SetMinMax(double minimum, double maximum);
    double Increment() const { return m_increment; }
    void SetIncrement(double increment);
    QString ValueFormat() const { return m_valueFormat; }
    void SetValueFormat(const QString &picture);

    QString Title() const;
    void SetTitle(const QString &title);
    QColor TitleColor() const;
    void SetTitleColor(const QColor &color);
    QColor LabelsColor() const;
    void SetLabelsColor(const QColor &color);
    // Colour of the axis line and its ticks.
    void SetAxisColor(const QColor &color);
    void SetAxisLineVisible(bool visible);
    void SetGridPen(const QPen &pen);
    void SetGridVisible(bool visible);
    // A right, top or extra axis shows only while a visible series uses it,
    // as long as it is visible itself; the bottom and left axis always.
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    void ShowIfUsed(bool used);
    bool Inverted() const;
    void SetInverted(bool inverted);
    // Label angle in degrees, counter-clockwise; 90 reads upwards.
    void SetLabelsAngle(int degrees);
    void SetMinorTickCount(int count);
    int MinorTickCount() const { return m_minorTickCount; }
    void SetTickLength(int pixels);
    // The part of the plotting area the axis uses, in percent of its length.
    void SetStartEndPosition(double startPercent, double endPercent);
    double StartPosition() const { return m_startPercent; }
    double EndPosition() const { return m_endPercent; }
    // Extra axes only: position in pixels from the plotting area's left edge
    // (a vertical axis) or bottom edge (a horizontal one), negative outside:
    // -60 stands 60 pixels left of the plotting area.
    int Position() const { return m_position; }
    void SetPosition(int pixels);

    // Pixel position (chart coordinates) of a value, and the value at a pixel.
    int CalcPosValue(double value) const;
    double CalcPosPoint(int pixel) const;

    bool Zoomed() const { return m_zoomed; }
    void SetZoomRange(double minimum, double maximum);
    // Zooms so that the pixels from..to (chart coordinates along the axis) fill it.
    void ZoomToPixels(double from, double to);
    void UndoZoom();
    // Draws the axis over the given range as it draws its own; the range in
    // force stays (the steps of an animated zoom).
    void ShowRange(double minimum, double maximum);

private:
    void ApplyRange();
    void Changed();

    TChart *m_chart;
    TChartAxisKind m_kind;
    TChartQCPAxis *m_axis;
    double m_min = 0, m_max = 10;
    double m_zoomMin = 0, m_zoomMax = 10;
    bool m_zoomed = false;
    double m_increment = 0;
    QString m_valueFormat = QStringLiteral("#,##0.###");
    int m_minorTickCount = 3;
    double m_startPercent = 0, m_endPercent = 100;
    int m_position = 0;
    bool m_visible = true;
};
