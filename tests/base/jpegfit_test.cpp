// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/error.h"
#include "base/jpegfit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zv;

namespace {

// Returns an empty array when the file cannot be opened, so a comparison also catches a file that
// has vanished.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each test gets its own temporary folder, removed together with the fixture.
class FitJpegTest : public ::testing::Test {
protected:
    // A picture with a red left half and a blue right half, saved by Qt's own JPEG writer.
    QString makeJpeg(int width, int height, QImage::Format format = QImage::Format_RGB32)
    {
        QImage image(width, height, format);
        image.fill(Qt::blue);
        QPainter(&image).fillRect(0, 0, width / 2, height, Qt::red);
        // makeJpeg always writes forras.jpg, so a second call overwrites the first picture.
        QString path = folder.filePath(QStringLiteral("forras.jpg"));
        EXPECT_TRUE(image.save(path, "JPG"));
        return path;
    }
    QString path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
};

TEST_F(FitJpegTest, ScalesIntoTheBoxKeepingProportions)
{
    const QString source = makeJpeg(320, 200);
    // The folders Kepek and uj do not exist yet; FitJpeg creates them.
    const QString destination = path(QStringLiteral("Kepek/uj/00017.jpg")); // folders made on the way
    // 320x200 into a 160x160 box: the factor is the smaller of 160/320 and 160/200, 0.5, giving
    // 160x100.
    FitJpeg(source, destination, 160, 160);

    QImageReader reader(destination);
    // The reader judges the format by the content, so the check holds whatever the file name says.
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QImage result = reader.read();
    ASSERT_EQ(result.size(), QSize(160, 100));
    // A point on the left is still red and one on the right still blue, so the picture is neither
    // mirrored nor cut.
    EXPECT_GT(qRed(result.pixel(20, 50)), 200);
    EXPECT_GT(qBlue(result.pixel(140, 50)), 200);
    // Only the final file lies in the new folder, with no temporary file beside it.
    EXPECT_TRUE(QDir(path(QStringLiteral("Kepek/uj"))).entryList(QDir::Files) == QStringList{"00017.jpg"});
}

TEST_F(FitJpegTest, SmallGreyPictureIsEnlargedToTouchTheBox)
{
    // 30x40 into 300x200: the factors are 10 and 5, and the smaller gives 150x200, so a small grey
    // picture is enlarged until it touches the box.
    FitJpeg(makeJpeg(30, 40, QImage::Format_Grayscale8), path(QStringLiteral("kicsi.jpg")), 300, 200);
    EXPECT_EQ(QImageReader(path(QStringLiteral("kicsi.jpg"))).size(), QSize(150, 200));
}

TEST_F(FitJpegTest, NotAJpegRaisesAndLeavesTheDestinationAlone)
{
    const QString text = path(QStringLiteral("level.jpg"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Ez nem kép, csak szöveg.\n");
    }
    const QString fresh = path(QStringLiteral("uj.jpg"));
    try {
        FitJpeg(text, fresh, 160, 160);
        FAIL() << "no error raised";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("nem JPEG kép"))) << e.what();
    }
    // The failed call created no uj.jpg; only the text file is in the folder.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"level.jpg"});

    // an existing photo is not touched either
    const QString existing = makeJpeg(320, 200);
    // The existing destination must keep every byte through each failure below: a text source, a
    // missing source and a cut JPEG.
    const QByteArray before = fileBytes(existing);
    EXPECT_THROW(FitJpeg(text, existing, 160, 160), Error);
    EXPECT_EQ(fileBytes(existing), before);
    EXPECT_THROW(FitJpeg(path(QStringLiteral("nincs.jpg")), existing, 160, 160), Error);
    {
        QFile cut(text); // the start of a real JPEG: its header breaks off
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        // The first 40 bytes of a real JPEG, whose header breaks off.
        cut.write(before.left(40));
    }
    EXPECT_THROW(FitJpeg(text, existing, 160, 160), Error);
    EXPECT_EQ(fileBytes(existing), before);
    // After all the failures, only the source picture and the text file are in the folder.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({"forras.jpg", "level.jpg"}));
}

// Only a JPEG is taken, whatever its name: a picture of another format named ".jpg" is refused.
TEST_F(FitJpegTest, OtherFormatUnderAJpegNameIsRefused)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::green);
    // A PNG saved under a .jpg name checks that the content decides, not the file name.
    const QString png = path(QStringLiteral("valojaban_png.jpg"));
    ASSERT_TRUE(image.save(png, "PNG"));
    try {
        FitJpeg(png, path(QStringLiteral("uj.jpg")), 160, 160);
        FAIL() << "no error raised";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("nem JPEG kép"))) << e.what();
    }
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("uj.jpg"))));
}
