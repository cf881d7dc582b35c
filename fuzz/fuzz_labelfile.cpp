// SPDX-License-Identifier: GPL-3.0-or-later
// The label file reader: any file is read into a layout or refused with zv::Error, and a layout
// it reads makes a label that lays out or is refused with zv::Error, never one that cannot be
// drawn.
#include "inputfile.h"
#include "base/error.h"
#include "printing/dymolabel.h"
#include "report/output.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // never destroyed: the fuzzer ends with exit(), after Qt's thread storage is gone
    new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = WriteInputFile(QStringLiteral("cimke.lwl"), data, size);
    try {
        const zv::LabelFileLayout layout = zv::ReadLabelFile(path);
        const zv::DymoAddress address{QStringLiteral("Kovács Éva"), QStringLiteral("6720"), QStringLiteral("Szeged"),
                                      QStringLiteral("Tisza Lajos krt. 1.")};
        zv::ReportDocument document(zv::DymoLabelReport(layout, address), nullptr);
        if (document.ensurePage(0))
            (void)document.page(0);
    } catch (const zv::Error&) {
    }
    return 0;
}
