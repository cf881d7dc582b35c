// SPDX-License-Identifier: GPL-3.0-or-later
#include "fees/feeassignments.h"

#include "base/appcontext.h"
#include "base/error.h"
#include "ui/inputdialogs.h"
#include "ui/messageboxes.h"
#include "ui/windowparts.h"
#include "ui/datagrid.h"
#include "store/table.h"
#include "masterdata/masterdata.h"
#include "ui/menustyle.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolBar>

namespace zv {

// All five fields are set on one inserted row and stored by post(); any zv::Error from these steps
// cancels the pending insert before it is rethrown, so the caller's table is never left in insert
// mode.
void AddFeeAssignment(Table& assignments, int member, int feeKind, int months, int amount, const QString& dueMonth)
{
    try {
        assignments.insert();
        assignments.fieldByName(QStringLiteral("ugyfel")).setValue(member);
        assignments.fieldByName(QStringLiteral("fiztip")).setValue(feeKind);
        assignments.fieldByName(QStringLiteral("honap")).setValue(months);
        assignments.fieldByName(QStringLiteral("dij")).setValue(double(amount));
        assignments.fieldByName(QStringLiteral("esedekes")).setValue(dueMonth);
        assignments.post();
    } catch (const Error&) {
        assignments.cancel();
        throw;
    }
}

// The base window gets the table, the member key and a filter on that key; for member 42 the
// filter reads ugyfel=42.
Tfrm_Tagdijak::Tfrm_Tagdijak(Database& db, int memberKey, QWidget* parent)
    : FeeWindow(QStringLiteral("frm_Tagdijak"), QStringLiteral("Taghoz rendelt díjak"), {533, 342}, db,
                QStringLiteral("ugyfel_fiztip"), memberKey, QStringLiteral("ugyfel=%1").arg(memberKey), parent),
      m_db(db)
{
    // Labels are set on the fields as well, besides the grid's column titles given below.
    m_tbl->fieldByName(QStringLiteral("fiztip_nev")).setDisplayLabel(QStringLiteral("jogcím"));
    m_tbl->fieldByName(QStringLiteral("honap")).setDisplayLabel(QStringLiteral("hónap"));
    m_tbl->fieldByName(QStringLiteral("dij")).setDisplayLabel(QStringLiteral("díj"));
    m_tbl->fieldByName(QStringLiteral("esedekes")).setDisplayLabel(QStringLiteral("esedékes"));

    makeActions({
        NewRowAction(
            aUj, [this] { addAssignment(); }, QStringLiteral("Új díj hozzáadás"), QStringLiteral("Új díj")),
        DeleteRowAction(aTorol, [this] { deleteAssignment(); }),
        CloseAction(aBezar, [this] { reject(); }),
    });
    AddActionGroups(*toolBar, {{aUj, aTorol}, {aBezar}});
    AddActionGroups(*gridMenu, {{aUj, aTorol}, {aBezar}});

    header->setText(QStringLiteral("Taghoz rendelt díjak  "));
    // The four columns here match, in order, the four shares below, which add up to 1.
    grid->setDataSet(m_tbl.get(), {{QStringLiteral("fiztip_nev"), QStringLiteral("jogcím"), 254},
                                   {QStringLiteral("honap"), QStringLiteral("hónap"), 77},
                                   {QStringLiteral("dij"), QStringLiteral("díj"), 77},
                                   {QStringLiteral("esedekes"), QStringLiteral("esedékes"), 77}});
    // row indicator, frame and scroll bar take 40 pixels
    grid->setColumnShares({0.55, 0.15, 0.15, 0.15}, 40);
    HookOwnerDrawMenus(*this);
}

void Tfrm_Tagdijak::addAssignment()
{
    int months = 0, amount = 0;
    bool occasional = false;
    try {
        // ShowFeeKinds returns the chosen kind and fills in its interval and amount; a negative
        // result means nothing was chosen.
        const int kind = ShowFeeKinds(m_db, -1, true, months, amount, occasional);
        if (kind < 0)
            return;
        // The due month defaults to the current month as six digits, year then month; whatever the
        // user types is stored unchecked.
        QString due = today().toString(QStringLiteral("yyyyMM"));
        if (!AskText(QStringLiteral("Esedékes"), QStringLiteral("Add meg az esedékes hónapot \"ééééhh\" formában"),
                     due))
            return;
        // A refused store arrives here after AddFeeAssignment has already cancelled the insert, so
        // only the message is left to show.
        AddFeeAssignment(*m_tbl, m_member, kind, months, amount, due);
    } catch (const Error& e) {
        ShowError(e.message(), this);
    }
}

void Tfrm_Tagdijak::deleteAssignment()
{
    QString question = QStringLiteral("Valóban töröljem a díjat?");
    for (;;) {
        if (!AskYesNo(question, QStringLiteral("Megerősítés"), this))
            return;
        // The key and all shown values are saved before the attempt, because after a refusal the
        // row is reread and compared with them.
        const QVariant key = m_tbl->fieldByName(QStringLiteral("ugyfel_fiztip")).value();
        const QVariantList asShown = shownValues();
        try {
            m_tbl->remove();
            return;
        } catch (const Error& e) {
            // Another copy may have changed the row meanwhile (a fee generation moves its due
            // month): read it as it is now and ask again on what is stored, as long as it is there.
            try {
                // Cancel leaves any half-done edit state and refresh rereads the data; if either
                // fails, the current row is taken as gone.
                m_tbl->cancel();
                m_tbl->refresh();
            } catch (const Error&) {
                ShowError(e.message(), this); // the row is gone; the list shows it at the next move
                return;
            }
            // Without a key there is nothing to look for; with one, a failed locate means the row
            // has been deleted.
            if (key.isNull() || !m_tbl->locate(QStringLiteral("ugyfel_fiztip"), key)) {
                ShowError(key.isNull() ? e.message()
                                       : QStringLiteral("Ezt a sort időközben egy másik felhasználó törölte."),
                          this);
                return;
            }
            // Equal values show the refusal had another cause, so asking again would only loop;
            // only a change lets the loop ask once more with the longer question.
            if (shownValues() == asShown) {
                ShowError(e.message(), this); // not a change by another copy: the store's own reason
                return;
            }
            question = QStringLiteral("A díj adatai időközben megváltoztak (egy másik felhasználó módosította, "
                                      "például tagdíjat generált). A friss adatok láthatók.\n\n"
                                      "Valóban töröljem a díjat?");
        }
    }
}

// Collects every field by index, so lookup and calculated fields count in the comparison too.
QVariantList Tfrm_Tagdijak::shownValues() const
{
    QVariantList values;
    for (int i = 0; i < m_tbl->fieldCount(); ++i)
        values << m_tbl->field(i).value();
    return values;
}

void ShowMemberFees(Database& db, int memberKey)
{
    // The first callback opens the member's table; the second is empty.
    RunModal<Tfrm_Tagdijak>([](Tfrm_Tagdijak& w) { w.openTable(); }, [](Tfrm_Tagdijak&) {}, db, memberKey);
}

} // namespace zv
