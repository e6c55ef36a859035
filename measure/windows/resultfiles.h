#pragma once
// The result files of a measurement series: the series folder below the data
// folder, the names of a curve's CSV file and picture, the CSV lines of a
// series, and the three writers that ask before they overwrite a file and
// write each file completely or not at all.
//
// Every folder and file name that comes from user input passes through
// MakeIdentifier, which keeps only letters, digits and "_": a test name or a
// curve title can never lead out of the data folder.

#include "xychartlogic.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <stdexcept>

class TChart;
class TChartAxis;
class TChartSeries;

// A result file that cannot be created or written; the message names the file.
// It ends the whole saving operation at that file.
class EResultFileError : public std::runtime_error {
public:
    explicit EResultFileError(const QString &fileName);
    QString FileName() const { return m_fileName; }

private:
    QString m_fileName;
};

// The size of a JPEG picture, whatever the chart's size on the screen.
inline constexpr QSize JpegPictureSize(800, 600);

// dataPath + "/" + MakeIdentifier(testName); an identifier that comes out
// empty leaves the data folder itself (with its separator).
QString ResultFolder(const QString &dataPath, const QString &testName);
// Creates the folder with all missing parents; true when it exists afterwards.
bool CreateResultFolder(const QString &folder);

// "K" + two-digit number + " (" + MakeIdentifier(title) + ")".
QString CurveBaseName(int number, const QString &title);
// MakeIdentifier(title): the name of the characteristic values' files.
QString ValuesBaseName(const QString &title);
// ".jpg" for JPEG pictures, ".bmp" for bitmaps.
QString ImageExtension(bool jpeg);
// folder + "/" + name + extension, without doubling a separator that ends folder.
QString ResultFilePath(const QString &folder, const QString &name, const QString &extension);

// One CSV line: x, the separator, y; both fixed point with three decimals
// and decimalChar as the decimal separator.
QString CsvLine(double x, double y, QChar decimalChar, QChar separator);
// The lines of all the series' points, whatever part of them the chart
// shows, in the series' order, with the program's DecimalChar and CsvSeparator.
QStringList SeriesCsvLines(const TChartSeries &series);

// The bottom and left axis as the screen shows them: the range in view
// (zoomed or not), the increment, the title and the labels' format.
struct TPictureAxes {
    TAxisSpan Bottom;
    TAxisSpan Left;
    QString BottomTitle;
    QString LeftTitle;
    QString BottomFormat;
    QString LeftFormat;
    bool Valid = false;
};
TPictureAxes ScreenAxes(const TChart *chart);

// Puts the chart's bottom and left axis on the picture axes for its lifetime
// and then back as they were, zoom included. Keep it only around the drawing:
// whatever scales the chart meanwhile is undone at its end.
class TPictureAxesScope {
public:
    TPictureAxesScope(TChart *chart, const TPictureAxes &axes);
    ~TPictureAxesScope();
    TPictureAxesScope(const TPictureAxesScope &) = delete;
    TPictureAxesScope &operator=(const TPictureAxesScope &) = delete;

private:
    struct TAxisState {
        TChartAxis *axis = nullptr;
        TAxisSpan span;
        bool zoomed = false;
        double zoomMin = 0, zoomMax = 0;
        QString title, format;
    };
    TAxisState m_kept[2];
};

// The chart drawn for a JPEG picture: 800 x 600 pixels on white.
QImage JpegPicture(TChart *chart);
// The chart drawn for a bitmap: its size on the screen, on white.
QImage BitmapPicture(TChart *chart);

// The three writers share one pattern: when the file exists, they ask
// whether to overwrite it; on No they show the notice "<name> bitte
// umbenennen!" and return false. Otherwise they write the file (CSV lines in
// Windows-1252 with CR LF; a JPEG at quality 90; a Windows bitmap) through a
// temporary file renamed over the target, and return true. A file that
// cannot be written raises EResultFileError and leaves any old file as it was.
bool SaveListFile(const QStringList &list, const QString &folder, const QString &name);
bool SaveJpegFile(const QImage &image, const QString &folder, const QString &name);
bool SaveBitmapFile(TChart *chart, const QString &folder, const QString &name);
