#include "jpegwriter.h"

#include "znlib_textfile.h"

#include <QSysInfo>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// libjpeg ends the process on an error unless told otherwise: its error exit
// jumps back into Compress instead.
struct TJpegErrors {
    jpeg_error_mgr pub;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr cinfo)
{
    auto *errors = reinterpret_cast<TJpegErrors *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->back, 1);
}

void OutputNothing(j_common_ptr) {}

// The rows that libjpeg reads, with their layout.
struct TJpegSource {
    const uchar *bits;
    qsizetype bytesPerLine;
    int width;
    int height;
    int components;
    J_COLOR_SPACE colorSpace;
};

// The growing memory buffer that libjpeg writes into. It lives outside
// Compress's frame and is freed by its owner, so that nothing leaks and
// nothing is freed twice when an error jumps back.
struct TJpegOutput {
    jpeg_destination_mgr pub; // first, so that cinfo->dest points at the whole
    unsigned char *data = nullptr;
    size_t capacity = 0;
    size_t size = 0;
    char message[JMSG_LENGTH_MAX] = {};
};

// Big enough for an 800 x 600 picture at quality 90 in one piece.
constexpr size_t FirstOutputSize = 256 * 1024;

void OutOfMemory(j_compress_ptr cinfo)
{
    cinfo->err->msg_code = JERR_OUT_OF_MEMORY;
    (*cinfo->err->error_exit)(reinterpret_cast<j_common_ptr>(cinfo));
}

void InitOutput(j_compress_ptr cinfo)
{
    auto *out = reinterpret_cast<TJpegOutput *>(cinfo->dest);
    if (!out->data) {
        out->data = static_cast<unsigned char *>(std::malloc(FirstOutputSize));
        if (!out->data)
            OutOfMemory(cinfo);
        out->capacity = FirstOutputSize;
    }
    out->pub.next_output_byte = out->data;
    out->pub.free_in_buffer = out->capacity;
}

// Called with the whole buffer full.
boolean GrowOutput(j_compress_ptr cinfo)
{
    auto *out = reinterpret_cast<TJpegOutput *>(cinfo->dest);
    const size_t grown = out->capacity * 2;
    auto *data = static_cast<unsigned char *>(std::realloc(out->data, grown));
    if (!data)
        OutOfMemory(cinfo);
    out->data = data;
    out->pub.next_output_byte = data + out->capacity;
    out->pub.free_in_buffer = grown - out->capacity;
    out->capacity = grown;
    return TRUE;
}

void TermOutput(j_compress_ptr cinfo)
{
    auto *out = reinterpret_cast<TJpegOutput *>(cinfo->dest);
    out->size = out->capacity - out->pub.free_in_buffer;
}

// Plain C data only between setjmp and the jump back.
bool Compress(const TJpegSource &source, int quality, TJpegOutput *out)
{
    jpeg_compress_struct cinfo;
    TJpegErrors errors;
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = ErrorExit;
    errors.pub.output_message = OutputNothing;
    errors.message[0] = '\0';
    if (setjmp(errors.back)) {
        std::snprintf(out->message, sizeof out->message, "%s", errors.message);
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    out->pub.init_destination = InitOutput;
    out->pub.empty_output_buffer = GrowOutput;
    out->pub.term_destination = TermOutput;
    cinfo.dest = &out->pub;
    cinfo.image_width = JDIMENSION(source.width);
    cinfo.image_height = JDIMENSION(source.height);
    cinfo.input_components = source.components;
    cinfo.in_color_space = source.colorSpace;
    // The defaults give a baseline YCbCr file; only the quality is ours.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(source.bits + qsizetype(cinfo.next_scanline) * source.bytesPerLine);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

QByteArray EncodeJpeg(const QImage &image, int quality, QString *error)
{
    if (image.isNull()) {
        if (error)
            *error = QStringLiteral("empty image");
        return {};
    }
#ifdef JCS_EXTENSIONS
    // 32-bit pixels go in as they are: one word per pixel, blue in the low byte.
    const QImage rows = (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32)
                            ? image
                            : image.convertToFormat(QImage::Format_RGB32);
    const J_COLOR_SPACE space = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    const int components = 4;
#else
    const QImage rows = image.convertToFormat(QImage::Format_RGB888);
    const J_COLOR_SPACE space = JCS_RGB;
    const int components = 3;
#endif
    const TJpegSource source{rows.constBits(), rows.bytesPerLine(), rows.width(), rows.height(), components, space};
    TJpegOutput out;
    const bool ok = Compress(source, quality, &out);
    QByteArray bytes;
    if (ok)
        bytes = QByteArray(reinterpret_cast<const char *>(out.data), qsizetype(out.size));
    else if (error)
        *error = QString::fromLocal8Bit(out.message);
    std::free(out.data);
    return bytes;
}

bool WriteJpegFileAtomic(const QString &fileName, const QImage &image, int quality)
{
    const QByteArray bytes = EncodeJpeg(image, quality);
    return !bytes.isEmpty() && WriteFileAtomic(fileName, bytes);
}
