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
        need(QStringLiteral("Tahoma"), {QStringLiteral("tahoma.ttf"), QStringLiteral("tahomabd.ttf")});
        need(QStringLiteral("Wingdings"), {QStringLiteral("wingding.ttf")});
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace zv
