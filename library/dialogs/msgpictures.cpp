/*
 * Draws the message window's three pictures as vector paths on transparent images, and keeps them
 * as pixmaps in TImageList. DrawMsgPicture picks a path by index. Fill then fills it antialiased
 * and gives it a darker outline of the same hue. The hand and the exclamation mark are built from
 * fixed coordinates in the 48 by 64 frame. The question mark is a bold font glyph fitted into a
 * frame.
 */
#include "msgpictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace {

QPainterPath RoundedBar(const QRectF &r)
{
    QPainterPath p;
    // Corner radii of half the width make both short ends fully round, which gives the finger and
    // thumb shapes.
    p.addRoundedRect(r, r.width() / 2, r.width() / 2);
    return p;
}

QPainterPath RaisedHand()
{
    QPainterPath hand;
    hand.addRoundedRect(QRectF(10, 30, 30, 29), 8, 8); // palm
    // Each finger is 6.4 wide on a 7.2 pitch from x 11, so the four fingers span 11 to 39 over a
    // palm from 10 to 40. Every finger ends at y 40, inside the palm, which starts at y 30.
    const qreal fingerTops[4] = {11, 6, 8, 13};
    for (int i = 0; i < 4; ++i)
        hand = hand.united(RoundedBar(QRectF(11 + i * 7.2, fingerTops[i], 6.4, 40 - fingerTops[i])));
    // The thumb stands off the palm to the lower left.
    QTransform tilt;
    // The bar is first turned by -35 degrees about its own base at the origin and then placed at
    // (12, 44). Its length runs from -20 to 2, so its base overlaps the palm.
    tilt.translate(12, 44);
    tilt.rotate(-35);
    hand = hand.united(tilt.map(RoundedBar(QRectF(-3.5, -20, 7, 22))));
    // simplified leaves a single outline without overlapping subpaths, so the stroke draws no
    // seams inside the hand.
    return hand.simplified();
}

QPainterPath ExclamationMark()
{
    QPainterPath mark;
    QPolygonF bar;
    // The bar narrows from 16 wide at the top to 8 wide at y 42. The dot below it is centred at x
    // 24, the middle of the 48-pixel width.
    bar << QPointF(16, 6) << QPointF(32, 6) << QPointF(28, 42) << QPointF(20, 42);
    mark.addPolygon(bar);
    mark.closeSubpath();
    mark.addEllipse(QPointF(24, 52), 6.5, 6.5);
    return mark;
}

// A glyph path scaled into the frame, so the picture does not depend on the font's size.
QPainterPath GlyphInFrame(const QString &glyph, const QRectF &frame)
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPixelSize(64);
    QPainterPath path;
    // The text is laid out at the origin, so its actual position is taken from the path's bounding
    // box rather than from font metrics.
    path.addText(0, 0, font, glyph);
    const QRectF b = path.boundingRect();
    // A font with no outline for the glyph gives an empty box. Returning early avoids dividing by
    // a zero width or height.
    if (b.isEmpty())
        return path;
    // The smaller ratio keeps the aspect ratio. For example, a 36 by 56 frame and a 40 by 46 glyph
    // give min(0.9, 1.22) = 0.9.
    const qreal scale = qMin(frame.width() / b.width(), frame.height() / b.height());
    QTransform t;
    // Read from the bottom up: the glyph's centre is moved to the origin, the glyph is scaled, and
    // the result is moved to the frame's centre.
    t.translate(frame.center().x(), frame.center().y());
    t.scale(scale, scale);
    t.translate(-b.center().x(), -b.center().y());
    return t.map(path);
}

void Fill(QImage &image, const QPainterPath &path, const QColor &fill, const QColor &outline)
{
    // Each call uses its own painter, which ends when the function returns, so the image is free
    // for the next use.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(outline, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(fill);
    painter.drawPath(path);
}

} // namespace

QImage DrawMsgPicture(int index)
{
    if (index < 0 || index >= MsgPictureCount)
        return {};
    QImage image(MsgPictureWidth, MsgPictureHeight, QImage::Format_ARGB32_Premultiplied);
    // The image starts fully transparent, so everything outside the path stays see-through.
    image.fill(Qt::transparent);
    switch (index) {
    case 0:
        Fill(image, RaisedHand(), QColor(225, 25, 25), QColor(120, 0, 0));
        break;
    case 1:
        Fill(image, ExclamationMark(), QColor(255, 215, 0), QColor(130, 95, 0));
        break;
    // After the range check, only index 2 reaches this branch.
    default:
        Fill(image, GlyphInFrame(QStringLiteral("?"), QRectF(6, 4, 36, 56)), QColor(0, 175, 60), QColor(0, 90, 25));
        break;
    }
    return image;
}

TImageList::TImageList(QObject *parent)
    : QObject(parent)
{
    // All pictures are drawn once here, so Picture only returns a pixmap that already exists.
    for (int i = 0; i < MsgPictureCount; ++i)
        m_pictures << QPixmap::fromImage(DrawMsgPicture(i));
}

QPixmap TImageList::Picture(int index) const
{
    return index >= 0 && index < m_pictures.size() ? m_pictures.at(index) : QPixmap();
}
