// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/programstart.h"

#include <QProcess>
#include <QRegularExpression>

namespace zv {

namespace {

ProgramStarter& starter()
{
    // Empty until SetProgramStarter installs a function; StartProgram tests it and otherwise
    // starts the program through QProcess.
    static ProgramStarter s;
    return s;
}

} // namespace

QStringList MailArguments(const QString& subject, const QString& body, const QString& attachment,
                          const QString& recipient)
{
    QStringList arguments{QStringLiteral("--utf8"),
                          QStringLiteral("--subject"),
                          subject,
                          QStringLiteral("--body"),
                          body,
                          QStringLiteral("--attach"),
                          attachment};
    // The address goes last and only when given; StartMail checks it with IsMailAddress before
    // these arguments are built.
    if (!recipient.isEmpty())
        arguments << recipient;
    return arguments;
}

bool StartMail(const QString& subject, const QString& body, const QString& attachment, const QString& recipient)
{
    // An empty recipient opens the message without an address; a given one that fails the check
    // starts nothing and returns false.
    if (!recipient.isEmpty() && !IsMailAddress(recipient))
        return false;
    return StartProgram(QStringLiteral("xdg-email"), MailArguments(subject, body, attachment, recipient), QString());
}

bool IsMailAddress(const QString& address)
{
    // Exactly one "@" with text on both sides, no whitespace, first character neither "-" nor "@":
    // "a@b" passes, "-x@y" and "a@b@c" fail. Control characters are refused in the loop before it.
    static const QRegularExpression form(QStringLiteral("^[^\\s@\\-][^\\s@]*@[^\\s@]+$"));
    for (QChar c : address)
        if (c.category() == QChar::Other_Control)
            return false;
    return form.match(address).hasMatch();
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
