// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interface language file applied to windows (base/language.h holds the key scheme).
//
// A window's texts are visited in a fixed order: the window's caption, its own actions in the
// order they were made, then its widgets depth first in the order they were added (labels,
// buttons, check boxes, panels and group boxes, tab pages, radio groups, grids, menu-bar menus).
// The committed language template records that order per window, and a test compares it with
// what every window writes.
#include <functional>

class QWidget;

namespace zv {

class IniDocument;
struct LanguageWindow;

// What every participant (window or report) does when it is created: `read` the language file
// while one is in use, or `write` its texts in export mode; a write that fails, or export mode
// with no file named, is reported (the latter once a run). `always`: also when no file is in use.
void UseLanguageFile(bool always, const std::function<void(const IniDocument&)>& read,
                     const std::function<void()>& write);

// Called when a participating window is created, while a language file is in use (`always`: on
// every creation): in export mode writes the window's texts (ExportLanguage), otherwise reads them
// from the file. A file that cannot be written, or none named in export mode, is reported once
// and the window opens with its built-in texts.
void ApplyLanguage(QWidget& window, bool always = false);
// Writes the window's section into the file named by NyelviFile; raises zv::Error when the file
// cannot be written. Nothing is written when no file is named.
void ExportLanguage(QWidget& window);

// A widget whose text the program sets (a member's name in a header panel) takes no part.
void KeepOutOfLanguageFile(QWidget& widget);

// The window's texts as the language file keys them.
LanguageWindow LanguageWindowOf(QWidget& window);

} // namespace zv
