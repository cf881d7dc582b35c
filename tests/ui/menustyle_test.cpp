// SPDX-License-Identifier: GPL-3.0-or-later
// The menu style drawn into images: colours and places at the pixels where they must be.
#include "ui/menustyle.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <gtest/gtest.h>

using namespace zv;

namespace {

// Pure red stands for the item's picture, so picture pixels can be found exactly.
const QColor kRed(255, 0, 0);

QIcon redIcon()
{
    // A solid 16 by 16 pixmap makes every pixel of the icon the same red.
    QPixmap p(16, 16);
    p.fill(kRed);
    return QIcon(p);
}

// Builds an option for a plain, non-checkable item, with its rect at the origin and the
// application's palette and font. State_Enabled and State_Selected are set from the flags.
QStyleOptionMenuItem itemOption(const QString& text, QSize size, bool selected, bool enabled = true)
{
    QStyleOptionMenuItem o;
    o.rect = QRect(QPoint(0, 0), size);
    o.text = text;
    o.state = QStyle::State_None;
    if (enabled)
        o.state |= QStyle::State_Enabled;
    if (selected)
        o.state |= QStyle::State_Selected;
    o.menuItemType = QStyleOptionMenuItem::Normal;
    o.checkType = QStyleOptionMenuItem::NotCheckable;
    o.palette = QApplication::palette();
    o.font = QApplication::font();
    return o;
}

// The option drawn on white, without smoothing, so text pixels have the pen's own colour.
QImage draw(QStyle::ControlElement element, const QStyleOptionMenuItem& o, const QWidget* widget = nullptr)
{
    // RGB32 without alpha, filled white, gives a known background: any pixel the style leaves
    // untouched reads white.
    QImage image(o.rect.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setRenderHint(QPainter::Antialiasing, false);
    OwnerDrawMenuStyle().drawControl(element, &o, &p, widget);
    return image;
}

QColor at(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Pixels of the colour inside the rectangle.
int count(const QImage& image, const QRect& area, const QColor& color)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixelColor(x, y) == color;
    return n;
}

// Pixels of text drawn in black or nearly (smoothed edges aside).
int dark(const QImage& image, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += qGray(image.pixel(x, y)) < 80;
    return n;
}

TEST(MenuStyle, HighlightedItemIsSalmonInAGreyFrameWithItsPictureMovedUpAndLeft)
{
    QStyleOptionMenuItem o = itemOption(QStringLiteral("Új sor\tCtrl+N"), {200, 24}, true);
    o.icon = redIcon();
    const QImage image = draw(QStyle::CE_MenuItem, o);
    // The four corners and the top middle pixel of a 200 by 24 item carry the frame grey, so the
    // frame runs all round the edge.
    for (const QPoint corner : {QPoint(0, 0), QPoint(199, 0), QPoint(0, 23), QPoint(199, 23), QPoint(100, 0)})
        EXPECT_EQ(at(image, corner.x(), corner.y()), kMenuFrameGrey) << corner.x() << ',' << corner.y();
    EXPECT_EQ(at(image, 150, 2), kMenuHighlight);
    // The 16-pixel picture is drawn one pixel up and left of its usual (2, 2). It covers (1, 1) to
    // (16, 16), and (17, 17) already shows the highlight.
    EXPECT_EQ(at(image, 1, 1), kRed); // the picture at (left + 2 - 1, top + 2 - 1)
    EXPECT_EQ(at(image, 16, 16), kRed);
    EXPECT_EQ(at(image, 17, 17), kMenuHighlight);
}

TEST(MenuStyle, PlainItemIsGreyWithItsPictureInPlace)
{
    QStyleOptionMenuItem o = itemOption(QStringLiteral("Új sor"), {200, 24}, false);
    o.icon = redIcon();
    const QImage image = draw(QStyle::CE_MenuItem, o);
    EXPECT_EQ(at(image, 0, 0), kMenuBackground);
    EXPECT_EQ(at(image, 1, 1), kMenuBackground);
    // Unselected, the picture sits from (2, 2) to (17, 17), and the outer pixels keep
    // kMenuBackground with no frame.
    EXPECT_EQ(at(image, 2, 2), kRed);
    EXPECT_EQ(at(image, 17, 17), kRed);
    EXPECT_EQ(at(image, 199, 23), kMenuBackground);
}

TEST(MenuStyle, TextStartsAtTwentyTwoAndTheShortcutEndsFourPixelsFromTheRight)
{
    const QImage image = draw(QStyle::CE_MenuItem, itemOption(QStringLiteral("Új sor\tCtrl+N"), {200, 24}, false));
    // Dark pixels in columns 0 to 21 would mean text in the picture column; the caption begins at
    // x 22 and y 4.
    EXPECT_EQ(dark(image, QRect(0, 0, 22, 24)), 0);   // the empty picture column
    EXPECT_GT(dark(image, QRect(22, 4, 60, 20)), 0);  // the caption
    EXPECT_EQ(dark(image, QRect(0, 0, 200, 4)), 0);   // nothing above top + 4
    // The shortcut after the tab is right-aligned: there is dark text between x 150 and 195 but
    // none in the last four columns.
    EXPECT_GT(dark(image, QRect(150, 4, 46, 20)), 0); // the shortcut ...
    EXPECT_EQ(dark(image, QRect(196, 0, 4, 24)), 0);  // ... ending before right - 4
}

TEST(MenuStyle, DisabledItemTextIsGrey)
{
    const QImage image = draw(QStyle::CE_MenuItem, itemOption(QStringLiteral("Törlés"), {200, 24}, false, false));
    // Disabled text is drawn in kMenuFrameGrey, and no pixel anywhere is dark.
    EXPECT_GT(count(image, QRect(22, 4, 100, 20), kMenuFrameGrey), 0);
    EXPECT_EQ(dark(image, QRect(0, 0, 200, 24)), 0);
}

TEST(MenuStyle, SeparatorIsAGreyLineAcrossTheMiddle)
{
    QStyleOptionMenuItem o = itemOption(QString(), {200, 9}, false);
    o.menuItemType = QStyleOptionMenuItem::Separator;
    const QImage image = draw(QStyle::CE_MenuItem, o);
    // For a 9-pixel separator the line is at y 9 / 2 = 4 and runs from x 2 to 197, which is 196
    // pixels. The rows just above and below hold none.
    EXPECT_EQ(count(image, QRect(2, 4, 196, 1), kMenuSeparator), 196); // left + 2 to right - 2, at top + 9 / 2
    EXPECT_EQ(at(image, 1, 4), kMenuBackground);
    EXPECT_EQ(at(image, 198, 4), kMenuBackground);
    EXPECT_EQ(count(image, QRect(0, 3, 200, 1), kMenuSeparator), 0);
    EXPECT_EQ(count(image, QRect(0, 5, 200, 1), kMenuSeparator), 0);
}

TEST(MenuStyle, CheckedItemShowsTheDotAndNoPicture)
{
    QStyleOptionMenuItem o = itemOption(QStringLiteral("Szűrés"), {200, 24}, false);
    o.icon = redIcon();
    o.checkType = QStyleOptionMenuItem::NonExclusive;
    o.checked = true;
    const QImage image = draw(QStyle::CE_MenuItem, o);
    // A checked item draws its check mark in place of the picture, so no red pixel remains. The
    // mark's dark pixels start at x 8, with none to the left of it.
    EXPECT_EQ(count(image, QRect(0, 0, 200, 24), kRed), 0);
    EXPECT_GT(dark(image, QRect(8, 5, 14, 19)), 0);
    EXPECT_EQ(dark(image, QRect(0, 0, 8, 24)), 0);
}

TEST(MenuStyle, AmpersandsAreNotShown)
{
    const QImage with = draw(QStyle::CE_MenuItem, itemOption(QStringLiteral("&Kész && jó"), {200, 24}, false));
    const QImage without = draw(QStyle::CE_MenuItem, itemOption(QStringLiteral("Kész  jó"), {200, 24}, false));
    // Whole images are compared: "&Kész && jó" must render like "Kész  jó", so both the single
    // mnemonic "&" and the doubled "&&" draw nothing.
    EXPECT_EQ(with, without);
}

TEST(MenuStyle, DropDownItemsAreFiftyWiderAndFourTaller)
{
    QMenu menu;
    const QStyleOptionMenuItem o = itemOption(QStringLiteral("Új sor"), {0, 0}, false);
    // The base style's size is taken for the same option, contents size and menu, so only the
    // added 50 by 4 is checked.
    const QSize base = OwnerDrawMenuStyle().baseStyle()->sizeFromContents(QStyle::CT_MenuItem, &o, {80, 16}, &menu);
    EXPECT_EQ(OwnerDrawMenuStyle().sizeFromContents(QStyle::CT_MenuItem, &o, {80, 16}, &menu), base + QSize(50, 4));
}

class MenuBarStyle : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first bar menu is tagged by setting kMenuTagProperty to kMenuBarItemTag on its
        // action, which is the bar's last action right after addMenu. The second menu stays
        // untagged.
        tagged = bar.addMenu(QStringLiteral("Tagok"));
        bar.actions().back()->setProperty(kMenuTagProperty, kMenuBarItemTag);
        bar.addMenu(QStringLiteral("Fájl"));
    }
    QMenuBar bar;
    QMenu* tagged = nullptr;
};

TEST_F(MenuBarStyle, BarItemHighlightIsShrunkByTwo)
{
    // The option carries the tagged menu's caption "Tagok", and the bar is passed as the widget.
    const QImage hot = draw(QStyle::CE_MenuBarItem, itemOption(QStringLiteral("Tagok"), {60, 24}, true), &bar);
    EXPECT_EQ(at(hot, 0, 0), QColor(Qt::white)); // the ring outside is left as it was
    EXPECT_EQ(at(hot, 1, 1), QColor(Qt::white));
    // In a 60 by 24 item the highlight is inset by 2. The grey frame runs from (2, 2) to (57, 21),
    // the fill starts at (3, 3), and the two-pixel ring outside stays white, as (58, 22) shows.
    EXPECT_EQ(at(hot, 2, 2), kMenuFrameGrey);
    EXPECT_EQ(at(hot, 57, 21), kMenuFrameGrey);
    EXPECT_EQ(at(hot, 3, 3), kMenuHighlight);
    EXPECT_EQ(at(hot, 58, 22), QColor(Qt::white));

    const QImage plain = draw(QStyle::CE_MenuBarItem, itemOption(QStringLiteral("Tagok"), {60, 24}, false), &bar);
    // Unselected, the whole tagged bar item is filled with the palette's active Button colour.
    const QColor face = QApplication::palette().color(QPalette::Active, QPalette::Button);
    EXPECT_EQ(at(plain, 0, 0), face);
    EXPECT_EQ(at(plain, 59, 23), face);
    // the caption from (left + 7, top + 3)
    EXPECT_EQ(dark(plain, QRect(0, 0, 7, 24)), 0);
    EXPECT_GT(dark(plain, QRect(7, 3, 50, 21)), 0);
}

TEST_F(MenuBarStyle, UntaggedBarItemsAreDrawnAndMeasuredLikeDropDownItems)
{
    const QImage hot = draw(QStyle::CE_MenuBarItem, itemOption(QStringLiteral("Fájl"), {60, 24}, true), &bar);
    // The untagged "Fájl" gets the drop-down look: a frame at the very corner and the highlight
    // from the second row.
    EXPECT_EQ(at(hot, 0, 0), kMenuFrameGrey);
    EXPECT_EQ(at(hot, 30, 1), kMenuHighlight);

    const QStyleOptionMenuItem untagged = itemOption(QStringLiteral("Fájl"), {0, 0}, false);
    const QStyleOptionMenuItem taggedItem = itemOption(QStringLiteral("Tagok"), {0, 0}, false);
    const QStyle* base = OwnerDrawMenuStyle().baseStyle();
    EXPECT_EQ(OwnerDrawMenuStyle().sizeFromContents(QStyle::CT_MenuBarItem, &untagged, {40, 16}, &bar),
              base->sizeFromContents(QStyle::CT_MenuBarItem, &untagged, {40, 16}, &bar) + QSize(50, 4));
    // a bar item keeps the platform's size, widened when the caption needs 7 pixels on both sides
    const QSize platform = base->sizeFromContents(QStyle::CT_MenuBarItem, &taggedItem, {40, 16}, &bar);
    const QSize size = OwnerDrawMenuStyle().sizeFromContents(QStyle::CT_MenuBarItem, &taggedItem, {40, 16}, &bar);
    EXPECT_EQ(size.height(), platform.height());
    // Worked example: if "Tagok" is 40 pixels wide, the item needs 40 + 14 = 54. A platform width
    // of 50 then grows to 54 while 60 stays 60, and the height stays the platform's.
    EXPECT_EQ(size.width(),
              qMax(platform.width(), taggedItem.fontMetrics.horizontalAdvance(QStringLiteral("Tagok")) + 14));
}

TEST(HookOwnerDrawMenus, StylesEveryMenuOfTheWindowAndKeepsTheBarInIt)
{
    QMainWindow window;
    QMenu* bar = window.menuBar()->addMenu(QStringLiteral("Tagok"));
    auto* popup = new QMenu(&window);
    // HookOwnerDrawMenus is expected to give the window's bar, the menus added to it and popup
    // menus owned by the window the shared OwnerDrawMenuStyle. It also turns the native menu bar
    // off, so the bar is drawn inside the window.
    HookOwnerDrawMenus(window);
    EXPECT_EQ(window.menuBar()->style(), &OwnerDrawMenuStyle());
    EXPECT_FALSE(window.menuBar()->isNativeMenuBar());
    EXPECT_EQ(bar->style(), &OwnerDrawMenuStyle());
    EXPECT_EQ(popup->style(), &OwnerDrawMenuStyle());
}

} // namespace
