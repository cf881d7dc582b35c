// SPDX-License-Identifier: GPL-3.0-or-later
#include "fees/feeitems.h"

#include "base/error.h"
#include "store/dataset.h"
#include "store/filter.h"

namespace zv {

// The filter compares ugyfel with the key as a number; with unpaidOnly it adds the fizetve='N'
// test, the same rule IsUnpaidMark applies row by row, so the unpaid-only view and the row
// colouring agree.
QString FeeItemFilter(int memberKey, bool unpaidOnly)
{
    return unpaidOnly ? QStringLiteral("(ugyfel=%1) and (fizetve='N')").arg(memberKey)
                      : QStringLiteral("ugyfel=%1").arg(memberKey);
}

bool IsUnpaidMark(const QVariant& fizetve)
{
    // The test is exact: a null value, an empty text, "n" or "N " all count as paid.
    return !fizetve.isNull() && fizetve.toString() == u"N";
}

void EditShownRow(DataSet& items)
{
    // The shown values of the Data fields are taken before edit(), because edit() starts from the
    // row as stored now; comparing the two afterwards is what reveals a change made by another
    // copy.
    QList<std::pair<const Field*, QVariant>> shown;
    for (int i = 0; i < items.fieldCount(); ++i) {
        if (items.field(i).kind() == FieldKind::Data)
            shown.append({&items.field(i), items.field(i).value()});
    }
    items.edit();
    for (const auto& [field, value] : shown) {
        if (!typedValuesEqual(field->value(), value)) {
            // Cancelled before throwing, so the data set is back in browse state and the caller
            // only has to show the message.
            items.cancel();
            throw Error(QStringLiteral("Ezt a tételt időközben egy másik felhasználó módosította. "
                                       "Nézze meg a friss adatokat, és próbálja újra!"));
        }
    }
}

void StorePaid(DataSet& items, const QDate& date, const QString& receipt)
{
    items.fieldByName(QStringLiteral("fizetve")).setValue(QStringLiteral("I"));
    items.fieldByName(QStringLiteral("dat_fizetve")).setValue(date);
    items.fieldByName(QStringLiteral("bizonylat")).setValue(receipt);
    items.post();
}

void StoreUnpaid(DataSet& items)
{
    items.fieldByName(QStringLiteral("fizetve")).setValue(QStringLiteral("N"));
    // The date becomes null, while the receipt becomes the empty text.
    items.fieldByName(QStringLiteral("dat_fizetve")).clear();
    items.fieldByName(QStringLiteral("bizonylat")).setValue(QString());
    items.post();
}

std::pair<QDate, QDate> PaymentListPeriod(const QDate& today)
{
    // QDate::addMonths keeps the day where it can and otherwise takes the last day of the earlier
    // month; a 31st after a 30-day month gives the 30th.
    return {today.addMonths(-1), today};
}

} // namespace zv
