// SPDX-License-Identifier: GPL-3.0-or-later
#include "editmask.h"

#include <QLineEdit>
#include <QStringList>

namespace zv {

namespace {

// Characters with a meaning in a Qt input mask; a literal of the classic mask that is one of
// them must be escaped.
bool isQtMaskMeta(QChar c)
{
    return QStringView(u"AaNnXx90Dd#HhBb><!{}[]\\;").contains(c);
}

void appendLiteral(QString& out, QChar c)
{
    if (isQtMaskMeta(c))
        out += u'\\';
    out += c;
}

} // namespace

QString TranslateEditMask(const QString& mask)
{
    if (mask.isEmpty())
        return {};
    // Fields: the mask itself, the keep-literals flag, the blank character.
    const QStringList fields = mask.split(u';');
    const QString& body = fields.at(0);
    QChar blank = u'_';
    if (fields.size() > 2 && !fields.at(2).isEmpty())
        blank = fields.at(2).at(0);

    QString out;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        switch (c.unicode()) {
        case '\\':
            if (i + 1 < body.size())
                appendLiteral(out, body.at(++i));
            break;
        case '!': // leading-blank trimming has no counterpart; Qt keeps blanks out of text()
            break;
        case '<':
            if (i + 1 < body.size() && body.at(i + 1) == u'>') {
                out += u'!'; // "<>" switches case conversion off
                ++i;
            } else {
                out += u'<';
            }
            break;
        case '>':
            out += u'>';
            break;
        case 'L':
            out += u'A';
            break; // letter, required
        case 'l':
            out += u'a';
            break; // letter, optional
        case 'A':
            out += u'N';
            break; // letter or digit, required
        case 'a':
            out += u'n';
            break; // letter or digit, optional
        case 'C':
            out += u'X';
            break; // any character, required
        case 'c':
            out += u'x';
            break; // any character, optional
        case '0':
            out += u'9';
            break; // digit, required
        case '9':
            out += u'0';
            break; // digit, optional
        case '#':
            out += u'#';
            break; // digit or sign, optional
        case '/':
            appendLiteral(out, kMaskDateSeparator);
            break;
        case ':':
            appendLiteral(out, kMaskTimeSeparator);
            break;
        case '_':
            out += u' ';
            break; // a blank that is part of the text
        default:
            appendLiteral(out, c);
            break;
        }
    }
    out += u';';
    out += blank;
    return out;
}

void ApplyEditMask(QLineEdit& edit, const QString& mask)
{
    edit.setInputMask(TranslateEditMask(mask));
}

MaskedDate ReadMaskedDate(const QString& text)
{
    MaskedDate read;
    const QStringList parts = text.split(kMaskDateSeparator);
    QList<int> numbers;
    bool anyDigit = false;
    for (const QString& part : parts) {
        QString digits;
        for (const QChar c : part) {
            if (c.isDigit())
                digits += c;
        }
        anyDigit = anyDigit || !digits.isEmpty();
        numbers << (digits.isEmpty() ? 0 : digits.toInt());
        // a year of fewer digits is not typed yet, not a year of the first centuries
        if (numbers.size() == 1 && digits.size() != 4)
            numbers.last() = 0;
    }
    read.blank = !anyDigit;
    if (numbers.size() == 3 && numbers[0] > 0)
        read.date = QDate(numbers[0], numbers[1], numbers[2]);
    return read;
}

} // namespace zv
