// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The master-data windows: membership types, sections, fee kinds ("jogcím") and label layouts.
// Each operation creates its window on the given connection, shows it modally (browse mode, or
// pick mode with "Elfogad") and destroys it before returning. The window opens on the row whose
// key is currentKey (label layouts: whose name is currentName, in any letter case), otherwise
// on the first row. The outputs are written only when the user accepted a row in pick mode.
// A store error while opening the table is thrown as zv::Error.
#include <QString>

#include <functional>

namespace zv {

class Database;

// Who may add, edit and delete master data: the check gives the reason for refusing the current
// user, empty when allowed. Browsing and picking stay open to all. Without a check, all may.
void SetMasterDataEditCheck(std::function<QString()> check);
QString MasterDataEditRefusal();

// The accepted row's tipus, or -1.
int ShowTypes(Database& db, int currentKey, bool pickMode);
// As ShowTypes; name gets tipus_nev of the accepted row and is untouched otherwise.
int ShowTypesNamed(Database& db, int currentKey, bool pickMode, QString& name);

// The accepted row's szakosztaly, or -1.
int ShowSections(Database& db, int currentKey, bool pickMode);
// As ShowSections; name gets szakosztaly_nev of the accepted row and is untouched otherwise.
int ShowSectionsNamed(Database& db, int currentKey, bool pickMode, QString& name);

// The accepted row's fiztip, or -1 with the outputs untouched. months = ido and amount = osszeg
// (0 when empty), occasional = eseti is "I".
int ShowFeeKinds(Database& db, int currentKey, bool pickMode, int& months, int& amount, bool& occasional);

// Whether a layout was accepted. Accepted: name = cimke, the three measures in millimetres and
// the column count (0 when empty). Otherwise name becomes empty and the rest stays untouched.
bool ShowLabelLayouts(Database& db, const QString& currentName, bool pickMode, QString& name, double& topMargin,
                      double& sideMargin, double& labelHeight, int& columns);

} // namespace zv
