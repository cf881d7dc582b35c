// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pieces every window of the program is built from, so that the same part looks and works
// the same everywhere: actions, the header font and panel, tool bar, the list's context menu,
// status panels and the font size setting.
#include <QFont>
#include <QKeySequence>
#include <QList>
#include <QStyle>

#include <functional>

class QAbstractItemView;
class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QStatusBar;
class QToolBar;
class QWidget;

namespace zv {

// An action of `owner` (its shortcut works anywhere in the window) with a theme picture, or the
// style's own when the theme has none. The hint is the status and tool tip.
QAction* NewWindowAction(QWidget& owner, const char* name, const QString& caption, const QString& hint,
                         const QList<QKeySequence>& keys, const char* icon, QStyle::StandardPixmap fallback);

// Runs `handler` whenever the action is triggered. This is the one exception boundary of a
// command: an Error it throws is shown on `owner` and the program goes on (an exception must not
// leave a slot).
void ConnectCommand(QAction& action, QWidget& owner, std::function<void()> handler);

// Adds the groups of actions in order, a separator between two groups. Null actions are
// skipped, and so is a group left empty by them, so optional commands need no gaps of their own.
void AddActionGroups(QWidget& target, const QList<QList<QAction*>>& groups);

// Bold Arial, 15 pixels: headers and the values that must stand out.
QFont HeaderFont();

// Sets the widget's font to the point size Betumeret; a size below 1 keeps the design size.
void ApplyFontSize(QWidget& widget);

// A multi-line box for long texts (remarks, notes): Courier New 12 pixels, a vertical scroll bar.
QPlainTextEdit* NewMemoBox(QWidget& parent, const QString& objectName);

// A tool bar "ToolBar1" showing captions under small pictures.
QToolBar* NewCaptionToolBar(QWidget& parent);

// Every button of the tool bar at least `width` by 36 pixels; a caption that needs more widens
// its button rather than being cut.
void SetToolButtonWidth(QToolBar& bar, int width);

// The header strip above a list: a framed label at least 30 pixels high in the header font.
QLabel* NewHeaderPanel(QWidget& parent, const QString& objectName, Qt::Alignment alignment);

// The context menu "PopupMenu1" of a list, opened where the list is right-clicked.
QMenu* NewGridPopupMenu(QAbstractItemView& view);

// A status bar "StatusBar1" with panels "StatusBar1Panel0", "StatusBar1Panel1", ... of the given
// widths (two panels, 77 and 50 pixels wide, unless told).
QStatusBar* NewStatusBar(QWidget& parent, QList<QLabel*>& panels, const QList<int>& widths = {77, 50});

} // namespace zv
