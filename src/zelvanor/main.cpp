// SPDX-License-Identifier: GPL-3.0-or-later
// zelvanor: the membership register.
#include "base/allocator.h"
#include "base/appcontext.h"
#include "base/error.h"
#include "base/language.h"
#include "base/numberformat.h"
#include "ui/messageboxes.h"
#include "ui/toolkittranslation.h"
#include "members/mainwindow.h"
#include "zelvanor/startup.h"

#include <QApplication>
#include <QIcon>
#include <exception>

namespace {

// The general error report: an error that no window handled is shown with its own message
// instead of ending the program.
class Application : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const zv::Error& e) {
            zv::ShowError(e.message());
        } catch (const std::exception& e) {
            zv::ShowError(QString::fromLocal8Bit(e.what()));
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    zv::KeepFreedMemory();
    Application application(argc, argv);
    zv::KeepCNumberFormat();
    // without a desktop the platform names no icon theme; the installed one fills in
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    zv::InstallToolkitTranslation(application);
    zv::AppContext::reset(); // the program folders, before any window
    zv::app().ExportLanguageMode = zv::IsLanguageExportArgument(application.arguments().mid(1));
    const std::unique_ptr<zv::Session> session = zv::StartUp();
    if (!session)
        return 0;
    session->main->show();
    return application.exec();
}
