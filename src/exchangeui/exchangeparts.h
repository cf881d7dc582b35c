// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pieces the exchange windows share.
class QProgressBar;
class QPushButton;
class QString;
class QWidget;

namespace zv {

// A push button that Enter does not press unless it is the default one.
QPushButton* NewPushButton(QWidget* parent, const char* objectName, const QString& caption);
// The progress bar "ProgressBar1" along a window's bottom, empty and without a percentage.
QProgressBar* NewProgressBar(QWidget* parent);

} // namespace zv
