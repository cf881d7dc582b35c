// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainactions.h"

#include "ui/windowparts.h"
#include "ui/menustyle.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace zv {

namespace {

struct ActionDef {
    const char* name;
    const char* caption;
    // An empty hint makes the caption the hint as well; see CreateMainActions.
    const char* hint;     // empty: the caption
    // The text is parsed with QKeySequence::PortableText, for example "Ctrl+Shift+M"; empty means
    // no key.
    const char* shortcut; // portable key text
    // This is stored on the action as its "category" property; some entries leave it empty.
    const char* category;
    const char* icon; // freedesktop icon name
    // This standard pixmap is given to NewWindowAction together with the theme icon name.
    QStyle::StandardPixmap fallback;
};

// The table order is the order of the list that CreateMainActions returns. Menus and bars find
// entries by name, so each name appears once.
const ActionDef kActions[] = {
    {"aUj", "Új sor", "", "Ins", "Klubtagok", "document-new", QStyle::SP_FileIcon},
    {"aSzerkeszt", "Szerkeszt", "", "F2", "Klubtagok", "document-properties", QStyle::SP_FileDialogDetailedView},
    {"aTorol", "Töröl", "", "Ctrl+Del", "Klubtagok", "edit-delete", QStyle::SP_TrashIcon},
    {"aCsatolt", "Csatolt...", "Csatolt dokumentumok", "F3", "Klubtagok", "mail-attachment", QStyle::SP_DirOpenIcon},
    {"aMegjegyzes", "Megjegyzések", "", "Ctrl+M", "Klubtagok", "accessories-text-editor",
     QStyle::SP_FileDialogContentsView},
    {"aMegjegyzesUj", "Új megjegyzés", "", "Ctrl+Shift+M", "Klubtagok", "insert-text", QStyle::SP_FileDialogNewFolder},
    {"aKeres2", "Keresés", "Részletes keresés", "Ctrl+F", "Klubtagok", "edit-find", QStyle::SP_FileDialogContentsView},
    {"aSzakSzur", "Szűrés", "", "Ctrl+S", "Klubtagok", "view-sort-ascending", QStyle::SP_FileDialogListView},
    {"aFrissit", "Frissít", "", "F5", "Klubtagok", "view-refresh", QStyle::SP_BrowserReload},
    {"aExcelbe", "Excelbe", "", "Ctrl+E", "Klubtagok", "x-office-spreadsheet", QStyle::SP_FileDialogListView},
    {"aHtml", "Html export", "", "Ctrl+H", "Klubtagok", "text-html", QStyle::SP_FileLinkIcon},
    {"aImport", "Tagi állomány betöltése külső adatforrásból (CSV)", "", "", "Klubtagok", "document-open",
     QStyle::SP_DialogOpenButton},
    {"aCimke", "Címke nyomtatás", "", "", "Klubtagok", "printer", QStyle::SP_FileIcon},
    {"aBezar", "Bezár", "", "", "Klubtagok", "application-exit", QStyle::SP_DialogCloseButton},
    {"aNyomtat", "Nyomtat", "", "Ctrl+P", "Nyomtatások", "document-print", QStyle::SP_FileIcon},
    {"aNyomtatKep", "Nyomtatási kép", "", "Ctrl+K", "Nyomtatások", "document-print-preview",
     QStyle::SP_FileDialogContentsView},
    {"aNyomtatA", "Nyomtat (Adatlap)", "", "Shift+F7", "Nyomtatások", "document-print", QStyle::SP_FileIcon},
    {"aNyomAdatFiz", "Adatlap + tagdíj: csak hátralék", "", "Ctrl+F7", "Nyomtatások", "document-print",
     QStyle::SP_FileIcon},
    {"aNyomAdatFiz2", "Adatlap + tagdíj: összes", "", "", "Nyomtatások", "document-print", QStyle::SP_FileIcon},
    {"aTeljes", "Teljes lista (név szerint)", "Teljes lista", "F7", "Nyomtatások", "x-office-document",
     QStyle::SP_FileIcon},
    {"aNyomMegjegyzes", "Megjegyzések", "", "", "Nyomtatások", "accessories-text-editor",
     QStyle::SP_FileDialogContentsView},
    {"aNyomEgyFiz", "Egy tag befizetései", "", "", "Nyomtatások", "x-office-document", QStyle::SP_FileIcon},
    {"aNyomBefizet1", "Tagok befizetései név szerint", "", "", "Nyomtatások", "x-office-document", QStyle::SP_FileIcon},
    {"aNyomEgyJogcim", "Egy jogcímre érkezett befizetések", "", "", "Nyomtatások", "x-office-document",
     QStyle::SP_FileIcon},
    {"aNyomJogcim2", "Összes jogcím befizetései", "", "", "Nyomtatások", "x-office-document", QStyle::SP_FileIcon},
    {"aHatralek", "Tagdíj hátralékok", "", "", "Nyomtatások", "dialog-warning", QStyle::SP_MessageBoxWarning},
    {"aBoritekCimke", "Boríték nyomtatás", "", "", "Nyomtatások", "mail-send", QStyle::SP_FileIcon},
    {"aDymo", "Dymo címke nyomtatás", "", "", "", "printer", QStyle::SP_FileIcon},
    {"aTagsagidij", "Díjak", "Tagsági díjak", "F4", "Díjak", "accessories-calculator", QStyle::SP_FileDialogInfoView},
    {"aGeneral", "Tagdíjak generálása", "Generál", "", "Díjak", "system-run", QStyle::SP_MediaPlay},
    {"aTagdijFizet", "Tagdíj fizetések", "", "", "Díjak", "emblem-default", QStyle::SP_DialogApplyButton},
    {"aBankKivonat", "Banki kivonat betöltése", "", "", "Díjak", "document-import", QStyle::SP_DialogOpenButton},
    {"aFolyoszamla", "Tagi folyószámla", "", "", "Díjak", "x-office-spreadsheet", QStyle::SP_FileDialogDetailedView},
    {"aFolyoszamlaKivonatok", "Folyószámla kivonatok", "", "", "Díjak", "mail-send", QStyle::SP_FileIcon},
    {"aTorzsSzakosztaly", "Szakosztályok", "", "", "", "folder", QStyle::SP_DirIcon},
    {"aTorzsTipus", "Tagság típusok", "", "", "", "folder", QStyle::SP_DirIcon},
    {"aTorzsJogcim", "Jogcímek", "", "", "", "folder", QStyle::SP_DirIcon},
    {"aTorzsCimke", "Címkék", "", "", "", "folder", QStyle::SP_DirIcon},
    {"aHirlevel", "Hírlevél adatbázis generálás", "", "", "Eszközök", "mail-send-receive", QStyle::SP_DriveNetIcon},
    {"aFelhaszn", "Felhasználók", "", "", "Rendszer", "system-users", QStyle::SP_DirHomeIcon},
    {"aSQL", "Szabad lekérdezés", "", "", "Rendszer", "utilities-terminal", QStyle::SP_ComputerIcon},
    {"aAdatbazis", "Adatbázisok", "", "", "Rendszer", "drive-harddisk", QStyle::SP_DriveHDIcon},
    {"aArchival", "Adatbázis archiválása", "", "", "Rendszer", "package-x-generic", QStyle::SP_DriveFDIcon},
    {"aBeallit", "Beállítások", "", "", "Rendszer", "preferences-system", QStyle::SP_FileDialogDetailedView},
    {"aSugo", "Súgó", "", "F1", "Súgó", "help-contents", QStyle::SP_DialogHelpButton},
    {"aDoksi", "Program dokumentáció (pdf)", "", "", "Súgó", "x-office-document", QStyle::SP_FileIcon},
    {"aFontos", "Fontos információk", "", "Ctrl+F1", "Súgó", "dialog-information", QStyle::SP_MessageBoxInformation},
    {"aLevel", "Levélküldés Vorlecknak", "", "", "Súgó", "mail-message-new", QStyle::SP_FileIcon},
    {"aHonlap", "Vorleck honlapja", "", "", "Súgó", "web-browser", QStyle::SP_DriveNetIcon},
    {"aUjdonsag", "Újdonságok az Interneten", "", "", "Súgó", "software-update-available", QStyle::SP_ArrowUp},
    {"aNevjegy", "Névjegy", "", "Alt+F1", "Súgó", "help-about", QStyle::SP_MessageBoxInformation},
    {"aBetuNovel", "Betűméret növelése", "", "F11", "Nézet", "zoom-in", QStyle::SP_ArrowUp},
    {"aBetuCsokkent", "Betűméret csökkentése", "", "F12", "Nézet", "zoom-out", QStyle::SP_ArrowDown},
    {"aTerkep", "Térkép", "", "", "", "mark-location", QStyle::SP_DriveNetIcon},
};

// Menus and bars list actions by name; "-" is a separator.
struct MenuDef {
    // name becomes the menu's object name, caption its title, and items lists action names, with
    // "-" marking separators.
    const char* name;
    const char* caption;
    QList<const char*> items;
};

// The menus appear on the bar in this order. Each item other than "-" must name an entry of
// kActions.
const MenuDef kMainMenu[] = {
    {"mnTagok",
     "Tagok",
     {"aUj", "aSzerkeszt", "aTorol", "-", "aCsatolt", "aMegjegyzes", "-", "aKeres2", "aSzakSzur", "-", "aExcelbe",
      "aHtml", "-", "aImport", "-", "aBezar"}},
    {"mnTorzsadatok", "Törzsadatok", {"aTorzsSzakosztaly", "aTorzsTipus", "-", "aTorzsJogcim", "-", "aTorzsCimke"}},
    {"mnDijak",
     "Díjak",
     {"aTagsagidij", "aGeneral", "aTagdijFizet", "-", "aBankKivonat", "aFolyoszamla", "aFolyoszamlaKivonatok"}},
    {"mnNyomtatasok",
     "Nyomtatások",
     {"aNyomtat", "-", "aNyomtatA", "aNyomAdatFiz", "aNyomAdatFiz2", "-", "aTeljes", "-", "aNyomMegjegyzes", "-",
      "aNyomEgyFiz", "aNyomBefizet1", "-", "aNyomEgyJogcim", "aNyomJogcim2", "-", "aHatralek", "-", "aBoritekCimke"}},
    {"mnEszkozok", "Eszközök", {"aHirlevel"}},
    {"mnRendszer", "Rendszer", {"aFelhaszn", "aSQL", "-", "aAdatbazis", "aArchival", "-", "aBeallit"}},
    {"mnSugo", "Súgó", {"aSugo", "aDoksi", "-", "aFontos", "-", "aLevel", "aHonlap", "aUjdonsag", "-", "aNevjegy"}},
};

// These are the grid's context-menu entries, appended to a menu the caller supplies.
const QList<const char*> kGridMenu = {"aUj",         "aSzerkeszt", "aTorol",   "-", "aKeres2",  "aSzakSzur", "-",
                                      "aTagsagidij", "-",          "aCsatolt", "-", "aExcelbe", "aNyomtatA"};

// These are the small tool bar's entries, shown as icons only.
const QList<const char*> kSmallBar = {"aFrissit", "-",         "aBetuNovel", "aBetuCsokkent", "-",       "aHirlevel",
                                      "-",        "aBeallit",  "-",          "aSugo",         "aFontos", "-",
                                      "aHonlap",  "aUjdonsag", "-",          "aBezar"};

// Drop-down buttons of the main tool bar.
struct DropDownDef {
    // look supplies the button's texts and picture; the drop-down's own caption is taken from it
    // when the menu is built.
    const char* look; // the action whose caption, picture and hint the button shows
    const char* menuName;
    QList<const char*> items;
};

// Each drop-down lists its look action first, so the action stays reachable from the menu that the
// button opens.
const DropDownDef kDropDowns[] = {
    {"aTagsagidij",
     "pmDijak",
     {"aTagsagidij", "aGeneral", "aTagdijFizet", "-", "aBankKivonat", "aFolyoszamla", "aFolyoszamlaKivonatok"}},
    {"aCsatolt", "pmCsatolt", {"aCsatolt", "-", "aMegjegyzes", "aMegjegyzesUj"}},
    {"aNyomtat",
     "pmNyomtat",
     {"aNyomtat", "aNyomtatKep", "-", "aExcelbe", "aHtml", "-", "aBoritekCimke", "aCimke", "aDymo"}},
};

// Only the owner's direct children are searched. The assert stops debug builds on an unknown name;
// in other builds the result is nullptr.
QAction* action(QWidget& owner, const char* name)
{
    auto* a = owner.findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    Q_ASSERT_X(a, "mainactions", name);
    return a;
}

// One template serves QMenu and QToolBar, as both have addSeparator and addAction(QAction*).
template <class Target>
void addItems(Target& target, QWidget& owner, const QList<const char*>& items)
{
    for (const char* item : items) {
        // qstrcmp compares the texts, not the pointers.
        if (qstrcmp(item, "-") == 0)
            target.addSeparator();
        else
            target.addAction(action(owner, item));
    }
}

QMenu* newMenu(QWidget& parent, QWidget& owner, const char* name, const QString& caption,
               const QList<const char*>& items)
{
    // The menu is parented to `parent`, which owns it; the actions themselves are looked up under
    // `owner`.
    auto* menu = new QMenu(caption, &parent);
    menu->setObjectName(QString::fromLatin1(name));
    addItems(*menu, owner, items);
    return menu;
}

// A tool button that shows an action's caption, picture and hint and opens a menu when clicked.
// It follows the action's texts but stays usable while the action itself is disabled, since the
// menu may hold enabled entries.
QToolButton* newMenuButton(QToolBar& bar, QWidget& owner, const DropDownDef& def)
{
    QAction* look = action(owner, def.look);
    auto* button = new QToolButton(&bar);
    // The leading letter of the action name is dropped: "aTagsagidij" gives "tbTagsagidij".
    button->setObjectName(QStringLiteral("tb") + look->objectName().mid(1));
    // The menu's title is the look action's text at this moment and does not follow later changes.
    button->setMenu(newMenu(*button, owner, def.menuName, look->text(), def.items));
    button->setPopupMode(QToolButton::InstantPopup);
    // a widget put into a tool bar does not take the bar's look by itself
    button->setToolButtonStyle(bar.toolButtonStyle());
    button->setIconSize(bar.iconSize());
    // The lambda copies all four texts and the picture; it is connected with the button as
    // context, so the connection ends when the button goes.
    auto follow = [button, look] {
        button->setText(look->text());
        button->setIcon(look->icon());
        button->setToolTip(look->toolTip());
        button->setStatusTip(look->statusTip());
    };
    // It is called once here so the button shows the texts before the action changes for the first
    // time.
    follow();
    QObject::connect(look, &QAction::changed, button, follow);
    return button;
}

} // namespace

// One action is created per table entry, in table order.
QList<QAction*> CreateMainActions(QWidget* owner)
{
    QList<QAction*> actions;
    for (const ActionDef& def : kActions) {
        const QString caption = QString::fromUtf8(def.caption);
        QList<QKeySequence> keys;
        // The shortcut text is tested for its first character, so an empty shortcut adds no key.
        if (*def.shortcut)
            keys << QKeySequence(QString::fromLatin1(def.shortcut), QKeySequence::PortableText);
        // window-wide, as the keys work from the search box and the grid alike
        QAction* a = NewWindowAction(*owner, def.name, caption, *def.hint ? QString::fromUtf8(def.hint) : caption, keys,
                                     def.icon, def.fallback);
        a->setProperty("category", QString::fromUtf8(def.category));
        actions.append(a);
    }
    return actions;
}

void BuildMainMenu(QMenuBar& bar, QWidget& owner)
{
    // Each menu gets the bar as its parent and carries the bar-item tag read by the owner-drawn
    // menu styling.
    for (const MenuDef& def : kMainMenu)
        bar.addMenu(newMenu(bar, owner, def.name, QString::fromUtf8(def.caption), def.items))
            ->setProperty(kMenuTagProperty, kMenuBarItemTag);
}

void BuildGridMenu(QMenu& menu, QWidget& owner)
{
    addItems(menu, owner, kGridMenu);
}

void BuildSmallToolBar(QToolBar& bar, QWidget& owner)
{
    // The style is set before the items are added.
    bar.setToolButtonStyle(Qt::ToolButtonIconOnly);
    addItems(bar, owner, kSmallBar);
}

void BuildMainToolBar(QToolBar& bar, QWidget& owner)
{
    // The text-under-icon style must be set before the drop-down buttons are made, because
    // newMenuButton copies the bar's style and icon size when it creates each button.
    bar.setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addItems(bar, owner, {"aKeres2", "aSzakSzur", "-", "aUj", "aSzerkeszt", "aTorol", "-"});
    // Each drop-down button is followed by a separator, so the three of them and "Térkép" stand
    // apart.
    for (const DropDownDef& def : kDropDowns) {
        bar.addWidget(newMenuButton(bar, owner, def));
        bar.addSeparator();
    }
    bar.addAction(action(owner, "aTerkep"));
    // The width is set last, once every button is on the bar; 53 matches the default buttonWidth
    // of the master-data windows.
    SetToolButtonWidth(bar, 53);
}

} // namespace zv
