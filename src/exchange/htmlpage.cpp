// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/htmlpage.h"

#include "base/appcontext.h"
#include "base/codepage.h"
#include "store/database.h"
#include "store/dataset.h"

#include <cmath>
#include <cstdio>

namespace zv {

namespace {

const QString kFont1 = QStringLiteral("<font face=\"Verdana\" size=\"1\">");

// Right alignment wins over centre; a left-aligned field gets no prefix, and its text follows the
// font tag directly.
QString alignPrefix(const Field& field)
{
    const Qt::Alignment a = field.alignment();
    if (a & Qt::AlignRight)
        return QStringLiteral("<p align=\"right\">");
    if (a & Qt::AlignHCenter)
        return QStringLiteral("<p align=\"center\">");
    return {};
}

} // namespace

namespace {

// Escapes a text for the page: `entity` takes what replaces a character (an ASCII text),
// `keep` a character code page 1250 holds, with its byte.
template <typename Entity, typename Keep>
void escapeHtml(QStringView text, Entity&& entity, Keep&& keep)
{
    // The largest reference, "&#1114111;", needs 10 characters and the terminating zero.
    char number[16];
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        uchar byte = 0;
        switch (c.unicode()) {
        case u'&':
            entity(QLatin1StringView("&amp;"));
            break;
        case u'<':
            entity(QLatin1StringView("&lt;"));
            break;
        case u'>':
            entity(QLatin1StringView("&gt;"));
            break;
        case u'"':
            entity(QLatin1StringView("&quot;"));
            break;
        default:
            // A surrogate pair becomes one numeric reference to its code point, so U+1F600 gives
            // "&#128512;", and i skips the low half; a lone surrogate falls to the last branch
            // with its own code.
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                entity(QLatin1StringView(
                    number, std::snprintf(number, sizeof number, "&#%u;", QChar::surrogateToUcs4(c, text[i + 1]))));
                ++i;
            } else if (c.unicode() < 128 || Cp1250Byte(c, byte)) {
                keep(c, c.unicode() < 128 ? uchar(c.unicode()) : byte);
            } else {
                entity(QLatin1StringView(number, std::snprintf(number, sizeof number, "&#%u;", unsigned(c.unicode()))));
            }
        }
    }
}

// The escaped text in code page 1250, added to `out`.
void appendHtmlBytes(QByteArray& out, QStringView text)
{
    escapeHtml(
        text, [&](QLatin1StringView e) { out.append(e.data(), e.size()); },
        [&](QChar, uchar byte) { out.append(char(byte)); });
}

} // namespace

// The same escaping as appendHtmlBytes, but kept characters stay QChars, so the result is text for
// the header and footer that are converted later.
QString HtmlText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    escapeHtml(
        text, [&](QLatin1StringView e) { out += e; }, [&](QChar c, uchar) { out += c; });
    return out;
}

int HtmlWidthPercent(int width, int listWidth)
{
    // A list width of 0 gives 0 instead of a division by zero. Example: 120 of 480 gives 25, and 1
    // of 8 gives 12.5, which becomes 12.
    if (listWidth <= 0)
        return 0;
    // nearbyint rounds an exact half to the even number in the default rounding mode
    return int(std::nearbyint(double(width) * 100.0 / double(listWidth)));
}

// The page is built in three parts: the head as text converted once, the rows appended straight as
// code page 1250 bytes, then the footer as text again, appended before the last write.
ExportResult WriteHtmlPage(const DataSet& dataSet, const HtmlPage& page, const QString& path, const Progress& progress)
{
    QString text;
    const auto line = [&text](const QString& l) {
        text += l;
        text += QLatin1String("\r\n");
    };
    const QString title = HtmlText(page.title);
    line(QStringLiteral("<html>"));
    line({});
    line(QStringLiteral("<head>"));
    line(QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">"));
    line(QStringLiteral("<title>") + title + QStringLiteral("</title>"));
    line(QStringLiteral("<meta name=\"GENERATOR\" content=\"Vorleck Bt. Grid2Html\">"));
    line(QStringLiteral("</head>"));
    line({});
    line(QStringLiteral("<body>"));
    line(QStringLiteral("<p><strong><font face=\"Verdana\" size=\"2\">") + title
         + QStringLiteral("</font></strong></p>"));
    line(QStringLiteral("<p><strong>") + kFont1 + HtmlText(page.subtitle) + QStringLiteral("</font></strong></p>"));
    line(QStringLiteral("<div align=\"center\"><center>"));
    line({});
    line(QStringLiteral("<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\" width=\"90%\">"));

    struct Prepared {
        const Field* field;
        // Each column's opening tags are converted once here, so a row only appends bytes.
        QByteArray cellStart; // up to the alignment prefix
    };
    QList<Prepared> columns;
    line(QStringLiteral("  <tr>"));
    for (const HtmlColumn& c : page.columns) {
        const Field& f = dataSet.field(c.field);
        const QString width = QStringLiteral("    <td width=\"%1%\"").arg(HtmlWidthPercent(c.width, page.listWidth));
        line(width + QStringLiteral(" bgcolor=\"#C0C0C0\">") + kFont1 + QStringLiteral("<strong>") + alignPrefix(f)
             + HtmlText(c.title) + QStringLiteral("</strong></font></td>"));
        columns.append({&f, ToCp1250(width + QStringLiteral(">") + kFont1 + alignPrefix(f))});
    }
    line(QStringLiteral("  </tr>"));

    // The rows go straight into the file's bytes, written out by the megabyte.
    constexpr qsizetype kFlushBytes = 1 << 20;
    // The file is opened only after the head and the column tags are ready.
    ExportFile file(path);
    QByteArray bytes = ToCp1250(text);
    bytes.reserve(kFlushBytes + (kFlushBytes >> 2));
    // The footer reuses `line`, so it must start from empty text.
    text.clear();
    // The transaction lasts until the function returns, so every row is read from one snapshot.
    Database::ReadTransaction snapshot(dataSet.database());
    const ExportResult result = WriteRows(dataSet, progress, [&](int row) {
        bytes += "  <tr>\r\n";
        for (const Prepared& c : columns) {
            bytes += c.cellStart;
            appendHtmlBytes(bytes, c.field->displayTextAt(row));
            bytes += "</font></td>\r\n";
        }
        bytes += "  </tr>\r\n";
        // The flush comes at 1 MiB; the 1.25 MiB reserve lets the row that crosses the limit
        // usually fit without reallocating.
        if (bytes.size() >= kFlushBytes) {
            file.write(bytes);
            bytes.resize(0); // keeps the buffer
        }
    });

    line(QStringLiteral("</table>"));
    line(QStringLiteral("</center></div>"));
    line({});
    // result.rows counts only the rows written, so a stopped run reports that smaller number.
    line(QStringLiteral("<p>") + kFont1 + QStringLiteral("Összesen %1 sor.").arg(result.rows)
         + QStringLiteral("</font></p>"));
    line({});
    line(QStringLiteral("<p>") + kFont1 + now().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"))
         + QStringLiteral("</font></p>"));
    line({});
    line(QStringLiteral("<p><font face=\"Courier New\" size=\"1\">Zelvanor 1.0.0.1</font></p>"));
    line({});
    line(QStringLiteral("</body>"));
    line(QStringLiteral("</html>"));

    // The footer is converted once and written with the remaining rows; commit() then gives the
    // file its name.
    bytes += ToCp1250(text);
    file.write(bytes);
    file.commit();
    return result;
}

} // namespace zv
