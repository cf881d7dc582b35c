// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Documents attached to a member: entries that point to files anywhere on disk or on the
// network, which the desktop opens with their own application. The files themselves are never
// copied, moved or deleted.
#include "ui/listwindow.h"

#include <memory>

class QAction;
class QLineEdit;

namespace zv {

class Database;
class Table;

// The file name part of a path (name and extension), whether its folders are separated by "/"
// or by "\" as on Windows: "C:\Docs\level.doc" gives "level.doc".
QString DocumentShortName(const QString& path);

// Stores the entry of `path` for the member on the documents table, dated today. A path longer
// than the table can hold, or one already attached to the member, is refused with a message and
// nothing is stored.
void AttachDocument(Table& documents, int memberKey, const QString& path);

// Hands the file to the desktop, which opens it with the application that handles its kind; a
// program is never run for it. A file that is not there (moved, deleted, or a path of another
// computer) is refused with a message.
void OpenDocument(const QString& path);

class Tfrm_Megj : public ListWindow {
    Q_OBJECT
public:
    Tfrm_Megj(Database& db, int memberKey, const QString& memberName, QWidget* parent = nullptr);
    ~Tfrm_Megj() override;

    Table& table() const { return *m_tbl; }
    int memberKey() const { return m_member; }

    QWidget* header;      // Panel1, above the tool bar
    QLineEdit* memberBox; // the member's name, read-only, out of the Tab order
    // status panel 1 shows the entry's full path

    QAction* aUj;
    QAction* aTorol;
    QAction* aMegnyit;
    QAction* aNyomtat;
    QAction* aBezar;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void attach();
    void open();
    void remove();
    void showPath();
    QString currentPath() const;

    const int m_member;
    std::unique_ptr<Table> m_tbl;
};

// Opens the documents window on the member's entries.
void ShowMemberDocuments(Database& db, int memberKey, const QString& memberName);

} // namespace zv
