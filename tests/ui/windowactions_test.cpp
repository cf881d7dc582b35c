// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tickcross.h"
#include "ui/windowactions.h"

#include <QAction>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

using namespace zv;

// The shared actions come with the names, texts and keys every list window gives them, are kept
// where the window keeps them and run their commands; the table keeps its order.
TEST(WindowActions, SharedActionsCarryTheirNamesTextsKeysAndCommands)
{
    QWidget window;
    // Each pointer is filled in by MakeWindowActions with the action it makes.
    QAction *add = nullptr, *edit = nullptr, *remove = nullptr, *print = nullptr, *close = nullptr, *own = nullptr;
    QStringList ran;
    const QList<QAction*> made = MakeWindowActions(
        window, {
                    NewRowAction(
                        add, [&] { ran << "uj"; }, QStringLiteral("Új díj hozzáadás"), QStringLiteral("Új díj")),
                    EditRowAction(edit, [&] { ran << "szerkeszt"; }, {Qt::Key_Return}),
                    DeleteRowAction(
                        remove, [&] { ran << "torol"; }, QStringLiteral("Jogcím törlés"), QStringLiteral("Töröl")),
                    PrintAction(print, [&] { ran << "nyomtat"; }),
                    CloseAction(close, [&] { ran << "bezar"; }, QStringLiteral("Bezárás"), {}),
                    {&own,
                     "aSajat",
                     QStringLiteral("Saját"),
                     QStringLiteral("Saját művelet"),
                     {Qt::Key_F9},
                     "system-run",
                     QStyle::SP_MediaPlay,
                     {}},
                });
    // Expected values in table order. Defaults add Insert, F2, Ctrl+Delete and Ctrl+P; the close
    // action keeps the empty key list it was given.
    const struct {
        QAction* kept;
        const char* name;
        const char* caption;
        const char* hint;
        QList<QKeySequence> keys;
    } cases[] = {
        {add, "aUj", "Új díj hozzáadás", "Új díj", {Qt::Key_Insert}},
        {edit, "aSzerkeszt", "Szerkeszt", "Szerkeszt", {Qt::Key_F2, Qt::Key_Return}},
        {remove, "aTorol", "Jogcím törlés", "Töröl", {QKeySequence(Qt::CTRL | Qt::Key_Delete)}},
        {print, "aNyomtat", "Nyomtat", "Nyomtat", {QKeySequence(Qt::CTRL | Qt::Key_P)}},
        {close, "aBezar", "Bezárás", "Bezárás", {}},
        {own, "aSajat", "Saját", "Saját művelet", {Qt::Key_F9}},
    };
    ASSERT_EQ(made.size(), qsizetype(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // The returned list holds the same actions as the pointers, in table order.
        ASSERT_EQ(made[i], c.kept) << c.name;
        EXPECT_EQ(c.kept->objectName(), QString::fromLatin1(c.name));
        EXPECT_EQ(c.kept->text(), QString::fromUtf8(c.caption)) << c.name;
        EXPECT_EQ(c.kept->statusTip(), QString::fromUtf8(c.hint)) << c.name;
        EXPECT_EQ(c.kept->shortcuts(), c.keys) << c.name;
        EXPECT_FALSE(c.kept->icon().isNull()) << c.name;
        EXPECT_TRUE(window.actions().contains(c.kept)) << c.name << ": its keys work in the whole window";
        // Triggering the custom action runs nothing, because its command is empty.
        c.kept->trigger();
    }
    EXPECT_EQ(ran, QStringList({"uj", "szerkeszt", "torol", "nyomtat", "bezar"})) << "no command: nothing connected";
    // With no keys given, CloseAction uses Escape.
    EXPECT_EQ(CloseAction(close, {}).keys, QList<QKeySequence>{Qt::Key_Escape}) << "Esc closes unless told";
}

// The tick is green, the cross red, each drawn in its middle and on a clear ground.
TEST(WindowActions, TickIsGreenAndCrossIsRed)
{
    for (const bool tick : {true, false}) {
        const QImage picture = TickOrCross(tick).toImage();
        ASSERT_EQ(picture.size(), QSize(16, 16));
        // The bottom-left corner must be fully transparent.
        EXPECT_EQ(qAlpha(picture.pixel(0, 15)), 0) << tick;
        int green = 0, red = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const QRgb c = picture.pixel(x, y);
                // Pixels under half opacity are ground, not drawing, and are skipped.
                if (qAlpha(c) < 128)
                    continue;
                green += qGreen(c) > qRed(c);
                red += qRed(c) > qGreen(c);
            }
        }
        // More than 10 opaque pixels must lean to the expected colour, and none to the other.
        EXPECT_GT(tick ? green : red, 10) << tick;
        EXPECT_EQ(tick ? red : green, 0) << tick;
    }
}
