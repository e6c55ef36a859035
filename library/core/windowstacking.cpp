#include "windowstacking.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// The number by which Qt's X11 platform names the tool bar kind of window.
constexpr int ToolbarWindowType = 0x000008;

// Watches every window the program shows; a dialog or tool window (a modal
// one, the message window) that opens while the window it serves stands on
// top is made to belong to that window until it closes. Those already shown
// when that window comes up belong to it from then on.
class TDialogsAbove : public QObject {
public:
    explicit TDialogsAbove(QWidget *window) : QObject(window), m_window(window)
    {
        setObjectName(QStringLiteral("dialogsAbove"));
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (watched == m_window)
                LendAllShown();
            else
                Lend(watched);
        } else if (event->type() == QEvent::Hide) {
            if (watched == m_window)
                GiveBackAll();
            else
                GiveBack(watched);
        }
        return false;
    }

private:
    struct TLoan {
        QPointer<QWidget> dialog;
        QPointer<QWindow> owner; // what the dialog belonged to before
    };

    bool OnTop() const
    {
        return m_window && m_window->isVisible() && m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    }

    // Modal windows of every kind, and the windows of the dialog kinds; not
    // menus, tool tips or the plain windows the program keeps below.
    static bool Served(const QWidget *w)
    {
        return w->isWindow() && (w->isModal() || w->windowType() == Qt::Dialog || w->windowType() == Qt::Tool);
    }

    // The window manager reads whom a window belongs to when the window is
    // mapped: a message already shown is shown anew (its Show event lends
    // it). A modal window cannot be hidden without ending its answer; it is
    // lent and raised, which the window managers that read the change at
    // once honour.
    void LendAllShown()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || w == m_window || !Served(w) || Belongs(w))
                continue;
            if (w->isModal()) {
                if (Lend(w))
                    w->raise();
            } else {
                // After the served window is mapped, so that the manager
                // knows it when the message comes back.
                QMetaObject::invokeMethod(
                    this,
                    [this, message = QPointer<QWidget>(w)] {
                        if (message && message->isVisible() && OnTop() && !Belongs(message)) {
                            message->hide();
                            message->show();
                        }
                    },
                    Qt::QueuedConnection);
            }
        }
    }

    // Whether the window belongs to the served one already, or the served
    // one to it.
    bool Belongs(const QWidget *w) const
    {
        const QWindow *handle = w->windowHandle();
        const QWindow *own = m_window->windowHandle();
        if (!handle || !own)
            return false;
        for (const QWindow *owner = handle->transientParent(); owner; owner = owner->transientParent())
            if (owner == own)
                return true;
        for (const QWindow *owner = own->transientParent(); owner; owner = owner->transientParent())
            if (owner == handle)
                return true;
        return false;
    }

    // Whether the window was made to belong to the served one. The Show
    // event comes before the native window is mapped, so the window manager
    // learns whom the dialog belongs to when it first sees it.
    bool Lend(QObject *watched)
    {
        auto *dialog = qobject_cast<QWidget *>(watched);
        if (!dialog || dialog == m_window || !Served(dialog) || !OnTop() || Belongs(dialog))
            return false;
        QWindow *handle = dialog->windowHandle();
        QWindow *own = m_window->windowHandle();
        if (!handle || !own)
            return false;
        m_loans.removeIf([](const TLoan &loan) { return !loan.dialog; });
        m_loans.append({dialog, handle->transientParent()});
        handle->setTransientParent(own);
        return true;
    }

    void GiveBack(QObject *watched)
    {
        for (qsizetype i = 0; i < m_loans.size(); ++i) {
            if (m_loans[i].dialog != watched)
                continue;
            if (QWindow *handle = m_loans[i].dialog->windowHandle())
                handle->setTransientParent(m_loans[i].owner);
            m_loans.removeAt(i);
            return;
        }
    }

    void GiveBackAll()
    {
        while (!m_loans.isEmpty()) {
            const TLoan loan = m_loans.takeLast();
            if (loan.dialog)
                if (QWindow *handle = loan.dialog->windowHandle())
                    handle->setTransientParent(loan.owner);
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

void KeepDialogsAbove(QWidget *window)
{
    if (window && QCoreApplication::instance())
        new TDialogsAbove(window);
}

void DropMinimiseAndMaximise(QWidget *window)
{
    if (window)
        new TToolbarKind(window);
}
