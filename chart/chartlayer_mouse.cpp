// The mouse on a TChart: dragging to zoom, the mouse tools, clicks on the
// axes and the context menu of a right click.

#include "chartlayer.h"

#include "chartframe.h"
#include "charttools.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMetaMethod>
#include <QMouseEvent>

namespace {

constexpr int ClickSlack = 3; // pixels a click may move and still be a click

} // namespace

bool TChart::event(QEvent *event)
{
    if (event->type() != QEvent::ContextMenu)
        return QCustomPlot::event(event);
    auto *request = static_cast<QContextMenuEvent *>(event);
    // The press of the right button asks too early: only its release tells
    // a click from a drag, and a click on an axis from one off the axes.
    if (request->reason() == QContextMenuEvent::Mouse && !m_clickMenu && !childAt(request->pos())) {
        event->accept();
        return true;
    }
    QCustomPlot::event(event);
    // The chart keeps mouse events from its parents, this one included: hand
    // an unanswered request on to them as the widgets below the chart would.
    QWidget *parent = parentWidget();
    if (!event->isAccepted() && parent && !isWindow()) {
        QContextMenuEvent passed(request->reason(), mapToParent(request->pos()), request->globalPos(),
                                 request->modifiers());
        QCoreApplication::sendEvent(parent, &passed);
        event->setAccepted(passed.isAccepted());
    }
    return true;
}

void TChart::RequestMenu(const QPoint &pos, const QPoint &globalPos, Qt::KeyboardModifiers modifiers)
{
    QContextMenuEvent request(QContextMenuEvent::Mouse, pos, globalPos, modifiers);
    m_clickMenu = true;
    QCoreApplication::sendEvent(this, &request);
    m_clickMenu = false;
}

TChartAxis *TChart::AxisAt(const QPoint &pos) const
{
    for (TChartAxis *axis : m_axes) {
        if (axis->Axis()->visible() && axis->Axis()->selectTest(pos, false) >= 0)
            return axis;
    }
    return nullptr;
}

void TChart::mousePressEvent(QMouseEvent *event)
{
    QCustomPlot::mousePressEvent(event);
    m_pressButton = event->button();
    m_pressPos = event->pos();
    m_dragging = m_zoomEnabled && event->button() == Qt::LeftButton && PlotRect().contains(event->pos());
}

void TChart::mouseMoveEvent(QMouseEvent *event)
{
    QCustomPlot::mouseMoveEvent(event);
    bool overlayChanged = false;
    if (m_dragging && (event->pos() - m_pressPos).manhattanLength() > ClickSlack) {
        m_zoomFrame->frame = QRect(m_pressPos, event->pos()).normalized();
        overlayChanged = true;
    }
    for (TChartTool *tool : m_tools) {
        if (tool->Active()) {
            tool->MouseMoved(event->pos());
            overlayChanged = true;
        }
    }
    if (overlayChanged)
        RequestOverlayRedraw();
}

void TChart::mouseReleaseEvent(QMouseEvent *event)
{
    QCustomPlot::mouseReleaseEvent(event);
    const Qt::MouseButton pressed = m_pressButton;
    const bool dragging = m_dragging;
    m_pressButton = Qt::NoButton;
    m_dragging = false;
    if (!m_zoomFrame->frame.isNull()) {
        m_zoomFrame->frame = QRect();
        RequestOverlayRedraw();
    }
    const QPoint end = event->pos();
    const bool moved = (end - m_pressPos).manhattanLength() > ClickSlack;
    if (dragging && moved) {
        if (end.x() > m_pressPos.x() && end.y() > m_pressPos.y())
            ZoomRect(QRect(m_pressPos, end));
        else
            UndoZoom();
        return;
    }
    if (pressed == Qt::NoButton || moved)
        return;
    TChartAxis *axis = AxisAt(end);
    const bool axisClickTaken = axis && isSignalConnected(QMetaMethod::fromSignal(&TChart::ClickAxis));
    const bool menu = event->button() == Qt::RightButton && pressed == Qt::RightButton && !axisClickTaken;
    if (axis)
        emit ClickAxis(axis, event->button(), event->modifiers(), end);
    if (menu)
        RequestMenu(end, event->globalPosition().toPoint(), event->modifiers());
}
