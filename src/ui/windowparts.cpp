// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowparts.h"

#include "messageboxes.h"

#include "base/appcontext.h"
#include "base/error.h"

#include <QAbstractItemView>
#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QWidget>

namespace zv {

void ConnectCommand(QAction& action, QWidget& owner, std::function<void()> handler)
{
    // The handler is moved into the lambda; owner is the connection's context, so the connection
    // goes when owner is destroyed, and the captured reference is never used after that. Only
    // zv::Error is caught here.
    QObject::connect(&action, &QAction::triggered, &owner, [&owner, handler = std::move(handler)] {
        try {
            handler();
        } catch (const Error& e) {
            ShowError(e.message(), &owner);
        }
    });
}

QAction* NewWindowAction(QWidget& owner, const char* name, const QString& caption, const QString& hint,
                         const QList<QKeySequence>& keys, const char* icon, QStyle::StandardPixmap fallback)
{
    // Owned by owner; adding it to owner makes its shortcuts part of that window.
    auto* a = new QAction(caption, &owner);
    a->setObjectName(QString::fromLatin1(name));
    a->setStatusTip(hint);
    a->setToolTip(hint);
    a->setShortcuts(keys);
    // fromTheme returns the style's standard icon when the theme has no picture of that name.
    a->setIcon(QIcon::fromTheme(QString::fromLatin1(icon), owner.style()->standardIcon(fallback)));
    owner.addAction(a);
    return a;
}

void AddActionGroups(QWidget& target, const QList<QList<QAction*>>& groups)
{
    // Cleared only after a non-empty group, so no separator comes before the first group or
    // between skipped ones. Example: {{a}, {nullptr}, {b, c}} adds a, one separator, b, c.
    bool first = true;
    for (const QList<QAction*>& group : groups) {
        QList<QAction*> present;
        for (QAction* a : group)
            if (a)
                present << a;
        if (present.isEmpty())
            continue;
        if (!first) {
            // Parented to target, which owns it.
            auto* separator = new QAction(&target);
            separator->setSeparator(true);
            target.addAction(separator);
        }
        first = false;
        target.addActions(present);
    }
}

QFont HeaderFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(15);
    f.setBold(true);
    return f;
}

void ApplyFontSize(QWidget& widget)
{
    const int size = app().Beall.Betumeret;
    // Zero or negative means no size was set.
    if (size <= 0) // a hand-edited settings file; keep the design size
        return;
    QFont f = widget.font();
    // Point size, unlike the pixel sizes of the fixed fonts here, so it scales with the screen
    // resolution.
    f.setPointSize(size);
    widget.setFont(f);
}

QPlainTextEdit* NewMemoBox(QWidget& parent, const QString& objectName)
{
    auto* box = new QPlainTextEdit(&parent);
    box->setObjectName(objectName);
    QFont mono(QStringLiteral("Courier New"));
    mono.setPixelSize(12);
    box->setFont(mono);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return box;
}

QToolBar* NewCaptionToolBar(QWidget& parent)
{
    auto* bar = new QToolBar(&parent);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(16, 16));
    return bar;
}

void SetToolButtonWidth(QToolBar& bar, int width)
{
    for (QAction* a : bar.actions()) {
        // widgetForAction is null for an action without a button; separators keep their own size.
        if (QWidget* button = bar.widgetForAction(a); button && !a->isSeparator())
            button->setMinimumSize(width, 36);
    }
}

QLabel* NewHeaderPanel(QWidget& parent, const QString& objectName, Qt::Alignment alignment)
{
    auto* panel = new QLabel(&parent);
    panel->setObjectName(objectName);
    panel->setFont(HeaderFont());
    panel->setAlignment(alignment);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setMinimumHeight(30);
    return panel;
}

QMenu* NewGridPopupMenu(QAbstractItemView& view)
{
    auto* menu = new QMenu(&view);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    // With a custom policy the view emits customContextMenuRequested with a point in its
    // viewport's coordinates, which is why the viewport maps it to global.
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&view, &QWidget::customContextMenuRequested, menu,
                     [menu, &view](const QPoint& at) { menu->popup(view.viewport()->mapToGlobal(at)); });
    return menu;
}

QStatusBar* NewStatusBar(QWidget& parent, QList<QLabel*>& panels, const QList<int>& widths)
{
    auto* bar = new QStatusBar(&parent);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    // Counts up per width, giving Panel0, Panel1 and so on; panels are appended to the caller's
    // list, which is not cleared first.
    int number = 0;
    for (int width : widths) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(number++));
        panel->setFixedWidth(width);
        panel->setFrameShape(QFrame::StyledPanel);
        bar->addWidget(panel);
        panels << panel;
    }
    return bar;
}

} // namespace zv
