#include "windowplacement.h"
#include "znlib_settings.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// Margins last seen on a framed window of this run.
QMargins LastSeenMargins;

// The window manager's margins of a shown window; none while it has not
// framed the window yet (or where there is no window manager).
QMargins ManagerMargins(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle && window->isVisible() ? handle->frameMargins() : QMargins();
}

// Qt keeps the margins a window had when it was framed last.
QMargins KeptMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

// Watches a placed window until the window manager has framed it, and
// places it again when the frame differs from the one assumed.
class TFramePlacement : public QObject {
public:
    TFramePlacement(QWidget *window, TFramePlacer placer)
        : QObject(window), m_window(window), m_placer(std::move(placer))
    {
        setObjectName(QStringLiteral("framePlacement"));
        m_shown = window->isVisible();
        window->installEventFilter(this);
        Apply(FrameMargins(window));
        WatchHandle();
        Check();
    }

    bool Done() const { return m_done; }
    // What the placement gave the window, as long as nothing else has moved or sized it since.
    bool Holds() const { return m_window && m_window->geometry() == m_client; }
    QRect Target() const { return m_target; }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Hide:
            if (watched == m_window && m_shown)
                Finish(); // the next showing is placed anew by its caller
            break;
        case QEvent::Show:
            m_shown = true;
            WatchHandle();
            Check();
            break;
        case QEvent::Expose:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
            Check();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Apply(const QMargins &frame)
    {
        m_assumed = frame;
        m_target = m_placer(frame);
        m_window->setGeometry(m_target.marginsRemoved(frame));
        m_client = m_window->geometry();
    }

    void WatchHandle()
    {
        if (QWindow *handle = m_window->windowHandle(); handle && handle != m_handle) {
            m_handle = handle;
            handle->installEventFilter(this);
        }
    }

    void Check()
    {
        if (m_done || !m_window || !m_window->isVisible())
            return;
        const QMargins frame = ManagerMargins(m_window);
        if (frame.isNull())
            return; // not framed yet, or never
        LastSeenMargins = frame;
        if (m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) {
            Finish();
            return;
        }
        if (frame != m_assumed)
            Apply(frame);
        Finish();
    }

    void Finish()
    {
        if (m_done)
            return;
        m_done = true;
        if (m_window)
            m_window->removeEventFilter(this);
        if (m_handle)
            m_handle->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> m_window;
    QPointer<QWindow> m_handle;
    TFramePlacer m_placer;
    QMargins m_assumed;
    QRect m_target;
    QRect m_client;
    bool m_shown = false;
    bool m_done = false;
};

TFramePlacement *PendingPlacement(const QWidget *window)
{
    for (QObject *child : window->children()) {
        auto *placement = dynamic_cast<TFramePlacement *>(child);
        if (placement && !placement->Done())
            return placement;
    }
    return nullptr;
}

// The rectangle made no larger than the area and moved into it, as little as it takes.
QRect FitInto(const QRect &rect, const QRect &area)
{
    return FrameOnScreen(QRect(rect.topLeft(), rect.size().boundedTo(area.size())), area);
}

} // namespace

QMargins FrameMargins(const QWidget *window)
{
    if (const QMargins frame = ManagerMargins(window); !frame.isNull())
        return frame;
    if (const QMargins kept = KeptMargins(window); !kept.isNull())
        return kept;
    return LastSeenMargins;
}

void PlaceFrame(QWidget *window, TFramePlacer placer)
{
    if (!window || !placer)
        return;
    delete PendingPlacement(window);
    // Owned by the window; it ends itself once the window is framed or hidden.
    new TFramePlacement(window, std::move(placer));
}

void AwaitWindowManager(QWidget *window, int timeoutMs)
{
    const QPointer<QWidget> watched(window);
    QElapsedTimer waited;
    waited.start();
    while (watched && watched->isVisible() && watched->windowHandle() && !watched->windowHandle()->isExposed()
           && waited.elapsed() < timeoutMs)
        DelayMs(10);
}

QRect FrameRect(const QWidget *window)
{
    if (const TFramePlacement *placement = PendingPlacement(window); placement && placement->Holds())
        return placement->Target();
    return window->geometry().marginsAdded(FrameMargins(window));
}

QRect FrameOnScreen(const QRect &frame, const QRect &screen)
{
    QRect placed = frame;
    if (placed.right() > screen.right())
        placed.moveRight(screen.right());
    if (placed.bottom() > screen.bottom())
        placed.moveBottom(screen.bottom());
    if (placed.left() < screen.left())
        placed.moveLeft(screen.left());
    if (placed.top() < screen.top())
        placed.moveTop(screen.top());
    return placed;
}

QRect FrameClearOf(const QRect &frame, const QRect &screen, const QRect &keepFree, const QSize &minimum)
{
    const QRect onScreen = FitInto(frame, screen);
    const QRect busy = keepFree.intersected(screen);
    if (busy.isEmpty() || !onScreen.intersects(busy))
        return onScreen;
    const QRect areas[] = {
        QRect(QPoint(screen.left(), screen.top()), QPoint(busy.left() - 1, screen.bottom())),
        QRect(QPoint(busy.right() + 1, screen.top()), QPoint(screen.right(), screen.bottom())),
        QRect(QPoint(screen.left(), screen.top()), QPoint(screen.right(), busy.top() - 1)),
        QRect(QPoint(screen.left(), busy.bottom() + 1), QPoint(screen.right(), screen.bottom())),
    };
    QRect best = onScreen;
    qint64 bestArea = -1;
    for (const QRect &area : areas) {
        if (area.width() < minimum.width() || area.height() < minimum.height())
            continue;
        const QRect placed = FitInto(frame, area);
        const qint64 size = qint64(placed.width()) * placed.height();
        if (size > bestArea) {
            best = placed;
            bestArea = size;
        }
    }
    return best;
}
