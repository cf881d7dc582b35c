/*
 * Builds the widgets and actions that both fee windows share: actions owned by a window, the bold
 * header font, a caption tool bar, action groups joined by separators and a two-panel status bar.
 * Every object made here is given a Qt parent (the owner, target or bar it belongs to), so Qt
 * frees it with that widget; the callers only keep the returned pointers. The status panels come
 * back through a list the caller owns, in the order they were added.
 */
#include "fees/feewindowparts.h"

#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QWidget>

namespace zv {

QAction* NewWindowAction(QWidget& owner, const char* name, const QString& caption, const QString& hint,
                         const QList<QKeySequence>& keys, const char* icon, QStyle::StandardPixmap fallback)
{
    auto* a = new QAction(caption, &owner);
    a->setObjectName(QString::fromLatin1(name));
    a->setStatusTip(hint);
    a->setToolTip(hint);
    a->setShortcuts(keys);
    a->setIcon(QIcon::fromTheme(QString::fromLatin1(icon), owner.style()->standardIcon(fallback)));
    // Added to the owner so the shortcut is live wherever the focus is inside that window, not
    // only while a tool button or menu shows the action.
    owner.addAction(a);
    return a;
}

QFont HeaderFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(15);
    f.setBold(true);
    return f;
}

void AddActionGroups(QWidget& target, const QList<QList<QAction*>>& groups)
{
    // A separator goes in before every group but the first, so three groups give two separators
    // and none at either end; an empty group still gets the separators around it.
    for (qsizetype i = 0; i < groups.size(); ++i) {
        if (i > 0) {
            auto* separator = new QAction(&target);
            separator->setSeparator(true);
            target.addAction(separator);
        }
        target.addActions(groups[i]);
    }
}

QToolBar* NewCaptionToolBar(QWidget& parent)
{
    auto* bar = new QToolBar(&parent);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(16, 16));
    return bar;
}

QStatusBar* NewStatusBar(QWidget& parent, QList<QLabel*>& panels)
{
    auto* bar = new QStatusBar(&parent);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    // The panels are appended to `panels` in order, the 77-pixel one first; whatever the list
    // already held stays in front of them.
    for (int width : {77, 50}) {
        auto* panel = new QLabel(bar);
        panel->setFixedWidth(width);
        panel->setFrameShape(QFrame::StyledPanel);
        bar->addWidget(panel);
        panels << panel;
    }
    return bar;
}

} // namespace zv
