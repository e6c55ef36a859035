// Printing the characteristic values and the stored curves of the main
// chart through a print preview, with a title asked for first. It keeps no
// state of its own: the look it changes on the chart view's chart is put
// back when the preview closes.

#include "tfovk431.h"

#include "chartlayer.h"
#include "chartseries.h"

#include "znlib_eingabe.h"
#include "znlib_translator.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScopeGuard>

void TFoVK431::PrintCurves()
{
    TChart *chart = ChartView.XYChart;
    QString title;
    if (State.Kommentareingeben) {
        if (!InputText(TranslateText(QStringLiteral("Titel für Ausdruck")), title, 0, 0, QString()))
            return;
        chart->SetTitleText(title);
        chart->SetTitleVisible(true);
    }
    chart->SetLegendVisible(true);
    ChartView.SerieSchuss->SetActive(false);
    ChartView.SerieKennwerte->SetActive(true);
    for (int n = 1; n <= int(ChartView.Series.size()); ++n)
        ChartView.Series[n - 1]->SetActive(State.TracesWithData.contains(n));

    // The screen look comes back however the preview ends; the title's text
    // stays for the next print.
    const auto restore = qScopeGuard([this, chart] {
        chart->SetTitleVisible(false);
        chart->SetLegendVisible(false);
        ChartView.SchussbildChange();
        chart->Repaint();
    });

    QPrintPreviewDialog ChartPreviewer1(this);
    ChartPreviewer1.setObjectName(QStringLiteral("ChartPreviewer1"));
    ChartPreviewer1.setWindowTitle(TranslateText(QStringLiteral("Druckvorschau - Durchlasskennlinie")));
    ChartPreviewer1.setWindowState(Qt::WindowNoState);
    connect(&ChartPreviewer1, &QPrintPreviewDialog::paintRequested, this,
            [chart](QPrinter *printer) { chart->Print(printer); });
    ChartPreviewer1.exec();
}
