/*
 * Ties a long run to a progress bar: the callback from report() moves the bar and processes
 * pending events at most every 40 ms, and answers false once requestStop() is called.
 */
#include "exchangeui/runprogress.h"

#include <QCoreApplication>
#include <QProgressBar>

namespace zv {

namespace {
constexpr qint64 kPumpMs = 40;
}

RunProgress::RunProgress(QProgressBar& bar, int maximum) : m_bar(&bar)
{
    // A zero maximum would put the bar into busy mode.
    bar.setMaximum(qMax(maximum, 1));
    bar.setValue(0);
    m_sincePump.start();
}

RunProgress::~RunProgress()
{
    if (m_bar)
        m_bar->setValue(0);
}

ExportProgress RunProgress::report()
{
    return [this](int done) { return step(done); };
}

bool RunProgress::step(int done)
{
    if (m_sincePump.elapsed() >= kPumpMs) {
        if (m_bar)
            m_bar->setValue(done);
        QCoreApplication::processEvents();
        m_sincePump.restart();
    }
    return !m_stop;
}

} // namespace zv
