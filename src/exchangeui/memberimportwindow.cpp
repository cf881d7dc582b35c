// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchangeui/memberimportwindow.h"

#include "exchange/memberimport.h"
#include "exchangeui/exchangeparts.h"

#include "base/error.h"
#include "store/table.h"
#include "ui/filedialogs.h"
#include "ui/messageboxes.h"
#include "ui/windowactions.h"
#include "ui/windowparts.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zv {

namespace {

// The TypeWriter hint lets Qt fall back to some monospace font when Courier New is missing. The
// editor, its margin and the help box share this font, and so does the width measured for the help
// box.
QFont courier()
{
    QFont f(QStringLiteral("Courier New"), 10);
    f.setStyleHint(QFont::TypeWriter);
    return f;
}

} // namespace

// Read-only help shown beside the editor: eighteen numbered entries, each giving a field and its
// kind.
QString MemberImportHelp()
{
    return QStringLiteral("MINTAADAT!\n"
                          "Betöltendő mezők sorban:\n"
                          " 1. tag neve     - szöveges\n"
                          " 2. sorszam      - egész szám\n"
                          " 3. tipus kód    - egész szám\n"
                          " 4. szülhely     - szöveges\n"
                          " 5. szül.dátum   - dátum típus\n"
                          " 6. telefon      - szöveges\n"
                          " 7. irányítószám - szöveges\n"
                          " 8. város        - szöveges\n"
                          " 9. cím          - szöveges\n"
                          "10. szig.szám    - szöveges\n"
                          "11. tagság dátum - dátum típus\n"
                          "12. belép dátum  - dátum típus\n"
                          "13. kilép dátum  - dátum típus\n"
                          "14. anyja neve   - szöveges\n"
                          "15. mobil        - szöveges\n"
                          "16. fax          - szöveges\n"
                          "17. emil         - szöveges\n"
                          "18. szakoszt.kód - egész szám");
}

Tfrm_TetelImport::Tfrm_TetelImport(Database& db, Table& members, QWidget* parent)
    : Dialog(QStringLiteral("frm_TetelImport"), Place::Position, parent), m_db(db), m_members(members)
{
    setWindowTitle(QStringLiteral("Tagok állomány betöltése külső adatforrásból"));

    // Import runs runImport() on the editor's current text; the close action goes through
    // reject().
    MakeWindowActions(*this, {
                                 {&importAction,
                                  "aImport",
                                  QStringLiteral("Import indítása"),
                                  QStringLiteral("A szerkesztőben látható sorok betöltése"),
                                  {},
                                  "document-import",
                                  QStyle::SP_ArrowDown,
                                  [this] { runImport(); }},
                                 CloseAction(closeAction, [this] { reject(); }, QStringLiteral("Bezár"), {}),
                             });
    QToolBar* toolBar = NewCaptionToolBar(*this);
    toolBar->addAction(importAction);
    toolBar->addAction(closeAction);

    auto* fileGroup = new QGroupBox(QStringLiteral("Betöltendő file"), this);
    fileGroup->setObjectName(QStringLiteral("GroupBox1"));
    auto* fileLabel = new QLabel(QStringLiteral("File teljes elérési útja"), fileGroup);
    fileLabel->setObjectName(QStringLiteral("Label1"));
    fileBox = new QLineEdit(fileGroup);
    fileBox->setObjectName(QStringLiteral("Edit1"));
    fileLabel->setBuddy(fileBox);
    browseButton = new QToolButton(fileGroup);
    browseButton->setObjectName(QStringLiteral("BitBtn1"));
    browseButton->setIcon(
        QIcon::fromTheme(QStringLiteral("document-open"), style()->standardIcon(QStyle::SP_DialogOpenButton)));
    connect(browseButton, &QToolButton::clicked, this, &Tfrm_TetelImport::browse);
    auto* fileRow = new QHBoxLayout(fileGroup);
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(fileBox, 1);
    fileRow->addWidget(browseButton);

    editor = new QsciScintilla(this);
    editor->setObjectName(QStringLiteral("SynEdit1"));
    // The editor is told to treat its text as UTF-8, so accented names survive between setText()
    // and text().
    editor->setUtf8(true);
    editor->setFont(courier());
    editor->setMarginsFont(courier());
    // Margin 0 shows line numbers and is made as wide as "0000", room for four digits.
    editor->setMarginType(0, QsciScintilla::NumberMargin);
    editor->setMarginWidth(0, QStringLiteral("0000"));
    editor->setCaretLineVisible(true);
    editor->setCaretLineBackgroundColor(QColor(232, 242, 254));
    // New lines typed in the editor end with CR LF.
    editor->setEolMode(QsciScintilla::EolWindows);

    helpBox = new QPlainTextEdit(this);
    helpBox->setObjectName(QStringLiteral("Memo1"));
    helpBox->setReadOnly(true);
    helpBox->setFont(courier());
    helpBox->setPlainText(MemberImportHelp());
    // The help box's width is fixed to 33 'x' characters in the same monospace font as the help
    // text.
    helpBox->setFixedWidth(QFontMetrics(courier()).horizontalAdvance(QString(33, u'x')));

    progressBar = NewProgressBar(this);

    auto* body = new QHBoxLayout;
    body->addWidget(helpBox);
    body->addWidget(editor, 1);
    auto* page = new QVBoxLayout(this);
    page->addWidget(toolBar);
    page->addWidget(fileGroup);
    page->addLayout(body, 1);
    page->addWidget(progressBar);
    resize(900, 560);
}

// Cancelling leaves both the box and the editor as they were. On a load failure the error is
// shown, but the box keeps the newly chosen path.
void Tfrm_TetelImport::browse()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Cikktörzs import");
    request.filters = {QStringLiteral("CSV file-ok (*.csv)")};
    request.defaultSuffix = QStringLiteral("csv");
    const QString chosen = AskOpenFile(request, this);
    if (chosen.isEmpty())
        return;
    fileBox->setText(QDir::toNativeSeparators(chosen));
    try {
        loadFile(chosen);
    } catch (const Error& e) {
        ShowError(e.message(), this);
    }
}

// An unreadable file throws an Error with the path and the system's reason, and the editor is left
// untouched. A decoding failure clears the editor first, so text from an earlier file cannot be
// imported under the new name, and then rethrows with the path. Success replaces the editor's
// whole content.
void Tfrm_TetelImport::loadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(
            QStringLiteral("A(z) %1 file nem olvasható: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    // the bytes are checked before the editor sees them: it would cut the text at a NUL
    QString text;
    try {
        text = DecodeImportText(file.readAll());
    } catch (const Error& e) {
        editor->clear();
        throw Error(
            QStringLiteral("A(z) %1 file nem tölthető be.\n%2").arg(QDir::toNativeSeparators(path), e.message()));
    }
    editor->setText(text);
}

// Imports the text as the editor holds it now, edits included, not the file on disk. The bar's
// maximum is lines - 1, at least 1: 101 lines give 100, and one line or an empty editor gives 1
// instead of 0. The scope guard empties the bar on every exit. An exception from ImportMembers is
// not caught here, and then the table is not refreshed.
int Tfrm_TetelImport::runImport()
{
    const QString text = editor->text();
    progressBar->setMaximum(qMax(editor->lines() - 1, 1));
    progressBar->setValue(0);
    int added = 0;
    {
        const auto barBack = qScopeGuard([this] { progressBar->setValue(0); });
        Progress importing;
        importing.step = [this](int done) { progressBar->setValue(done); };
        added = ImportMembers(m_db, text, importing);
    }
    // Refreshed so that the new members show up in the members table before the count is reported.
    m_members.refresh();
    ShowInfo(QStringLiteral("%1 tag betöltve.").arg(added), this);
    return added;
}

// Neither lambda does any work: nothing is proposed before the window is shown and nothing is kept
// after it closes.
void ShowMemberImport(Database& db, Table& members)
{
    RunModal<Tfrm_TetelImport>([](Tfrm_TetelImport&) {}, [](Tfrm_TetelImport&) {}, db, members);
}

} // namespace zv
