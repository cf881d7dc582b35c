// SPDX-License-Identifier: GPL-3.0-or-later
#include "memberlist.h"

#include "base/appcontext.h"
#include "base/error.h"

#include <QDir>
#include <QRegularExpression>

namespace zv {

namespace {
// The bounds of the font-size steps, in points, both inclusive.
constexpr int kMinFontSize = 8;
constexpr int kMaxFontSize = 10;
} // namespace

QString MemberPhotoFolder()
{
    return QDir(app().UserFolder).filePath(QStringLiteral("Kepek"));
}

QString MemberPhotoPath(int key)
{
    // The key is padded with zeros to five digits: 42 gives "00042.jpg", while 123456 gives
    // "123456.jpg" unchanged.
    return QDir(MemberPhotoFolder()).filePath(QStringLiteral("%1.jpg").arg(key, 5, 10, QLatin1Char('0')));
}

QString MapAddress(const QString& postalCode, const QString& town, const QString& street)
{
    // Each part is percent-encoded as UTF-8, so a blank becomes %20 and the "+" signs that join
    // the three parts stay separators.
    auto part = [](const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    return QStringLiteral("https://maps.google.com/maps?f=q&source=s_q&hl=hu&geocode=&q=") + part(postalCode)
           + QLatin1Char('+') + part(town) + QLatin1Char('+') + part(street);
}

QUrl MailAddress(const QString& field)
{
    // The prefix is matched in any case; 7 is the length of "mailto:".
    QString text = field.trimmed();
    if (text.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        text = text.mid(7);
    // the items: split at "," and ";" outside quotes and angle brackets
    QStringList items(QString{});
    bool quoted = false;
    bool bracketed = false;
    for (const QChar c : std::as_const(text)) {
        if (c == u'"' && !bracketed)
            quoted = !quoted;
        else if (c == u'<' && !quoted)
            bracketed = true;
        else if (c == u'>' && !quoted)
            bracketed = false;
        if ((c == u',' || c == u';') && !quoted && !bracketed)
            items << QString();
        else
            items.last() += c;
    }
    // a dot-atom local part (letters of any script allowed) and a domain of two labels or more
    static const QRegularExpression addressForm(QStringLiteral(
        R"(^([\p{L}\p{N}!#$%&'*+/=?^_`{|}~-]+(?:\.[\p{L}\p{N}!#$%&'*+/=?^_`{|}~-]+)*)@)"
        R"(((?:[\p{L}\p{N}](?:[\p{L}\p{N}-]*[\p{L}\p{N}])?\.)+[\p{L}\p{N}](?:[\p{L}\p{N}-]*[\p{L}\p{N}])?)$)"));
    QStringList addresses;
    for (const QString& item : std::as_const(items)) {
        QString address = item.trimmed();
        if (address.isEmpty())
            continue;
        const qsizetype open = address.lastIndexOf(u'<');
        if (open >= 0 && address.endsWith(u'>'))
            address = address.mid(open + 1, address.size() - open - 2).trimmed();
        const QRegularExpressionMatch parts = addressForm.match(address);
        // toAce gives the ASCII form of the domain and an empty result when it cannot convert it,
        // so a failed match and a failed conversion both end in the same error.
        const QByteArray domain = parts.hasMatch() ? QUrl::toAce(parts.captured(2)) : QByteArray();
        if (domain.isEmpty())
            throw Error(QStringLiteral("Ez nem érvényes e-mail cím: „%1”.\nTöbb címet vesszővel vagy pontosvesszővel "
                                       "kell elválasztani, név esetén így: Kovács Béla <kovacs.bela@pelda.hu>")
                            .arg(item.trimmed()));
        // Outside the listed characters the local part is percent-encoded, so letters of other
        // scripts become UTF-8 percent sequences.
        addresses << QString::fromLatin1(QUrl::toPercentEncoding(parts.captured(1), "!$'*+=")) + u'@'
                         + QString::fromLatin1(domain);
    }
    // An empty field or one holding only separators and blanks leaves no address.
    if (addresses.isEmpty())
        throw Error(QStringLiteral("A tagnak nincs megadva e-mail címe."));
    return QUrl(QStringLiteral("mailto:") + addresses.join(u','), QUrl::StrictMode);
}

QString SortFieldForColumn(const QString& fieldName)
{
    // the table cannot be ordered by a looked-up value
    if (fieldName.toUpper() == QLatin1String("SZAKOSZTALY_NEV"))
        return QStringLiteral("szakosztaly");
    return fieldName;
}

// Example: 9 gives 10 and 10 stays 10; a size of 12 stays 12 here and steps down to 11.
int FontSizeUp(int size)
{
    return size < kMaxFontSize ? size + 1 : size;
}

int FontSizeDown(int size)
{
    return size > kMinFontSize ? size - 1 : size;
}

} // namespace zv
