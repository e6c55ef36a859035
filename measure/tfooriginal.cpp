/*
 * Builds the raw-value window as a top-level window filled edge to edge by one chart. Its
 * translator is set up once the chart exists.
 */
#include "tfooriginal.h"

#include "chartlayer.h"
#include "tschuss.h"

#include "qvpolyglotmanager.h"
#include "znlib_translator.h"

#include <QVBoxLayout>

// A QPointer, which reads as null once the window is destroyed.
QPointer<TFoOriginal> FoOriginal;

TFoOriginal::TFoOriginal(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FoOriginal"));
    setWindowTitle(QStringLiteral("XY-Zeit"));
    resize(800, 500);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    UrwertChart = new TChart(this);
    UrwertChart->setObjectName(QStringLiteral("UrwertChart"));
    layout->addWidget(UrwertChart);

    qvPolyglotTranslator = new TqvPolyglotTranslator(this);
    qvPolyglotTranslator->setObjectName(QStringLiteral("qvPolyglotTranslator"));
    if (ZnTranslator)
        qvPolyglotTranslator->SetManager(ZnTranslator->LangManager);
    qvPolyglotTranslator->Loaded();
}

void TFoOriginal::UpdateFromShot(const TSchuss &Shot)
{
    // The channel curves come with the raw-value display; until then the
    // window shows its empty chart.
    Q_UNUSED(Shot);
}
