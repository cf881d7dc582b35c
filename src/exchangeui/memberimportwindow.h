// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Loading members from a semicolon-separated file: the file is shown in an editor where the user
// may look at it and correct lines; "Import indítása" stores the editor's lines (the file itself
// is not changed), all or nothing.
#include "ui/dialog.h"

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QToolButton;
class QsciScintilla;

namespace zv {

class Database;
class Table;

class Tfrm_TetelImport : public Dialog {
    Q_OBJECT
public:
    // `members` is the member list the new members appear in.
    Tfrm_TetelImport(Database& db, Table& members, QWidget* parent = nullptr);

    // Loads a file into the editor, replacing its text.
    void loadFile(const QString& path);
    // Stores the editor's members; returns how many were added.
    int runImport();

    QLineEdit* fileBox;        // Edit1
    QToolButton* browseButton; // BitBtn1
    QsciScintilla* editor;
    QPlainTextEdit* helpBox;
    QAction* importAction;     // aImport
    QAction* closeAction;      // aBezar
    QProgressBar* progressBar; // ProgressBar1

private:
    void browse();

    Database& m_db;
    Table& m_members;
};

// The help text on the dialog's left: the 18 items in order.
QString MemberImportHelp();

void ShowMemberImport(Database& db, Table& members);

} // namespace zv
