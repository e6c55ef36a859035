#pragma once
// What the placement tests ask of a window under a window manager.

#include <QMargins>
#include <QRect>
#include <QString>
#include <QWidget>
#include <QWindow>

// The window manager has put its frame around the window.
inline bool Framed(const QWidget *w)
{
    return w && w->isVisible() && w->windowHandle() && !w->windowHandle()->frameMargins().isNull();
}

// A rectangle as a failure message shows it.
inline QString Text(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}
