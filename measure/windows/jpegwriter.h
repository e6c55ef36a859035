#pragma once
// JPEG files of the result pictures, compressed by libjpeg itself: baseline
// (not progressive), three colour components, the given quality and
// otherwise libjpeg's defaults.

#include <QByteArray>
#include <QImage>
#include <QString>

inline constexpr int ResultJpegQuality = 90;

// The image compressed into the bytes of a JFIF file; empty when libjpeg
// fails, with its message in error when given. Any alpha is dropped, so draw
// the image on an opaque background.
QByteArray EncodeJpeg(const QImage &image, int quality = ResultJpegQuality, QString *error = nullptr);

// Writes the image as a JPEG file to a temporary file beside the target and
// renames it over the target, so that the target is either the old or the
// complete new file. A read-only target is not replaced. False when anything
// fails; the target is then unchanged and no temporary file is left.
bool WriteJpegFileAtomic(const QString &fileName, const QImage &image, int quality = ResultJpegQuality);
