// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The choice of the database at start-up, shared by both programs.
#include "dialog.h"

#include <QString>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace zv {

class Tfrm_AdatbazisNyitBDE : public Dialog {
    Q_OBJECT
public:
    explicit Tfrm_AdatbazisNyitBDE(QWidget* parent = nullptr);

    // The full catalogue entries ("name;folder;"), in the order of the list's lines.
    void setEntries(const QStringList& entries) { m_entries = entries; }
    // The selected line, or -1.
    int selectedIndex() const;

    QListWidget* databaseList; // ListBox1
    QPushButton* okButton;     // Button1
    QPushButton* cancelButton; // Button2

private:
    void confirmChoice();
    void chooseOnDoubleClick();

    QStringList m_entries;
};

// Shows the names (one per line), the first preselected; returns the chosen line's index when
// the dialog closed with "OK", otherwise -1. "OK" insists that the entry's folder exists; a
// double-click takes the line as it is.
int ChooseDatabase(const QString& names, const QStringList& entries, const QString& caption);

// A database on a server whose password neither the catalogue's URI (which never holds one)
// nor libpq's password file gives asks for it at opening, masked.
void InstallServerPasswordPrompt();

} // namespace zv
