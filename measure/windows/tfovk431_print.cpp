// Printing the characteristic values and the stored curves of the main
// chart through a print preview, with a title asked for first.

#include "tfovk431.h"

#include "chartlayer.h"
#include "chartseries.h"

#include "znlib_eingabe.h"
#include "znlib_translator.h"

#include <QCheckBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QToolButton>

void TFoVK431::WirePrinting()
{
    // The chart fills the page inside 5 % margins, not kept in proportion.
    XYChart->SetPrintMargin(5);
    connect(printallBtn, &QToolButton::clicked, this, &TFoVK431::printallBtnClick);
}

void TFoVK431::printallBtnClick()
{
    PrintCurves();
}

void TFoVK431::PrintCurves()
{
    QString title;
    if (State.Kommentareingeben) {
        if (!InputText(TranslateText(QStringLiteral("Titel für Ausdruck")), title, 0, 0, QString()))
            return;
        XYChart->SetTitleText(title);
        XYChart->SetTitleVisible(true);
    }
    XYChart->SetLegendVisible(true);
    SerieSchuss->SetActive(false);
    SerieKennwerte->SetActive(true);
    for (int n = 1; n <= int(Series.size()); ++n)
        Series[n - 1]->SetActive(State.TracesWithData.contains(n));

    // The screen look comes back however the preview ends; the title's text
    // stays for the next print.
    const auto restore = qScopeGuard([this] {
        XYChart->SetTitleVisible(false);
        XYChart->SetLegendVisible(false);
        SerieSchuss->SetActive(Schussbild->isChecked());
        XYChart->Repaint();
    });

    QPrintPreviewDialog ChartPreviewer1(this);
    ChartPreviewer1.setObjectName(QStringLiteral("ChartPreviewer1"));
    ChartPreviewer1.setWindowTitle(TranslateText(QStringLiteral("Druckvorschau - Durchlasskennlinie")));
    ChartPreviewer1.setWindowState(Qt::WindowNoState);
    connect(&ChartPreviewer1, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *printer) { XYChart->Print(printer); });
    ChartPreviewer1.exec();
}
