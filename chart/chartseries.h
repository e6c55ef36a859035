#pragma once
// One series of a TChart: its points (kept whole in the layer; on pixels
// drawn straight from them, for other devices thinned in pixel space on the
// way to the painter), title, colour, visibility, value order, last shown
// point, pointers and marks.
//   chartseries.cpp       the points, colours, orders and looks
//   chartseries_draw.cpp  drawing the line, pointers, marks and legend icon

#include "chartpaint.h"
#include "chartthinning.h"
#include "chartvalues.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <qcustomplot.h>

class TChart;
class TChartAxis;

// Line and horizontal-line series join their points in order (a
// horizontal-line series keeps its points unordered by default), a fast-line
// series is a line series without pointers, a point series draws pointers only.
enum class TChartSeriesKind { Line, FastLine, HorizLine, Point };
enum class TValueOrder { None, Ascending };

class TChartSeries : public QCPAbstractPlottable {
    Q_OBJECT
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QColor SeriesColor READ SeriesColor WRITE SetSeriesColor)
public:
    TChartSeries(TChart *chart, TChartSeriesKind kind, const QString &title = QString());
    ~TChartSeries() override;

    TChart *Chart() const { return m_chart; }
    TChartSeriesKind Kind() const { return m_kind; }
    QString Title() const { return name(); }
    void SetTitle(const QString &title);
    QColor SeriesColor() const { return m_color; }
    void SetSeriesColor(const QColor &color);
    bool Active() const { return visible(); }
    void SetActive(bool active);
    TValueOrder XOrder() const { return m_xOrder; }
    // Changes where later points go; the points held keep their order.
    void SetXOrder(TValueOrder order);
    // The y order is kept with the series but places no point: points go by
    // the x order alone, so a series without x order keeps them in the order
    // they were added, whatever its y order.
    TValueOrder YOrder() const { return m_yOrder; }
    void SetYOrder(TValueOrder order) { m_yOrder = order; }
    QString ValueFormat() const { return m_valueFormat; }
    void SetValueFormat(const QString &picture);
    TChartAxis *HorizAxis() const { return m_horizAxis; }
    TChartAxis *VertAxis() const { return m_vertAxis; }
    void SetHorizAxis(TChartAxis *axis);
    void SetVertAxis(TChartAxis *axis);

    qsizetype Count() const { return m_count; }
    double XValue(qsizetype index) const { return m_x.at(index); }
    double YValue(qsizetype index) const { return m_y.at(index); }
    // The arrays held; only the first Count() values are points.
    const TChartValues &XValues() const { return m_x; }
    const TChartValues &YValues() const { return m_y; }
    // Takes both arrays over in one step, without copying them; count -1
    // means all values, and the shorter array limits the count. In ascending
    // x order the points are sorted (equal x keep their order).
    void SetValues(const TChartValues &x, const TChartValues &y, qsizetype count = -1);
    // Adds one point, in ascending x order after the last point whose x is not
    // greater; returns its index.
    qsizetype AddXY(double x, double y);
    // Removes all points and their colours.
    void Clear();

    // Colours per point: while on, points take the colours set for their
    // index ranges (others the series colour), and the segment into a point
    // is drawn in that point's colour.
    bool ColorEachPoint() const { return m_colorEachPoint; }
    void SetColorEachPoint(bool on);
    void SetPointColors(qsizetype first, qsizetype last, const QColor &color);
    QColor PointColor(qsizetype index) const;

    TChartPointer Pointer() const { return m_pointer; }
    void SetPointer(const TChartPointer &pointer);
    TChartMarks Marks() const { return m_marks; }
    void SetMarks(const TChartMarks &marks);

    // Last shown point: -1 when empty; in ascending x order it follows the
    // visible range of the horizontal axis (see LastShownIndex), otherwise it
    // is the last index. Drawing stops there; copies and result files take
    // every point, whatever the zoom.
    qsizetype LastValueIndex() const;
    qsizetype FirstValueIndex() const;

    // Screen position of a point or value in chart coordinates.
    int CalcXPos(qsizetype index) const;
    int CalcYPos(qsizetype index) const;

    // Thinning is on by default: on pixels the line is set straight from the
    // points, for other devices thinned. Off, every segment between two
    // points is drawn by itself, which gives the same picture, slowly.
    bool Thinning() const { return m_thinning; }
    void SetThinning(bool on);
    // Points of the drawn curve in the last drawing (all colour runs): of
    // the thinned curve, or on pixels the ends of the segments and pixel
    // columns set from the points (see DrawSamples).
    qsizetype LastDrawnPointCount() const { return m_lastDrawnPoints; }
    // The texts of the marks in the last drawing, in the order drawn.
    const QStringList &LastDrawnMarks() const { return m_lastDrawnMarks; }

    // QCPAbstractPlottable
    double selectTest(const QPointF &pos, bool onlySelectable, QVariant *details = nullptr) const override;
    QCPRange getKeyRange(bool &foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool &foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange &inKeyRange = QCPRange()) const override;

protected:
    void draw(QCPPainter *painter) override;
    void drawLegendIcon(QCPPainter *painter, const QRectF &rect) const override;

private:
    struct TRun {
        qsizetype first;
        qsizetype last;
        QColor color;
    };
    QVector<TRun> ColorRuns(qsizetype first, qsizetype last) const;
    TPixelMap PixelMap(const TDeviceMap &device) const;
    TCellRect VisibleCells(const TDeviceMap &device) const;
    TCellRect PaintedCells(const QPainter *painter, const TDeviceMap &device) const;
    void DrawLines(QCPPainter *painter, const TPixelMap &map, const TDeviceMap &device, qsizetype first,
                   qsizetype last);
    bool DrawSamplesOnPixels(QPainter *painter, const TPixelMap &map, const TDeviceMap &device,
                             const QVector<TRun> &runs, qsizetype first);
    void DrawPointsAndMarks(QCPPainter *painter, const TPixelMap &map, const TDeviceMap &device, qsizetype first,
                            qsizetype last);
    const TMarkLabel &CachedMarkLabel(double value, const QFont &font);
    void DataChanged();
    void Changed();

    TChart *m_chart;
    TChartSeriesKind m_kind;
    TChartAxis *m_horizAxis;
    TChartAxis *m_vertAxis;
    TChartValues m_x;
    TChartValues m_y;
    qsizetype m_count = 0;
    TValueOrder m_xOrder;
    TValueOrder m_yOrder = TValueOrder::None;
    QColor m_color;
    QString m_valueFormat = QStringLiteral("#,##0.###");
    bool m_colorEachPoint = false;
    QMap<qsizetype, QColor> m_colorBreaks; // run start -> colour (invalid: series colour)
    TChartPointer m_pointer;
    TChartMarks m_marks;
    bool m_thinning = true;
    qsizetype m_lastDrawnPoints = 0;
    QStringList m_lastDrawnMarks;
    // The labels of the marks by value, for the value format, decimal
    // character and font they were made in.
    QHash<quint64, TMarkLabel> m_markLabels;
    QString m_markFormat;
    QChar m_markDecimal;
    QFont m_markFont;

    // The pixel curves of the last drawing through BuildPixelCurve (devices
    // without pixels of their own, or thinning off), kept while nothing they
    // depend on changes.
    struct TCache {
        quint64 version = 0;
        TPixelMap map;
        TCellRect visible;
        qsizetype first = -1, last = -1;
        bool thin = true;
        QVector<TPixelCurve> curves;
        bool valid = false;
    } m_cache;
    quint64 m_version = 1;
};
