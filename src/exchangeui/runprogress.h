#pragma once
// A long export on the user-interface thread: the progress bar follows the rows, and pending
// events are processed every few dozen milliseconds, so the window repaints and a stop button
// reacts without slowing the export down.
#include "exchange/exportfile.h"

#include <QElapsedTimer>
#include <QPointer>

class QProgressBar;

namespace zv {

class RunProgress {
public:
    RunProgress(QProgressBar& bar, int maximum);
    ~RunProgress();  // the bar back to 0
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;

    void requestStop() { m_stop = true; }
    bool stopRequested() const { return m_stop; }
    // The writers' progress report; false once a stop is requested.
    ExportProgress report();

private:
    bool step(int done);
    QPointer<QProgressBar> m_bar;
    QElapsedTimer m_sincePump;
    bool m_stop = false;
};

} // namespace zv
