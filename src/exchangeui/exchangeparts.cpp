// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchangeui/exchangeparts.h"

#include <QProgressBar>
#include <QPushButton>

namespace zv {

QPushButton* NewPushButton(QWidget* parent, const char* objectName, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(objectName));
    // With autoDefault off, a focused button does not become the default, so Enter presses only
    // the button marked with setDefault.
    b->setAutoDefault(false);
    return b;
}

QProgressBar* NewProgressBar(QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("ProgressBar1"));
    bar->setTextVisible(false);
    bar->setValue(0);
    return bar;
}

} // namespace zv
