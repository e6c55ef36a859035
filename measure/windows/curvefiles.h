#pragma once
// The result files of the main window: a CSV file and a picture per stored
// curve (or of the characteristic values outside family mode) in the folder
// of the measurement series, which curves a save takes and their names, the
// save button, the data-path button, and the picture last written.

#include <QList>
#include <QString>
#include <memory>

class QImage;
class QWidget;
class TCurveFamily;
class TVK431State;
class TXYChartView;
struct TFamilyControls;

class TCurveFiles {
public:
    // parent: the window over which the error boxes show.
    TCurveFiles(TVK431State &state, const TFamilyControls &controls, TXYChartView &chart, TCurveFamily &family,
                QWidget *parent);
    ~TCurveFiles();
    TCurveFiles(const TCurveFiles &) = delete;
    TCurveFiles &operator=(const TCurveFiles &) = delete;

    // The picture written for a result file; made at the window's creation,
    // gone when it closes.
    std::unique_ptr<QImage> ShotImage;

    // The curve writers: all stored curves or curve n in family mode, else
    // the characteristic values; false after a file error (shown).
    bool SaveAllCurvesCsv();
    bool SaveCurveCsv(int n);
    bool SaveAllCurveImages();
    bool SaveCurveImage(int n);
    // "Speichern": asks before it overwrites a series, then writes every
    // file and records the series in the settings.
    void SaveallBtnClick();
    // The data folder from the folder chooser.
    void testpfadButtonClick();
    // An empty test name becomes today's date (YYYYMMDD).
    void SetDefaultTestName();
    // The folder of the result files: the data folder and the test name.
    QString CurrentResultFolder() const;

private:
    // The curves a writer takes: all that hold data or curve n in family
    // mode, else 0, the characteristic values.
    QList<int> CurvesToWrite(bool all, int n) const;
    // The base name of curve n's files (0: the characteristic values).
    QString ResultBaseName(int n) const;
    // The writers of the curves' CSV files and of their pictures, each with
    // only its curve shown (the visibility is restored afterwards).
    bool SaveCsvFiles(const QList<int> &curves);
    bool SaveImages(const QList<int> &curves);
    void SaveImage(int n, const QString &folder);
    // Curves shown exactly when they hold data, the characteristic values
    // shown, the shot as its check box says.
    void RestoreSeriesVisibility();

    TVK431State &s;
    const TFamilyControls &c;
    TXYChartView &m_chart;
    TCurveFamily &m_family;
    QWidget *m_parent;
};
