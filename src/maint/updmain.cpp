// SPDX-License-Identifier: GPL-3.0-or-later
#include "maint/updmain.h"

#include "base/appcontext.h"
#include "base/error.h"
#include "base/settings.h"
#include "base/textutil.h"
#include "base/version.h"
#include "maint/maintenance.h"
#include "ui/databasechoice.h"
#include "ui/duringrun.h"
#include "ui/inputdialogs.h"
#include "ui/messageboxes.h"
#include "ui/windowprogress.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>

namespace zv {

namespace {

// The instructions shown read-only in the window, joined with newlines at 227; each empty string
// gives a blank line, separating the two groups of numbered steps.
const QStringList kInstructions = {
    QStringLiteral("Lépések, ha új verziót kíván telepíteni:"),
    QString(),
    QStringLiteral("1. Ellenőrizze, hogy egyetlen számítógépen se fusson a Zelvanor program."),
    QStringLiteral("2. Nyomja meg a verzióváltás gombot a frissítéshez."),
    QStringLiteral("3. Nyomja meg a karbantartás gombot az adatbázis hibajavításához, optimalizálásához."),
    QString(),
    QStringLiteral("Lépések, ha adatbázisa sérült, vagy csak lassabban fut a program:"),
    QString(),
    QStringLiteral("1. Ellenőrizze, hogy egyetlen számítógépen se működjön a Zelvanor program."),
    QStringLiteral("2. Nyomja meg a karbantartás gombot az adatbázis hibajavításához, optimalizálásához."),
};

// Every control of this window is placed with absolute geometry. The button is owned by `parent`,
// so Qt deletes it with the window. It gets an object name so it can be found by name.
QPushButton* newButton(QWidget* parent, const char* name, const QString& caption, const QRect& place)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(place);
    return b;
}

} // namespace

// Three sources are tried in order, and each is used only when the one before gave an empty
// string. First is OldDatabaseFolder of the settings file. Second is field 2 of catalogue entry 1,
// as ExtractField splits it at ";". Last is the Data subfolder of the user folder. The result is
// never empty.
QString InitialMaintenanceFolder()
{
    const QString settings = app().SettingsPath;
    QString folder = OldDatabaseFolder(settings);
    if (folder.isEmpty())
        folder = ExtractField(QStringLiteral(";"), CatalogueEntry(settings, 1), 2);
    if (folder.isEmpty())
        folder = QDir(app().UserFolder).filePath(QStringLiteral("Data"));
    return folder;
}

Tfrm_Upd_Main::Tfrm_Upd_Main(QWidget* parent) : Dialog(QStringLiteral("frm_Upd_Main"), Place::Centred, parent)
{
    // the tool has its own design font and stores nothing in the settings file
    setTakesFontSize(false);
    setFont(QFont(QStringLiteral("Tahoma"), 9));
    // The window cannot be resized, and every control below lies inside 756 by 378. For example,
    // the progress bar ends at 8 + 740 = 748 across and 348 + 22 = 370 down.
    setFixedSize(756, 378);
    setWindowTitle(QStringLiteral("Zelvanor program adatbázis karbantartás V" ZV_VERSION));

    folderLabel = new QLabel(QStringLiteral("Adatbázis elérési útvonala"), this);
    folderLabel->setObjectName(QStringLiteral("Label1"));
    folderLabel->setGeometry(16, 10, 400, 18);
    folderEdit = new QLineEdit(this);
    folderEdit->setObjectName(QStringLiteral("Edit1"));
    folderEdit->setGeometry(16, 30, 616, 24);
    folderLabel->setBuddy(folderEdit);
    chooseButton = newButton(this, "Button4", QStringLiteral("Választ"), {640, 29, 100, 26});
    rebuildButton = newButton(this, "Button1", QStringLiteral("Karbantartás"), {16, 64, 140, 30});
    versionButton = newButton(this, "Button3", QStringLiteral("Verzióváltás"), {164, 64, 140, 30});
    serverButton = newButton(this, "Button5", QStringLiteral("Kiszolgálóra"), {312, 64, 140, 30});
    serverButton->setToolTip(QStringLiteral("A mappa adatbázisának átköltöztetése egy adatbázis-kiszolgáló "
                                            "üres adatbázisába; a mappa nem változik"));
    closeButton = newButton(this, "Button2", QStringLiteral("Bezárás"), {640, 64, 100, 30});

    // what this platform needs: the tool writes into the database folder
    warningLabel = new QLabel(QStringLiteral("A karbantartó programot olyan felhasználóként futtassa,\n"
                                             "akinek írási joga van az adatbázis mappájához!"),
                              this);
    warningLabel->setObjectName(QStringLiteral("Label3"));
    QFont warning(QStringLiteral("Arial"), 11);
    warning.setBold(true);
    warningLabel->setFont(warning);
    warningLabel->setGeometry(16, 102, 724, 44);

    instructionsText = new QPlainTextEdit(this);
    instructionsText->setObjectName(QStringLiteral("Memo1"));
    instructionsText->setReadOnly(true);
    instructionsText->setFocusPolicy(Qt::NoFocus); // text to read: never the focused (sky blue) box
    instructionsText->setFont(QFont(QStringLiteral("Courier New"), 10));
    instructionsText->setLineWrapMode(QPlainTextEdit::NoWrap);
    instructionsText->setPlainText(kInstructions.join(u'\n'));
    instructionsText->setGeometry(16, 150, 724, 168);

    stepLabel = new QLabel(this);
    stepLabel->setObjectName(QStringLiteral("Label2"));
    stepLabel->setGeometry(16, 324, 724, 18);
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar->setGeometry(8, 348, 740, 22);
    // At rest, a range of 1 to 100 with the value 1 shows an empty bar. During a job, the bar and
    // stepLabel are handed to WindowProgress in runJob.
    progressBar->setRange(1, 100);
    progressBar->setValue(1);
    progressBar->setTextVisible(false);

    folderEdit->setText(QDir::toNativeSeparators(InitialMaintenanceFolder()));

    connect(chooseButton, &QPushButton::clicked, this, &Tfrm_Upd_Main::chooseFolder);
    connect(rebuildButton, &QPushButton::clicked, this, &Tfrm_Upd_Main::rebuild);
    connect(versionButton, &QPushButton::clicked, this, &Tfrm_Upd_Main::changeVersion);
    connect(serverButton, &QPushButton::clicked, this, &Tfrm_Upd_Main::moveToServer);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

// ChooseDatabase gets the catalogue's names, one per line, and the entries themselves. It returns
// the index of the entry chosen; a negative value means nothing was chosen, and the folder box is
// left as it was.
void Tfrm_Upd_Main::chooseFolder()
{
    const QStringList entries = ReadCatalogue(app().SettingsPath);
    const int chosen = ChooseDatabase(CatalogueNames(entries).join(u'\n'), entries,
                                      QStringLiteral("Zelvanor program adatbázis választás"));
    if (chosen >= 0)
        folderEdit->setText(ExtractField(QStringLiteral(";"), entries[chosen], 2));
}

// This is the only job whose outcome decides the message box. RebuildFolder reports through
// `succeeded`, so a failed rebuild's message is shown as an error even though nothing was thrown.
void Tfrm_Upd_Main::rebuild()
{
    runJob([this](const JobFeedback& feedback, QString& message) {
        bool succeeded = false;
        message = RebuildFolder(folderEdit->text(), feedback, &succeeded);
        return succeeded;
    });
}

// This job returns true whenever ChangeVersionOfFolder returns. A failure reaches the user only as
// an Error thrown out of the call; runJob catches it, and `succeeded` stays false.
void Tfrm_Upd_Main::changeVersion()
{
    runJob([this](const JobFeedback& feedback, QString& message) {
        message = ChangeVersionOfFolder(folderEdit->text(), feedback);
        return true;
    });
}

// The box starts with the scheme already filled in. AskText edits `uri` in place, and when it
// returns false no job runs. The lambda captures `uri` by value, so it holds the text as it was
// when accepted.
void Tfrm_Upd_Main::moveToServer()
{
    QString uri = QStringLiteral("postgresql://");
    const QString prompt = QStringLiteral("A(z) %1 mappa adatbázisa ebbe az üres kiszolgálói adatbázisba kerül\n"
                                          "(postgresql://gép[:port]/adatbázis?user=felhasználó):")
                               .arg(folderEdit->text());
    if (!AskText(QStringLiteral("Költöztetés adatbázis-kiszolgálóra"), prompt, uri))
        return;
    runJob([this, uri](const JobFeedback& feedback, QString& message) {
        message = MoveFolderToServerJob(folderEdit->text(), uri, feedback);
        return true;
    });
}

// The inner block matters for the order of cleanup. Its objects are destroyed in reverse order of
// creation: first the progress display, then the cursor, then the locked controls. Only after all
// three does the message box appear, with the window usable again.
void Tfrm_Upd_Main::runJob(const std::function<bool(const JobFeedback&, QString& message)>& job)
{
    bool succeeded = false;
    QString message;
    {
        const ControlsDuringRun during(
            {folderEdit, chooseButton, rebuildButton, versionButton, serverButton, closeButton});
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The cursor is restored on every way out of the block, including an exception other than
        // Error that leaves runJob.
        const auto cursorBack = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        const WindowProgress run(progressBar, WindowProgress::Input::Waiting, stepLabel);
        JobFeedback feedback;
        feedback.progress = run.progress();
        // The wait cursor is popped while the question is open and pushed again afterwards. This
        // keeps each set paired with one restore, so the guard at 297 still balances the one at
        // 296.
        feedback.ask = [this](const QString& question) {
            QApplication::restoreOverrideCursor();
            const bool yes = AskYesNo(question, QStringLiteral("Kérdés"), this);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            return yes;
        };
        // Only Error is caught: its text becomes the message, and `succeeded` keeps its false
        // value. Any other exception leaves runJob after the block's cleanup, with no message box
        // shown.
        try {
            succeeded = job(feedback, message);
        } catch (const Error& e) {
            message = e.message();
        }
    }
    // This runs outside the block, so the controls are already enabled again when the box is
    // shown.
    if (succeeded)
        ShowInfo(message, this);
    else
        ShowError(message, this);
}

} // namespace zv
