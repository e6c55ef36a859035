// The main window's side of the raw-value window: showing and hiding it.

#include "tfovk431.h"

#include "tfooriginal.h"

#include <QToolButton>

void TFoVK431::WireRawWindow()
{
    connect(OriginalBtn, &QToolButton::clicked, this, &TFoVK431::OriginalBtnClick);
}

void TFoVK431::OriginalBtnClick()
{
    if (FoOriginal) {
        if (FoOriginal->isVisible()) {
            FoOriginal->hide();
        } else {
            // On top, it leaves the main window's buttons free where the screen has room.
            QRect buttons;
            for (const QWidget *button : {OriginalBtn, SaveallBtn, printallBtn, SetupBtn, ExitBtn})
                buttons |= QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
            FoOriginal->PlaceClearOf(isVisible() ? buttons : QRect());
            FoOriginal->show();
            FoOriginal->UpdateFromShot(State.CurrentShot);
        }
    }
    // The main window comes to the front; the raw-value window, on top, stays above it.
    show();
    raise();
    activateWindow();
}
