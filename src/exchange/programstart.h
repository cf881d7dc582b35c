// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Outside programs the exports hand over to: the desktop's mail program with a prepared message
// and the newsletter program. Each is started detached with an argument list, never through a
// shell, so a file name cannot become a command.
#include <QString>
#include <QStringList>

#include <functional>

namespace zv {

// The arguments for `xdg-email`: subject, body, the attached file and, when given, the address
// it goes to (last, as the program takes it).
QStringList MailArguments(const QString& subject, const QString& body, const QString& attachment,
                          const QString& recipient = {});
// Hands the message to the mail program; false when it could not be started.
bool StartMail(const QString& subject, const QString& body, const QString& attachment, const QString& recipient = {});
// Whether a text can be handed over as an address: one "@", no blanks or control characters, and
// no leading "-" that the mail program would take for an option.
bool IsMailAddress(const QString& address);

// Starts a program without waiting for it; false when it could not be started.
bool StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder);

// Tests replace the starter to see what would be started; an empty function restores the real one.
using ProgramStarter =
    std::function<bool(const QString& program, const QStringList& arguments, const QString& workingFolder)>;
void SetProgramStarter(ProgramStarter starter);

} // namespace zv
