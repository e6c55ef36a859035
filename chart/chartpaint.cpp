#include "chartpaint.h"

#include <QFontMetrics>
#include <QLineF>
#include <QPainter>
#include <QVector>

qsizetype DrawPixelCurve(QPainter *painter, const TPixelCurve &curve, const TDeviceMap &device)
{
    QVector<QLineF> lines;
    lines.reserve(curve.cells.size());
    qsizetype start = 0;
    for (const qsizetype end : curve.pieceEnds) {
        for (qsizetype i = start + 1; i < end; ++i)
            lines.append(QLineF(device.Centre(curve.cells.at(i - 1)), device.Centre(curve.cells.at(i))));
        start = end;
    }
    // Each segment on its own, so that the pixels it lights depend on its two
    // ends alone and not on the segments before it: that is what keeps the
    // picture of a thinned curve.
    if (!lines.isEmpty())
        painter->drawLines(lines);
    return lines.size();
}

void DrawPointer(QPainter *painter, const QPointF &centre, const TChartPointer &pointer, const QColor &pointColor)
{
    painter->setPen(QPen(pointer.penColor, 0));
    painter->setBrush(pointer.brushColor.isValid() ? pointer.brushColor : pointColor);
    const double h = pointer.horizSize;
    const double v = pointer.vertSize;
    if (pointer.style == TPointerStyle::Circle)
        painter->drawEllipse(centre, h, v);
    else
        painter->drawRect(QRectF(centre.x() - h, centre.y() - v, 2 * h, 2 * v));
}

TMarkLabel MarkLabel(const QString &text, const QFont &font)
{
    const QFontMetrics metrics(font);
    QStaticText laidOut(text);
    laidOut.setTextFormat(Qt::PlainText);
    laidOut.prepare(QTransform(), font);
    return TMarkLabel{text, QSizeF(metrics.horizontalAdvance(text) + 4, metrics.height() + 2), laidOut};
}

void DrawMark(QPainter *painter, const QPointF &anchor, const TMarkLabel &label, int arrowLength)
{
    const double w = label.box.width(), h = label.box.height();
    const QPointF tip(anchor.x(), anchor.y() - arrowLength);
    painter->setPen(QPen(Qt::white, 0));
    painter->drawLine(anchor, tip);
    const QRectF box(tip.x() - w / 2, tip.y() - h, w, h);
    painter->setPen(QPen(Qt::gray, 0));
    painter->setBrush(QColor(255, 255, 225));
    painter->drawRect(box);
    painter->setPen(Qt::black);
    // Centred in the box as drawText centres it, from the text laid out once.
    const QSizeF text = label.laidOut.size();
    painter->drawStaticText(QPointF(box.x() + (w - text.width()) / 2, box.y() + (h - text.height()) / 2),
                            label.laidOut);
}
