/*
 * Writes the result files of a measurement series into the folder made of the data path and the
 * test name: a CSV file of each chosen curve's points and a picture of the chart showing that
 * curve alone. The public writers pick their curves through CurvesToWrite and pass them to
 * SaveCsvFiles or SaveImages. Those two fill in the test name, create the folder, show a file
 * error in a box and return false on it. SaveImages hides the other series for each shot and
 * afterwards shows each curve again exactly when TracesWithData lists it. The save button runs the
 * CSV and picture writers in turn and records the series in the settings only when both succeed.
 */
#include "curvefiles.h"

#include "chartlayer.h"
#include "chartseries.h"
#include "curvefamily.h"
#include "resultfiles.h"
#include "vk431state.h"
#include "xychartview.h"

#include "znlib_eingabe.h"
#include "znlib_msg.h"
#include "znlib_pfaddlg.h"
#include "znlib_program.h"
#include "znlib_settings.h"
#include "znlib_str.h"
#include "znlib_textfile.h"
#include "znlib_translator.h"
#include "znlib_vars.h"

#include <QCheckBox>
#include <QDate>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>

#include <optional>

namespace {

// The hourglass while files are written; Restore ends it early, before an
// error box, and the destructor on every other way out.
class TBusyCursor {
public:
    TBusyCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~TBusyCursor() { Restore(); }
    void Restore()
    {
        // m_active makes a second call do nothing, so an explicit Restore followed by the
        // destructor pops only the one override this object pushed.
        if (m_active)
            QGuiApplication::restoreOverrideCursor();
        m_active = false;
    }
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;

private:
    bool m_active = true;
};

// The error box of a file that could not be written.
void ShowFileError(QWidget *parent, const EResultFileError &error)
{
    QMessageBox::critical(parent, AppName, QString::fromStdString(error.what()));
}

const QString Programm = QStringLiteral("Programm");

} // namespace

TCurveFiles::TCurveFiles(TVK431State &state, const TFamilyControls &controls, TXYChartView &chart,
                         TCurveFamily &family, QWidget *parent)
    : s(state)
    , c(controls)
    , m_chart(chart)
    , m_family(family)
    , m_parent(parent)
{
}

TCurveFiles::~TCurveFiles() = default;

QString TCurveFiles::CurrentResultFolder() const
{
    return ResultFolder(Datapath, c.editTestname->text());
}

void TCurveFiles::SetDefaultTestName()
{
    if (!c.editTestname->text().isEmpty())
        return;
    const QDate today = QDate::currentDate();
    // Year padded to four digits and month and day to two, so the names of series sort by date.
    c.editTestname->setText(IntToStrZero(today.year(), 4) + IntToStrZero(today.month(), 2) +
                            IntToStrZero(today.day(), 2));
}

QString TCurveFiles::ResultBaseName(int n) const
{
    // Curve n lives in chart series n-1. 0 takes its name from the title field, a curve from its
    // number and its series' title.
    return n == 0 ? ValuesBaseName(c.EditKennlinientitle->text()) : CurveBaseName(n, m_chart.Series[n - 1]->Title());
}

QList<int> TCurveFiles::CurvesToWrite(bool all, int n) const
{
    // Outside family mode only the characteristic values are written, whatever all and n say.
    if (!c.KLSchar->isChecked())
        return {0};
    QList<int> curves;
    // With all, every curve from 1 to 16 that TracesWithData lists, in ascending order. Otherwise
    // just n, and an empty list when n is outside 1..16.
    for (int i = 1; i <= 16; ++i)
        if (all ? s.TracesWithData.contains(i) : i == n)
            curves.append(i);
    return curves;
}

bool TCurveFiles::SaveAllCurvesCsv()
{
    return SaveCsvFiles(CurvesToWrite(true, 0));
}

bool TCurveFiles::SaveCurveCsv(int n)
{
    return SaveCsvFiles(CurvesToWrite(false, n));
}

bool TCurveFiles::SaveAllCurveImages()
{
    return SaveImages(CurvesToWrite(true, 0));
}

bool TCurveFiles::SaveCurveImage(int n)
{
    return SaveImages(CurvesToWrite(false, n));
}

bool TCurveFiles::SaveCsvFiles(const QList<int> &curves)
{
    SetDefaultTestName();
    TBusyCursor busy;
    const QString folder = CurrentResultFolder();
    // The folder is created before any file is written, so the loop below only writes files.
    CreateResultFolder(folder);
    try {
        for (int n : curves) {
            const TChartSeries &series = n == 0 ? *m_chart.SerieKennwerte : *m_chart.Series[n - 1];
            // A curve without points (the first shot overflowed) would give
            // an empty file that looks like a measurement: none, and a word.
            if (series.Count() == 0) {
                ShowErrorMsg(ResultBaseName(n) + u' ' +
                                 TranslateText(QStringLiteral("enthält keine Messwerte, keine Datei geschrieben")),
                             0, false);
                // The remaining curves are still written, and the call still returns true.
                continue;
            }
            SaveListFile(SeriesCsvLines(series), folder, ResultBaseName(n));
        }
    } catch (const EResultFileError &error) {
        // The cursor goes before the box appears. The first error ends the loop, so the curves
        // after it stay unwritten.
        busy.Restore();
        ShowFileError(m_parent, error);
        return false;
    }
    return true;
}

bool TCurveFiles::SaveImages(const QList<int> &curves)
{
    SetDefaultTestName();
    TBusyCursor busy;
    const QString folder = CurrentResultFolder();
    CreateResultFolder(folder);
    // The error is kept rather than shown at once, so the visibility is restored before the box
    // and on both outcomes.
    std::optional<EResultFileError> failure;
    try {
        m_chart.SerieKennwerte->SetActive(false);
        for (int n : curves)
            SaveImage(n, folder);
    } catch (const EResultFileError &error) {
        failure = error;
    }
    RestoreSeriesVisibility();
    busy.Restore();
    if (failure)
        ShowFileError(m_parent, *failure);
    return !failure;
}

void TCurveFiles::SaveImage(int n, const QString &folder)
{
    TChart *chart = m_chart.XYChart;
    // The chart shows the one curve alone.
    const TChartSeries *shown = n == 0 ? m_chart.SerieKennwerte : m_chart.Series[n - 1];
    // Each series of the chart is active only when it is this curve's series.
    for (int i = 0; i < chart->SeriesCount(); ++i)
        chart->Series(i)->SetActive(chart->Series(i) == shown);
    // On the axes the user saw when the curve was stored, whatever the
    // screen shows now.
    if (s.SpeichernalsJPG) {
        // Created on first use if the window has not made it. It keeps the last picture written.
        if (!ShotImage)
            ShotImage = std::make_unique<QImage>();
        {
            // The braces end the axes scope once the picture is taken, so the chart gets its axes
            // back before the file is written.
            const TPictureAxesScope axes(chart, m_family.CurvePictureAxes(n));
            *ShotImage = JpegPicture(chart);
        }
        SaveJpegFile(*ShotImage, folder, ResultBaseName(n));
    } else {
        // The bitmap is drawn from the chart itself while it is saved, so here the axes scope must
        // cover the write.
        const TPictureAxesScope axes(chart, m_family.CurvePictureAxes(n));
        SaveBitmapFile(chart, folder, ResultBaseName(n));
    }
}

void TCurveFiles::RestoreSeriesVisibility()
{
    for (int n = 1; n <= 16; ++n)
        m_chart.Series[n - 1]->SetActive(s.TracesWithData.contains(n));
    m_chart.SerieKennwerte->SetActive(true);
    // Shot and list are redrawn so that they match the visibility just set.
    m_chart.SchussbildChange();
    m_family.RepaintChartList();
}

void TCurveFiles::SaveallBtnClick()
{
    SetDefaultTestName();
    // Only in family mode does an existing series folder ask first. Outside it, the files of the
    // characteristic values are overwritten without a question.
    if (c.KLSchar->isChecked() && QFileInfo(CurrentResultFolder()).isDir() &&
        !AskYesNo(TranslateText(QStringLiteral("Messreihe existiert bereits,<BR>Vorhandene Daten überschreiben ?"))))
        return;
    // A file error ends the save: the data count as unsaved and the last
    // series is not recorded in the settings.
    if (!SaveAllCurvesCsv() || !SaveAllCurveImages())
        return;
    s.DataSaved = true;
    IniWriteString(Programm, QStringLiteral("LetzterVersuchsPfad"), CurrentResultFolder());
    IniWriteInteger(Programm, QStringLiteral("LetzteVersuchsNr"), c.EditKennlinienNr->value());
}

void TCurveFiles::testpfadButtonClick()
{
    const QString result =
        SelectFolder(TranslateText(QStringLiteral("Pfad für Datenablage")), c.testpfad->text(), Datapath);
    // An empty choice or one that is not a folder leaves Datapath and the settings unchanged.
    if (result.isEmpty() || !QFileInfo(FsPath(result)).isDir()) {
        ShowErrorMsg(TranslateText(QStringLiteral("Pfad ")) + result +
                         TranslateText(QStringLiteral(" konnte nicht erstellt werden")),
                     0, false);
        return;
    }
    Datapath = result;
    c.testpfad->setText(Datapath);
    IniWriteString(QStringLiteral("PATH"), QStringLiteral("DataPath"), Datapath);
    // The last series is recorded as the new data folder plus the present test name, so the
    // settings point into the folder just chosen.
    IniWriteString(Programm, QStringLiteral("LetzterVersuchsPfad"), Datapath + u'/' + c.editTestname->text());
    IniWriteInteger(Programm, QStringLiteral("LetzteVersuchsNr"), c.EditKennlinienNr->value());
}
