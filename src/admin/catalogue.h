// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The database catalogue window, its edit dialog, and the archives made from the catalogue or
// from the main window.
#include "ui/listwindow.h"

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zv {

class Database;
class MemoryTable;

class Tfrm_AdatbazisokBDE : public ListWindow {
    Q_OBJECT
public:
    // `db` is the open database (a consistent copy of it is archived while it stays open);
    // `afterArchive` runs after each archive made here.
    Tfrm_AdatbazisokBDE(Database& db, std::function<void()> afterArchive, QWidget* parent = nullptr);
    ~Tfrm_AdatbazisokBDE() override;

    MemoryTable& table() const { return *m_tbl; }
    // The catalogue entries "name;path;" in the order shown.
    QStringList entries() const;

    QLabel* header; // Panel1
    QAction* aUj;
    QAction* aSzerkeszt;
    QAction* aTorol;
    QAction* aTeszt;
    QAction* aArchival;
    QAction* aVisszaallit;
    QAction* aBezar;

    void done(int result) override;

private:
    void sortBy(int column);
    void newEntry();
    void editEntry();
    void deleteEntry();
    void testEntry();
    void archiveEntry();
    void restoreArchive();
    void runEditDialog();
    QString currentFolder() const;

    Database& m_db;
    std::function<void()> m_afterArchive;
    std::unique_ptr<MemoryTable> m_tbl;
};

class Tfrm_AdatbazisokBDE_Szerkeszt : public Dialog {
    Q_OBJECT
public:
    Tfrm_AdatbazisokBDE_Szerkeszt(MemoryTable& table, QWidget* parent = nullptr);

    QLineEdit* nameBox;        // edtNev
    QLineEdit* pathBox;        // edtUtvonal
    QPushButton* browseButton; // btnTallo
    QPushButton* okButton;     // Button1 "OK"
    QPushButton* cancelButton; // Button2 "Mégsem"

private:
    void browse();
    void store();

    MemoryTable& m_tbl;
};

// The catalogue window; the catalogue in the settings file is rewritten when it closes.
void ShowDatabaseCatalogue(Database& db, std::function<void()> afterArchive);

// The main window's quick archive of the open database into UserFolder/Archiv.
void ArchiveDatabase(Database& db, QWidget* owner);
// The catalogue's backup of one entry's folder into ArchiveFolder; true when an archive was made.
bool ArchiveCatalogueEntry(Database& db, const QString& folder, QWidget* owner);

} // namespace zv
