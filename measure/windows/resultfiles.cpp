/*
 * Builds the result paths and file contents and writes them through the atomic writers. Each Save
 * function builds the path, asks through MayWrite, then writes: false means the user declined, an
 * exception means the write failed. TPictureAxesScope records each axis's zoom and unzoomed
 * settings before it applies the picture axes. Its destructor sets span, title and format back
 * first and the zoom last.
 */
#include "resultfiles.h"

#include "chartlayer.h"
#include "chartseries.h"
#include "jpegwriter.h"

#include "znlib_eingabe.h"
#include "znlib_msg.h"
#include "znlib_progsettings.h"
#include "znlib_resstr.h"
#include "znlib_str.h"
#include "znlib_textfile.h"
#include "znlib_translator.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

namespace {

QString JoinPath(const QString &folder, const QString &name)
{
    // A folder that ends in a slash gets no second one; an empty folder gives "/" + name.
    if (folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

// True when the file may be written: it does not exist yet, or the user
// agrees to overwrite it. On No the user is told to rename it.
bool MayWrite(const QString &path, const QString &name)
{
    if (!QFileInfo::exists(path))
        return true;
    // The question names the full path; the notice after No names only the base name.
    if (AskYesNo(TranslateText(QStringLiteral("Datei")) + u' ' + path +
                 TranslateText(QStringLiteral("<BR>existiert bereits, überschreiben ?"))))
        return true;
    ShowNoticeMsg(name + u' ' + TranslateText(QStringLiteral("bitte umbenennen!")), false, 0);
    return false;
}

// Windows-1252 text, every line ended by CR LF, the last one too.
QByteArray AnsiText(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        // A line break follows every line, so the lines "a" and "b" give "a\r\nb\r\n", and an
        // empty list gives no bytes.
        bytes += EncodeAnsi(line);
        bytes += "\r\n";
    }
    return bytes;
}

// An empty result tells SaveBitmapFile that Qt could not encode the picture.
QByteArray BitmapBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // 24 bits per pixel: the chart is opaque.
    if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP"))
        return {};
    return bytes;
}

} // namespace

// The message is the resource string resFCreateError with the file name filled into its first
// placeholder.
EResultFileError::EResultFileError(const QString &fileName)
    : std::runtime_error(
          LoadResString(resFCreateError).arg(fileName).toStdString()),
      m_fileName(fileName)
{
}

QString ResultFolder(const QString &dataPath, const QString &testName)
{
    return JoinPath(FsPath(dataPath), MakeIdentifier(testName));
}

bool CreateResultFolder(const QString &folder)
{
    return QDir().mkpath(folder);
}

QString CurveBaseName(int number, const QString &title)
{
    return u'K' + IntToStrZero(number, 2) + QStringLiteral(" (") + MakeIdentifier(title) + u')';
}

QString ValuesBaseName(const QString &title)
{
    return MakeIdentifier(title);
}

QString ImageExtension(bool jpeg)
{
    return jpeg ? QStringLiteral(".jpg") : QStringLiteral(".bmp");
}

QString ResultFilePath(const QString &folder, const QString &name, const QString &extension)
{
    return JoinPath(folder, name + extension);
}

QString CsvLine(double x, double y, QChar decimalChar, QChar separator)
{
    // Both values take three decimals; with ',' as decimal char and ';' as separator, the point
    // (1.5, 2) becomes "1,500;2,000".
    return FloatToStrSep(3, decimalChar, x) + separator + FloatToStrSep(3, decimalChar, y);
}

QStringList SeriesCsvLines(const TChartSeries &series)
{
    QStringList lines;
    lines.reserve(series.Count());
    for (qsizetype i = 0; i < series.Count(); ++i)
        lines.append(CsvLine(series.XValue(i), series.YValue(i), DecimalChar, CsvSeparator));
    return lines;
}

TPictureAxes ScreenAxes(const TChart *chart)
{
    const auto shown = [](const TChartAxis *axis) {
        return TAxisSpan{axis->Minimum(), axis->Maximum(), axis->Increment()};
    };
    TPictureAxes axes;
    axes.Bottom = shown(chart->BottomAxis());
    axes.Left = shown(chart->LeftAxis());
    axes.BottomTitle = chart->BottomAxis()->Title();
    axes.LeftTitle = chart->LeftAxis()->Title();
    axes.BottomFormat = chart->BottomAxis()->ValueFormat();
    axes.LeftFormat = chart->LeftAxis()->ValueFormat();
    // Marks the struct as read from a chart; a default-built TPictureAxes keeps false.
    axes.Valid = true;
    return axes;
}

TPictureAxesScope::TPictureAxesScope(TChart *chart, const TPictureAxes &axes)
{
    const auto apply = [](TAxisState &kept, TChartAxis *axis, const TAxisSpan &span, const QString &title,
                          const QString &format) {
        kept.axis = axis;
        // The zoomed range is read before UndoZoom, which puts the unzoomed range in place. That
        // range is kept as span; the destructor needs both.
        kept.zoomed = axis->Zoomed();
        kept.zoomMin = axis->Minimum();
        kept.zoomMax = axis->Maximum();
        axis->UndoZoom();
        kept.span = {axis->Minimum(), axis->Maximum(), axis->Increment()};
        kept.title = axis->Title();
        kept.format = axis->ValueFormat();
        axis->SetMinMax(span.Minimum, span.Maximum);
        axis->SetIncrement(span.Increment);
        axis->SetTitle(title);
        axis->SetValueFormat(format);
    };
    apply(m_kept[0], chart->BottomAxis(), axes.Bottom, axes.BottomTitle, axes.BottomFormat);
    apply(m_kept[1], chart->LeftAxis(), axes.Left, axes.LeftTitle, axes.LeftFormat);
}

TPictureAxesScope::~TPictureAxesScope()
{
    for (const TAxisState &kept : m_kept) {
        kept.axis->SetMinMax(kept.span.Minimum, kept.span.Maximum);
        kept.axis->SetIncrement(kept.span.Increment);
        kept.axis->SetTitle(kept.title);
        kept.axis->SetValueFormat(kept.format);
        // The zoom comes back last, on top of the unzoomed span, so the axis again shows the range
        // it showed before the scope.
        if (kept.zoomed)
            kept.axis->SetZoomRange(kept.zoomMin, kept.zoomMax);
    }
}

QImage JpegPicture(TChart *chart)
{
    return chart->RenderImage(JpegPictureSize);
}

QImage BitmapPicture(TChart *chart)
{
    return chart->RenderImage(chart->size());
}

bool SaveListFile(const QStringList &list, const QString &folder, const QString &name)
{
    const QString path = ResultFilePath(folder, name, CsvExtension);
    if (!MayWrite(path, name))
        return false;
    if (!WriteFileAtomic(path, AnsiText(list)))
        throw EResultFileError(path);
    return true;
}

bool SaveJpegFile(const QImage &image, const QString &folder, const QString &name)
{
    const QString path = ResultFilePath(folder, name, ImageExtension(true));
    if (!MayWrite(path, name))
        return false;
    if (!WriteJpegFileAtomic(path, image))
        throw EResultFileError(path);
    return true;
}

bool SaveBitmapFile(TChart *chart, const QString &folder, const QString &name)
{
    const QString path = ResultFilePath(folder, name, ImageExtension(false));
    if (!MayWrite(path, name))
        return false;
    const QByteArray bytes = BitmapBytes(BitmapPicture(chart));
    // An empty byte array, from a failed BMP encoding, counts as a write failure and throws before
    // the target is touched.
    if (bytes.isEmpty() || !WriteFileAtomic(path, bytes))
        throw EResultFileError(path);
    return true;
}
