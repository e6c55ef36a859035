// The result files of the main window: a CSV file and a picture per stored
// curve (or of the characteristic values outside family mode) in the folder
// of the measurement series, the save button and the data-path button.

#include "tfovk431.h"

#include "chartlayer.h"
#include "chartseries.h"
#include "resultfiles.h"

#include "znlib_eingabe.h"
#include "znlib_msg.h"
#include "znlib_pfaddlg.h"
#include "znlib_program.h"
#include "znlib_settings.h"
#include "znlib_textfile.h"
#include "znlib_translator.h"
#include "znlib_vars.h"

#include <QCheckBox>
#include <QDir>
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

QString TFoVK431::CurrentResultFolder() const
{
    return ResultFolder(Datapath, editTestname->text());
}

QString TFoVK431::ResultBaseName(int n) const
{
    return n == 0 ? ValuesBaseName(EditKennlinientitle->text()) : CurveBaseName(n, Series[n - 1]->Title());
}

QList<int> TFoVK431::CurvesToWrite(bool all, int n) const
{
    if (!KLSchar->isChecked())
        return {0};
    QList<int> curves;
    for (int i = 1; i <= 16; ++i)
        if (all ? State.TracesWithData.contains(i) : i == n)
            curves.append(i);
    return curves;
}

bool TFoVK431::SaveAllCurvesCsv()
{
    return SaveCsvFiles(CurvesToWrite(true, 0));
}

bool TFoVK431::SaveCurveCsv(int n)
{
    return SaveCsvFiles(CurvesToWrite(false, n));
}

bool TFoVK431::SaveAllCurveImages()
{
    return SaveImages(CurvesToWrite(true, 0));
}

bool TFoVK431::SaveCurveImage(int n)
{
    return SaveImages(CurvesToWrite(false, n));
}

bool TFoVK431::SaveCsvFiles(const QList<int> &curves)
{
    SetDefaultTestName();
    TBusyCursor busy;
    const QString folder = CurrentResultFolder();
    CreateResultFolder(folder);
    try {
        for (int n : curves) {
            const TChartSeries &series = n == 0 ? *SerieKennwerte : *Series[n - 1];
            // A curve without points (the first shot overflowed) would give
            // an empty file that looks like a measurement: none, and a word.
            if (series.Count() == 0) {
                ShowErrorMsg(ResultBaseName(n) + u' ' +
                                 TranslateText(QStringLiteral("enthält keine Messwerte, keine Datei geschrieben")),
                             0, false);
                continue;
            }
            SaveListFile(SeriesCsvLines(series), folder, ResultBaseName(n));
        }
    } catch (const EResultFileError &error) {
        busy.Restore();
        ShowFileError(this, error);
        return false;
    }
    return true;
}

bool TFoVK431::SaveImages(const QList<int> &curves)
{
    SetDefaultTestName();
    TBusyCursor busy;
    const QString folder = CurrentResultFolder();
    CreateResultFolder(folder);
    std::optional<EResultFileError> failure;
    try {
        SerieKennwerte->SetActive(false);
        for (int n : curves) {
            // The chart shows the one curve alone.
            const TChartSeries *shown = n == 0 ? SerieKennwerte : Series[n - 1];
            for (int i = 0; i < XYChart->SeriesCount(); ++i)
                XYChart->Series(i)->SetActive(XYChart->Series(i) == shown);
            // On the axes the user saw when the curve was stored, whatever
            // the screen shows now.
            if (State.SpeichernalsJPG) {
                if (!ShotImage)
                    ShotImage = std::make_unique<QImage>();
                {
                    const TPictureAxesScope axes(XYChart, CurvePictureAxes(n));
                    *ShotImage = JpegPicture(XYChart);
                }
                SaveJpegFile(*ShotImage, folder, ResultBaseName(n));
            } else {
                const TPictureAxesScope axes(XYChart, CurvePictureAxes(n));
                SaveBitmapFile(XYChart, folder, ResultBaseName(n));
            }
        }
    } catch (const EResultFileError &error) {
        failure = error;
    }
    RestoreSeriesVisibility();
    busy.Restore();
    if (failure)
        ShowFileError(this, *failure);
    return !failure;
}

TPictureAxes TFoVK431::CurvePictureAxes(int n) const
{
    if (n >= 1 && n <= 16 && CurveAxes[n - 1].Valid)
        return CurveAxes[n - 1];
    return ScreenAxes(XYChart);
}

void TFoVK431::RestoreSeriesVisibility()
{
    for (int n = 1; n <= 16; ++n)
        Series[n - 1]->SetActive(State.TracesWithData.contains(n));
    SerieKennwerte->SetActive(true);
    SerieSchuss->SetActive(Schussbild->isChecked());
    RepaintChartList();
}

void TFoVK431::SaveallBtnClick()
{
    SetDefaultTestName();
    if (KLSchar->isChecked() && QFileInfo(CurrentResultFolder()).isDir() &&
        !AskYesNo(TranslateText(QStringLiteral("Messreihe existiert bereits,<BR>Vorhandene Daten überschreiben ?"))))
        return;
    // A file error ends the save: the data count as unsaved and the last
    // series is not recorded in the settings.
    if (!SaveAllCurvesCsv() || !SaveAllCurveImages())
        return;
    State.DataSaved = true;
    IniWriteString(Programm, QStringLiteral("LetzterVersuchsPfad"), CurrentResultFolder());
    IniWriteInteger(Programm, QStringLiteral("LetzteVersuchsNr"), EditKennlinienNr->value());
}

void TFoVK431::testpfadButtonClick()
{
    const QString result = SelectFolder(TranslateText(QStringLiteral("Pfad für Datenablage")), testpfad->text(), Datapath);
    if (result.isEmpty() || !QFileInfo(FsPath(result)).isDir()) {
        ShowErrorMsg(TranslateText(QStringLiteral("Pfad ")) + result +
                         TranslateText(QStringLiteral(" konnte nicht erstellt werden")),
                     0, false);
        return;
    }
    Datapath = result;
    testpfad->setText(Datapath);
    IniWriteString(QStringLiteral("PATH"), QStringLiteral("DataPath"), Datapath);
    IniWriteString(Programm, QStringLiteral("LetzterVersuchsPfad"), Datapath + u'/' + editTestname->text());
    IniWriteInteger(Programm, QStringLiteral("LetzteVersuchsNr"), EditKennlinienNr->value());
}
