// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What one master-data window is made of: its table, grid, commands and edit dialog. One window
// implementation (masterdatawindow.h) is built from it four times.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

namespace zv {

struct MasterDataColumn {
    QString field;
    QString title;
    int share;      // percent of the grid's width less 40 pixels
    QString format; // display format of a number field
    Qt::Alignment titleAlignment = Qt::AlignLeft;
};

struct MasterDataBox {
    enum class Kind { Text, YesNo }; // YesNo: a check box, ticked "I", not ticked "N"
    Kind kind;
    QString field;
    QString label;          // the check box's own text for YesNo
    QRect place;            // the box; its label sits right above it
    bool boldLabel = false; // Arial 15 pixels bold
};

struct MasterDataConfig {
    QString name; // window name, also the settings section: "frm_TorzsMe"
    QString caption;
    QSize size; // design size

    QString table;
    QStringList order;        // field names the table is ordered by
    QString keyField;         // the field the Show operations position on and return
    bool keyIsName = false;   // the key is a text, located without regard to letter case
    QString newKeyFromNextId; // key field of a new row taken with NextId; empty: not set here
    std::vector<std::pair<QString, QVariant>> newRowValues;

    std::vector<MasterDataColumn> columns;
    bool highlightFirstColumn = false;
    QString searchField; // quick search on this field; empty: no search box, no "Kereső"
    bool printable = false;
    QString deleteCaption;
    int buttonWidth = 53;

    // The edit dialog, named name + "_Szerkeszt".
    QString editCaption;
    QSize editSize; // client area
    std::vector<MasterDataBox> boxes;
    int buttonsAfterBox; // "OK" and "Mégsem" come after this many boxes in focus order
    QPoint buttonsAt;    // top-left of "OK"; "Mégsem" follows on its right
    // A refused store: true shows "Hiányos, vagy hibás adatmegadás" above the store's message,
    // false the store's message alone, as the general error report would.
    bool incompleteDataMessage = true;
};

} // namespace zv
