#pragma once
// Parts shared by the two fee windows: their actions, header font, tool bar and menu groups,
// status panels.
#include <QFont>
#include <QKeySequence>
#include <QList>
#include <QStyle>

class QAction;
class QLabel;
class QStatusBar;
class QToolBar;
class QWidget;

namespace zv {

// An action of `owner` (its shortcut works anywhere in the window) with a theme picture, or the
// style's own when the theme has none. The hint is the status and tool tip.
QAction* NewWindowAction(QWidget& owner, const char* name, const QString& caption, const QString& hint,
                         const QList<QKeySequence>& keys, const char* icon, QStyle::StandardPixmap fallback);

// Bold Arial, 15 pixels.
QFont HeaderFont();

// Adds the groups of actions in order, a separator between two groups.
void AddActionGroups(QWidget& target, const QList<QList<QAction*>>& groups);

// A tool bar showing captions under small pictures.
QToolBar* NewCaptionToolBar(QWidget& parent);

// A status bar with two panels, 77 and 50 pixels wide.
QStatusBar* NewStatusBar(QWidget& parent, QList<QLabel*>& panels);

} // namespace zv
