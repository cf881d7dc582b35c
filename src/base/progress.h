// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How every long job (an export, the member import, the account statements, the fee generation,
// a copy between stores, a maintenance job, a report's query) tells how far it is and learns that
// it is to stop. The job calls the parts; whoever follows it (a window through WindowProgress,
// the command line, a test) sets those it needs, and a part left empty costs nothing.
//
//   Progress progress;
//   progress.step = [&](int done) { shown = done; };
//   WriteDelimited(rows, fields, options, path, progress);
#include <QString>

#include <functional>

namespace zv {

struct Progress {
    std::function<void(int steps)> total;         // the job will take this many steps
    std::function<void(int done)> step;           // steps done; told again while a long step goes on
    std::function<void(const QString& now)> text; // what the job does now
    std::function<bool()> stop;                   // true: the job is to stop where it can

    void setTotal(int steps) const
    {
        if (total)
            total(steps);
    }
    void setStep(int done) const
    {
        if (step)
            step(done);
    }
    void setText(const QString& now) const
    {
        if (text)
            text(now);
    }
    bool stopRequested() const { return stop && stop(); }
};

} // namespace zv
