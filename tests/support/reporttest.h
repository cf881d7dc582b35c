// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lays reports out in tests and finds what landed on the pages.
#include "report/output.h"
#include "report/paginator.h"
#include "base/error.h"

#include <QProcess>
#include <QStandardPaths>

#include <vector>

namespace zv::test {

inline std::vector<Page> LayOut(const ReportDefinition& def, const DataSet* data)
{
    std::vector<Page> pages;
    Paginator paginator(def, data);
    paginator.run([&](Page&& p) { pages.push_back(std::move(p)); });
    return pages;
}

// The texts of a page, top to bottom and left to right.
inline QStringList Texts(const Page& page)
{
    std::vector<const PageText*> sorted;
    for (const PageText& t : page.texts)
        sorted.push_back(&t);
    std::stable_sort(sorted.begin(), sorted.end(), [](const PageText* a, const PageText* b) {
        return qRound(a->box.top() * 10) != qRound(b->box.top() * 10) ? a->box.top() < b->box.top()
                                                                      : a->box.left() < b->box.left();
    });
    QStringList texts;
    for (const PageText* t : sorted)
        texts << t->text;
    return texts;
}

inline const PageText* FindText(const Page& page, const QString& text)
{
    for (const PageText& t : page.texts) {
        if (t.text == text)
            return &t;
    }
    return nullptr;
}

// The output of a command-line tool (pdftotext, pdftoppm, pdffonts).
inline QString RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace zv::test
