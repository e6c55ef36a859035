/*
 * Keeps the curve list's entries tied to their chart series and handles the mouse on the list.
 * Each entry answers the check and decoration roles from its series: ticking a box shows or hides
 * the series, and the colour box follows the series' colour. OnColorBox rebuilds an entry's style
 * option to find where the style puts its icon. TCurveListMouse uses that to pass double clicks on
 * the box to its handler, and it lets each press reach the list before its own handler runs.
 */
#include "curvelistentry.h"

#include "chartseries.h"
#include "colorbox.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>

TCurveListEntry::TCurveListEntry(TChartSeries *series, QListWidget *list)
    : QListWidgetItem(series ? series->Title() : QString(), list, QListWidgetItem::UserType), m_series(series)
{
    // Without this flag the view would neither draw the check box nor turn clicks into a
    // CheckStateRole setData.
    setFlags(flags() | Qt::ItemIsUserCheckable);
}

QVariant TCurveListEntry::data(int role) const
{
    if (m_series) {
        if (role == Qt::CheckStateRole)
            return m_series->Active() ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DecorationRole) {
            const QColor color = m_series->SeriesColor();
            // Only the first drawing and each change of colour build a new 12 x 12 swatch. Every
            // other drawing returns the same icon.
            if (m_swatch.isNull() || color != m_swatchColor) {
                m_swatch = ColorSwatch(color, QSize(12, 12));
                m_swatchColor = color;
            }
            return m_swatch;
        }
    }
    return QListWidgetItem::data(role);
}

void TCurveListEntry::setData(int role, const QVariant &value)
{
    // The base call still runs, so the item stores the state and the list is told of the change.
    if (role == Qt::CheckStateRole && m_series)
        m_series->SetActive(value.toInt() == Qt::Checked);
    QListWidgetItem::setData(role, value);
}

bool OnColorBox(const QListWidget *list, const QListWidgetItem *entry, const QPoint &pos)
{
    if (!list || !entry)
        return false;
    // Laid out as the list's own delegate lays out an entry.
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.widget = list;
    option.rect = list->visualItemRect(entry);
    // Text, icon and, for a checkable entry, the check box, as the delegate derives them from the
    // item, so the decoration's rectangle is shifted past the check indicator.
    option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    if (entry->flags() & Qt::ItemIsUserCheckable)
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.checkState = entry->checkState();
    option.text = entry->text();
    option.icon = entry->icon();
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    const int small = list->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, list);
    // The list's icon size, or the style's small icon size when the list sets none.
    option.decorationSize = list->iconSize().isValid() ? list->iconSize() : QSize(small, small);
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, list);
    return box.contains(pos);
}

TCurveListMouse::TCurveListMouse(QListWidget *list, std::function<void()> afterPress,
                                 std::function<void(int)> colorBoxDoubleClick)
    : QObject(list), m_list(list), m_afterPress(std::move(afterPress)),
      m_colorBoxDoubleClick(std::move(colorBoxDoubleClick))
{
    list->viewport()->installEventFilter(this);
}

bool TCurveListMouse::eventFilter(QObject *watched, QEvent *event)
{
    // m_handlingPress keeps the press, sent on to the viewport below, from being caught by this
    // filter a second time.
    if (event->type() == QEvent::MouseButtonPress && !m_handlingPress) {
        // The list handles the press first (selection, check box); the
        // handler then sees the list as the press left it.
        m_handlingPress = true;
        QCoreApplication::sendEvent(watched, event);
        m_handlingPress = false;
        if (m_afterPress)
            m_afterPress();
        // The press has already been delivered; passing it on as well would give it to the list
        // twice.
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
        QListWidgetItem *entry = m_list->itemAt(pos);
        // Only a double click on the colour box is consumed. Anywhere else it reaches the list as
        // usual.
        if (entry && m_colorBoxDoubleClick && OnColorBox(m_list, entry, pos)) {
            m_colorBoxDoubleClick(m_list->row(entry));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
