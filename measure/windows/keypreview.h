#pragma once
// The key preview of a window: an application filter that offers every key
// pressed in a control of the window, or in the list that a pick list of the
// window drops down, to the window's key handler before the control sees it.
// A key that the handler sets to 0 ends there; any other goes on to the
// control. Keys of the window's menus and dialogs are not offered.

#include <QObject>
#include <QPointer>
#include <functional>

class QEvent;
class QWidget;

class TKeyPreview : public QObject {
public:
    using THandler = std::function<void(int &Key, Qt::KeyboardModifiers Shift)>;
    // Installs itself on the application as a child of the window.
    TKeyPreview(QWidget *window, THandler handler);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    THandler m_handler;
    // A key that the control ignores is offered to its parents and passes the
    // filter again: only the first offer counts, and the key's release closes it.
    const QEvent *m_lastPress = nullptr;
    QPointer<QObject> m_lastReceiver;
};
