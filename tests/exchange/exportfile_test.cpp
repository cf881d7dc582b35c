// SPDX-License-Identifier: GPL-3.0-or-later
// Every export onto a disk without room: the reason in plain Hungarian, the earlier file kept
// as it was, and no work file left beside it.
#include "exchangefixture.h"

#include "exchange/delimited.h"
#include "exchange/htmlpage.h"
#include "exchange/worksheet.h"
#include "support/fulldisk.h"

namespace zv::test {

namespace {

// Runs on a single back end only, so it uses TEST_F rather than the parameterised form.
class ExportFileTest : public ExchangeTest {};

TEST_F(ExportFileTest, AFullDiskIsToldAndKeepsTheEarlierFile)
{
    const QList<int> fields = fieldsNamed({"Ugyfel_nev", "Sorszam"});
    // A page whose only column is the name field, set to the full width of 100.
    const HtmlPage page{QStringLiteral("Tagok"), {}, 100, {{fields[0], QStringLiteral("tag"), 100}}};
    const struct {
        const char* name;
        std::function<void(const QString&)> write;
    } writers[] = {
        {"tagok.csv", [&](const QString& file) { WriteDelimited(*members, fields, {}, file); }},
        {"tagok.htm", [&](const QString& file) { WriteHtmlPage(*members, page, file); }},
        {"tagok.xls", [&](const QString& file) { WriteWorksheet(*members, fields, file); }},
        {"tagok.xlsx", [&](const QString& file) { WriteWorksheet(*members, fields, file); }},
    };
    // Before each write, the target file gets known earlier bytes that the failed export must
    // leave untouched.
    for (const auto& w : writers) {
        const QString file = path(QString::fromLatin1(w.name));
        {
            QFile earlier(file);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("korábbi");
        }
        const QString message = errorOf([&] {
            // The full-disk condition lasts only inside the lambda, so the checks that follow read
            // the file normally.
            const FullDisk full(16);
            w.write(file);
        });
        EXPECT_EQ(message, QStringLiteral("A(z) %1 file nem írható: Nincs elég hely a lemezen.").arg(file)) << w.name;
        EXPECT_EQ(readFile(file), QByteArray("korábbi")) << w.name;
        // Listing every file whose name starts with the target's name must find only the target
        // itself.
        EXPECT_EQ(QDir(dir.path()).entryList({QString::fromLatin1(w.name) + u'*'}, QDir::Files),
                  QStringList{QString::fromLatin1(w.name)})
            << w.name << ": no work file left";
    }
}

} // namespace

} // namespace zv::test
