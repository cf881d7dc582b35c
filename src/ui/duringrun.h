// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The controls of a window while one of its runs goes: some are switched off (the button that
// started it), some on (its "Megállít"), and every one is given back as it was however the run
// ends, an exception of any kind included, so the window stays usable.
//
//   const ControlsDuringRun during({exportButton}, {stopButton});
//   Write(...);  // may throw anything
#include <QList>
#include <QPointer>
#include <QWidget>

namespace zv {

class ControlsDuringRun {
public:
    explicit ControlsDuringRun(const QList<QWidget*>& disabled, const QList<QWidget*>& enabled = {});
    ~ControlsDuringRun();
    ControlsDuringRun(const ControlsDuringRun&) = delete;
    ControlsDuringRun& operator=(const ControlsDuringRun&) = delete;

private:
    struct Before {
        QPointer<QWidget> widget;
        bool enabled;
    };
    QList<Before> m_before;
};

} // namespace zv
