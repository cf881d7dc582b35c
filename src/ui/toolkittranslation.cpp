// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/toolkittranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace zv {

bool InstallToolkitTranslation(QCoreApplication& application)
{
    // Parented to the application so it lives as long as it; on a failed load nothing else holds
    // it, hence the delete.
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_hu"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace zv
