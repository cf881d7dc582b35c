// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The notes of one member: a list newest first with the text of the note under the cursor below
// it, new, edit and delete through the note edit dialog, and printing of the member's notes.
//
//   ShowMemberNotes(db, memberKey, memberName);   // the notes window, modal
//   AddMemberNote(db, memberKey, memberName);     // the edit dialog alone, for a new note
#include "ui/listwindow.h"

#include <memory>

class QAction;
class QLabel;
class QPlainTextEdit;
class QSplitter;

namespace zv {

class Database;
class Table;

class Tfrm_Megjegyzes : public ListWindow {
    Q_OBJECT
public:
    Tfrm_Megjegyzes(Database& db, int memberKey, const QString& memberName, QWidget* parent = nullptr);
    ~Tfrm_Megjegyzes() override;

    // Opens the member's notes, newest first.
    void openTable();
    Table& table() const { return *m_tbl; }
    int memberKey() const { return m_member; }

    QLabel* header;           // the member's name
    QSplitter* splitter;      // the grid above the note's text
    QPlainTextEdit* noteText; // the text of the note under the cursor, read-only

    QAction* aUj;
    QAction* aSzerkeszt;
    QAction* aTorol;
    QAction* aNyomKep; // always disabled: "Nyomtat" offers the preview
    QAction* aNyomtat;
    QAction* aBezar;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void newNote();
    void editNote();
    void deleteNote();
    void runEditor();

    const int m_member;
    const QString m_memberName;
    std::unique_ptr<Table> m_tbl;
};

// Opens the notes window on the member's notes.
void ShowMemberNotes(Database& db, int memberKey, const QString& memberName);

// A new note of the member, dated today, in the note edit dialog alone; stored on "Elfogad".
// Returns whether it was stored.
bool AddMemberNote(Database& db, int memberKey, const QString& memberName);

} // namespace zv
