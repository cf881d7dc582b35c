// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A long job on the user-interface thread followed in a window, and the one place that keeps a
// window responsive while such a job runs: pending events are processed every few dozen
// milliseconds, not at every step, so the window repaints without slowing the job down. The bar
// (shown for the job when it was hidden) follows the steps, the label the texts. The user's
// input is processed too when the job can be stopped (its "Megállít"), otherwise it waits.
//
//   WindowProgress run(progressBar, WindowProgress::Input::Processed);
//   connect(stopButton, &QPushButton::clicked, [&run] { run.requestStop(); });
//   WriteDelimited(rows, fields, options, path, run.progress());
#include "base/progress.h"

#include <QElapsedTimer>
#include <QPointer>

class QLabel;
class QProgressBar;

namespace zv {

class WindowProgress {
public:
    enum class Input { Processed, Waiting };

    explicit WindowProgress(QProgressBar* bar, Input input, QLabel* label = nullptr, int everyMs = 40);
    // The bar back at its start (and hidden again when it was), the label empty.
    ~WindowProgress();
    WindowProgress(const WindowProgress&) = delete;
    WindowProgress& operator=(const WindowProgress&) = delete;

    // What the job is given: it moves the bar and the label, keeps the window responsive and
    // asks for the stop.
    const Progress& progress() const { return m_progress; }
    void requestStop() { m_stop = true; }
    bool stopRequested() const { return m_stop; }
    // Brings the bar up to date and processes the pending events, once the last time is a while
    // ago, or at once.
    void keepResponsive(bool now = false);

private:
    QPointer<QProgressBar> m_bar;
    QPointer<QLabel> m_label;
    Input m_input;
    int m_everyMs;
    bool m_barWasHidden = false;
    int m_done = 0; // the last step told, shown when the window is next brought up to date
    bool m_stop = false;
    QElapsedTimer m_sinceLast;
    Progress m_progress;
};

} // namespace zv
