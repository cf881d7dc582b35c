// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windowactions.h"

#include "ui/windowparts.h"

#include <QAction>
#include <QWidget>

namespace zv {

// Each entry's kept pointer receives its action, so the window's members point at the made
// actions; an entry with an empty command is left unconnected. The list comes back in table order.
QList<QAction*> MakeWindowActions(QWidget& owner, const QList<WindowAction>& table)
{
    QList<QAction*> made;
    for (const WindowAction& def : table) {
        QAction* a = NewWindowAction(owner, def.name, def.caption, def.hint, def.keys, def.icon, def.fallback);
        // A null kept pointer is skipped.
        if (def.kept)
            *def.kept = a;
        if (def.command)
            ConnectCommand(*a, owner, def.command);
        made << a;
    }
    return made;
}

WindowAction NewRowAction(QAction*& kept, std::function<void()> command, const QString& caption, const QString& hint,
                          const char* icon)
{
    // Aggregate initialization in field order: kept, name, caption, hint, keys, icon, fallback,
    // command.
    return {&kept,
            "aUj",
            caption,
            hint.isEmpty() ? caption : hint,
            {Qt::Key_Insert},
            icon,
            QStyle::SP_FileIcon,
            std::move(command)};
}

WindowAction EditRowAction(QAction*& kept, std::function<void()> command, const QList<QKeySequence>& moreKeys)
{
    return {&kept,
            "aSzerkeszt",
            QStringLiteral("Szerkeszt"),
            QStringLiteral("Szerkeszt"),
            QList<QKeySequence>{Qt::Key_F2} + moreKeys,
            "document-properties",
            QStyle::SP_FileDialogDetailedView,
            std::move(command)};
}

WindowAction DeleteRowAction(QAction*& kept, std::function<void()> command, const QString& caption, const QString& hint)
{
    return {&kept,
            "aTorol",
            caption,
            hint.isEmpty() ? caption : hint,
            {QKeySequence(Qt::CTRL | Qt::Key_Delete)},
            "edit-delete",
            QStyle::SP_TrashIcon,
            std::move(command)};
}

WindowAction PrintAction(QAction*& kept, std::function<void()> command, const QString& hint)
{
    const QString caption = QStringLiteral("Nyomtat");
    return {&kept,
            "aNyomtat",
            caption,
            hint.isEmpty() ? caption : hint,
            {QKeySequence(Qt::CTRL | Qt::Key_P)},
            "document-print",
            QStyle::SP_FileIcon,
            std::move(command)};
}

WindowAction CloseAction(QAction*& kept, std::function<void()> command, const QString& caption,
                         const QList<QKeySequence>& keys)
{
    // The caption doubles as the hint; there is no separate hint parameter.
    return {&kept, "aBezar", caption, caption, keys, "window-close", QStyle::SP_DialogCloseButton, std::move(command)};
}

} // namespace zv
