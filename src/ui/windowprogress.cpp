// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windowprogress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

namespace zv {

WindowProgress::WindowProgress(QProgressBar* bar, Input input, QLabel* label, int everyMs)
    : m_bar(bar), m_label(label), m_input(input), m_everyMs(everyMs)
{
    m_sinceLast.start();
    // Every callback captures this, so the Progress must not be used after its WindowProgress is
    // gone.
    m_progress.total = [this](int steps) {
        if (m_bar) {
            // At least 1, because a QProgressBar with range 0 to 0 shows a busy indicator instead
            // of a value.
            m_bar->setRange(0, std::max(steps, 1));
            m_bar->setValue(0);
            m_done = 0;
            if (m_bar->isHidden()) {
                // Remembered so the destructor hides the bar again.
                m_barWasHidden = true;
                m_bar->show();
            }
        }
    };
    m_progress.step = [this](int done) {
        // Only stored; the bar is moved in keepResponsive when the interval has passed.
        m_done = done;
        keepResponsive();
    };
    m_progress.text = [this](const QString& now) {
        if (m_label)
            m_label->setText(now);
        // New text is shown at once, whatever the interval.
        keepResponsive(true);
    };
    m_progress.stop = [this] { return m_stop; };
}

WindowProgress::~WindowProgress()
{
    if (m_bar) {
        m_bar->setValue(m_bar->minimum());
        if (m_barWasHidden)
            m_bar->hide();
    }
    if (m_label)
        m_label->clear();
}

void WindowProgress::keepResponsive(bool now)
{
    // With the default 40 ms, a step within 40 ms of the last refresh returns at once without
    // touching the window.
    if (!now && m_sinceLast.elapsed() < m_everyMs)
        return;
    if (m_bar)
        m_bar->setValue(std::min(m_done, m_bar->maximum()));
    // In Waiting mode the user's input stays queued and is handled after the job.
    QCoreApplication::processEvents(m_input == Input::Processed ? QEventLoop::AllEvents
                                                                : QEventLoop::ExcludeUserInputEvents);
    m_sinceLast.restart();
}

} // namespace zv
