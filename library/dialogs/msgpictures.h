#pragma once
// The message window's pictures, drawn in code at 48 by 64 pixels:
// 0 a red raised hand, 1 a yellow exclamation mark, 2 a green question mark.

#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>

constexpr int MsgPictureWidth = 48;
constexpr int MsgPictureHeight = 64;
constexpr int MsgPictureCount = 3;

// The picture of the index, transparent around the drawing; a null image for another index.
QImage DrawMsgPicture(int index);

// The pictures as one list, the way the window picks them by index.
class TImageList : public QObject {
    Q_OBJECT
public:
    explicit TImageList(QObject *parent = nullptr);
    int Count() const { return int(m_pictures.size()); }
    // A null pixmap for an index outside the list.
    QPixmap Picture(int index) const;

private:
    QList<QPixmap> m_pictures;
};
