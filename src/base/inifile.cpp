#include "inifile.h"

#include "codepage.h"
#include "error.h"

#include <QFile>
#include <QSaveFile>

namespace zv {

namespace {

bool sameName(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// Windows reads a value written in matching quotes without them.
QString unquoted(const QString& value)
{
    if (value.size() >= 2 && value.front() == value.back()
        && (value.front() == u'"' || value.front() == u'\''))
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

IniDocument::IniDocument(const QByteArray& bytes)
{
    QList<QByteArray> raws = bytes.split('\n');
    if (!raws.isEmpty() && raws.back().isEmpty())
        raws.removeLast(); // the line end of the last line
    m_lines.reserve(raws.size());
    for (QByteArray& raw : raws) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        m_lines.append(parse(raw));
    }
}

QByteArray IniDocument::toBytes() const
{
    QByteArray out;
    for (const Line& line : m_lines) {
        out += line.raw;
        out += "\r\n";
    }
    return out;
}

IniDocument::Line IniDocument::parse(const QByteArray& raw)
{
    Line line;
    line.raw = raw;
    const QByteArray t = raw.trimmed();
    if (t.isEmpty() || t.startsWith(';'))
        return line;
    if (t.startsWith('[')) {
        const qsizetype close = t.lastIndexOf(']');
        if (close > 0) {
            line.kind = Line::Kind::Section;
            line.name = FromCp1250(t.mid(1, close - 1).trimmed());
        }
        return line;
    }
    const qsizetype eq = t.indexOf('=');
    if (eq <= 0)
        return line;
    const QByteArray key = t.left(eq).trimmed();
    if (key.isEmpty())
        return line;
    line.kind = Line::Kind::Key;
    line.name = FromCp1250(key);
    line.value = unquoted(FromCp1250(t.mid(eq + 1).trimmed()));
    return line;
}

qsizetype IniDocument::findSection(const QString& section) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Line::Kind::Section && sameName(m_lines[i].name, section))
            return i;
    return -1;
}

qsizetype IniDocument::sectionEnd(qsizetype sectionLine) const
{
    qsizetype i = sectionLine + 1;
    while (i < m_lines.size() && m_lines[i].kind != Line::Kind::Section)
        ++i;
    return i;
}

qsizetype IniDocument::findKey(qsizetype sectionLine, const QString& key) const
{
    if (sectionLine < 0)
        return -1;
    const qsizetype end = sectionEnd(sectionLine);
    for (qsizetype i = sectionLine + 1; i < end; ++i)
        if (m_lines[i].kind == Line::Kind::Key && sameName(m_lines[i].name, key))
            return i;
    return -1;
}

QString IniDocument::text(const QString& section, const QString& key, const QString& def) const
{
    const qsizetype k = findKey(findSection(section), key);
    return k < 0 ? def : m_lines[k].value;
}

int IniDocument::integer(const QString& section, const QString& key, int def) const
{
    bool ok = false;
    const int v = text(section, key).toInt(&ok, 10);
    return ok ? v : def;
}

bool IniDocument::flag(const QString& section, const QString& key, bool def) const
{
    return integer(section, key, def ? 1 : 0) != 0;
}

void IniDocument::setText(const QString& section, const QString& key, const QString& text)
{
    // a line break in the value would start a line of its own in the file
    QString value = text;
    value.replace(u'\r', u' ').replace(u'\n', u' ');
    qsizetype s = findSection(section);
    if (s < 0) {
        if (!m_lines.isEmpty() && !m_lines.back().raw.trimmed().isEmpty())
            m_lines.append(parse(QByteArray()));
        m_lines.append(parse(ToCp1250(u'[' + section + u']')));
        m_lines.append(parse(ToCp1250(key + u'=' + value)));
        return;
    }
    const qsizetype k = findKey(s, key);
    if (k >= 0) {
        m_lines[k] = parse(ToCp1250(m_lines[k].name + u'=' + value));
        return;
    }
    // after the section's last key, so comments and blank lines before the next section stay there
    qsizetype at = s + 1;
    for (qsizetype i = s + 1; i < sectionEnd(s); ++i)
        if (m_lines[i].kind == Line::Kind::Key)
            at = i + 1;
    m_lines.insert(at, parse(ToCp1250(key + u'=' + value)));
}

void IniDocument::setInteger(const QString& section, const QString& key, int value)
{
    setText(section, key, QString::number(value));
}

void IniDocument::setFlag(const QString& section, const QString& key, bool value)
{
    setText(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniDocument::removeKey(const QString& section, const QString& key)
{
    const qsizetype s = findSection(section);
    for (qsizetype k = findKey(s, key); k >= 0; k = findKey(s, key))
        m_lines.removeAt(k);
}

IniDocument IniFile::read() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return IniDocument();
    return IniDocument(file.readAll());
}

QString IniFile::readText(const QString& section, const QString& key, const QString& def) const
{
    return read().text(section, key, def);
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const
{
    return read().integer(section, key, def);
}

bool IniFile::readFlag(const QString& section, const QString& key, bool def) const
{
    return read().flag(section, key, def);
}

void IniFile::writeText(const QString& section, const QString& key, const QString& value)
{
    update([&](IniDocument& doc) { doc.setText(section, key, value); });
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    update([&](IniDocument& doc) { doc.setInteger(section, key, value); });
}

void IniFile::writeFlag(const QString& section, const QString& key, bool value)
{
    update([&](IniDocument& doc) { doc.setFlag(section, key, value); });
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    update([&](IniDocument& doc) { doc.removeKey(section, key); });
}

void IniFile::update(const std::function<void(IniDocument&)>& change)
{
    IniDocument doc;
    QFile existing(m_path);
    if (existing.exists()) {
        // never replace a file whose other settings could not be read first
        if (!existing.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("A beállításfájl nem olvasható:\n%1").arg(m_path));
        doc = IniDocument(existing.readAll());
        existing.close();
    }
    change(doc);

    QSaveFile out(m_path);
    const QByteArray bytes = doc.toBytes();
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw Error(QStringLiteral("A beállítások mentése nem sikerült:\n%1\n"
                                   "Ellenőrizd, hogy a mappa létezik és írható, "
                                   "és van-e elég hely a lemezen.")
                        .arg(m_path));
}

} // namespace zv
