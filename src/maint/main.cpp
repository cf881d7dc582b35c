// SPDX-License-Identifier: GPL-3.0-or-later
// zelvanor-karb: the maintenance program. Without arguments it opens its window; with a command
// it runs that job on the command line (see commandline.h).
#include "base/appcontext.h"
#include "base/numberformat.h"
#include "maint/commandline.h"
#include "maint/updmain.h"
#include "ui/databasechoice.h"
#include "ui/toolkittranslation.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>

namespace {

QStringList argumentsOf(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList args = argumentsOf(argc, argv);
    if (zv::WantsCommandLine(args)) {
        QCoreApplication application(argc, argv);
        zv::KeepCNumberFormat();
        QCoreApplication::setApplicationName(QStringLiteral("Zelvanor"));
        zv::AppContext::reset();
        return zv::RunCommandLine(args);
    }
    QApplication application(argc, argv);
    zv::KeepCNumberFormat();
    QApplication::setApplicationName(QStringLiteral("Zelvanor"));
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    zv::InstallToolkitTranslation(application);
    zv::AppContext::reset(); // the program folders and the settings file, before the window
    zv::InstallServerPasswordPrompt();
    zv::Tfrm_Upd_Main window;
    window.show();
    return application.exec();
}
