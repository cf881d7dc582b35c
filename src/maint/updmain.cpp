#include "maint/updmain.h"

#include "base/appcontext.h"
#include "base/error.h"
#include "base/settings.h"
#include "base/textutil.h"
#include "base/version.h"
#include "maint/maintenance.h"
#include "ui/databasechoice.h"
#include "ui/messageboxes.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace zv {

namespace {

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

QPushButton* newButton(QWidget* parent, const char* name, const QString& caption, const QRect& place)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(place);
    return b;
}

} // namespace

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
    setFixedSize(756, 378);
    setWindowTitle(QStringLiteral("Zelvanor program adatbázis karbantartás V" ZV_VERSION));

    Label1 = new QLabel(QStringLiteral("Adatbázis elérési útvonala"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 10, 400, 18);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(16, 30, 616, 24);
    Label1->setBuddy(Edit1);
    Button4 = newButton(this, "Button4", QStringLiteral("Választ"), {640, 29, 100, 26});
    Button1 = newButton(this, "Button1", QStringLiteral("Karbantartás"), {16, 64, 140, 30});
    Button3 = newButton(this, "Button3", QStringLiteral("Verzióváltás"), {164, 64, 140, 30});
    Button2 = newButton(this, "Button2", QStringLiteral("Bezárás"), {640, 64, 100, 30});

    // what this platform needs: the tool writes into the database folder
    Label3 = new QLabel(QStringLiteral("A karbantartó programot olyan felhasználóként futtassa,\n"
                                       "akinek írási joga van az adatbázis mappájához!"),
                        this);
    Label3->setObjectName(QStringLiteral("Label3"));
    QFont warning(QStringLiteral("Arial"), 11);
    warning.setBold(true);
    Label3->setFont(warning);
    Label3->setGeometry(16, 102, 724, 44);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);  // text to read: never the focused (sky blue) box
    Memo1->setFont(QFont(QStringLiteral("Courier New"), 10));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setPlainText(kInstructions.join(u'\n'));
    Memo1->setGeometry(16, 150, 724, 168);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(16, 324, 724, 18);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(8, 348, 740, 22);
    ProgressBar1->setRange(1, 100);
    ProgressBar1->setValue(1);
    ProgressBar1->setTextVisible(false);

    Edit1->setText(QDir::toNativeSeparators(InitialMaintenanceFolder()));

    connect(Button4, &QPushButton::clicked, this, &Tfrm_Upd_Main::Button4Click);
    connect(Button1, &QPushButton::clicked, this, &Tfrm_Upd_Main::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &Tfrm_Upd_Main::Button3Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrm_Upd_Main::Button4Click()
{
    const QStringList entries = ReadCatalogue(app().SettingsPath);
    const int chosen = ChooseDatabase(CatalogueNames(entries).join(u'\n'), entries,
                                      QStringLiteral("Zelvanor program adatbázis választás"));
    if (chosen >= 0)
        Edit1->setText(ExtractField(QStringLiteral(";"), entries[chosen], 2));
}

void Tfrm_Upd_Main::Button1Click()
{
    runJob([this](const JobFeedback& feedback, QString& message) {
        bool succeeded = false;
        message = RebuildFolder(Edit1->text(), feedback, &succeeded);
        return succeeded;
    });
}

void Tfrm_Upd_Main::Button3Click()
{
    runJob([this](const JobFeedback& feedback, QString& message) {
        message = ChangeVersionOfFolder(Edit1->text(), feedback);
        return true;
    });
}

void Tfrm_Upd_Main::runJob(const std::function<bool(const JobFeedback&, QString& message)>& job)
{
    const QList<QWidget*> locked = {Edit1, Button4, Button1, Button3, Button2};
    for (QWidget* w : locked)
        w->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto repaint = [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    JobFeedback feedback;
    feedback.begin = [this](int steps) {
        ProgressBar1->setRange(1, steps + 1);
        ProgressBar1->setValue(1);
    };
    feedback.show = [this, repaint](const QString& label, bool advance) {
        Label2->setText(label);
        if (advance)
            ProgressBar1->setValue(ProgressBar1->value() + 1);
        repaint();
    };
    feedback.busy = repaint;

    bool succeeded = false;
    QString message;
    try {
        succeeded = job(feedback, message);
    } catch (const Error& e) {
        message = e.message();
    }
    QApplication::restoreOverrideCursor();
    Label2->clear();
    ProgressBar1->setValue(ProgressBar1->minimum());
    for (QWidget* w : locked)
        w->setEnabled(true);
    if (succeeded)
        ShowInfo(message, this);
    else
        ShowError(message, this);
}

} // namespace zv
