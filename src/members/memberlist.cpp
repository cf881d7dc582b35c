#include "memberlist.h"

#include "base/appcontext.h"

#include <QDir>
#include <QUrl>

namespace zv {

namespace {
constexpr int kMinFontSize = 8;
constexpr int kMaxFontSize = 10;
} // namespace

QString MemberPhotoFolder()
{
    return QDir(app().UserFolder).filePath(QStringLiteral("Kepek"));
}

QString MemberPhotoPath(int key)
{
    return QDir(MemberPhotoFolder())
        .filePath(QStringLiteral("%1.jpg").arg(key, 5, 10, QLatin1Char('0')));
}

QString MapAddress(const QString& postalCode, const QString& town, const QString& street)
{
    auto part = [](const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    return QStringLiteral("https://maps.google.com/maps?f=q&source=s_q&hl=hu&geocode=&q=")
        + part(postalCode) + QLatin1Char('+') + part(town) + QLatin1Char('+') + part(street);
}

QString MailAddress(const QString& email)
{
    return QStringLiteral("mailto:") + email;
}

QString SortFieldForColumn(const QString& fieldName)
{
    // the table cannot be ordered by a looked-up value
    if (fieldName.toUpper() == QLatin1String("SZAKOSZTALY_NEV"))
        return QStringLiteral("szakosztaly");
    return fieldName;
}

int FontSizeUp(int size)
{
    return size < kMaxFontSize ? size + 1 : size;
}

int FontSizeDown(int size)
{
    return size > kMinFontSize ? size - 1 : size;
}

} // namespace zv
