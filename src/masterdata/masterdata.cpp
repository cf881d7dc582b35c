// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata.h"

#include "masterdataconfig.h"
#include "masterdatawindow.h"

#include "ui/dialog.h"
#include "base/values.h"
#include "store/table.h"

namespace zv {

namespace {

// This function-local static holds one check for the whole program. It is empty until
// SetMasterDataEditCheck stores one, and each later call replaces the earlier check.
std::function<QString()>& editCheck()
{
    static std::function<QString()> check;
    return check;
}

using Box = MasterDataBox;

// Each of these builders returns plain data. The Show functions below build each configuration
// once, into a function-local static, and reuse it on every call.
MasterDataConfig typesConfig()
{
    MasterDataConfig c;
    c.name = QStringLiteral("frm_TorzsMe");
    c.caption = QStringLiteral("Tagság típusok");
    c.size = {396, 407};
    c.table = QStringLiteral("tipus");
    c.order = {QStringLiteral("Tipus")};
    c.keyField = QStringLiteral("Tipus");
    c.newKeyFromNextId = QStringLiteral("Tipus");
    c.columns = {{QStringLiteral("Tipus_nev"), QStringLiteral("típus"), 100, {}}};
    c.searchField = QStringLiteral("Tipus_nev");
    c.printable = true;
    c.deleteCaption = QStringLiteral("Töröl");
    c.buttonWidth = 53;
    c.editCaption = QStringLiteral("Tagság típusok");
    c.editSize = {243, 146};
    c.boxes = {{Box::Kind::Text, QStringLiteral("Tipus_nev"), QStringLiteral("típus"), {16, 32, 209, 21}}};
    c.buttonsAfterBox = 1;
    c.buttonsAt = {64, 104};
    return c;
}

MasterDataConfig sectionsConfig()
{
    MasterDataConfig c;
    c.name = QStringLiteral("frm_TorzsSzakosztaly");
    c.caption = QStringLiteral("Szakosztályok");
    c.size = {384, 402};
    c.table = QStringLiteral("szakosztaly");
    c.order = {QStringLiteral("szakosztaly_nev")};
    c.keyField = QStringLiteral("Szakosztaly");
    c.columns = {{QStringLiteral("Szakosztaly_nev"), QStringLiteral("szakosztály"), 100, {}}};
    c.highlightFirstColumn = true;
    c.searchField = QStringLiteral("Szakosztaly_nev");
    c.printable = true;
    c.deleteCaption = QStringLiteral("Töröl");
    c.buttonWidth = 53;
    c.editCaption = QStringLiteral("Szakosztályok");
    c.editSize = {270, 148};
    c.boxes = {{Box::Kind::Text, QStringLiteral("Szakosztaly_nev"), QStringLiteral("szakosztály"), {16, 32, 236, 21}}};
    c.buttonsAfterBox = 1;
    c.buttonsAt = {91, 106};
    return c;
}

// When a row is created, `ido` starts at 365; the other fields of the window get no start value
// here. This window's layout differs from the other three in two ways: it has a fourth box, a
// yes-or-no box for "eseti", and `incompleteDataMessage` is off.
MasterDataConfig feeKindsConfig()
{
    const QString amountFormat = QStringLiteral("### ### ##0");
    MasterDataConfig c;
    c.name = QStringLiteral("frm_TorzsFiztip");
    c.caption = QStringLiteral("Jogcímek");
    c.size = {435, 382};
    c.table = QStringLiteral("fiztip");
    c.order = {QStringLiteral("fiztip")};
    c.keyField = QStringLiteral("fiztip");
    c.newRowValues = {{QStringLiteral("ido"), 365}};
    c.columns = {{QStringLiteral("fiztip_nev"), QStringLiteral("jogcím"), 50, {}},
                 {QStringLiteral("ido"), QStringLiteral("időtartam"), 25, {}, Qt::AlignRight},
                 {QStringLiteral("osszeg"), QStringLiteral("összeg"), 25, amountFormat, Qt::AlignRight}};
    c.highlightFirstColumn = true;
    c.printable = true;
    c.deleteCaption = QStringLiteral("Sor törlése");
    c.buttonWidth = 59;
    c.editCaption = QStringLiteral("Jogcím szerkesztése");
    c.editSize = {272, 172};
    c.boxes = {{Box::Kind::Text, QStringLiteral("fiztip_nev"), QStringLiteral("jogcím"), {16, 24, 240, 21}},
               {Box::Kind::Text, QStringLiteral("ido"), QStringLiteral("időtartam (hónap)"), {16, 72, 105, 21}},
               {Box::Kind::Text, QStringLiteral("osszeg"), QStringLiteral("összeg"), {136, 72, 120, 21}, true},
               {Box::Kind::YesNo, QStringLiteral("eseti"), QStringLiteral("Eseti befizetés?"), {16, 104, 160, 17}}};
    c.buttonsAfterBox = 4;
    c.buttonsAt = {95, 134};
    c.incompleteDataMessage = false;
    return c;
}

// Here `keyIsName` is set and the key field is "cimke", the same text field that is listed and
// edited first. For that reason ShowLabelLayouts positions the window by a name rather than by a
// number.
MasterDataConfig labelLayoutsConfig()
{
    const QString measureFormat = QStringLiteral("### ### ##0.00");
    MasterDataConfig c;
    c.name = QStringLiteral("frm_TorzsCimke");
    c.caption = QStringLiteral("Címkék");
    c.size = {436, 408};
    c.table = QStringLiteral("cimke");
    c.order = {QStringLiteral("cimke")};
    c.keyField = QStringLiteral("cimke");
    c.keyIsName = true;
    c.columns = {{QStringLiteral("cimke"), QStringLiteral("címke"), 40, {}},
                 {QStringLiteral("felsomargo"), QStringLiteral("felső"), 15, measureFormat},
                 {QStringLiteral("szelsomargo"), QStringLiteral("szélső"), 15, measureFormat},
                 {QStringLiteral("cimkemagas"), QStringLiteral("magas"), 15, measureFormat},
                 {QStringLiteral("oszlop"), QStringLiteral("oszlop"), 15, {}}};
    c.highlightFirstColumn = true;
    c.deleteCaption = QStringLiteral("Sor törlése");
    c.buttonWidth = 59;
    c.editCaption = QStringLiteral("Címke szerkesztés");
    c.editSize = {292, 200};
    c.boxes = {{Box::Kind::Text, QStringLiteral("cimke"), QStringLiteral("címke"), {16, 26, 260, 21}, true},
               {Box::Kind::Text, QStringLiteral("felsomargo"), QStringLiteral("felső margó"), {16, 76, 120, 21}},
               {Box::Kind::Text, QStringLiteral("szelsomargo"), QStringLiteral("szélső margó"), {156, 76, 120, 21}},
               {Box::Kind::Text, QStringLiteral("cimkemagas"), QStringLiteral("címke magasság"), {16, 124, 120, 21}},
               {Box::Kind::Text, QStringLiteral("oszlop"), QStringLiteral("oszlopok száma"), {156, 124, 120, 21}}};
    c.buttonsAfterBox = 2;
    c.buttonsAt = {115, 162};
    return c;
}

// Shows the window; `take` reads the accepted row, only when the user accepted one.
template <class Take>
bool pick(const MasterDataConfig& config, Database& db, const QVariant& currentKey, bool pickMode, Take take)
{
    // Two steps run before the window is shown: pick mode is set first, then the table is opened
    // positioned at `currentKey`. The second lambda hands the window's table, at its current row,
    // to `take`. pick returns RunModal's result, which is true when the user accepted a row.
    return RunModal<MasterDataWindow>(
        [&](MasterDataWindow& w) {
            w.setPickMode(pickMode);
            w.openTable(currentKey);
        },
        [&](MasterDataWindow& w) { take(w.table()); }, config, db);
}

// Reads the named field of the current row as an int, passing 0 as ValueAsInt's second argument.
int intOf(const DataSet& ds, const QString& field)
{
    return ValueAsInt(ds.fieldByName(field).value(), 0);
}

} // namespace

void SetMasterDataEditCheck(std::function<QString()> check)
{
    editCheck() = std::move(check);
}

// With no check stored, the result is an empty string; otherwise it is whatever the stored check
// returns on this call.
QString MasterDataEditRefusal()
{
    return editCheck() ? editCheck()() : QString();
}

// This wrapper passes a local string and so discards the name. The result is the same key, or -1.
int ShowTypes(Database& db, int currentKey, bool pickMode)
{
    QString name;
    return ShowTypesNamed(db, currentKey, pickMode, name);
}

// `key` stays -1 unless a row was accepted, because `take` runs only then. In that case `name`
// also keeps the caller's value. The int `currentKey` is passed on as a QVariant for positioning.
int ShowTypesNamed(Database& db, int currentKey, bool pickMode, QString& name)
{
    static const MasterDataConfig config = typesConfig();
    int key = -1;
    pick(config, db, currentKey, pickMode, [&](DataSet& t) {
        key = intOf(t, QStringLiteral("Tipus"));
        name = ValueAsText(t.fieldByName(QStringLiteral("Tipus_nev")).value());
    });
    return key;
}

// Same as ShowTypes, for the sections table: the name is discarded, and -1 means nothing was
// accepted.
int ShowSections(Database& db, int currentKey, bool pickMode)
{
    QString name;
    return ShowSectionsNamed(db, currentKey, pickMode, name);
}

int ShowSectionsNamed(Database& db, int currentKey, bool pickMode, QString& name)
{
    static const MasterDataConfig config = sectionsConfig();
    int key = -1;
    pick(config, db, currentKey, pickMode, [&](DataSet& t) {
        key = intOf(t, QStringLiteral("Szakosztaly"));
        name = ValueAsText(t.fieldByName(QStringLiteral("Szakosztaly_nev")).value());
    });
    return key;
}

// `occasional` is true only when eseti reads exactly "I"; any other text, including an empty
// value, gives false. The amount is read as an int. When nothing is accepted, the result is -1 and
// all three outputs keep the caller's values.
int ShowFeeKinds(Database& db, int currentKey, bool pickMode, int& months, int& amount, bool& occasional)
{
    static const MasterDataConfig config = feeKindsConfig();
    int key = -1;
    pick(config, db, currentKey, pickMode, [&](DataSet& t) {
        key = intOf(t, QStringLiteral("fiztip"));
        months = intOf(t, QStringLiteral("ido"));
        amount = intOf(t, QStringLiteral("osszeg"));
        occasional = ValueAsText(t.fieldByName(QStringLiteral("eseti")).value()) == u"I";
    });
    return key;
}

// The key of this table is its name, so acceptance is returned as a bool. The name, margins,
// height and column count come back through the references.
bool ShowLabelLayouts(Database& db, const QString& currentName, bool pickMode, QString& name, double& topMargin,
                      double& sideMargin, double& labelHeight, int& columns)
{
    static const MasterDataConfig config = labelLayoutsConfig();
    // name may be the caller's currentName as well: it is cleared only after positioning
    const bool accepted = pick(config, db, currentName, pickMode, [&](DataSet& t) {
        name = ValueAsText(t.fieldByName(QStringLiteral("cimke")).value());
        topMargin = ValueAsFloat(t.fieldByName(QStringLiteral("felsomargo")).value(), 0);
        sideMargin = ValueAsFloat(t.fieldByName(QStringLiteral("szelsomargo")).value(), 0);
        labelHeight = ValueAsFloat(t.fieldByName(QStringLiteral("cimkemagas")).value(), 0);
        columns = intOf(t, QStringLiteral("oszlop"));
    });
    // Unlike the other Show functions, a refusal here empties `name`, so the caller sees that no
    // layout was chosen. The margins, height and columns keep their earlier values.
    if (!accepted)
        name.clear();
    return accepted;
}

} // namespace zv
