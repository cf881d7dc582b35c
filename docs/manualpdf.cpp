// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the PDF manual from the HTML help at build time, so both come from one source.
//
//   manualpdf <index.htm> <output.pdf>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

#include <cstdio>

int main(int argc, char** argv)
{
    // The platform is chosen when the QGuiApplication is built, so the offscreen one is set first;
    // a platform the caller already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: manualpdf <index.htm> <output.pdf>\n");
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    QTextDocument document;
    // Relative image and link paths in the HTML resolve against the folder of the source file.
    document.setBaseUrl(QUrl::fromLocalFile(QFileInfo(source).absoluteFilePath()));
    document.setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 10));
    // The bytes are read as UTF-8 whatever charset the HTML declares.
    document.setHtml(QString::fromUtf8(source.readAll()));

    QPdfWriter pdf(QString::fromLocal8Bit(argv[2]));
    pdf.setTitle(QStringLiteral("Zelvanor – felhasználói kézikönyv"));
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                                  QPageLayout::Millimeter));
    // The document is paginated to the writer's A4 layout with its 18 mm margins, so that layout
    // has to be set before printing.
    document.print(&pdf);
    return 0;
}
