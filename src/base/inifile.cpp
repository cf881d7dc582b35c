// SPDX-License-Identifier: GPL-3.0-or-later
#include "inifile.h"

#include "codepage.h"
#include "error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zv {

namespace {

// Section and key names are matched without regard to letter case.
bool sameName(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// Windows reads a value written in matching quotes without them.
QString unquoted(const QString& value)
{
    // Needs at least two characters, so a lone quote stays. "'abc'" gives abc, while "\"abc'"
    // stays as it is because its quotes differ.
    if (value.size() >= 2 && value.front() == value.back() && (value.front() == u'"' || value.front() == u'\''))
        return value.mid(1, value.size() - 2);
    return value;
}

// A file that starts with these bytes is read and written as UTF-8; any other file is code page
// 1250.
const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

[[noreturn]] void saveFailed(const QString& path, const QString& reason)
{
    throw Error(QStringLiteral("A beállítások mentése nem sikerült:\n%1\n%2").arg(path, reason));
}

// Serialises the read-modify-write of every copy of the program on one settings file. The lock
// lives on a file of its own because the settings file itself is replaced by each write; the
// system drops it when its holder ends, even by a crash.
class WriteLock {
public:
    // Waits by polling: each failed non-blocking flock sleeps 10 ms, and after 10 000 ms of
    // waiting the constructor throws. If the lock file cannot be opened, m_fd stays negative, no
    // lock is held and the destructor closes nothing.
    explicit WriteLock(const QString& settingsPath)
    {
        const QByteArray path = QFile::encodeName(settingsPath + QStringLiteral(".lock"));
        m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
            return; // a folder we cannot write to: the write itself fails with the reason
        for (int waited = 0; ::flock(m_fd, LOCK_EX | LOCK_NB) != 0; waited += kPollMs) {
            if (waited >= kWaitMs) {
                ::close(m_fd);
                throw Error(QStringLiteral("A beállítások mentése nem sikerült:\n%1\n"
                                           "A fájlt egy másik program nem engedi el.")
                                .arg(settingsPath));
            }
            QThread::msleep(kPollMs);
        }
    }
    ~WriteLock()
    {
        // Closing the descriptor also releases the flock.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Not copyable, so the descriptor is closed exactly once.
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    static constexpr int kPollMs = 10;
    static constexpr int kWaitMs = 10000;
    int m_fd = -1;
};

// Removes the temporary files of writes to `path` that a killed copy left; called under the
// write lock, so no other copy is writing one now.
void removeStaleTemporaries(const QString& path)
{
    const QFileInfo target(path);
    // The pattern matches the "<name>.<pid>-<serial>.tmp" names that replaceFile makes, hidden and
    // system files included.
    const QStringList stale = target.dir().entryList({target.fileName() + QStringLiteral(".*.tmp")},
                                                     QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : stale)
        QFile::remove(target.dir().filePath(name));
}

// Writes the bytes to a file beside `path` and puts it in place only once every byte is
// checked to be on the disk; on any failure the old file stays.
void replaceFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(path);
    static std::atomic<int> serial{0};
    // The process id keeps copies of the program apart, and the atomic serial keeps writes within
    // one process apart, for example "Zelvanor.ini.4242-3.tmp".
    const QByteArray temp = target + '.' + QByteArray::number(qint64(::getpid())) + '-' + QByteArray::number(++serial)
                            + ".tmp";
    // for the user alone whatever the umask: the file can hold an initial password
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        saveFailed(path, WriteFailureReason(errno));
    const auto fail = [&](int err) {
        ::close(fd);
        ::unlink(temp.constData());
        saveFailed(path, WriteFailureReason(err));
    };
    // The open mode only applies when the file is created, so a leftover file of the same name
    // gets 0600 here as well.
    if (::fchmod(fd, 0600) != 0)
        fail(errno);
    qsizetype done = 0;
    // Loops over short writes and retries on EINTR. A write of zero bytes is taken as a full disk.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail(n < 0 ? errno : ENOSPC);
        done += n;
    }
    // The bytes are synced and the on-disk size is compared with the buffer before the rename, so
    // the rename only ever installs a complete file.
    if (::fsync(fd) != 0)
        fail(errno);
    struct stat written {};
    if (::fstat(fd, &written) != 0)
        fail(errno);
    if (written.st_size != bytes.size())
        fail(ENOSPC);
    // A failure reported by close still fails the save, and the temporary file is removed.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.constData());
        saveFailed(path, WriteFailureReason(err));
    }
    // The rename stays within one folder, so a reader sees either the whole old file or the whole
    // new one.
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int err = errno;
        ::unlink(temp.constData());
        saveFailed(path, WriteFailureReason(err));
    }
}

} // namespace

IniDocument::IniDocument(const QByteArray& bytes)
{
    m_utf8 = bytes.startsWith(kUtf8Bom);
    // The BOM is remembered and stripped before splitting, and a file that ends with a line end
    // gains no empty last line. "a=1\r\nb=2\r\n" gives the two lines a=1 and b=2, with each '\r'
    // chopped below, so LF and CRLF files read the same.
    QList<QByteArray> raws = (m_utf8 ? bytes.mid(kUtf8Bom.size()) : bytes).split('\n');
    if (!raws.isEmpty() && raws.back().isEmpty())
        raws.removeLast(); // the line end of the last line
    m_lines.reserve(raws.size());
    for (QByteArray& raw : raws) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        m_lines.append(parse(raw));
    }
}

// Every line is written back from its raw bytes, so comments and unparsed lines survive unchanged.
// Line ends always become CRLF, and the BOM is written only in UTF-8 mode.
QByteArray IniDocument::toBytes() const
{
    QByteArray out = m_utf8 ? kUtf8Bom : QByteArray();
    for (const Line& line : m_lines) {
        out += line.raw;
        out += "\r\n";
    }
    return out;
}

QString IniDocument::decode(const QByteArray& bytes) const
{
    return m_utf8 ? QString::fromUtf8(bytes) : FromCp1250(bytes);
}

// While the file is code page 1250 and every character has a 1250 byte, the text is written in
// 1250. Otherwise every existing raw line is converted to UTF-8 and the document stays UTF-8 from
// then on. Lines are only rewritten, never added or removed, so a caller's line indexes stay
// valid.
QByteArray IniDocument::encode(const QString& text)
{
    if (!m_utf8) {
        uchar byte;
        bool fits = true;
        for (const QChar c : text)
            fits = fits && Cp1250Byte(c, byte);
        if (fits)
            return ToCp1250(text);
        // The value would be written as "?" and lost: the whole file becomes UTF-8 instead.
        for (Line& line : m_lines)
            line.raw = FromCp1250(line.raw).toUtf8();
        m_utf8 = true;
    }
    return text.toUtf8();
}

// Lines that are blank, start with ';', or are a bracketed line without ']' after its first
// character, keep the default kind and only their raw bytes. "[ Abc ] x" is the section Abc. A key
// needs '=' after at least one non-blank character, and its value is trimmed and unquoted.
IniDocument::Line IniDocument::parse(const QByteArray& raw) const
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
            line.name = decode(t.mid(1, close - 1).trimmed());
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
    line.name = decode(key);
    line.value = unquoted(decode(t.mid(eq + 1).trimmed()));
    return line;
}

qsizetype IniDocument::findSection(const QString& section) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Line::Kind::Section && sameName(m_lines[i].name, section))
            return i;
    return -1;
}

// The index of the next section heading, or the line count when this is the last section.
qsizetype IniDocument::sectionEnd(qsizetype sectionLine) const
{
    qsizetype i = sectionLine + 1;
    while (i < m_lines.size() && m_lines[i].kind != Line::Kind::Section)
        ++i;
    return i;
}

// A missing section (-1) gives -1, so findKey(findSection(...)) needs no separate check. For
// duplicates, only the first section and the first key count.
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
    // An empty or non-numeric value, including a missing key (text's default), gives def.
    const int v = text(section, key).toInt(&ok, 10);
    return ok ? v : def;
}

bool IniDocument::flag(const QString& section, const QString& key, bool def) const
{
    // Any non-zero number is true, and a value that is not a number gives def.
    return integer(section, key, def ? 1 : 0) != 0;
}

bool IniDocument::hasSection(const QString& section) const
{
    return findSection(section) >= 0;
}

bool IniDocument::hasKey(const QString& section, const QString& key) const
{
    return findKey(findSection(section), key) >= 0;
}

void IniDocument::setText(const QString& section, const QString& key, const QString& text)
{
    // a line break in the value would start a line of its own in the file
    QString value = text;
    value.replace(u'\r', u' ').replace(u'\n', u' ');
    qsizetype s = findSection(section);
    // A new section goes to the end of the file, after a blank line unless the file is empty or
    // its last line is already blank.
    if (s < 0) {
        const QByteArray heading = encode(u'[' + section + u']');
        const QByteArray line = encode(key + u'=' + value);
        if (!m_lines.isEmpty() && !m_lines.back().raw.trimmed().isEmpty())
            m_lines.append(parse(QByteArray()));
        m_lines.append(parse(heading));
        m_lines.append(parse(line));
        return;
    }
    const qsizetype k = findKey(s, key);
    if (k >= 0) {
        // The key's own spelling in the file is kept, since matching ignores case. encode() may
        // convert every line to UTF-8 but does not move any, so k is still valid here.
        const QByteArray line = encode(m_lines[k].name + u'=' + value);
        m_lines[k] = parse(line);
        return;
    }
    // after the section's last key, so comments and blank lines before the next section stay there
    qsizetype at = s + 1;
    for (qsizetype i = s + 1; i < sectionEnd(s); ++i)
        if (m_lines[i].kind == Line::Kind::Key)
            at = i + 1;
    const QByteArray line = encode(key + u'=' + value);
    m_lines.insert(at, parse(line));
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
    // Removes every key of that name in the section, searching again after each removal because
    // the indexes shift.
    for (qsizetype k = findKey(s, key); k >= 0; k = findKey(s, key))
        m_lines.removeAt(k);
}

IniDocument IniFile::read() const
{
    QFile file(m_path);
    // A missing or unreadable file reads as an empty document, so every read returns its default.
    if (!file.open(QIODevice::ReadOnly))
        return IniDocument();
    return IniDocument(file.readAll());
}

void IniFile::checkReadable() const
{
    const QFileInfo info(m_path);
    // A missing file is fine, but a symbolic link that leads nowhere counts as present and then
    // fails to open, as a folder of that name does.
    if (!info.exists() && !info.isSymLink())
        return;
    QFile file(m_path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("A beállításfájl nem olvasható:\n%1").arg(m_path));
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
    // The lock is held for the whole read-change-write and is released when the function returns
    // or throws.
    const WriteLock lock(m_path);
    IniDocument doc;
    QFile existing(m_path);
    // A missing file starts from an empty document. An existing one that cannot be read throws
    // before `change` runs, and the file is left as it is.
    if (existing.exists()) {
        // never replace a file whose other settings could not be read first
        if (!existing.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("A beállításfájl nem olvasható:\n%1").arg(m_path));
        doc = IniDocument(existing.readAll());
        existing.close();
    }
    change(doc);
    // Runs under the lock and before this write's own temporary file exists, so it cannot remove
    // that file.
    removeStaleTemporaries(m_path);
    replaceFile(m_path, doc.toBytes());
}

} // namespace zv
