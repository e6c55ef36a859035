/*
 * The plotting area works out each side's margin as the chart's own margin for that side plus the
 * largest room that side's standard axes ask for, while extra axes are only moved to their set
 * position. The zoom frame is a dashed, unantialiased rectangle drawn on the overlay layer
 * whenever its frame is not null.
 */
#include "chartframe.h"

#include "chartaxis.h"
#include "chartlayer.h"

#include <algorithm>

TChartAxisRect::TChartAxisRect(TChart *chart) : QCPAxisRect(chart, false), m_chart(chart) {}

int TChartAxisRect::calculateAutoMargin(QCP::MarginSide side)
{
    int room = 0;
    for (QCPAxis *axis : axes(QCPAxis::marginSideToAxisType(side))) {
        auto *own = static_cast<TChartQCPAxis *>(axis);
        if (own->Owner()->IsCustom()) {
            // The negated position is used as the offset, which QCustomPlot counts outward from
            // the plotting area; such an axis adds nothing to the margin.
            axis->setOffset(-own->Owner()->Position());
            continue;
        }
        axis->setOffset(0);
        room = std::max(room, own->Room());
    }
    return m_chart->MarginOf(side) + room;
}

TZoomFrame::TZoomFrame(TChart *chart) : QCPLayerable(chart, QStringLiteral("overlay")) {}

void TZoomFrame::applyDefaultAntialiasingHint(QCPPainter *painter) const
{
    painter->setAntialiasing(false);
}

void TZoomFrame::draw(QCPPainter *painter)
{
    if (frame.isNull())
        return;
    painter->setPen(QPen(Qt::black, 0, Qt::DashLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(frame);
}

QRect TZoomFrame::clipRect() const
{
    // Clipped to the whole viewport rather than the plotting area, so the part of a drag that
    // leaves the axes still shows.
    return mParentPlot->viewport();
}
