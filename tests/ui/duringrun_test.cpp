// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/duringrun.h"

#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace zv;

// During the run the named controls are off or on; after it, however it ended, each is back to
// its own setting (not its disabled parent's), and one deleted during the run is passed by.
TEST(ControlsDuringRun, SwitchesTheControlsForTheRunAndGivesThemBackHoweverItEnds)
{
    const struct {
        bool enabledBefore;
        bool disabledDuring; // named among the controls switched off (otherwise on)
        bool throws;
    } cases[] = {
        {true, true, false},   {true, true, true},   {false, true, false},
        {false, false, false}, {false, false, true}, {true, false, true},
    };
    for (const auto& c : cases) {
        QWidget window;
        auto* button = new QPushButton(&window);
        button->setEnabled(c.enabledBefore);
        auto* gone = new QPushButton(&window);
        const auto during = [&] {
            const ControlsDuringRun run(c.disabledDuring ? QList<QWidget*>{button, gone} : QList<QWidget*>{gone},
                                        c.disabledDuring ? QList<QWidget*>{} : QList<QWidget*>{button});
            EXPECT_EQ(button->isEnabled(), !c.disabledDuring);
            EXPECT_FALSE(gone->isEnabled());
            delete gone;
            if (c.throws)
                throw std::runtime_error("megszakadt");
        };
        if (c.throws)
            EXPECT_THROW(during(), std::runtime_error);
        else
            during();
        EXPECT_EQ(button->isEnabled(), c.enabledBefore)
            << "before " << c.enabledBefore << ", off " << c.disabledDuring << ", throws " << c.throws;
    }

    QWidget window;
    auto* button = new QPushButton(&window);
    window.setEnabled(false);
    {
        const ControlsDuringRun run({button});
    }
    window.setEnabled(true);
    EXPECT_TRUE(button->isEnabled()) << "its own setting, not the parent's, comes back";
}
