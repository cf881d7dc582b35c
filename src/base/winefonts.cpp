// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/winefonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace zv {

void RegisterWineFonts()
{
    static const bool done = [] {
        const QStringList known = QFontDatabase::families();
        const auto need = [&](const QString& family, const QStringList& files) {
            if (known.contains(family, Qt::CaseInsensitive))
                return;
            for (const QString& file : files)
                QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/") + file);
        };
        // Wine's Tahoma Bold has the regular face's strokes, only spaced wider: left out, bold
        // Tahoma is the regular face emboldened (by the font system on screen and paper, by the
        // PDF writer's outline stroke), which prints bold.
        need(QStringLiteral("Tahoma"), {QStringLiteral("tahoma.ttf")});
        need(QStringLiteral("Wingdings"), {QStringLiteral("wingding.ttf")});
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace zv
