// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpegfit.h"

#include "error.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace zv {

namespace {

// Quality on QImageWriter's 0 to 100 scale, one setting for every fitted photo.
constexpr int kJpegQuality = 90;
const QByteArray kJpeg = QByteArrayLiteral("jpeg");

} // namespace

QImage ReadJpeg(const QString& path)
{
    if (!QFileInfo(path).isReadable())
        throw Error(QStringLiteral("A kép nem olvasható:\n%1").arg(path));
    // only a JPEG, whatever the name says: no guessing of the format from the content
    QImageReader reader(path, kJpeg);
    reader.setDecideFormatFromContent(false);
    reader.setAutoDetectImageFormat(false);
    QImage image;
    if (!reader.canRead() || !reader.read(&image) || image.isNull())
        throw Error(QStringLiteral("A fájl nem JPEG kép, vagy sérült:\n%1").arg(path));
    // Every JPEG, greyscale ones too, comes back as 24-bit RGB, so callers meet one pixel format.
    return image.convertToFormat(QImage::Format_RGB888);
}

void FitJpeg(const QString& source, const QString& destination, int maxWidth, int maxHeight)
{
    const QImage picture = ReadJpeg(source);
    // The smaller ratio wins: 1000×500 into 800×600 gives min(0.8, 1.2) = 0.8, so 800×400; 200×100
    // gives min(4, 6) = 4, also 800×400, enlarged.
    double scale = double(maxWidth) / picture.width();
    scale = std::min(scale, double(maxHeight) / picture.height());
    // Rounding could give zero: 5000×10 into 100×100 scales by 0.02, its height 0.2 rounds to 0
    // and is raised to 1.
    const int width = std::max(1, int(std::lround(picture.width() * scale)));
    const int height = std::max(1, int(std::lround(picture.height() * scale)));
    const QImage fitted = picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (fitted.isNull())
        throw Error(QStringLiteral("Nincs elég memória a kép elkészítéséhez."));

    const QString folder = QFileInfo(destination).absolutePath();
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("A mappa nem hozható létre:\n%1").arg(folder));
    // QSaveFile writes beside the destination and renames only on commit; a throw before that
    // drops the partial file and leaves the destination untouched.
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("A kép nem menthető:\n%1").arg(destination));
    QImageWriter writer(&out, kJpeg);
    writer.setQuality(kJpegQuality);
    if (!writer.write(fitted) || !out.commit())
        throw Error(QStringLiteral("A kép nem menthető:\n%1").arg(destination));
}

} // namespace zv
