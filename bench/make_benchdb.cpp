// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a benchmark database into a folder.
//
//   make_benchdb [folder] [members assignments items]
//
// Without a folder it uses the default benchmark folder of that size; without sizes it makes
// 100 000 members, 300 000 fee assignments and 1 000 000 fee items. A finished database of the
// same size already in the folder is kept.
#include "benchdata.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 0 && args.size() != 1 && args.size() != 4) {
        std::fprintf(stderr, "usage: make_benchdb [folder] [members assignments items]\n");
        return 2;
    }
    zv::bench::BenchSize size;
    if (args.size() == 4) {
        bool ok[3];
        size = {args[1].toInt(&ok[0]), args[2].toInt(&ok[1]), args[3].toInt(&ok[2])};
        if (!ok[0] || !ok[1] || !ok[2]) {
            std::fprintf(stderr, "sizes must be whole numbers\n");
            return 2;
        }
    }
    const QString folder = args.isEmpty() ? zv::bench::DefaultBenchFolder(size) : args[0];
    try {
        QElapsedTimer timer;
        timer.start();
        const bool made = zv::bench::MakeBenchDatabase(folder, size);
        std::printf("%s: %s (%d members, %d fee assignments, %d fee items), %.1f s\n", qPrintable(folder),
                    made ? "made" : "already there", size.members, size.assignments, size.items,
                    double(timer.elapsed()) / 1000.0);
    } catch (const zv::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
