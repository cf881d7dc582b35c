#include "jpegfit.h"

#include "error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <cstdlib>

#include <jpeglib.h>

namespace zv {

namespace {

constexpr int kJpegQuality = 90;

// libjpeg reports a fatal error by calling error_exit, which must not return. We jump back to
// the setjmp in decode()/encode(); those functions keep no objects with destructors of their
// own, so nothing is skipped by the jump.
struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void onJpegError(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings about damaged but readable data are not printed.
void onJpegMessage(j_common_ptr) {}

void installErrorManager(JpegErrorManager& err)
{
    jpeg_std_error(&err.pub);
    err.pub.error_exit = onJpegError;
    err.pub.output_message = onJpegMessage;
}

// Adobe CMYK pictures store the channels inverted.
void cmykRowToRgb(const uchar* cmyk, uchar* rgb, int width, bool inverted)
{
    for (int x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        const int k = inverted ? cmyk[3] : 255 - cmyk[3];
        for (int c = 0; c < 3; ++c) {
            const int v = inverted ? cmyk[c] : 255 - cmyk[c];
            rgb[c] = uchar(v * k / 255);
        }
    }
}

bool decode(jpeg_decompress_struct* cinfo, JpegErrorManager* err, const QByteArray* data,
            QImage* image, QByteArray* cmykRow)
{
    if (setjmp(err->jump))
        return false;
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char*>(data->constData()),
                 static_cast<unsigned long>(data->size()));
    jpeg_read_header(cinfo, TRUE);
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(cinfo);
    *image = QImage(int(cinfo->output_width), int(cinfo->output_height), QImage::Format_RGB888);
    if (image->isNull())
        return false;
    if (cmyk)
        cmykRow->resize(qsizetype(cinfo->output_width) * 4);
    while (cinfo->output_scanline < cinfo->output_height) {
        uchar* line = image->scanLine(int(cinfo->output_scanline));
        JSAMPROW row = cmyk ? reinterpret_cast<JSAMPROW>(cmykRow->data()) : line;
        jpeg_read_scanlines(cinfo, &row, 1);
        if (cmyk)
            cmykRowToRgb(row, line, int(cinfo->output_width), cinfo->saw_Adobe_marker);
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

bool encode(jpeg_compress_struct* cinfo, JpegErrorManager* err, const QImage* image,
            unsigned char** buffer, unsigned long* size)
{
    if (setjmp(err->jump))
        return false;
    jpeg_create_compress(cinfo);
    jpeg_mem_dest(cinfo, buffer, size);
    cinfo->image_width = JDIMENSION(image->width());
    cinfo->image_height = JDIMENSION(image->height());
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_RGB;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, kJpegQuality, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    while (cinfo->next_scanline < cinfo->image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image->constScanLine(int(cinfo->next_scanline)));
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    return true;
}

QByteArray toJpeg(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo{};
    JpegErrorManager err{};
    installErrorManager(err);
    cinfo.err = &err.pub;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool ok = encode(&cinfo, &err, &rgb, &buffer, &size);
    jpeg_destroy_compress(&cinfo);
    if (!ok) // only running out of memory gets here; libjpeg may have moved the buffer, so it is not freed
        throw Error(QStringLiteral("Nincs elég memória a kép elkészítéséhez."));
    QByteArray bytes(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return bytes;
}

} // namespace

QImage ReadJpeg(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("A kép nem olvasható:\n%1").arg(path));
    const QByteArray data = file.readAll();

    jpeg_decompress_struct cinfo{};
    JpegErrorManager err{};
    installErrorManager(err);
    cinfo.err = &err.pub;
    QImage image;
    QByteArray cmykRow;
    const bool ok = decode(&cinfo, &err, &data, &image, &cmykRow);
    jpeg_destroy_decompress(&cinfo);
    if (!ok)
        throw Error(QStringLiteral("A fájl nem JPEG kép, vagy sérült:\n%1").arg(path));
    return image;
}

void FitJpeg(const QString& source, const QString& destination, int maxWidth, int maxHeight)
{
    const QImage picture = ReadJpeg(source);
    double scale = double(maxWidth) / picture.width();
    scale = std::min(scale, double(maxHeight) / picture.height());
    const int width = std::max(1, int(std::lround(picture.width() * scale)));
    const int height = std::max(1, int(std::lround(picture.height() * scale)));
    const QByteArray bytes =
        toJpeg(picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));

    const QString folder = QFileInfo(destination).absolutePath();
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("A mappa nem hozható létre:\n%1").arg(folder));
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw Error(QStringLiteral("A kép nem menthető:\n%1").arg(destination));
}

} // namespace zv
