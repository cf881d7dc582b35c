// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one look of the program's menus: a flat grey ground, a salmon highlight framed in grey, the
// picture at the left (moved up and left by one pixel while highlighted), the shortcut at the
// right, a dot for checked items and a thin grey separator line; items are wider and taller than
// the platform's own. Menu-bar items marked as bar items (kMenuBarItemTag on their action) are drawn
// on the button face with a framed highlight; other bar items are drawn like drop-down items.
#include <QColor>
#include <QProxyStyle>

class QWidget;

namespace zv {

inline const QColor kMenuHighlight{222, 170, 141};
inline const QColor kMenuFrameGrey{128, 128, 128}; // also the text of disabled items
inline const QColor kMenuBackground{222, 222, 222};
inline const QColor kMenuSeparator{162, 162, 162};
inline constexpr int kMenuExtraWidth = 50;
inline constexpr int kMenuExtraHeight = 4;

// The action property that marks a menu-bar item: "tag" 1.
inline constexpr const char* kMenuTagProperty = "tag";
inline constexpr int kMenuBarItemTag = 1;

class MenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    MenuStyle();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;
};

// The program's one menu style.
MenuStyle& OwnerDrawMenuStyle();

// Draws the window's menu bars and menus (pop-up menus included) in the menu style; a menu bar
// stays in the window rather than going to a desktop-global one.
void HookOwnerDrawMenus(QWidget& window);

} // namespace zv
