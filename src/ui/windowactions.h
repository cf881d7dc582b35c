// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The actions of a window as one table (name, caption, hint, keys, picture, command), made in one
// go like the main window's, and the actions the list windows share, made the same way in each.
//
//   MakeWindowActions(*this, {
//       NewRowAction(aUj, [this] { newEntry(); }),
//       EditRowAction(aSzerkeszt, [this] { editEntry(); }),
//       {&aTeszt, "aTeszt", QStringLiteral("Teszt"), QStringLiteral("Teszt"), {Qt::CTRL | Qt::Key_T},
//        "emblem-default", QStyle::SP_DialogApplyButton, [this] { test(); }},
//       CloseAction(aBezar, [this] { reject(); }),
//   });
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStyle>

#include <functional>

class QAction;
class QWidget;

namespace zv {

struct WindowAction {
    QAction** kept;   // where the window keeps the action
    const char* name; // its object name, "aUj"
    QString caption;
    QString hint; // the status and tool tip
    QList<QKeySequence> keys;
    const char* icon;                // freedesktop name
    QStyle::StandardPixmap fallback; // the style's own picture when the theme has none
    std::function<void()> command;   // empty: the window connects the action itself
};

// The actions of `owner` in the order of the table (NewWindowAction), each command connected
// through ConnectCommand.
QList<QAction*> MakeWindowActions(QWidget& owner, const QList<WindowAction>& table);

// "aUj": a new row, Ins; the hint is the caption unless told.
WindowAction NewRowAction(QAction*& kept, std::function<void()> command, const QString& caption = QStringLiteral("Új"),
                          const QString& hint = {}, const char* icon = "document-new");
// "aSzerkeszt": the current row edited, F2 (and any further keys).
WindowAction EditRowAction(QAction*& kept, std::function<void()> command, const QList<QKeySequence>& moreKeys = {});
// "aTorol": the current row deleted, Ctrl+Del; the hint is the caption unless told.
WindowAction DeleteRowAction(QAction*& kept, std::function<void()> command,
                             const QString& caption = QStringLiteral("Töröl"), const QString& hint = {});
// "aNyomtat": the window's list printed, Ctrl+P; the hint is the caption unless told.
WindowAction PrintAction(QAction*& kept, std::function<void()> command, const QString& hint = {});
// "aBezar": the window closed, Esc unless told otherwise.
WindowAction CloseAction(QAction*& kept, std::function<void()> command,
                         const QString& caption = QStringLiteral("Bezár"),
                         const QList<QKeySequence>& keys = {Qt::Key_Escape});

} // namespace zv
