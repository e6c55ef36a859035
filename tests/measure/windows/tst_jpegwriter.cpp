// The JPEG writer's files read back: markers and quantisation tables from the
// bytes, colours and size from an independent decoder, and libjpeg's errors.

#include "testsupport.h"

#include "jpegwriter.h"
#include "resultfiles.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

// Annex K tables of the JPEG standard in natural order, and the zigzag order
// in which a DQT segment stores them.
const int LuminanceTable[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
const int ChrominanceTable[64] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                                  24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                                  99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                  99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
const int ZigzagToNatural[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// A table as a DQT segment of quality 90 holds it: scaled to 20 %, in zigzag order.
QByteArray Quality90(const int *table)
{
    QByteArray bytes;
    for (int k = 0; k < 64; ++k)
        bytes += char(std::clamp((table[ZigzagToNatural[k]] * 20 + 50) / 100, 1, 255));
    return bytes;
}

struct TSegment {
    int marker;
    QByteArray payload;
};

// The segments of a JPEG file up to the start of the scan.
QList<TSegment> Segments(const QByteArray &file)
{
    QList<TSegment> list;
    if (file.size() < 2 || uchar(file[0]) != 0xFF || uchar(file[1]) != 0xD8)
        return list;
    qsizetype pos = 2;
    while (pos + 4 <= file.size() && uchar(file[pos]) == 0xFF) {
        const int marker = uchar(file[pos + 1]);
        const int length = uchar(file[pos + 2]) << 8 | uchar(file[pos + 3]);
        list.append({marker, file.mid(pos + 4, length - 2)});
        if (marker == 0xDA)
            break;
        pos += 2 + length;
    }
    return list;
}

// Four solid blocks on 16-pixel boundaries, so that their middles decode clean.
QImage Blocks(QImage::Format format)
{
    QImage image(JpegPictureSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 0, 400, 304, Qt::red);
    painter.fillRect(400, 0, 400, 304, Qt::blue);
    painter.fillRect(0, 304, 400, 296, Qt::green);
    painter.end();
    return image.convertToFormat(format);
}

bool Near(QRgb pixel, QColor expected)
{
    return std::abs(qRed(pixel) - expected.red()) < 24 && std::abs(qGreen(pixel) - expected.green()) < 24 &&
           std::abs(qBlue(pixel) - expected.blue()) < 24;
}

} // namespace

Q_DECLARE_METATYPE(QImage::Format)

class TstJpegWriter : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    // Baseline, three components at 800 x 600, the quality-90 tables, and
    // colours that survive the round trip from every pixel format.
    void jpegFile_data()
    {
        QTest::addColumn<QImage::Format>("format");
        QTest::newRow("RGB32") << QImage::Format_RGB32;
        QTest::newRow("ARGB32") << QImage::Format_ARGB32;
        QTest::newRow("ARGB32 premultiplied") << QImage::Format_ARGB32_Premultiplied;
        QTest::newRow("RGB888") << QImage::Format_RGB888;
    }
    void jpegFile()
    {
        QFETCH(QImage::Format, format);
        const QString path = dir.filePath(QStringLiteral("picture.jpg"));
        QVERIFY(WriteJpegFileAtomic(path, Blocks(format)));
        const QByteArray file = ReadBytes(path);

        const QList<TSegment> segments = Segments(file);
        QVERIFY(!segments.isEmpty());
        QCOMPARE(segments.first().marker, 0xE0);
        QVERIFY(segments.first().payload.startsWith(QByteArray("JFIF", 5)));
        QMap<int, QByteArray> tables;
        int frames = 0;
        for (const TSegment &s : segments) {
            if (s.marker == 0xDB)
                for (qsizetype p = 0; p + 65 <= s.payload.size(); p += 65) {
                    QCOMPARE(uchar(s.payload[p]) >> 4, 0); // 8-bit values
                    tables[s.payload[p] & 15] = s.payload.mid(p + 1, 64);
                }
            if (s.marker >= 0xC0 && s.marker <= 0xCF && s.marker != 0xC4 && s.marker != 0xC8 && s.marker != 0xCC) {
                ++frames;
                QCOMPARE(s.marker, 0xC0); // baseline, not progressive
                QCOMPARE(s.payload.left(6), QByteArray("\x08\x02\x58\x03\x20\x03", 6)); // 8 bit, 600, 800, 3
            }
        }
        QCOMPARE(frames, 1);
        QCOMPARE(tables.value(0), Quality90(LuminanceTable));
        QCOMPARE(tables.value(1), Quality90(ChrominanceTable));

        const QImage decoded = QImage::fromData(file, "JPG");
        QCOMPARE(decoded.size(), JpegPictureSize);
        QVERIFY(!decoded.isGrayscale());
        QVERIFY(Near(decoded.pixel(200, 150), Qt::red));
        QVERIFY(Near(decoded.pixel(600, 150), Qt::blue));
        QVERIFY(Near(decoded.pixel(200, 450), Qt::green));
        QVERIFY(Near(decoded.pixel(600, 450), Qt::white));
    }

    // libjpeg's own errors come back as a failure instead of ending the program.
    void jpegError()
    {
        QImage tooWide(70000, 1, QImage::Format_RGB32);
        tooWide.fill(Qt::white);
        QString error;
        QVERIFY(EncodeJpeg(tooWide, ResultJpegQuality, &error).isEmpty());
        QVERIFY2(error.contains(QStringLiteral("65500")), qPrintable(error));
        QTemporaryDir empty;
        QVERIFY(!WriteJpegFileAtomic(empty.filePath(QStringLiteral("wide.jpg")), tooWide));
        QCOMPARE(QDir(empty.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

QTEST_MAIN(TstJpegWriter)
#include "tst_jpegwriter.moc"
