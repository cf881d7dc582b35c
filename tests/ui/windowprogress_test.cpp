// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windowprogress.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

using namespace zv;

// The bar and the label follow the job and are given back after it; a bar hidden before is
// shown only while the job runs. The stop asked for reaches the job.
TEST(WindowProgress, BarAndLabelFollowTheJobAndAreGivenBack)
{
    for (const bool hiddenBefore : {true, false}) {
        QWidget window;
        auto* bar = new QProgressBar(&window);
        auto* label = new QLabel(&window);
        window.show();
        bar->setVisible(!hiddenBefore);
        {
            WindowProgress run(bar, WindowProgress::Input::Waiting, label, 0);
            const Progress& progress = run.progress();
            progress.setTotal(8);
            EXPECT_TRUE(bar->isVisible()) << hiddenBefore;
            EXPECT_EQ(bar->maximum(), 8);
            progress.setStep(5);
            EXPECT_EQ(bar->value(), 5);
            progress.setStep(20);
            EXPECT_EQ(bar->value(), 8) << "never beyond the end";
            progress.setText(QStringLiteral("Másolás: ugyfel"));
            EXPECT_EQ(label->text(), QStringLiteral("Másolás: ugyfel"));
            EXPECT_FALSE(progress.stopRequested());
            run.requestStop();
            EXPECT_TRUE(progress.stopRequested());
        }
        EXPECT_EQ(bar->isVisible(), !hiddenBefore);
        EXPECT_EQ(bar->value(), bar->minimum());
        EXPECT_TRUE(label->text().isEmpty());
    }
}

// Pending events are processed at a text at once, and at a step only once the last time is a
// while ago, so a job of many short steps is not slowed down by the window.
TEST(WindowProgress, EventsAreProcessedAtATextAndAtAStepOnlyWhenDue)
{
    const struct {
        int everyMs;
        const char* what;
        std::function<void(const Progress&)> tell;
        bool processed;
    } cases[] = {
        {0, "a step when due", [](const Progress& p) { p.setStep(1); }, true},
        {3600000, "a step not yet due", [](const Progress& p) { p.setStep(1); }, false},
        {3600000, "a text", [](const Progress& p) { p.setText(QStringLiteral("Ellenőrzés")); }, true},
    };
    for (const auto& c : cases) {
        QProgressBar bar;
        WindowProgress run(&bar, WindowProgress::Input::Processed, nullptr, c.everyMs);
        bool fired = false;
        QTimer::singleShot(0, [&fired] { fired = true; });
        c.tell(run.progress());
        EXPECT_EQ(fired, c.processed) << c.what;
        run.keepResponsive(true);
        EXPECT_TRUE(fired) << c.what << ": processed when asked at once";
    }
}
