// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opens every window of the register once, shown as the user meets it, and hands each to a check.
// Windows opened through their Show function come from the modal helper; the others are built
// over the demo data and shown. New windows join the table here, so every walk sees them.
#include "ui/databasechoice.h"
#include "ui/inputdialogs.h"
#include "store/database.h"
#include "store/table.h"
#include "masterdata/masterdata.h"
#include "masterdata/masterdatawindow.h"
#include "members/filter.h"
#include "members/mainwindow.h"
#include "members/memberdialog.h"
#include "members/search.h"
#include "fees/feeassignments.h"
#include "fees/payments.h"
#include "bank/memberaccount.h"
#include "bank/statementreview.h"
#include "admin/about.h"
#include "admin/catalogue.h"
#include "admin/login.h"
#include "notes/documents.h"
#include "notes/noteeditor.h"
#include "notes/noteswindow.h"
#include "admin/settingsdialog.h"
#include "admin/sqlwindow.h"
#include "admin/users.h"
#include "exchangeui/delimitedexport.h"
#include "exchangeui/htmlexport.h"
#include "exchangeui/memberimportwindow.h"
#include "store/memorytable.h"
#include "printing/dymodialog.h"
#include "report/output.h"
#include "report/preview.h"
#include "report/printkind.h"
#include "support/modal.h"
#include "support/testutil.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <gtest/gtest.h>

namespace zv::test {

using WindowCheck = std::function<void(QWidget& window)>;

namespace detail {

// The next modal window of type W is checked and closed.
template <class W>
void checkNextModal(const WindowCheck& check)
{
    // The window is rejected after the check, so the modal call that opened it returns and the
    // walk goes on.
    onNextModal<W>([check](W& w) {
        check(w);
        w.reject();
    });
}

// A master-data window, then its edit dialog opened with "Új sor".
inline void checkNextMasterData(const WindowCheck& check)
{
    // The edit dialog's handler is queued before aUj is triggered, because the dialog opens
    // modally from inside that trigger. Rejecting afterwards closes the master-data window itself.
    onNextModal<MasterDataWindow>([check](MasterDataWindow& w) {
        check(w);
        checkNextModal<MasterDataEdit>(check);
        w.aUj->trigger();
        w.reject();
    });
}

// The window is built on the stack from the forwarded arguments, activated and checked. It is
// destroyed when the function returns.
template <class W, class... Args>
void checkShown(const WindowCheck& check, Args&&... args)
{
    W w(std::forward<Args>(args)...);
    activate(w);
    check(w);
}

} // namespace detail

// `main` is the open main window over `db`, `member` a member key with fee rows or none.
inline void ForEveryWindow(Database& db, Tfrm_Main& main, int member, const WindowCheck& check)
{
    using namespace detail;
    // The name becomes the scoped trace of any failure, and open shows the window and runs the
    // check on it.
    struct Case {
        const char* window;
        std::function<void()> open;
    };
    // Entries that go through a Show or Ask function always queue their handler first, since that
    // function blocks until the modal window closes. The values the questions would return are
    // ignored because every handler rejects.
    const Case cases[] = {
        {"frm_InpStr",
         [&] {
             checkNextModal<Tfrm_InpStr>(check);
             QString text;
             AskText(QStringLiteral("Cím"), QStringLiteral("Kérdés"), text);
         }},
        {"masked input",
         [&] {
             // The masked text question is checked as a plain Dialog, the type its handler waits
             // for.
             checkNextModal<Dialog>(check);
             QString text;
             InputMasked(QStringLiteral("Cím"), QStringLiteral("Kérdés"), QString(), text);
         }},
        {"frm_Datumbe",
         [&] {
             checkNextModal<Tfrm_Datumbe>(check);
             QDate date;
             AskDate(date);
         }},
        {"frm_Idoszak",
         [&] {
             checkNextModal<Tfrm_Idoszak>(check);
             QDate from, to;
             AskPeriod(from, to);
         }},
        {"frm_AdatbazisNyitBDE",
         [&] {
             checkNextModal<Tfrm_AdatbazisNyitBDE>(check);
             // A single database line is enough for the choice dialog to have something to list.
             ChooseDatabase(QStringLiteral("Teszt"), {QStringLiteral("1. Teszt adatbázis;/tmp;")},
                            QStringLiteral("Adatbázis"));
         }},
        {"frm_Main",
         [&] {
             // The main window is the one the caller opened; it is only activated and checked, not
             // rebuilt.
             activate(main);
             check(main);
         }},
        {"frm_Szerkeszt",
         [&] {
             // The member table is put into editing before the editor is built over it, and the
             // edit is cancelled afterwards so the demo data stays unchanged.
             main.Tbl().edit();
             checkShown<Tfrm_Szerkeszt>(check, main.Tbl());
             main.Tbl().cancel();
         }},
        {"frm_Keres", [&] { checkShown<Tfrm_Keres>(check, db); }},
        {"frm_Szur", [&] { checkShown<Tfrm_Szur>(check, db); }},
        {"frm_TorzsMe",
         [&] {
             // Each master-data window is opened with key 0 and false; the out parameters are
             // locals whose values are not read.
             checkNextMasterData(check);
             ShowTypes(db, 0, false);
         }},
        {"frm_TorzsSzakosztaly",
         [&] {
             checkNextMasterData(check);
             ShowSections(db, 0, false);
         }},
        {"frm_TorzsFiztip",
         [&] {
             checkNextMasterData(check);
             int months = 0, amount = 0;
             bool occasional = false;
             ShowFeeKinds(db, 0, false, months, amount, occasional);
         }},
        {"frm_TorzsCimke",
         [&] {
             checkNextMasterData(check);
             QString name;
             double top = 0, side = 0, height = 0;
             int columns = 0;
             ShowLabelLayouts(db, QString(), false, name, top, side, height, columns);
         }},
        {"frm_Tagdijak",
         [&] {
             // The fee window is built directly for the given member, and its table is opened
             // before it is shown.
             Tfrm_Tagdijak w(db, member);
             w.openTable();
             activate(w);
             check(w);
         }},
        {"frm_Befizet",
         [&] {
             Tfrm_Befizet w(db, member);
             // The member's name comes from the main table's current row, with the number 7 beside
             // it.
             w.setMember(main.Tbl().fieldByName(QStringLiteral("Ugyfel_nev")).asString(), 7);
             w.openTable();
             activate(w);
             check(w);
         }},
        {"frm_BankKivonat",
         [&] {
             // A statement with only its id set is enough to open the review window.
             BankStatement statement;
             statement.id = QStringLiteral("KIV");
             checkShown<Tfrm_BankKivonat>(check, db, statement);
         }},
        {"frm_BankTetelek",
         [&] {
             // One open item of 300000 with one selected entry and a matching total of 300000.
             checkShown<Tfrm_BankTetelek>(check, QList<OpenItem>{{1, QStringLiteral("202401"), 300000}}, QList<int>{1},
                                          300000);
         }},
        {"frm_BankOszlop", [&] { checkShown<Tfrm_BankOszlop>(check, QList<BankColumnMapping>{}, QStringList{}); }},
        {"frm_Folyoszamla", [&] { checkShown<Tfrm_Folyoszamla>(check, db, member, QStringLiteral("Tag"), 7); }},
        {"frm_Login", [&] { checkShown<Tfrm_Login>(check, db); }},
        {"frm_Megjegyzes",
         [&] {
             // the notes window, then its edit dialog opened with "Új"
             onNextModal<Tfrm_Megjegyzes>([check](Tfrm_Megjegyzes& w) {
                 // The same pattern as the master-data walk: check the notes window, queue the
                 // edit dialog, open it with aUj, then close.
                 check(w);
                 checkNextModal<Tfrm_Megjegyzes_Szerkeszt>(check);
                 w.aUj->trigger();
                 w.reject();
             });
             // The member's name is taken from the main table's current row, as for the payments
             // window.
             ShowMemberNotes(db, member, main.Tbl().fieldByName(QStringLiteral("Ugyfel_nev")).asString());
         }},
        {"frm_Megj",
         [&] {
             checkNextModal<Tfrm_Megj>(check);
             ShowMemberDocuments(db, member, main.Tbl().fieldByName(QStringLiteral("Ugyfel_nev")).asString());
         }},
        {"frm_Felhasznalo", [&] { checkShown<Tfrm_Felhasznalo>(check, db); }},
        {"frm_FelhasznaloSzerkeszt",
         [&] {
             // A new row is appended but never posted, so the user editor has a record to show
             // without changing the database.
             Table users(db, QStringLiteral("felhasznalo"));
             users.open();
             users.append();
             checkShown<Tfrm_FelhasznaloSzerkeszt>(check, users);
         }},
        {"frm_AdatbazisokBDE",
         [&] {
             // The database list is built with an empty list; its edit dialog then gets an
             // appended row, which is cancelled afterwards.
             Tfrm_AdatbazisokBDE w(db, {});
             activate(w);
             check(w);
             w.table().append();
             checkShown<Tfrm_AdatbazisokBDE_Szerkeszt>(check, w.table());
             w.table().cancel();
         }},
        {"frm_SQL", [&] { checkShown<Tfrm_SQL>(check, db); }},
        {"frm_Beallit",
         [&] {
             // The settings dialog also gets an appended, unposted row of its own table.
             Table settings(db, QStringLiteral("beallit"));
             settings.open();
             settings.append();
             checkShown<Tfrm_Beallit>(check, settings);
         }},
        // frm_Readme holds only its read-only text box
        {"frm_Nevjegy", [&] { checkShown<Tfrm_Nevjegy>(check); }},
        {"frm_Hatarolt", [&] { checkShown<Tfrm_Hatarolt>(check, main.Tbl()); }},
        {"frm_Grid2Html",
         [&] { checkShown<Tfrm_Grid2Html>(check, main.memberGrid(), QStringLiteral("Tagsági lista"), QString()); }},
        {"frm_TetelImport", [&] { checkShown<Tfrm_TetelImport>(check, db, main.Tbl()); }},
        {"frm_NyomValaszt", [&] { checkShown<Tfrm_NyomValaszt>(check, QStringList{QStringLiteral("Iroda")}); }},
        {"frm_DymoUgyf",
         [&] {
             checkNextModal<Tfrm_DymoUgyf>(check);
             ShowDymoDialog(db, member);
         }},
        {"frm_Preview",
         [&] {
             // The preview is shown over an empty report definition with no further source.
             ReportDocument document(ReportDefinition{}, nullptr);
             checkShown<Tfrm_Preview>(check, document);
         }},
    };
    // The trace wraps only the open call of each case, so failures inside the check carry the
    // window's name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        c.open();
    }
}

} // namespace zv::test
