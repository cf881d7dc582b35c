// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menustyle.h"

#include "base/winefonts.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyleOptionMenuItem>

namespace zv {

namespace {

constexpr int kIconSize = 16;
// The same margin is used to draw bar captions and, doubled, to size bar items in
// sizeFromContents.
constexpr int kBarTextLeft = 7;
// Far enough for any caption; the item's rectangle clips nothing, the text is drawn whole.
constexpr int kTextRoom = 4000;

// Accelerator letters are not underlined: every "&" goes.
QString shownText(const QString& text)
{
    QString t = text;
    // remove works in place on the copy. "&File" becomes "File", and "A && B" loses both
    // ampersands.
    return t.remove(u'&');
}

bool isBarItem(const QStyleOptionMenuItem& o, const QWidget* widget)
{
    const auto* bar = qobject_cast<const QMenuBar*>(widget);
    if (!bar)
        return false;
    // The first bar action whose text equals the item's text decides. Among actions sharing a
    // caption, only that first one's tag counts.
    for (const QAction* a : bar->actions())
        if (a->text() == o.text)
            return a->property(kMenuTagProperty).toInt() == kMenuBarItemTag;
    return false;
}

// Items of drop-down menus, and bar items not marked as bar items.
void drawMenuItem(const QStyleOptionMenuItem& o, QPainter& p, const QStyle& style)
{
    const QRect& r = o.rect;
    const int left = r.x(), top = r.y();
    const bool highlighted = o.state & (QStyle::State_Selected | QStyle::State_Sunken);
    int offset = 0;
    if (highlighted) {
        p.fillRect(r, kMenuHighlight);
        p.setPen(kMenuFrameGrey);
        p.setBrush(Qt::NoBrush);
        // The rectangle is shrunk by one because a one-pixel pen draws on the right and bottom
        // rows.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        // While highlighted, the icon is shifted one pixel up and left.
        offset = -1;
    } else {
        p.fillRect(r, kMenuBackground);
    }
    if (o.menuItemType == QStyleOptionMenuItem::Separator) {
        p.fillRect(QRect(left + 2, top + r.height() / 2, r.width() - 4, 1), kMenuSeparator);
        return;
    }
    // Without a tab, left(-1) returns the whole text and the shortcut stays empty. "&Open\tCtrl+O"
    // gives the caption "Open" and the shortcut "Ctrl+O".
    const qsizetype tab = o.text.indexOf(u'\t');
    const QString caption = shownText(o.text.left(tab));
    const QString shortcut = tab < 0 ? QString() : o.text.mid(tab + 1);
    // Disabled items are drawn in the frame grey instead of the palette's text colour.
    p.setPen(o.state & QStyle::State_Enabled ? o.palette.color(QPalette::Active, QPalette::WindowText)
                                             : kMenuFrameGrey);
    p.setFont(o.font);
    p.drawText(QRect(left + 22, top + 4, kTextRoom, r.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
               caption);
    // The shortcut is right-aligned 4 pixels short of the item's right edge.
    if (!shortcut.isEmpty())
        p.drawText(QRect(left, top + 4, r.width() - 4, r.height()), Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                   shortcut);
    // A checked item draws its mark in Wingdings at the item's point size instead of its icon,
    // then restores the item font for the arrow and later text.
    if (o.checkType != QStyleOptionMenuItem::NotCheckable && o.checked) {
        RegisterWineFonts();
        QFont dot(QStringLiteral("Wingdings"));
        dot.setPointSizeF(o.font.pointSizeF());
        p.setFont(dot);
        p.drawText(QRect(left + 8, top + 5, kTextRoom, r.height()), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("l"));
        p.setFont(o.font);
    } else if (!o.icon.isNull()) {
        p.drawPixmap(left + 2 + offset, top + 2 + offset, o.icon.pixmap(kIconSize, kIconSize, QIcon::Normal));
    }
    if (o.menuItemType == QStyleOptionMenuItem::SubMenu) {
        // The submenu arrow sits in a square icon-sized box at the right edge and is drawn through
        // this style's own drawPrimitive.
        QStyleOption arrow = o;
        arrow.rect = QRect(r.right() - kIconSize, top, kIconSize, r.height());
        style.drawPrimitive(QStyle::PE_IndicatorArrowRight, &arrow, &p);
    }
}

void drawMenuBarItem(const QStyleOptionMenuItem& o, QPainter& p)
{
    const QRect& r = o.rect;
    if (o.state & (QStyle::State_Selected | QStyle::State_Sunken)) {
        // The highlight of a bar item is inset 2 pixels from its rectangle.
        const QRect inner = r.adjusted(2, 2, -2, -2);
        p.fillRect(inner, kMenuHighlight);
        p.setPen(kMenuFrameGrey);
        p.setBrush(Qt::NoBrush);
        p.drawRect(inner.adjusted(0, 0, -1, -1));
    } else {
        p.fillRect(r, o.palette.color(QPalette::Active, QPalette::Button));
    }
    p.setPen(o.palette.color(QPalette::Active, QPalette::ButtonText));
    p.setFont(o.font);
    p.drawText(QRect(r.x() + kBarTextLeft, r.y() + 3, kTextRoom, r.height()),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shownText(o.text));
}

} // namespace

MenuStyle::MenuStyle() = default;

void MenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const
{
    // The cast is null for options that are not menu items. Those fall through the switch to the
    // base style.
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    switch (element) {
    case CE_MenuItem:
        if (item) {
            // save and restore undo the pen, brush and font changes made by the helpers.
            painter->save();
            drawMenuItem(*item, *painter, *this);
            painter->restore();
            return;
        }
        break;
    case CE_MenuBarItem:
        if (item) {
            painter->save();
            // Bar items without the bar tag are drawn like drop-down items, and sizeFromContents
            // gives them the same extra size.
            if (isBarItem(*item, widget))
                drawMenuBarItem(*item, *painter);
            else
                drawMenuItem(*item, *painter, *this);
            painter->restore();
            return;
        }
        break;
    case CE_MenuEmptyArea:
        painter->fillRect(option->rect, kMenuBackground);
        return;
    case CE_MenuBarEmptyArea:
        painter->fillRect(option->rect, option->palette.color(QPalette::Active, QPalette::Button));
        return;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void MenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const
{
    switch (element) {
    case PE_PanelMenu:
        painter->fillRect(option->rect, kMenuBackground);
        return;
    case PE_PanelMenuBar:
        painter->fillRect(option->rect, option->palette.color(QPalette::Active, QPalette::Button));
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

QSize MenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                  const QWidget* widget) const
{
    QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // Drop-down items, and untagged bar items, grow by the fixed extra width and height.
    if (type == CT_MenuItem || (type == CT_MenuBarItem && item && !isBarItem(*item, widget)))
        s += QSize(kMenuExtraWidth, kMenuExtraHeight);
    else if (type == CT_MenuBarItem && item)
        // the caption starts 7 pixels in: as much room after it, or it runs into the frame
        s.setWidth(qMax(s.width(), item->fontMetrics.horizontalAdvance(shownText(item->text)) + 2 * kBarTextLeft));
    return s;
}

MenuStyle& OwnerDrawMenuStyle()
{
    // The style is created once on first use, so an application object must exist by then.
    static MenuStyle* style = [] {
        auto* s = new MenuStyle;
        // This goes with the application, after every window.
        s->setParent(qApp); // goes with the application, after every window
        return s;
    }();
    return *style;
}

void HookOwnerDrawMenus(QWidget& window)
{
    MenuStyle& style = OwnerDrawMenuStyle();
    // findChildren searches recursively. Only bars and menus that exist at this call are restyled;
    // menus created later keep their own style.
    for (QMenuBar* bar : window.findChildren<QMenuBar*>()) {
        // The native menu bar is turned off because only a bar drawn by Qt goes through this
        // style.
        bar->setNativeMenuBar(false);
        bar->setStyle(&style);
    }
    for (QMenu* menu : window.findChildren<QMenu*>())
        menu->setStyle(&style);
}

} // namespace zv
