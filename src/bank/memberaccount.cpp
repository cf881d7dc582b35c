// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/memberaccount.h"

#include "base/error.h"
#include "base/textutil.h"
#include "exchange/bankstatement.h"
#include "exchange/programstart.h"
#include "printing/reportpages.h"
#include "report/output.h"
#include "report/printkind.h"
#include "store/database.h"
#include "store/field.h"
#include "store/query.h"
#include "store/statement.h"
#include "ui/datagrid.h"
#include "ui/language.h"
#include "ui/menustyle.h"
#include "ui/windowparts.h"

#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QToolBar>

#include <cmath>

namespace zv {

namespace {

const QString kBold = QStringLiteral("b");
const QString kItalic = QStringLiteral("i");
// The display pattern shared by the grid's money columns, the status line and the mail body; the
// report repeats it inline in its own expressions.
const QString kMoney = QStringLiteral("### ### ##0");

// A null number gives the name alone; otherwise the number follows in parentheses, formatted with
// the 00000 pattern.
QString memberTitle(const QString& name, const QVariant& number)
{
    return number.isNull()
               ? name
               : QStringLiteral("%1 (%2)").arg(name, formatNumber(number.toDouble(), QStringLiteral("00000")));
}

} // namespace

// Each row shows its fee, what was paid of it (NULL while unpaid) and what is still open (the fee
// while unpaid, otherwise 0). egyenleg is a running sum of the open amounts, in the same order as
// the rows. Worked: items of 3000 unpaid, 3000 paid and 5000 unpaid give egyenleg 3000, 3000,
// 8000. The LEFT join keeps items whose payment type has no row.
QString MemberAccountSql()
{
    // what is owed counts from the unpaid items; an item without a mark counts as paid, as in
    // the payments window
    return QStringLiteral(
        "SELECT dijfizet.dijfizet, dijfizet.esedekes AS fesedekes, fiztip.fiztip_nev, dijfizet.dij AS fdij,\n"
        "  CASE WHEN dijfizet.fizetve = 'N' THEN NULL ELSE dijfizet.dij END AS ffizetett,\n"
        "  dijfizet.dat_fizetve AS fdat_fizetve, dijfizet.bizonylat AS fbizonylat,\n"
        "  CASE WHEN dijfizet.fizetve = 'N' THEN dijfizet.dij ELSE 0 END AS fnyitott,\n"
        "  SUM(CASE WHEN dijfizet.fizetve = 'N' THEN dijfizet.dij ELSE 0 END)\n"
        "    OVER (ORDER BY dijfizet.esedekes, dijfizet.dijfizet) AS egyenleg\n"
        "FROM dijfizet LEFT OUTER JOIN fiztip ON (dijfizet.fiztip = fiztip.fiztip)\n"
        "WHERE dijfizet.ugyfel = :u\n"
        "ORDER BY dijfizet.esedekes, dijfizet.dijfizet");
}

void OpenMemberAccount(Query& rows, int memberKey)
{
    // Closed first so that one Query can be reopened for member after member, as
    // WriteAccountStatements does. The display formats are set after open(), on the fields of that
    // result.
    rows.close();
    rows.setSql(MemberAccountSql());
    rows.setParam(QStringLiteral("u"), memberKey);
    rows.open();
    for (const char* money : {"fdij", "ffizetett", "fnyitott", "egyenleg"})
        rows.fieldByName(QLatin1String(money)).setDisplayFormat(kMoney);
}

double OpenTotal(const Query& rows)
{
    // The last row's running sum is the whole open total, 8000 in the example at MemberAccountSql;
    // an empty result gives 0.
    const int count = rows.recordCount();
    return count == 0 ? 0.0 : rows.fieldByName(QStringLiteral("egyenleg")).valueAt(count - 1).toDouble();
}

ReportDefinition MemberAccountReport(Database& db, const QString& name, const QVariant& number)
{
    ReportDefinition def = ListReportPage(db, QStringLiteral("Tagi folyószámla"), QStringLiteral("qrFolyoszamla"), 30.1,
                                          67.8);
    // The header labels sit at the same x positions as the detail values below them, so each
    // heading lines up with its column.
    ReportBand& h = def.pageHeader;
    h.add(Label(0, 9.3, memberTitle(name, number), Font(11, kBold)));
    const ReportFont heading = Font(9, kItalic);
    h.add(Label(0, 23.8, QStringLiteral("esedékes"), heading));
    h.add(Label(18.5, 23.8, QStringLiteral("jogcím"), heading));
    h.add(Label(62.0, 23.8, QStringLiteral("díj"), heading, 22.0, Qt::AlignRight));
    h.add(Label(86.0, 23.8, QStringLiteral("fizetve"), heading, 22.0, Qt::AlignRight));
    h.add(Label(111.0, 23.8, QStringLiteral("dátum"), heading));
    h.add(Label(134.0, 23.8, QStringLiteral("bizonylat"), heading));
    h.add(Label(165.0, 23.8, QStringLiteral("egyenleg"), heading, 24.5, Qt::AlignRight));

    def.detail = Band(6.0);
    const ReportFont value = Font(9);
    def.detail.add(Value(0, 1.0, 17.5, QStringLiteral("fesedekes"), value));
    def.detail.add(Value(18.5, 1.0, 42.5, QStringLiteral("fiztip_nev"), value));
    def.detail.add(Value(62.0, 1.0, 22.0, QStringLiteral("FORMATNUMERIC('### ### ##0', fdij)"), value, Qt::AlignRight));
    def.detail.add(Value(86.0, 1.0, 22.0, QStringLiteral("ffizetett"), value, Qt::AlignRight));
    def.detail.add(Value(111.0, 1.0, 22.0, QStringLiteral("fdat_fizetve"), value));
    def.detail.add(Value(134.0, 1.0, 30.0, QStringLiteral("fbizonylat"), value));
    def.detail.add(Value(165.0, 1.0, 24.5, QStringLiteral("FORMATNUMERIC('### ### ##0', egyenleg)"), Font(9, kBold),
                         Qt::AlignRight));

    // The summary sums fnyitott over the printed rows, which is the same figure OpenTotal reads
    // from the last egyenleg.
    def.summary = Band(7.0, false);
    def.summary.topRule = kThinLine;
    def.summary.add(Label(0, 1.3, QStringLiteral("nyitott összesen"), Font(10, kItalic)));
    def.summary.add(Value(129.6, 1.3, 59.9, QStringLiteral("FORMATNUMERIC('### ### ##0', SUM(fnyitott))"),
                          Font(10, kBold), Qt::AlignRight));
    return def;
}

Tfrm_Folyoszamla::Tfrm_Folyoszamla(Database& db, int memberKey, const QString& name, const QVariant& number,
                                   QWidget* parent)
    : ListWindow(QStringLiteral("frm_Folyoszamla"), QStringLiteral("Tagi folyószámla"), {720, 420}, parent), m_db(db),
      m_name(name), m_number(number), m_rows(std::make_unique<Query>(db))
{
    // Printing uses m_rows, the rows already open for the grid, so the printout matches the
    // window.
    makeActions({
        PrintAction(
            aNyomtat, [this] { OutputReport(MemberAccountReport(m_db, m_name, m_number), m_rows.get(), m_rows.get()); },
            QStringLiteral("Folyószámla nyomtatása")),
        CloseAction(aBezar, [this] { accept(); }),
    });
    addToolBar({{aNyomtat}, {aBezar}});
    header = addHeaderPanel(Qt::AlignLeft | Qt::AlignVCenter);
    KeepOutOfLanguageFile(*header); // the member's name
    // Plain text, so a name containing markup characters is shown exactly as typed.
    header->setTextFormat(Qt::PlainText);
    header->setText(QStringLiteral("  ") + memberTitle(name, number));
    addGrid({{aNyomtat}, {aBezar}});

    OpenMemberAccount(*m_rows, memberKey);
    grid->setDataSet(m_rows.get(), {{QStringLiteral("fesedekes"), QStringLiteral("esedékes"), 70},
                                    {QStringLiteral("fiztip_nev"), QStringLiteral("jogcím"), 130},
                                    {QStringLiteral("fdij"), QStringLiteral("díj"), 80},
                                    {QStringLiteral("ffizetett"), QStringLiteral("fizetve"), 80},
                                    {QStringLiteral("fdat_fizetve"), QStringLiteral("dat.fizetve"), 80},
                                    {QStringLiteral("fbizonylat"), QStringLiteral("bizonylat"), 110},
                                    {QStringLiteral("egyenleg"), QStringLiteral("egyenleg"), 90}});
    grid->horizontalHeader()->setStretchLastSection(true);
    addStatusBar(*m_rows, {77, 250});
    // Filled once from OpenTotal; the window's only actions are print and close, so the rows do
    // not change while it is open.
    statusPanels[1]->setText(QStringLiteral("Nyitott összesen: %1 Ft").arg(formatNumber(OpenTotal(*m_rows), kMoney)));
    // Applied last, once every widget exists.
    ApplyLanguage(*this);
    HookOwnerDrawMenus(*this);
}

// Defined here, where Query is a complete type, because m_rows is a unique_ptr.
Tfrm_Folyoszamla::~Tfrm_Folyoszamla() = default;

void ShowMemberAccount(Database& db, int memberKey, const QString& name, const QVariant& number)
{
    RunModal<Tfrm_Folyoszamla>([](Tfrm_Folyoszamla&) {}, [](Tfrm_Folyoszamla&) {}, db, memberKey, name, number);
}

QString AccountStatementFileName(const QVariant& number, const QString& name)
{
    // With a null number the text starts with a blank, which simplified() removes; the result is
    // then folded and made safe for a file name before .pdf is added.
    const QString numberText = number.isNull() ? QString() : formatNumber(number.toDouble(), QStringLiteral("00000"));
    return SafeFileName(FoldForSearch(QStringLiteral("%1 %2").arg(numberText, name).simplified()))
           + QStringLiteral(".pdf");
}

AccountStatements WriteAccountStatements(Database& db, const QString& folder, bool mail, const Progress& progress)
{
    struct Member {
        int key;
        QVariant number;
        QString name;
        QString address;
    };
    QList<Member> members;
    {
        // Only members with at least one unpaid item of positive amount get a statement. They come
        // in name order under the HUNGARIAN collation, with the key breaking ties.
        Statement open(db.handle(),
                       QStringLiteral("SELECT ugyfel.Ugyfel, ugyfel.Sorszam, ugyfel.Ugyfel_nev, ugyfel.Emil "
                                      "FROM ugyfel WHERE EXISTS (SELECT 1 FROM dijfizet WHERE dijfizet.ugyfel = "
                                      "ugyfel.Ugyfel AND dijfizet.fizetve = 'N' AND dijfizet.dij > 0) "
                                      "ORDER BY ugyfel.Ugyfel_nev COLLATE HUNGARIAN, ugyfel.Ugyfel"));
        // The member list is read completely and the statement reset before any account query
        // runs.
        ResetGuard guard(open);
        while (open.step())
            members.append({int(open.columnInt64(0)), open.column(1), open.column(2).toString(),
                            open.column(3).toString().trimmed()});
    }
    // A folder that cannot be created stops the run before any file is written.
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("A mappa nem hozható létre: %1").arg(QDir::toNativeSeparators(folder)));
    AccountStatements result;
    Query rows(db);
    progress.setTotal(int(members.size()));
    for (const Member& m : std::as_const(members)) {
        // The step is the count written so far, so a stop request is noticed only between members,
        // and the files already written stay.
        progress.setStep(result.written);
        if (progress.stopRequested())
            break;
        // The same Query is reopened for each member, and both the PDF and the mail's open total
        // are taken from it.
        OpenMemberAccount(rows, m.key);
        const QString path = QDir(folder).filePath(AccountStatementFileName(m.number, m.name));
        WritePdf(MemberAccountReport(db, m.name, m.number), &rows, path);
        ++result.written;
        if (!mail)
            continue;
        const QString subject = QStringLiteral("Folyószámla kivonat");
        const QString body = QStringLiteral("Kedves %1!\n\nMellékelten küldjük tagi folyószámlája kivonatát; "
                                            "nyitott összeg: %2 Ft.")
                                 .arg(m.name, formatNumber(OpenTotal(rows), kMoney));
        // The trimmed address must pass IsMailAddress and the mail program must accept the
        // message. Either failure lists the member's title in notMailed, and the PDF is kept in
        // both cases.
        if (IsMailAddress(m.address) && StartMail(subject, body, path, m.address))
            ++result.mailed;
        else
            result.notMailed << memberTitle(m.name, m.number);
    }
    return result;
}

} // namespace zv
