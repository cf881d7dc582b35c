// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the member list works out without a window: where a member's photo lives, the addresses
// its links open, and the field a grid column orders by.
#include <QString>
#include <QUrl>

namespace zv {

// UserFolder/Kepek: the photos of every database.
QString MemberPhotoFolder();
// The photo of the member with this key: the key with at least five digits, ".jpg".
QString MemberPhotoPath(int key);

// The web map search for a postal address. Each part is percent-encoded, so an address with
// "&", "#" or blanks stays one query value.
QString MapAddress(const QString& postalCode, const QString& town, const QString& street);
// The "mailto:" address of the e-mail field: one or more addresses separated by "," or ";",
// each bare (x@y.hu) or with a display name (Kovács Béla <x@y.hu>, "Kovács, Béla" <x@y.hu>),
// which a mailto address leaves out; each address percent-encoded, its domain in the ASCII
// form. Raises zv::Error saying why when the field holds no address or one that is not valid.
QUrl MailAddress(const QString& field);

// The field the member table is ordered by when a grid column's title is clicked: the column's
// field, except the section name, which orders by the section key.
QString SortFieldForColumn(const QString& fieldName);

// The window font size after one step up or down: it moves only inside 8..10 points, so a size
// already outside stays until a step brings it back.
int FontSizeUp(int size);
int FontSizeDown(int size);

} // namespace zv
