// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchangeuifixture.h"

#include "base/codepage.h"
#include "exchangeui/memberimportwindow.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace zv::test {

namespace {

// The bytes of a literal, NULs included.
template <std::size_t N>
QByteArray bytesOf(const char (&literal)[N])
{
    // N counts the NUL the compiler adds at the end, so dropping one byte keeps every NUL inside
    // the literal. A QByteArray built from the pointer alone would stop at the first NUL. For
    // example, "a\0b" has N = 4 and gives three bytes.
    return QByteArray(literal, N - 1);
}

} // namespace

using MemberImportWindowTest = ExchangeWindowTest;

// The file is written in CP1250 and must reach the editor decoded, because the editor is checked
// for "Őri Ödön;15". The import stores the editor's edited text, while the file on disk keeps the
// old name.
TEST_F(MemberImportWindowTest, BrowseLoadsTheFileAndTheCorrectedEditorTextIsImported)
{
    const QString file = dir.filePath(QStringLiteral("tagok.csv"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ToCp1250(QStringLiteral("név;sorszám\r\nŐri Ödön;15\r\nHibás Név;16\r\n")));
    }
    // The queued path is what the browse dialog answers to the button click. The callback runs
    // when ShowMemberImport opens the window, so both must be set up before that call.
    FileDialogSeam::queueAnswer(file);
    onNextModal<Tfrm_TetelImport>([&](Tfrm_TetelImport& d) {
        EXPECT_EQ(d.objectName(), u"frm_TetelImport");
        EXPECT_EQ(d.windowTitle(), u"Tagok állomány betöltése külső adatforrásból");
        EXPECT_TRUE(
            d.helpBox->toPlainText().startsWith(u"MINTAADAT!\nBetöltendő mezők sorban:\n 1. tag neve     - szöveges"));
        EXPECT_TRUE(d.fileBox->text().isEmpty());
        d.browseButton->click();
        EXPECT_EQ(d.fileBox->text(), QDir::toNativeSeparators(file));
        EXPECT_TRUE(d.editor->text().contains(u"Őri Ödön;15"));
        d.editor->setText(d.editor->text().replace(QStringLiteral("Hibás Név"), QStringLiteral("Javított Név")));
        d.importAction->trigger();
        d.closeAction->trigger();
    });
    ShowMemberImport(db, *members);

    ASSERT_EQ(FileDialogSeam::shown().size(), 1);
    EXPECT_EQ(FileDialogSeam::shown()[0].request.title, u"Cikktörzs import");
    ASSERT_EQ(MessageBoxSeam::shown().size(), 1);
    EXPECT_EQ(MessageBoxSeam::shown()[0].text, u"2 tag betöltve.");
    // The fixture starts with three members, as the refused-line test shows. The two imported rows
    // make five, and the corrected second row gets key 5.
    EXPECT_EQ(members->recordCount(), 5) << "the list shows the new members";
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Ugyfel_nev FROM ugyfel WHERE Ugyfel = 5")).toString(), u"Javított Név");
    EXPECT_TRUE(read(file).contains(ToCp1250(QStringLiteral("Hibás Név")))) << "the file itself is not changed";
}

// After a good file, loading a file with a NUL must empty the editor rather than keep the earlier
// text. The import that follows then adds nothing.
TEST_F(MemberImportWindowTest, AFileHoldingANulIsRefusedBeforeTheEditorSeesItAndNothingIsImported)
{
    const QString good = dir.filePath(QStringLiteral("jo.csv"));
    const QString bad = dir.filePath(QStringLiteral("nul.csv"));
    for (const auto& [path, bytes] : {std::pair{good, QByteArray("fej\r\nJó Elek;1\r\n")},
                                      std::pair{bad, bytesOf("fej\r\nNull Egy;61;1\r\nNull K\0etto;62;1\r\n"
                                                             "Null Harom;63;1\r\n")}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    FileDialogSeam::queueAnswer(good);
    FileDialogSeam::queueAnswer(bad);
    onNextModal<Tfrm_TetelImport>([&](Tfrm_TetelImport& d) {
        d.browseButton->click();
        d.browseButton->click(); // the second file replaces the first, or nothing stays
        EXPECT_EQ(d.editor->text(), QString());
        d.importAction->trigger();
        d.closeAction->trigger();
    });
    // The count is taken before the window opens, because the whole dialog, import included, runs
    // inside ShowMemberImport.
    const int before = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ugyfel")).toInt();
    ShowMemberImport(db, *members);
    ASSERT_FALSE(shownErrors().isEmpty());
    EXPECT_TRUE(shownErrors()[0].contains(QStringLiteral("nul.csv file nem tölthető be")));
    EXPECT_TRUE(shownErrors()[0].contains(QStringLiteral("A fájl 3. sora nem szöveges adatot tartalmaz")))
        << shownErrors()[0].toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ugyfel")).toInt(), before);
}

TEST_F(MemberImportWindowTest, ARefusedLineIsShownAndNothingIsStored)
{
    RefuseInserts(db, QStringLiteral("ugyfel"), QStringLiteral("NEW.Sorszam = 0"),
                  QStringLiteral("sorszám nélkül nem tárolható"));
    onNextModal<Tfrm_TetelImport>([&](Tfrm_TetelImport& d) {
        d.editor->setText(QStringLiteral("fej\nA;1\nB\nC;3\n"));
        d.importAction->trigger();
        d.closeAction->trigger();
    });
    ShowMemberImport(db, *members);
    ASSERT_EQ(shownErrors().size(), 1);
    EXPECT_TRUE(shownErrors()[0].contains(u"3. sor")) << shownErrors()[0].toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ugyfel")).toInt(), 3);
}

} // namespace zv::test
