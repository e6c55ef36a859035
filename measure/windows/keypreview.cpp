#include "keypreview.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

namespace {

// A key pressed in a control of the window, or in the list a pick list of
// the window drops down; not in a menu or a dialog of its own.
bool KeyBelongsTo(const QWidget *window, const QObject *receiver)
{
    if (!receiver || !receiver->isWidgetType())
        return false;
    for (auto *w = static_cast<const QWidget *>(receiver); w; w = w->parentWidget()) {
        if (w == window)
            return true;
        if (w->isWindow() && !(w->windowType() == Qt::Popup && qobject_cast<const QComboBox *>(w->parentWidget())))
            return false;
    }
    return false;
}

bool IsAncestor(const QObject *ancestor, const QObject *object)
{
    for (const QObject *o = object ? object->parent() : nullptr; o; o = o->parent())
        if (o == ancestor)
            return true;
    return false;
}

} // namespace

TKeyPreview::TKeyPreview(QWidget *window, THandler handler)
    : QObject(window)
    , m_window(window)
    , m_handler(std::move(handler))
{
    qApp->installEventFilter(this);
}

bool TKeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease) {
        m_lastPress = nullptr;
        return false;
    }
    if (event->type() != QEvent::KeyPress || !KeyBelongsTo(m_window, watched))
        return false;
    if (event == m_lastPress && IsAncestor(watched, m_lastReceiver))
        return false;
    m_lastPress = event;
    m_lastReceiver = watched;
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    int key = keyEvent->key();
    m_handler(key, keyEvent->modifiers());
    if (key != 0)
        return false;
    event->accept();
    return true;
}
