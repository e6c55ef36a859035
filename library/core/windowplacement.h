#pragma once
// Windows placed by their frame, as the user sees them: the window manager's
// border and title bar count. The frame is known only once the window
// manager has framed the window; a placement made before is made again with
// the frame's true margins as soon as they are known.

#include <QMargins>
#include <QRect>
#include <QSize>
#include <functional>

class QWidget;

// The frame's rectangle, computed from the margins that the frame adds to
// the client area (none where no window manager frames windows).
using TFramePlacer = std::function<QRect(const QMargins &frame)>;

// The margins of the window's frame as far as they are known: the window
// manager's while the window is framed, those it had when it was framed
// last, or else those last seen on any window of the run (the frames of one
// window manager look alike); none before any window was framed.
QMargins FrameMargins(const QWidget *window);

// Gives the window's frame the rectangle that placer computes, at once and
// again once the window manager has framed the window with other margins
// than assumed. A window that is maximised or full screen by then is left so.
void PlaceFrame(QWidget *window, TFramePlacer placer);

// Waits, handling events, until the window manager has taken the shown
// window over (the window is exposed), at most timeoutMs. A state asked for
// before then, such as maximised, goes into a property that the window
// manager may already have read, and is lost; a busy machine can take more
// than a second to get there.
void AwaitWindowManager(QWidget *window, int timeoutMs);

// The rectangle of the window's frame; while a placement waits for the
// window manager's frame, the rectangle it gives.
QRect FrameRect(const QWidget *window);

// The frame moved onto the screen: its right and bottom edges within it,
// then its left and top edges, so that a frame larger than the screen keeps
// its title bar on it.
QRect FrameOnScreen(const QRect &frame, const QRect &screen);

// The frame on the screen, and clear of keepFree where the screen has room
// for a frame of at least minimum beside, above or below it: moved into the
// largest of those four areas and made smaller where that area is.
QRect FrameClearOf(const QRect &frame, const QRect &screen, const QRect &keepFree, const QSize &minimum);
