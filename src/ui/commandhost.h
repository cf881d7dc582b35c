// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a feature's commands see of the main window: its actions, the connection, the member list
// with its current member, and the progress bar. Features install their commands on this
// interface, never on the main window's class, so they depend on nothing above them.
#include <QString>

#include <functional>

class QAction;
class QProgressBar;
class QWidget;

namespace zv {

class Database;
class DataGrid;
class Table;

class CommandHost {
public:
    virtual ~CommandHost() = default;

    // The window that owns the commands' messages and windows.
    virtual QWidget& hostWindow() = 0;
    // The open connection "regiszter".
    virtual Database& database() const = 0;
    // The member data set "Tbl"; its current row is the current member.
    virtual Table& memberTable() const = 0;
    // The grid that shows the member list (its columns, titles and widths).
    virtual DataGrid& memberGrid() const = 0;
    // The current member's key, 0 when null or without a row.
    virtual int currentMemberKey() const = 0;
    // An action by its name ("aUj"); nullptr when there is none.
    virtual QAction* action(const QString& name) const = 0;
    // Connects a command to an action and enables it; an error the command throws is shown on
    // the host window (ConnectCommand).
    virtual void enableAction(const QString& name, std::function<void()> handler) = 0;
    // Shown only while a long run reports its progress.
    virtual QProgressBar& progressBar() const = 0;
    // Reads the member list and the names its lookups show (types, sections) again.
    virtual void refreshMemberList() = 0;
    // Refuses an action to the current user: disabled, its hint saying why. An empty reason
    // gives it back (enabled once a command is connected to it).
    virtual void refuseAction(const QString& name, const QString& reason) = 0;
};

} // namespace zv
