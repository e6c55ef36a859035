#pragma once
// Drawing of the series' parts: the thinned line, point pointers and marks.

#include "chartthinning.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QStaticText>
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

void DrawPointer(QPainter *painter, const QPointF &centre, const TChartPointer &pointer, const QColor &pointColor);
// A mark's text, laid out once, and the size of its label box in a font.
struct TMarkLabel {
    QString text;
    QSizeF box;
    QStaticText laidOut;
};
TMarkLabel MarkLabel(const QString &text, const QFont &font);
void DrawMark(QPainter *painter, const QPointF &anchor, const TMarkLabel &label, int arrowLength);
