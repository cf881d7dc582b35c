// SPDX-License-Identifier: GPL-3.0-or-later
#include "settingsdialog.h"

#include "dialoglayout.h"
#include "login.h"
#include "rights.h"
#include "store/passwords.h"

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

// Only loginBox is bound to the table field vanbelep; fullScreenBox and languageFileBox are not
// bound and are filled and read back by ShowSettings.
Tfrm_Beallit::Tfrm_Beallit(Table& settings, QWidget* parent)
    : Dialog(QStringLiteral("frm_Beallit"), Place::Position, parent), m_settings(settings)
{
    setWindowTitle(QStringLiteral("Beállítások"));
    setEnterAsTab(true);
    fullScreenBox = new QCheckBox(QStringLiteral("Megnyitáskor teljes képernyő"), this);
    fullScreenBox->setObjectName(QStringLiteral("CheckBox1"));
    languageFileBox = new QLineEdit(this);
    languageFileBox->setObjectName(QStringLiteral("Edit3"));
    languageFileBox->setMinimumWidth(320);
    browseButton = new QPushButton(QStringLiteral("..."), this);
    browseButton->setObjectName(QStringLiteral("btnTallo"));
    browseButton->setFixedWidth(30);
    // Without focus the button is skipped when Enter moves the focus onward like Tab.
    browseButton->setFocusPolicy(Qt::NoFocus);
    loginBox = new QCheckBox(QStringLiteral("Belépésnél jelszót kér"), this);
    loginBox->setObjectName(QStringLiteral("DBCheckBox1"));
    bindCheckBox(*loginBox, settings, QStringLiteral("vanbelep"));

    auto* grid = new QGridLayout;
    grid->addWidget(fullScreenBox, 0, 0, 1, 2);
    grid->addWidget(loginBox, 1, 0, 1, 2);
    grid->addWidget(NamedLabel(QStringLiteral("programszöveg módosítás: nyelvi file"), QStringLiteral("Label1"), this),
                    2, 0, 1, 2);
    grid->addWidget(languageFileBox, 3, 0);
    grid->addWidget(browseButton, 3, 1);
    LayOutEditDialog(*this, grid, okButton, cancelButton);

    SetTabOrder({fullScreenBox, okButton, cancelButton, languageFileBox, loginBox});
    connect(browseButton, &QPushButton::clicked, this, &Tfrm_Beallit::browse);
    connect(okButton, &QPushButton::clicked, this, &Tfrm_Beallit::confirm);
}

void Tfrm_Beallit::browse()
{
    // The file dialog starts in the folder of the path already typed in the box, and a cancelled
    // dialog leaves the box unchanged.
    const QString file = AskOpenFile({QStringLiteral("Nyelvi file"),
                                      {QStringLiteral("Minden file (*)")},
                                      {},
                                      QFileInfo(languageFileBox->text()).absolutePath(),
                                      {}},
                                     this);
    if (!file.isEmpty())
        languageFileBox->setText(QDir::toNativeSeparators(file));
}

void Tfrm_Beallit::confirm()
{
    // with nobody able to log in as an administrator, a login would lock everyone out
    if (loginBox->isChecked() && AdministratorsWithPassword(m_settings.database()) == 0) {
        ShowError(QStringLiteral("A belépés csak akkor kapcsolható be, ha van jelszóval rendelkező rendszergazda."),
                  this);
        return;
    }
    accept();
}

// Requires the administrator right, then puts the first row of beallit into edit mode. With an
// empty table it appends a row instead, so the dialog always has a record to bind to.
void ShowSettings(Database& db)
{
    RequireAdministrator(db);
    Table settings(db, QStringLiteral("beallit"));
    settings.open();
    settings.first();
    if (settings.isEmpty()) {
        settings.append();
        // A new settings row starts with the login switched off.
        settings.fieldByName(QStringLiteral("vanbelep")).setValue(QStringLiteral("N"));
    } else {
        settings.edit();
    }
    TBeall& b = app().Beall;
    RunModal<Tfrm_Beallit>(
        [&b](Tfrm_Beallit& f) {
            // Full screen and the language file live in the application settings, not in the
            // table.
            f.fullScreenBox->setChecked(b.TeljesKep);
            f.languageFileBox->setText(b.NyelviFile);
        },
        [&b, &settings](Tfrm_Beallit& f) {
            // The row, including vanbelep as set by loginBox, is written before the application
            // settings are copied from the form.
            settings.post();
            b.TeljesKep = f.fullScreenBox->isChecked();
            b.NyelviFile = f.languageFileBox->text();
        },
        settings);
    // On Cancel this drops the edit still pending on the row.
    settings.cancel();
    settings.close();
    // Reads LoginRequired again, because vanbelep may have changed in the dialog.
    ReadLoginSetting(db);
}

} // namespace zv
