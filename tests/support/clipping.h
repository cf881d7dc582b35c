// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finds interface texts that do not fit their box: labels, buttons, check boxes, tool buttons,
// tab captions and grid column titles whose text is wider than the room the window gives it.
#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTabBar>
#include <QTableView>
#include <QWidget>

#include <algorithm>

namespace zv::test {

// What a grid cell or a column title needs beside its text: the style's margins on both sides.
inline constexpr int kCellMargin = 6;

inline QString describe(const QWidget& w, const QString& text)
{
    return QStringLiteral("%1 %2 \"%3\"").arg(QString::fromLatin1(w.metaObject()->className()), w.objectName(), text);
}

// "class objectName "text"" for every text of the shown window that is cut.
inline QStringList clippedTexts(QWidget& window)
{
    QStringList clipped;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || w->width() <= 0)
            continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            const QString text = label->text();
            if (text.isEmpty() || label->pixmap().cacheKey() != 0 || label->textFormat() == Qt::RichText)
                continue;
            const QRect room = label->contentsRect();
            const bool cut = label->wordWrap() ? label->heightForWidth(room.width()) > room.height()
                                               : label->fontMetrics().horizontalAdvance(text) > room.width()
                                                     || label->fontMetrics().height() > room.height() + 2;
            if (cut)
                clipped << describe(*label, text);
        } else if (auto* push = qobject_cast<QPushButton*>(w)) {
            // a push button's size hint has a style minimum; what counts is its caption
            QString caption = push->text();
            caption.remove(QLatin1Char('&'));
            const int icon = push->icon().isNull() ? 0 : push->iconSize().width() + 4;
            if (!caption.isEmpty()
                && push->fontMetrics().horizontalAdvance(caption) + icon + kCellMargin > push->width())
                clipped << describe(*push, push->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (!button->text().isEmpty() && button->sizeHint().width() > button->width())
                clipped << describe(*button, button->text());
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabRect(i).width() < tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)))
                    clipped << describe(*tabs, tabs->tabText(i));
        } else if (auto* header = qobject_cast<QHeaderView*>(w)) {
            if (header->orientation() != Qt::Horizontal || !header->model())
                continue;
            for (int i = 0; i < header->count(); ++i) {
                if (header->isSectionHidden(i))
                    continue;
                const QString title = header->model()->headerData(i, Qt::Horizontal).toString();
                // the stretched last section may be as narrow as the grid leaves it
                if (!title.isEmpty()
                    && header->sectionSize(i) < header->fontMetrics().horizontalAdvance(title) + kCellMargin
                    && !(header->stretchLastSection() && i == header->count() - 1))
                    clipped << describe(*header, title);
            }
        } else if (auto* grid = qobject_cast<QTableView*>(w)) {
            const QAbstractItemModel* model = grid->model();
            if (!model)
                continue;
            const int last = model->columnCount() - 1;
            for (int column = 0; column <= last; ++column) {
                if (grid->isColumnHidden(column) || (column == last && grid->horizontalHeader()->stretchLastSection()))
                    continue;
                for (int row = 0; row < std::min(model->rowCount(), 50); ++row) {
                    const QString value = model->index(row, column).data().toString();
                    if (grid->columnWidth(column) < grid->fontMetrics().horizontalAdvance(value) + kCellMargin) {
                        clipped << describe(*grid, value);
                        break;
                    }
                }
            }
        }
    }
    return clipped;
}

} // namespace zv::test
