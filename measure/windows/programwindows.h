#pragma once
// The program's windows in the order the program block creates them: the
// main window, the raw-value window, the curve-title dialog, the axis dialog
// and the scope set-up. The list creates them, hands the main window its
// raw-value window, and deletes them in the reverse order. The message
// window belongs to the library, which makes it when it is first needed and
// deletes it at its shut-down.

#include <QList>
#include <QPointer>
#include <vector>

class QWidget;
class TFoVK431;

class TProgramWindowList {
public:
    enum class TStart {
        Run,      // the program: the main window's start-up sequence runs, the message window follows last
        HeldBack, // the windows alone: the start-up sequence stays off, so no device is needed
    };
    explicit TProgramWindowList(TStart start);
    // Around a main window made elsewhere (a test's, on the simulated
    // bench): the windows after it; that one stays when the list goes.
    explicit TProgramWindowList(TFoVK431 *main);
    ~TProgramWindowList();
    TProgramWindowList(const TProgramWindowList &) = delete;
    TProgramWindowList &operator=(const TProgramWindowList &) = delete;

    // The windows in their order.
    QList<QWidget *> Windows() const;

private:
    void Create(TFoVK431 *main, TStart start);
    // Takes the window as the next in the order; owned: the list deletes it.
    template <class T>
    T *Keep(T *window, bool owned);

    struct TKept {
        QPointer<QWidget> window;
        bool owned = false;
    };
    std::vector<TKept> m_windows; // in their order
};
