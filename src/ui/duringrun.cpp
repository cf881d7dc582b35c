// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/duringrun.h"

namespace zv {

ControlsDuringRun::ControlsDuringRun(const QList<QWidget*>& disabled, const QList<QWidget*>& enabled)
{
    for (const auto& [widgets, during] : {std::pair{&disabled, false}, std::pair{&enabled, true}}) {
        for (QWidget* w : *widgets) {
            m_before.append({w, !w->testAttribute(Qt::WA_ForceDisabled)}); // its own setting, not its parent's
            w->setEnabled(during);
        }
    }
}

ControlsDuringRun::~ControlsDuringRun()
{
    // in reverse, so a widget named twice ends as it was before the first
    for (auto it = m_before.crbegin(); it != m_before.crend(); ++it)
        if (it->widget)
            it->widget->setEnabled(it->enabled);
}

} // namespace zv
