#include "textutil.h"

#include "codepage.h"

#include <QLocale>
#include <QRegularExpression>

namespace zv {

QString JoinLines(const QString& text, QChar separator)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    if (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast(); // a closing line break does not start another line
    return lines.join(separator);
}

QString RemoveAll(QChar c, const QString& text)
{
    return QString(text).remove(c);
}

int CountChar(QChar c, const QString& text)
{
    return int(text.count(c));
}

QString KeepNumberChars(const QString& text)
{
    QString out;
    for (const QChar c : text)
        if ((c >= u'0' && c <= u'9') || c == u',' || c == u'.')
            out += c;
    return out;
}

int TextToIntLoose(const QString& text)
{
    bool ok = false;
    const int v = KeepNumberChars(text).trimmed().toInt(&ok, 10);
    return ok ? v : 0;
}

QDate ZeroDate()
{
    return QDate(1899, 12, 30);
}

QString DateToText(const QDate& date)
{
    return date.toString(kShortDateFormat);
}

QDate TextToDateLoose(const QString& text)
{
    // Blanks are dropped from text and format alike: the Hungarian short format is
    // "yyyy. MM. dd.", typed as often without them.
    static const QRegularExpression blank(QStringLiteral("\\s"));  // compiled once: an import reads many dates
    const auto withoutBlanks = [](QString t) { return t.remove(blank); };
    const QString system = withoutBlanks(QLocale().dateFormat(QLocale::ShortFormat));
    static const QString fixed[] = {
        QStringLiteral("yyyy.M.d."), QStringLiteral("yyyy.M.d"),
        QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d"),
    };
    const QString t = withoutBlanks(text);
    QDate d = QDate::fromString(t, system);
    // a two-digit year means 1930 to 2029, as the system reads it
    if (d.isValid() && !system.contains(QLatin1String("yyyy")) && d.year() < 1930)
        d = d.addYears(100);
    for (const QString& format : fixed) {
        if (d.isValid())
            break;
        d = QDate::fromString(t, format);
    }
    return d.isValid() ? d : ZeroDate();
}

QString SafeFileName(const QString& text)
{
    static const QByteArray toDash = QByteArrayLiteral(" !\"#%&'*+/:?@\\");
    QByteArray bytes = ToCp1250(text);
    for (char& ch : bytes) {
        const uchar b = uchar(ch);
        if (b >= 129)
            ch = '_';
        else if (toDash.contains(ch))
            ch = '-';
        else if (ch >= 'A' && ch <= 'Z')
            ch = char(ch - 'A' + 'a');
    }
    return FromCp1250(bytes);
}

QString FoldForSearch(const QString& text)
{
    // Letter by letter, like the system's upper-casing of one code page character: a letter
    // without a capital of its own ("ß") stays one letter and then becomes "#".
    QString out = text;
    for (QChar& c : out) {
        c = c.toUpper();
        switch (c.unicode()) {
        case u'"': case u'\'': c = u' '; break;
        case u'Á': c = u'A'; break;
        case u'É': c = u'E'; break;
        case u'Í': c = u'I'; break;
        case u'Ó': case u'Ő': case u'Ö': c = u'O'; break;
        case u'Ú': case u'Ű': case u'Ü': c = u'U'; break;
        default: {
            uchar b;
            if (!Cp1250Byte(c, b) || b > 128)
                c = u'#';
        }
        }
    }
    return out;
}

QString ExtractField(const QString& delimiters, const QString& text, int n)
{
    if (n < 1)
        return {};
    int field = 1;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !delimiters.contains(text[i]))
            continue;
        if (field == n)
            return text.mid(start, i - start);
        ++field;
        start = i + 1;
    }
    return {};
}

} // namespace zv
