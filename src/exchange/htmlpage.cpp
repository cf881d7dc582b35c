#include "exchange/htmlpage.h"

#include "base/appcontext.h"
#include "base/codepage.h"
#include "store/database.h"
#include "store/dataset.h"

#include <cmath>

namespace zv {

namespace {

const QString kFont1 = QStringLiteral("<font face=\"Verdana\" size=\"1\">");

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

QString HtmlText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        uchar byte = 0;
        switch (c.unicode()) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"': out += QLatin1String("&quot;"); break;
        default:
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                out += QStringLiteral("&#%1;").arg(QChar::surrogateToUcs4(c, text[i + 1]));
                ++i;
            } else if (Cp1250Byte(c, byte)) {
                out += c;
            } else {
                out += QStringLiteral("&#%1;").arg(c.unicode());
            }
        }
    }
    return out;
}

int HtmlWidthPercent(int width, int listWidth)
{
    if (listWidth <= 0)
        return 0;
    // nearbyint rounds an exact half to the even number in the default rounding mode
    return int(std::nearbyint(double(width) * 100.0 / double(listWidth)));
}

ExportResult WriteHtmlPage(const DataSet& dataSet, const HtmlPage& page, const QString& path,
                           const Progress& progress)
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
    line(QStringLiteral("<p><strong><font face=\"Verdana\" size=\"2\">") + title + QStringLiteral("</font></strong></p>"));
    line(QStringLiteral("<p><strong>") + kFont1 + HtmlText(page.subtitle) + QStringLiteral("</font></strong></p>"));
    line(QStringLiteral("<div align=\"center\"><center>"));
    line({});
    line(QStringLiteral("<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\" width=\"90%\">"));

    struct Prepared {
        const Field* field;
        QString cellStart;  // up to the alignment prefix
    };
    QList<Prepared> columns;
    line(QStringLiteral("  <tr>"));
    for (const HtmlColumn& c : page.columns) {
        const Field& f = dataSet.field(c.field);
        const QString width = QStringLiteral("    <td width=\"%1%\"").arg(HtmlWidthPercent(c.width, page.listWidth));
        line(width + QStringLiteral(" bgcolor=\"#C0C0C0\">") + kFont1 + QStringLiteral("<strong>") + alignPrefix(f)
             + HtmlText(c.title) + QStringLiteral("</strong></font></td>"));
        columns.append({&f, width + QStringLiteral(">") + kFont1 + alignPrefix(f)});
    }
    line(QStringLiteral("  </tr>"));

    Database::ReadTransaction snapshot(dataSet.database());
    const ExportResult result = WriteRows(dataSet, progress, [&](int row) {
        line(QStringLiteral("  <tr>"));
        for (const Prepared& c : columns)
            line(c.cellStart + HtmlText(c.field->displayTextAt(row)) + QStringLiteral("</font></td>"));
        line(QStringLiteral("  </tr>"));
    });

    line(QStringLiteral("</table>"));
    line(QStringLiteral("</center></div>"));
    line({});
    line(QStringLiteral("<p>") + kFont1 + QStringLiteral("Összesen %1 sor.").arg(result.rows) + QStringLiteral("</font></p>"));
    line({});
    line(QStringLiteral("<p>") + kFont1 + now().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")) + QStringLiteral("</font></p>"));
    line({});
    line(QStringLiteral("<p><font face=\"Courier New\" size=\"1\">Zelvanor 1.0.0.1</font></p>"));
    line({});
    line(QStringLiteral("</body>"));
    line(QStringLiteral("</html>"));

    ExportFile file(path);
    file.write(ToCp1250(text));
    file.commit();
    return result;
}

} // namespace zv
