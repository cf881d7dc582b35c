// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings dialog: full screen at start, the login switch of the database, the language file.
#include "ui/dialog.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace zv {

class Database;
class Table;

class Tfrm_Beallit : public Dialog {
    Q_OBJECT
public:
    // `settings` is the table beallit with its first row in edit or insert mode.
    Tfrm_Beallit(Table& settings, QWidget* parent = nullptr);

    QCheckBox* fullScreenBox;   // CheckBox1 "Megnyitáskor teljes képernyő"
    QPushButton* okButton;      // Button1 "OK"
    QPushButton* cancelButton;  // Button2 "Mégsem"
    QLineEdit* languageFileBox; // Edit3
    QPushButton* browseButton;  // btnTallo
    QCheckBox* loginBox;        // DBCheckBox1 "Belépésnél jelszót kér"

private:
    void browse();
    void confirm();

    Table& m_settings;
};

// Runs the settings dialog: on OK the full-screen and language settings go into the settings
// record and the login switch into the database at once; LoginRequired is read again after.
void ShowSettings(Database& db);

} // namespace zv
