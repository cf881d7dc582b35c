#include "sqlsplit.h"

#include <sqlite3.h>

namespace zv {

QString SkipLeadingComments(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (text[i].isSpace()) {
            ++i;
        } else if (text.mid(i, 2) == u"--") {
            const qsizetype end = text.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end + 1;
        } else if (text.mid(i, 2) == u"/*") {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    return text.mid(i);
}

QStringList SplitSqlStatements(const QString& text)
{
    QStringList statements;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char(';'))
            continue;
        const QString piece = text.mid(start, i + 1 - start);
        if (!sqlite3_complete(piece.toUtf8().constData()))
            continue;  // inside a quoted text, a comment or a trigger body
        if (!SkipLeadingComments(piece.chopped(1)).trimmed().isEmpty())
            statements << piece;
        start = i + 1;
    }
    const QString rest = text.mid(start);
    if (!SkipLeadingComments(rest).trimmed().isEmpty())
        statements << rest;
    return statements;
}

} // namespace zv
