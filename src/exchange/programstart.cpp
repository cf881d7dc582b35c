#include "exchange/programstart.h"

#include <QProcess>

namespace zv {

namespace {

ProgramStarter& starter()
{
    static ProgramStarter s;
    return s;
}

} // namespace

QStringList MailArguments(const QString& subject, const QString& body, const QString& attachment)
{
    return {QStringLiteral("--utf8"), QStringLiteral("--subject"), subject, QStringLiteral("--body"), body,
            QStringLiteral("--attach"), attachment};
}

bool StartMail(const QString& subject, const QString& body, const QString& attachment)
{
    return StartProgram(QStringLiteral("xdg-email"), MailArguments(subject, body, attachment), QString());
}

bool StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    if (starter())
        return starter()(program, arguments, workingFolder);
    return QProcess::startDetached(program, arguments, workingFolder);
}

void SetProgramStarter(ProgramStarter s)
{
    starter() = std::move(s);
}

} // namespace zv
