#include "settingsdialog.h"

#include "dialoglayout.h"
#include "login.h"
#include "rights.h"

#include "base/appcontext.h"
#include "base/error.h"
#include "store/database.h"
#include "store/table.h"
#include "ui/binders.h"
#include "ui/filedialogs.h"
#include "ui/messageboxes.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv {

Tfrm_Beallit::Tfrm_Beallit(Table& settings, QWidget* parent)
    : Dialog(QStringLiteral("frm_Beallit"), Place::Position, parent), m_settings(settings)
{
    setWindowTitle(QStringLiteral("Beállítások"));
    setEnterAsTab(true);
    CheckBox1 = new QCheckBox(QStringLiteral("Megnyitáskor teljes képernyő"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setMinimumWidth(320);
    btnTallo = new QPushButton(QStringLiteral("..."), this);
    btnTallo->setObjectName(QStringLiteral("btnTallo"));
    btnTallo->setFixedWidth(30);
    btnTallo->setFocusPolicy(Qt::NoFocus);
    DBCheckBox1 = new QCheckBox(QStringLiteral("Belépésnél jelszót kér"), this);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    bindCheckBox(*DBCheckBox1, settings, QStringLiteral("vanbelep"));

    auto* grid = new QGridLayout;
    grid->addWidget(CheckBox1, 0, 0, 1, 2);
    grid->addWidget(DBCheckBox1, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("programszöveg módosítás: nyelvi file"), this), 2, 0, 1, 2);
    grid->addWidget(Edit3, 3, 0);
    grid->addWidget(btnTallo, 3, 1);
    LayOutEditDialog(*this, grid, Button1, Button2);

    SetTabOrder({CheckBox1, Button1, Button2, Edit3, DBCheckBox1});
    connect(btnTallo, &QPushButton::clicked, this, &Tfrm_Beallit::browse);
    connect(Button1, &QPushButton::clicked, this, &Tfrm_Beallit::confirm);
}

void Tfrm_Beallit::browse()
{
    const QString file = AskOpenFile({QStringLiteral("Nyelvi file"), {QStringLiteral("Minden file (*)")}, {},
                                      QFileInfo(Edit3->text()).absolutePath(), {}},
                                     this);
    if (!file.isEmpty())
        Edit3->setText(QDir::toNativeSeparators(file));
}

void Tfrm_Beallit::confirm()
{
    // with nobody able to log in as an administrator, a login would lock everyone out
    if (DBCheckBox1->isChecked() && AdministratorsWithPassword(m_settings.database()) == 0) {
        ShowError(QStringLiteral("A belépés csak akkor kapcsolható be, ha van jelszóval rendelkező rendszergazda."),
                  this);
        return;
    }
    accept();
}

void ShowSettings(Database& db)
{
    RequireAdministrator(db);
    Table settings(db, QStringLiteral("beallit"));
    settings.open();
    settings.first();
    if (settings.isEmpty()) {
        settings.append();
        settings.fieldByName(QStringLiteral("vanbelep")).setValue(QStringLiteral("N"));
    } else {
        settings.edit();
    }
    TBeall& b = app().Beall;
    RunModal<Tfrm_Beallit>(
        [&b](Tfrm_Beallit& f) {
            f.CheckBox1->setChecked(b.TeljesKep);
            f.Edit3->setText(b.NyelviFile);
        },
        [&b, &settings](Tfrm_Beallit& f) {
            settings.post();
            b.TeljesKep = f.CheckBox1->isChecked();
            b.NyelviFile = f.Edit3->text();
        },
        settings);
    settings.cancel();
    settings.close();
    ReadLoginSetting(db);
}

} // namespace zv
