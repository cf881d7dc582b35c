#pragma once
// Outside programs the exports hand over to: the desktop's mail program with a prepared message
// and the newsletter program. Each is started detached with an argument list, never through a
// shell, so a file name cannot become a command.
#include <QString>
#include <QStringList>

#include <functional>

namespace zv {

// The arguments for `xdg-email`: subject, body and the attached file.
QStringList MailArguments(const QString& subject, const QString& body, const QString& attachment);
// Hands the message to the mail program; false when it could not be started.
bool StartMail(const QString& subject, const QString& body, const QString& attachment);

// Starts a program without waiting for it; false when it could not be started.
bool StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder);

// Tests replace the starter to see what would be started; an empty function restores the real one.
using ProgramStarter = std::function<bool(const QString& program, const QStringList& arguments,
                                          const QString& workingFolder)>;
void SetProgramStarter(ProgramStarter starter);

} // namespace zv
