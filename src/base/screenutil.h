// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Measures and shapes shared by windows that lay themselves out or paint themselves.
#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QSize>

namespace zv {

// Width: the letters "A".."Z" and "a".."z" written in the font, divided by 52; height: their height.
QSize AverageCharSize(const QFontMetrics& metrics);
QSize AverageCharSize(const QFont& font);

// The rectangle shrunk by one pixel on every side.
QRect InsetRect(const QRect& rect);

} // namespace zv
