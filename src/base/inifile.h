// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Windows-style INI files in code page 1250: "[section]" lines open sections, "key=value" lines
// follow; section and key names match without regard to case; ";" starts a comment line.
// Lines that are neither are kept as they are and otherwise ignored.
// A file that starts with the UTF-8 byte-order mark is read as UTF-8; a file is written that way
// only once it holds a value code page 1250 cannot hold (a folder named in Greek, say).
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace zv {

// The whole file in memory. Rewriting keeps every line it does not touch, byte for byte.
class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(const QByteArray& bytes); // CR LF or LF line ends
    QByteArray toBytes() const;                    // CR LF after every line
    bool isUtf8() const { return m_utf8; }

    // A missing key reads as the default; so does an integer or flag value that is not an integer.
    QString text(const QString& section, const QString& key, const QString& def = {}) const;
    int integer(const QString& section, const QString& key, int def) const;
    bool flag(const QString& section, const QString& key, bool def) const; // any non-zero integer is true
    bool hasSection(const QString& section) const;
    bool hasKey(const QString& section, const QString& key) const;

    void setText(const QString& section, const QString& key, const QString& value);
    void setInteger(const QString& section, const QString& key, int value);
    void setFlag(const QString& section, const QString& key, bool value); // "1" or "0"
    void removeKey(const QString& section, const QString& key);

private:
    struct Line {
        enum class Kind { Section, Key, Other };
        QByteArray raw;
        Kind kind = Kind::Other;
        QString name;  // section or key name
        QString value; // key value, trimmed and unquoted
    };
    Line parse(const QByteArray& raw) const;
    QString decode(const QByteArray& bytes) const;
    QByteArray encode(const QString& text); // switches the whole document to UTF-8 when needed
    qsizetype findSection(const QString& section) const;
    qsizetype findKey(qsizetype sectionLine, const QString& key) const;
    qsizetype sectionEnd(qsizetype sectionLine) const;

    QList<Line> m_lines;
    bool m_utf8 = false;
};

// The file on disk. Each call reads the file afresh or rewrites it; nothing is cached.
// Writes replace the file atomically, under a lock that other copies' writes wait for, so no
// copy loses another's keys; the new file is checked to be whole before it replaces the old
// one, which stays as it was on any failure (a full disk). A failed write raises zv::Error.
class IniFile {
public:
    explicit IniFile(QString path) : m_path(std::move(path)) {}
    const QString& path() const { return m_path; }

    IniDocument read() const; // a missing or unreadable file reads as empty
    // Raises zv::Error when something that cannot be read stands at the path (a folder, a file
    // without read rights); a missing file is fine.
    void checkReadable() const;

    QString readText(const QString& section, const QString& key, const QString& def = {}) const;
    int readInteger(const QString& section, const QString& key, int def) const;
    bool readFlag(const QString& section, const QString& key, bool def) const;

    void writeText(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeFlag(const QString& section, const QString& key, bool value);
    void deleteKey(const QString& section, const QString& key);

    // Several changes in one rewrite of the file.
    void update(const std::function<void(IniDocument&)>& change);

private:
    QString m_path;
};

} // namespace zv
