// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/dymolabel.h"

#include "base/appcontext.h"
#include "base/codepage.h"
#include "base/error.h"
#include "base/inifile.h"
#include "exchange/programstart.h"
#include "report/output.h"
#include "report/reportfonts.h"
#include "store/query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace zv {

namespace {

// Section and keys of the settings file, and the program name looked for on the search path and in
// UserFolder.
const QString kSection = QStringLiteral("Dymo");
const QString kPrinterKey = QStringLiteral("Printer");
const QString kFileKey = QStringLiteral("UgyfFile");
const QString kProgram = QStringLiteral("printlabel");

constexpr double kMmPerTwip = 25.4 / 1440;
constexpr double kSmallestShrunkFont = 4;    // points
// 1440 × 40 = 57600 twips = 40 in = 1016 mm. Lengths above this are refused by length().
constexpr double kLargestLength = 1440 * 40; // twips: a label or place beyond a metre is a damaged file

// A function-local static, so the empty printer exists before any SetLabelPrinter call. While it
// is empty, PrintDymoLabel prints with PrintOnPrinter.
LabelPrinter& labelPrinter()
{
    static LabelPrinter printer;
    return printer;
}

// The label's objects in the order of the command line, with the member's texts.
std::array<std::pair<QString, QString>, 4> objectTexts(const DymoAddress& a)
{
    // This order is the order of the /objdata arguments in DymoCommandLine and DymoArguments.
    // These spellings are also the canonical names knownObject returns.
    return {{{QStringLiteral("ugyfel_nev"), a.name},
             {QStringLiteral("cim_irsz"), a.postalCode},
             {QStringLiteral("cim_varos"), a.city},
             {QStringLiteral("cim_cim"), a.street}}};
}

// A line break or tab in an address would end or split the label's line.
QString blankControls(QString text)
{
    // Each UTF-16 unit below 32 (CR, LF, tab and the other C0 controls) becomes a space, so the
    // text keeps its length.
    for (QChar& c : text)
        if (c.unicode() < 32)
            c = QLatin1Char(' ');
    return text;
}

QString objectText(const DymoAddress& address, const QString& object)
{
    // An object name not in the list gets the empty text. ReadLabelFile only keeps objects whose
    // names are in it.
    for (const auto& [name, text] : objectTexts(address))
        if (name == object)
            return blankControls(text);
    return {};
}

// ---- the label file ----------------------------------------------------------------------

[[noreturn]] void refuseFile(const QString& path, const QString& why)
{
    // Every label-file problem throws with the path in native separators and the reason on a
    // second line.
    throw Error(QStringLiteral("A címke file nem használható: %1\n%2").arg(QDir::toNativeSeparators(path), why));
}

// The canonical name of one of the four text objects, or the empty text.
QString knownObject(const QString& name)
{
    // The match ignores case and surrounding blanks, and returns the listed spelling: " CIM_IRSZ "
    // gives "cim_irsz". An unknown name gives the empty text, and end() then drops that object
    // when its ObjectInfo closes.
    for (const auto& [object, text] : objectTexts({}))
        if (object.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return object;
    return {};
}

// Any other text, the empty one included, gives left alignment. verticalAlignment below likewise
// falls back to top.
Qt::Alignment horizontalAlignment(const QString& text)
{
    if (text.compare(QLatin1String("Center"), Qt::CaseInsensitive) == 0)
        return Qt::AlignHCenter;
    if (text.compare(QLatin1String("Right"), Qt::CaseInsensitive) == 0)
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

Qt::Alignment verticalAlignment(const QString& text)
{
    if (text.compare(QLatin1String("Middle"), Qt::CaseInsensitive) == 0)
        return Qt::AlignVCenter;
    if (text.compare(QLatin1String("Bottom"), Qt::CaseInsensitive) == 0)
        return Qt::AlignBottom;
    return Qt::AlignTop;
}

bool isTrue(QStringView text)
{
    return text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

// Reads the layout of a label file: the root "DieCutLabel" (lengths in twips), the label's
// rectangle under "DrawCommands", and each "ObjectInfo": one object element (its "Name",
// alignments, fit mode and first "Font") and the "Bounds" beside it.
class LabelFileReader {
public:
    explicit LabelFileReader(const QString& path) : m_path(path) {}

    // Reads in a single pass. start() and end() keep the stack of open elements, and character
    // data is gathered for the innermost element and consumed when it ends. start() and end() may
    // throw through refuseFile before the loop finishes.
    LabelFileLayout read(QIODevice& device)
    {
        m_xml.setDevice(&device);
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                start();
                break;
            case QXmlStreamReader::EndElement:
                end();
                break;
            case QXmlStreamReader::Characters:
                m_text += m_xml.text();
                break;
            default:
                break;
            }
        }
        // A syntax error stops the reader's loop, so it is reported here after the loop, with the
        // line where reading stopped.
        if (m_xml.hasError())
            refuseFile(m_path, QStringLiteral("A file nem érvényes XML (%1. sor).").arg(m_xml.lineNumber()));
        if (m_layout.paper.isEmpty())
            refuseFile(m_path, QStringLiteral("A file-ból hiányzik a címke mérete."));
        if (m_layout.objects.empty())
            refuseFile(m_path, QStringLiteral("A címkén nincs ugyfel_nev, cim_irsz, cim_varos vagy cim_cim nevű "
                                              "szövegmező."));
        // the rectangle is given as the label runs through the printer; the objects as it is read
        if (m_landscape != (m_layout.paper.width() > m_layout.paper.height()))
            m_layout.paper.transpose();
        return m_layout;
    }

private:
    // The element `up` levels above the innermost open one.
    QStringView above(qsizetype up) const
    {
        // In start(), the new element is already pushed, so above(0) is that element and above(1)
        // its parent. In end(), it has been popped, so above(1) is the closed element's
        // grandparent. Beyond the root, the result is an empty view.
        return m_open.size() > up ? QStringView(m_open[m_open.size() - 1 - up]) : QStringView();
    }

    double length(const QString& attribute)
    {
        bool ok = false;
        const double value = m_xml.attributes().value(attribute).toDouble(&ok);
        if (!ok || !std::isfinite(value) || value < 0 || value > kLargestLength)
            refuseFile(m_path, QStringLiteral("Hibás méret a file %1. sorában.").arg(m_xml.lineNumber()));
        return value * kMmPerTwip;
    }

    void readFont()
    {
        const QXmlStreamAttributes a = m_xml.attributes();
        bool ok = false;
        const double size = a.value(QLatin1String("Size")).toDouble(&ok);
        // A size that cannot be read, or lies outside 0–200, keeps the default 10 points. An empty
        // family keeps Arial. Bold, italic and underline are true only for "True" in any letter
        // case.
        if (ok && size > 0 && size < 200)
            m_object.font.size = size;
        if (!a.value(QLatin1String("Family")).isEmpty())
            m_object.font.family = a.value(QLatin1String("Family")).toString();
        m_object.font.bold = isTrue(a.value(QLatin1String("Bold")));
        m_object.font.italic = isTrue(a.value(QLatin1String("Italic")));
        m_object.font.underline = isTrue(a.value(QLatin1String("Underline")));
        // Only the first Font met inside an object element is read. start() clears this flag for
        // each new object element.
        m_fontRead = true;
    }

    void start()
    {
        const QString name = m_xml.name().toString();
        m_open.append(name);
        // Text is cleared at every start and end, so for an element with children only the text
        // after its last child's end is kept.
        m_text.clear();
        if (m_open.size() == 1) {
            if (name != QLatin1String("DieCutLabel"))
                refuseFile(m_path, QStringLiteral("A file nem DYMO címke leírás."));
            const QStringView units = m_xml.attributes().value(QLatin1String("Units"));
            if (!units.isEmpty() && units.compare(QLatin1String("twips"), Qt::CaseInsensitive) != 0)
                refuseFile(m_path, QStringLiteral("Ismeretlen mértékegység: %1.").arg(units));
        } else if ((name == QLatin1String("RoundRectangle") || name == QLatin1String("Rectangle"))
                   && above(1) == QLatin1String("DrawCommands") && m_layout.paper.isEmpty()) {
            m_layout.paper = QSizeF(length(QStringLiteral("Width")), length(QStringLiteral("Height")));
        } else if (above(1) == QLatin1String("ObjectInfo") && name == QLatin1String("Bounds")) {
            // All four attributes are required. The bounds are kept apart from the object, so they
            // may come before or after the object element within the same ObjectInfo.
            m_bounds = QRectF(length(QStringLiteral("X")), length(QStringLiteral("Y")), length(QStringLiteral("Width")),
                              length(QStringLiteral("Height")));
        } else if (above(1) == QLatin1String("ObjectInfo")) {
            // Any other child of ObjectInfo is taken as the object element. It starts a fresh
            // object in Arial 10 points, left and top aligned.
            m_object = {};
            m_object.font = Font(10, {}, QStringLiteral("Arial"));
            m_fontRead = false;
        } else if (name == QLatin1String("Font") && !m_fontRead && inObject()) {
            readFont();
        }
    }

    // Inside the object element of an "ObjectInfo", at any depth.
    bool inObject() const
    {
        const qsizetype info = m_open.lastIndexOf(QStringLiteral("ObjectInfo"));
        // For [DieCutLabel, ObjectInfo, TextObject, Font], info = 1 and the size is 4 > 3, so the
        // Font counts. The element after the last ObjectInfo must not be Bounds.
        return info >= 0 && m_open.size() > info + 2 && m_open[info + 1] != QLatin1String("Bounds");
    }

    void end()
    {
        const QString name = m_open.takeLast();
        const QString text = m_text.trimmed();
        m_text.clear();
        // PaperOrientation is matched at any depth, and the last one read wins.
        if (name == QLatin1String("PaperOrientation")) {
            m_landscape = text.compare(QLatin1String("Landscape"), Qt::CaseInsensitive) == 0;
        } else if (name == QLatin1String("ObjectInfo")) {
            // An object is kept only with a known name and bounds of nonzero width and height. So
            // an ObjectInfo adds at most one object, and unknown objects vanish.
            if (!m_object.name.isEmpty() && !m_bounds.isEmpty()) {
                m_object.bounds = m_bounds;
                m_layout.objects.push_back(m_object);
            }
            m_object = {};
            m_bounds = {};
        } else if (above(1) == QLatin1String("ObjectInfo")) { // a child of the object element
            if (name == QLatin1String("Name"))
                m_object.name = knownObject(text);
            else if (name == QLatin1String("HorizontalAlignment"))
                m_object.align = (m_object.align & Qt::AlignVertical_Mask) | horizontalAlignment(text);
            else if (name == QLatin1String("VerticalAlignment"))
                m_object.align = (m_object.align & Qt::AlignHorizontal_Mask) | verticalAlignment(text);
            else if (name == QLatin1String("TextFitMode"))
                m_object.shrinkToFit = text.compare(QLatin1String("ShrinkToFit"), Qt::CaseInsensitive) == 0
                                       || text.compare(QLatin1String("AlwaysFit"), Qt::CaseInsensitive) == 0;
        }
    }

    QString m_path;
    QXmlStreamReader m_xml;
    QStringList m_open; // the open elements, the root first
    QString m_text;     // the text of the innermost open element so far
    bool m_landscape = false;
    bool m_fontRead = false;
    LabelFileLayout::TextObject m_object;
    QRectF m_bounds;
    LabelFileLayout m_layout;
};

} // namespace

double ShrunkFontSize(const ReportFont& font, const QString& text, QSizeF bounds, const TextMeasure& measure)
{
    // Step n lies n half points below the design size, never below 4. For 12 points, step 3 is
    // 10.5.
    const auto sizeAt = [&](int step) { return std::max(kSmallestShrunkFont, font.size - 0.5 * step); };
    const auto fits = [&](int step) {
        const QFont f = QtFontOf(font.withSize(sizeAt(step)));
        return measure.width(f, text) <= bounds.width() && measure.lineHeight(f) <= bounds.height();
    };
    // A design size of 4 points or less is returned unchanged, even when the text does not fit.
    if (font.size <= kSmallestShrunkFont || fits(0))
        return font.size;
    // The first half-point step down that fits, found by halving: a text fits at every smaller
    // size too, so a few measurements do whatever the design size.
    int tooLarge = 0;
    // Step 0 is known not to fit. The search takes the step that reaches 4 points as its answer
    // without measuring it, so 4 points is returned even when nothing fits. Example at 10 points,
    // where 8.5 fits but 9 does not: the range 0–12 narrows via 6, 3, 1 and 2 to 2–3, giving 8.5
    // in four measurements.
    int smallest = int(std::ceil((font.size - kSmallestShrunkFont) / 0.5));
    while (smallest - tooLarge > 1) {
        const int middle = (tooLarge + smallest) / 2;
        if (fits(middle))
            smallest = middle;
        else
            tooLarge = middle;
    }
    return sizeAt(smallest);
}

namespace {

// A text box that stays inside its object's bounds: shrunk to one line when the object asks
// for it, moved down for a middle or bottom alignment.
ReportBox objectBox(const LabelFileLayout::TextObject& object, const QString& text, const TextMeasure& measure)
{
    const QRectF& b = object.bounds;
    ReportFont font = object.font;
    if (object.shrinkToFit)
        font.size = ShrunkFontSize(font, text, b.size(), measure);
    const QFont qfont = QtFontOf(font);
    const double lineHeight = measure.lineHeight(qfont);
    // At least one line is counted, even when a line is taller than the bounds.
    const int fitting = std::max(1, int(b.height() / lineHeight));
    // The line count serves only to find the free height for vertical alignment. Wrapped lines are
    // capped at the number that fit.
    const int lines = object.shrinkToFit ? 1 : std::min(fitting, int(measure.wrap(qfont, text, b.width()).size()));
    double top = b.top();
    // Example: bounds 20 mm tall with two 5 mm lines leave 10 mm free. Middle moves the text down
    // 5 mm, bottom 10 mm. Text that overflows (no free space) stays at the top.
    const double free = b.height() - lines * lineHeight;
    if (free > 0 && (object.align & Qt::AlignVCenter))
        top += free / 2;
    else if (free > 0 && (object.align & Qt::AlignBottom))
        top += free;
    ReportBox box = Label(b.left(), top, text, font, b.width(), object.align & Qt::AlignHorizontal_Mask);
    // The box's height is reset so it ends at the object's bottom edge, however far the text was
    // moved down.
    box.h = b.bottom() - top;
    return box;
}

} // namespace

DymoSettings ReadDymoSettings()
{
    const IniDocument doc = IniFile(app().SettingsPath).read();
    DymoSettings s;
    s.printer = doc.text(kSection, kPrinterKey);
    // With no stored file, UserFolder's ugyfcimke.lwl is proposed. Both the stored path and the
    // proposed one are checked below.
    s.labelFile = doc.text(kSection, kFileKey, QDir(app().UserFolder).filePath(QStringLiteral("ugyfcimke.lwl")));
    if (!QFileInfo(s.labelFile).isFile())
        s.labelFile.clear();
    return s;
}

void WriteDymoSettings(const DymoSettings& settings)
{
    IniFile(app().SettingsPath).update([&](IniDocument& doc) {
        doc.setText(kSection, kPrinterKey, settings.printer);
        doc.setText(kSection, kFileKey, settings.labelFile);
    });
}

DymoAddress ReadDymoAddress(Database& db, int memberKey)
{
    Query q(db);
    q.setSql(
        QStringLiteral("SELECT\n ugyfel_nev,\n cim_irsz,\n cim_varos,\n cim_cim\nFROM ugyfel\nWHERE ugyfel=:pugyfel;"));
    q.setParam(QStringLiteral("pugyfel"), memberKey);
    q.open();
    DymoAddress a;
    // With no matching row, all four texts stay empty.
    if (!q.isEmpty()) {
        a.name = q.fieldByName(QStringLiteral("ugyfel_nev")).asString();
        a.postalCode = q.fieldByName(QStringLiteral("cim_irsz")).asString();
        a.city = q.fieldByName(QStringLiteral("cim_varos")).asString();
        a.street = q.fieldByName(QStringLiteral("cim_cim")).asString();
    }
    return a;
}

QByteArray DymoCommandLine(const QString& printer, const QString& labelFile, const DymoAddress& address)
{
    // Gives: printlabel /printer "P" /tray 0 /copies 1, then /objdata "ugyfel_nev=…" and the other
    // three objects in objectTexts order, then the quoted label file.
    QByteArray line = "printlabel /printer \"" + ToCp1250(printer) + "\" /tray 0 /copies 1 ";
    for (const auto& [object, text] : objectTexts(address))
        line += "/objdata \"" + object.toLatin1() + '=' + ToCodePage852(text) + "\" ";
    line += '"' + ToCp1250(labelFile) + '"';
    return line;
}

QStringList DymoArguments(const QString& printer, const QString& labelFile, const DymoAddress& address)
{
    // Nothing is quoted here: each value is its own list element. The label file is last, as in
    // the batch line.
    QStringList arguments{QStringLiteral("/printer"), printer,
                          QStringLiteral("/tray"),    QStringLiteral("0"),
                          QStringLiteral("/copies"),  QStringLiteral("1")};
    for (const auto& [object, text] : objectTexts(address))
        arguments << QStringLiteral("/objdata") << object + QLatin1Char('=') + blankControls(text);
    arguments << labelFile;
    return arguments;
}

QString DymoBatchPath()
{
    return QDir(app().UserFolder).filePath(QStringLiteral("DymoUgyf.bat"));
}

void WriteDymoBatch(const QByteArray& line)
{
    const QString path = DymoBatchPath();
    // QSaveFile writes to a temporary file and replaces the old one only on commit, so a failed
    // write leaves the previous batch file in place.
    QSaveFile file(path);
    const QByteArray bytes = line + "\r\n";
    // A short write counts as a failure like a failed open or commit. The message carries the
    // file's own error text.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(
            QStringLiteral("A(z) %1 file nem írható:\n%2").arg(QDir::toNativeSeparators(path), file.errorString()));
}

QString FindLabelProgram()
{
    const QString onPath = QStandardPaths::findExecutable(kProgram);
    // UserFolder is searched only when the program is not on the search path.
    return onPath.isEmpty() ? QStandardPaths::findExecutable(kProgram, {app().UserFolder}) : onPath;
}

LabelFileLayout ReadLabelFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuseFile(path, QStringLiteral("A file nem nyitható meg: %1").arg(file.errorString()));
    return LabelFileReader(path).read(file);
}

ReportDefinition DymoLabelReport(const LabelFileLayout& layout, const DymoAddress& address)
{
    ReportDefinition def;
    def.title = QStringLiteral("Dymo címke");
    def.paper = layout.paper;
    // Zero margins and a page header as tall as the label make the objects' millimetre bounds,
    // measured from the label's corner, land directly on the page.
    def.margins = QMarginsF();
    def.pageHeader.height = layout.paper.height();
    const TextMeasure measure;
    for (const LabelFileLayout::TextObject& object : layout.objects)
        def.pageHeader.add(objectBox(object, objectText(address, object.name), measure));
    return def;
}

void PrintDymoLabel(const QString& printer, const QString& labelFile, const DymoAddress& address)
{
    // The batch file is written on every path, before the program is looked for. A write failure
    // throws before anything is started or printed.
    WriteDymoBatch(DymoCommandLine(printer, labelFile, address));
    const QString program = FindLabelProgram();
    if (!program.isEmpty()) {
        // A program that cannot be started throws. In that case the label is not drawn here
        // instead.
        if (!StartProgram(program, DymoArguments(printer, labelFile, address), app().UserFolder))
            throw Error(
                QStringLiteral("A címkenyomtató program nem indítható: %1").arg(QDir::toNativeSeparators(program)));
        return;
    }
    // The label file is read only when no label program is found.
    const ReportDefinition label = DymoLabelReport(ReadLabelFile(labelFile), address);
    if (labelPrinter())
        labelPrinter()(label, printer);
    else
        PrintOnPrinter(label, nullptr, printer);
}

void SetLabelPrinter(LabelPrinter printer)
{
    labelPrinter() = std::move(printer);
}

} // namespace zv
