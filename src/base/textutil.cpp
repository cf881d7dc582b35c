// SPDX-License-Identifier: GPL-3.0-or-later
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

namespace {

// A date written year first with one kind of separator, "yyyy.M.d" ("." also closing it),
// "yyyy-M-d" or "yyyy/M/d", with one or two digits for month and day: the forms an import
// reads a hundred thousand times. Read by hand, giving what the formats give; nothing for any
// other text (or an impossible date).
std::optional<QDate> yearFirstDate(QStringView t)
{
    const auto digits = [&](qsizetype& at, int most, int& value) {
        const qsizetype start = at;
        value = 0;
        while (at < t.size() && at - start < most && t[at] >= u'0' && t[at] <= u'9')
            value = value * 10 + (t[at++].unicode() - u'0');
        return at > start;
    };
    qsizetype at = 0;
    int year = 0, month = 0, day = 0;
    if (!digits(at, 4, year) || at != 4 || at >= t.size())
        return std::nullopt;
    const QChar separator = t[at++];
    if (separator != u'.' && separator != u'-' && separator != u'/')
        return std::nullopt;
    if (!digits(at, 2, month) || at >= t.size() || t[at++] != separator || !digits(at, 2, day))
        return std::nullopt;
    if (at < t.size() && separator == u'.' && t[at] == u'.')
        ++at;
    if (at != t.size())
        return std::nullopt;
    const QDate d(year, month, day);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// Whether a system format reads every text of those forms as they do: year first with the month
// before the day gives the same date or none; a day or month of at most two digits followed by
// a separator refuses a four-digit first part.
bool agreesWithYearFirstForms(const QString& system)
{
    if (system.isEmpty())
        return false;
    if (system.startsWith(QLatin1Char('y'))) {
        const qsizetype month = system.indexOf(QLatin1Char('M'));
        return month >= 0 && month < system.indexOf(QLatin1Char('d'));
    }
    const QChar first = system[0];
    if (first != u'd' && first != u'M')
        return false;
    qsizetype i = 0;
    while (i < system.size() && system[i] == first)
        ++i;
    return i <= 2 && i < system.size() && !system[i].isLetterOrNumber();
}

} // namespace

QDate TextToDateLoose(const QString& text)
{
    // Blanks are dropped from text and format alike: the Hungarian short format is
    // "yyyy. MM. dd.", typed as often without them.
    QString t;
    t.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            t += c;
    }
    if (t.isEmpty())
        return ZeroDate();
    const auto withoutBlanks = [](const QString& f) {
        QString out;
        for (const QChar c : f) {
            if (!c.isSpace())
                out += c;
        }
        return out;
    };
    const QString system = withoutBlanks(QLocale().dateFormat(QLocale::ShortFormat));
    if (agreesWithYearFirstForms(system)) {
        if (const std::optional<QDate> quick = yearFirstDate(t))
            return *quick;
    }
    QDate d = QDate::fromString(t, system);
    // a two-digit year means 1930 to 2029, as the system reads it
    if (d.isValid() && !system.contains(QLatin1String("yyyy")) && d.year() < 1930)
        d = d.addYears(100);
    static const QString fixed[] = {
        QStringLiteral("yyyy.M.d."),
        QStringLiteral("yyyy.M.d"),
        QStringLiteral("yyyy-M-d"),
        QStringLiteral("yyyy/M/d"),
    };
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
        case u'"':
        case u'\'':
            c = u' ';
            break;
        case u'Á':
            c = u'A';
            break;
        case u'É':
            c = u'E';
            break;
        case u'Í':
            c = u'I';
            break;
        case u'Ó':
        case u'Ő':
        case u'Ö':
            c = u'O';
            break;
        case u'Ú':
        case u'Ű':
        case u'Ü':
            c = u'U';
            break;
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
