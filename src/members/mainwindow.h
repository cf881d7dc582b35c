// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the member list and the hub of every command of the program.
//
//   Tfrm_Main window(db);        // db: the open connection "regiszter"
//   window.openMemberList();     // ordered by name, opened, no filter
//   window.show();
//
// Commands of later windows are present and disabled; enableAction() connects and enables one.
#include "ui/commandhost.h"

#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabBar;

namespace zv {

class DataGrid;
class Database;
class MemberCard;
class Table;

class Tfrm_Main : public QMainWindow, public CommandHost {
    Q_OBJECT
public:
    explicit Tfrm_Main(Database& db, QWidget* parent = nullptr);
    ~Tfrm_Main() override;

    // Start-up step: the member table ordered by name ("Sorrend: név"), SortField "ugyfel_nev",
    // the table opened, no member filter (FilterSection -1).
    void openMemberList();

    QWidget& hostWindow() override { return *this; }
    Database& database() const override { return m_db; }
    // The member data set and the two data sets its lookups read.
    Table& Tbl() const { return *m_tbl; }
    Table& TblTip() const { return *m_tblTip; }
    Table& TblSzak() const { return *m_tblSzak; }
    DataGrid& grid() const { return *m_grid; }
    Table& memberTable() const override { return *m_tbl; }
    DataGrid& memberGrid() const override { return *m_grid; }
    void refreshMemberList() override;

    // An action of the window by its name ("aUj"); nullptr when there is none.
    QAction* action(const QString& name) const override;
    // Connects a command to an action and enables it; the one way later windows come in.
    void enableAction(const QString& name, std::function<void()> handler) override;
    void refuseAction(const QString& name, const QString& reason) override;

    // Shown only while a long run reports its progress.
    QProgressBar& progressBar() const override { return *m_progress; }
    // Panel 0 the record counter, 1 the ordering, 2 the hint line, 3 empty.
    QString statusText(int panel) const;
    void setStatusText(int panel, const QString& text);
    // The header panel; its caption is set at start-up.
    QLabel& headerPanel() const { return *m_header; }
    QLineEdit& searchBox() const { return *m_search; }
    QTabBar& letterTabs() const { return *m_tabs; }
    MemberCard& card() const { return *m_card; }
    // The photo area; hidden while the current member has no readable photo.
    QLabel& photo() const { return *m_photo; }

    // The web map search for the current member's address.
    QString currentMapAddress() const;
    // The current member's key, 0 when null or without a row.
    int currentMemberKey() const override;

    // "Kép választás" and "Kép törlés".
    void choosePhoto();
    void deletePhoto();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    void setupFields();
    void wireActions();
    void placeWindow();
    void orderBy(const QString& field, const QString& statusLabel);
    void titleClicked(int column);
    void quickSearch(const QString& text);
    void letterTabChosen(int index);
    void afterScroll();
    void showPhoto();
    void fontSizeStep(int (*step)(int));
    void fitRightPanel();

    Database& m_db;
    std::unique_ptr<Table> m_tblTip;
    std::unique_ptr<Table> m_tblSzak;
    std::unique_ptr<Table> m_tbl;

    QLabel* m_header = nullptr;
    QLineEdit* m_search = nullptr;
    DataGrid* m_grid = nullptr;
    QTabBar* m_tabs = nullptr;
    MemberCard* m_card = nullptr;
    QLabel* m_photo = nullptr;
    QWidget* m_rightPanel = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_panels[4] = {};
};

} // namespace zv
