#pragma once
// Drawing of the series' parts: the thinned line, point pointers and marks.

#include "chartthinning.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>

class QPainter;

enum class TPointerStyle { Rectangle, Circle };

// The symbol drawn at each point.
struct TChartPointer {
    bool visible = false;
    TPointerStyle style = TPointerStyle::Rectangle;
    int horizSize = 4; // half width in pixels
    int vertSize = 4;  // half height in pixels
    QColor brushColor; // invalid: the point's colour
    QColor penColor = Qt::black;
};

// The value label above each point.
struct TChartMarks {
    bool visible = false;
    int arrowLength = 8; // pixels between the point and its label
    bool clip = false;   // kept inside the plotting area
};

// From device pixels back to the painter's coordinates (a printer or a
// scaled image draws with a scale; the screen with none).
struct TDeviceMap {
    double sx = 1, sy = 1, tx = 0, ty = 0;
    QPointF Centre(const TCell &cell) const
    {
        return QPointF((double(cell.x) + 0.5 - tx) / sx, (double(cell.y) + 0.5 - ty) / sy);
    }
};

// Joins the centres of consecutive cells of each piece by single segments,
// for painters on devices without pixels of their own (printers, pictures).
// Returns the number of segments drawn.
qsizetype DrawPixelCurve(QPainter *painter, const TPixelCurve &curve, const TDeviceMap &device);

// The pixels of one series' curves on a raster device, set here and then
// drawn in one go: much faster than handing every segment to the painter,
// and exact by its own rule. A segment lights, for each pixel step along its
// longer direction, the pixel nearest to its line (a half rounded towards
// larger coordinates, counted from the end with the smaller one), from one
// end pixel to the other: its pixels follow from its two ends alone, and a
// segment along a column or row lights just the pixels between its ends.
class TPixelCanvas {
public:
    // The device pixels that can show, inclusive.
    explicit TPixelCanvas(const TCellRect &area);
    bool IsEmpty() const { return m_image.isNull(); }
    // Later curves cover earlier ones, as when a painter draws them in turn.
    void Draw(const TPixelCurve &curve, const QColor &color);
    void PaintTo(QPainter *painter, const TDeviceMap &device) const;

private:
    void Segment(TCell a, TCell b, QRgb rgb);

    TCellRect m_area;
    QImage m_image;
};
void DrawPointer(QPainter *painter, const QPointF &centre, const TChartPointer &pointer, const QColor &pointColor);
void DrawMark(QPainter *painter, const QPointF &anchor, const QString &text, int arrowLength);
