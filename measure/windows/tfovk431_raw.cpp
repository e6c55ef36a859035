// The main window's side of the raw-value window, which the program block
// hands it: showing and hiding it, and filling it with every evaluated shot.

#include "tfovk431.h"

#include "tfooriginal.h"

#include <QToolButton>

void TFoVK431::SetRawWindow(TFoOriginal *raw)
{
    m_rawWindow = raw;
    ChartView.SetRawChart(raw ? raw->UrwertChart : nullptr);
    if (raw)
        raw->FollowMainWindow(&State, ChartView.XYChart);
}

void TFoVK431::OriginalBtnClick()
{
    if (TFoOriginal *raw = m_rawWindow) {
        if (raw->isVisible()) {
            raw->hide();
        } else {
            // On top, it leaves the main window's buttons free where the screen has room.
            QRect buttons;
            for (const QWidget *button : {OriginalBtn, SaveallBtn, printallBtn, SetupBtn, ExitBtn})
                buttons |= QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
            raw->PlaceClearOf(isVisible() ? buttons : QRect());
            raw->show();
            raw->UpdateFromShot(State.CurrentShot);
        }
    }
    // The main window comes to the front; the raw-value window, on top, stays above it.
    show();
    raise();
    activateWindow();
}

void TFoVK431::UpdateRawWindow(const TSchuss &Shot)
{
    if (m_rawWindow && m_rawWindow->isVisible())
        m_rawWindow->UpdateFromShot(Shot);
}
