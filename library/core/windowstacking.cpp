#include "windowstacking.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// The number by which Qt's X11 platform names the tool bar kind of window.
constexpr int ToolbarWindowType = 0x000008;

// Watches every window the program shows; a modal one that opens while the
// window it serves stands on top is made to belong to that window until it
// closes.
class TModalWindowsAbove : public QObject {
public:
    explicit TModalWindowsAbove(QWidget *window) : QObject(window), m_window(window)
    {
        setObjectName(QStringLiteral("modalWindowsAbove"));
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            Lend(watched);
        else if (event->type() == QEvent::Hide)
            GiveBack(watched);
        return false;
    }

private:
    struct TLoan {
        QPointer<QWidget> modal;
        QPointer<QWindow> owner; // what the modal window belonged to before
    };

    bool OnTop() const
    {
        return m_window && m_window->isVisible() && m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    }

    // The Show event comes before the native window is mapped, so the window
    // manager learns whom the modal window belongs to when it first sees it.
    void Lend(QObject *watched)
    {
        auto *modal = qobject_cast<QWidget *>(watched);
        if (!modal || !modal->isWindow() || !modal->isModal() || modal == m_window || !OnTop())
            return;
        QWindow *handle = modal->windowHandle();
        QWindow *own = m_window->windowHandle();
        if (!handle || !own)
            return;
        for (const QWindow *owner = handle->transientParent(); owner; owner = owner->transientParent())
            if (owner == own)
                return;
        m_loans.removeIf([](const TLoan &loan) { return !loan.modal; });
        m_loans.append({modal, handle->transientParent()});
        handle->setTransientParent(own);
    }

    void GiveBack(QObject *watched)
    {
        for (qsizetype i = 0; i < m_loans.size(); ++i) {
            if (m_loans[i].modal != watched)
                continue;
            if (QWindow *handle = m_loans[i].modal->windowHandle())
                handle->setTransientParent(m_loans[i].owner);
            m_loans.removeAt(i);
            return;
        }
    }

    QPointer<QWidget> m_window;
    QList<TLoan> m_loans;
};

// Gives the window the tool bar kind each time it is about to be shown: its
// native window exists then, and the window manager has not seen it yet.
// (Made earlier, by the window's constructor, the native window would place
// the window differently at its first showing.)
class TToolbarKind : public QObject {
public:
    explicit TToolbarKind(QWidget *window) : QObject(window)
    {
        setObjectName(QStringLiteral("toolbarKind"));
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWidget *>(watched);
        if (event->type() != QEvent::Show || !window->isWindow())
            return false;
        // Qt's X11 platform makes the native window anew when the
        // stay-on-top style changes and then takes the kind from this
        // property of its handle; the attribute gives the kind to the
        // present native window.
        if (QWindow *handle = window->windowHandle())
            handle->setProperty("_q_xcb_wm_window_type", ToolbarWindowType);
        window->setAttribute(Qt::WA_X11NetWmWindowTypeToolBar);
        return false;
    }
};

} // namespace

void KeepModalWindowsAbove(QWidget *window)
{
    if (window && QCoreApplication::instance())
        new TModalWindowsAbove(window);
}

void DropMinimiseAndMaximise(QWidget *window)
{
    if (window)
        new TToolbarKind(window);
}
