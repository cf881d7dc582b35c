// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/paymentreports.h"

#include "printing/reportpages.h"
#include "report/reportlanguage.h"
#include "report/reportparts.h"
#include "store/query.h"

namespace zv {

namespace {

// Format tags shared by the labels and values below; Font(size, tag) takes them as its second
// argument.
const QString kBold = QStringLiteral("b");
const QString kItalic = QStringLiteral("i");
// One total expression shared by every group footer and summary band in this file, so each one
// sums the fdij alias that every query here defines. Changing the alias in a query means changing
// it here too.
const QString kTotal = QStringLiteral("FORMATNUMERIC('### ### ##0', SUM(fdij))");

// Joins the query pieces with newlines and no trailing newline; an empty list gives an empty
// string.
QString lines(const QStringList& l)
{
    return l.join(QLatin1Char('\n'));
}

// Builds the text of query A or B. The flag adds dijfizet.fiztip right after szakosztaly_nev;
// PaymentsByTitleOrder and the "fiztip" group of PaymentsByTitleReport depend on that column. The
// WHERE clause leaves the placeholders :d1 and :d2 in the text, and the entries pass from and to
// alongside it. Because the condition tests dijfizet columns, members without a paid fee row in
// the period drop out. The outer join gives them NULL there, and NULL matches neither test.
QStringList paymentColumns(bool withFeeKindKey)
{
    QStringList c{QStringLiteral("SELECT"), QStringLiteral(" ugyfel.ugyfel,"), QStringLiteral(" ugyfel.ugyfel_nev,"),
                  QStringLiteral(" szakosztaly.szakosztaly_nev,")};
    if (withFeeKindKey)
        c << QStringLiteral(" dijfizet.fiztip,");
    c << QStringLiteral(" fiztip.fiztip_nev,") << QStringLiteral(" dijfizet.dijfizet,")
      << QStringLiteral(" dijfizet.esedekes AS fesedekes,") << QStringLiteral(" dijfizet.dij AS fdij,")
      << QStringLiteral(" dijfizet.dat_fizetve AS fdat_fizetve,") << QStringLiteral(" dijfizet.fizetve AS ffizetve,")
      << QStringLiteral(" dijfizet.bizonylat AS fbizonylat,") << QStringLiteral(" ugyfel.szakosztaly")
      << QStringLiteral("FROM ugyfel")
      << QStringLiteral(" LEFT OUTER JOIN szakosztaly ON (ugyfel.szakosztaly=szakosztaly.szakosztaly)")
      << QStringLiteral(" LEFT OUTER JOIN dijfizet ON (ugyfel.ugyfel=dijfizet.ugyfel)")
      << QStringLiteral(" LEFT OUTER JOIN fiztip ON (dijfizet.fiztip=fiztip.fiztip)")
      << QStringLiteral("WHERE (dijfizet.fizetve='I') AND (dijfizet.dat_fizetve BETWEEN :d1 AND :d2);");
    return c;
}

} // namespace

// Query A, without the fee kind key column.
QString PaymentsSql()
{
    return lines(paymentColumns(false));
}

// Row order for query A. Each name comes before its key, so names sort first and equal names are
// split by key. The result is that all rows of one section, and of one member, are adjacent, which
// the "szakosztaly" group needs. dijfizet last keeps one member's items in item order.
QStringList PaymentsOrder()
{
    return {QStringLiteral("szakosztaly_nev"), QStringLiteral("szakosztaly"), QStringLiteral("ugyfel_nev"),
            QStringLiteral("ugyfel"), QStringLiteral("dijfizet")};
}

QString PaymentsByTitleSql()
{
    return lines(paymentColumns(true));
}

// Sorts by the fee kind key, not by fiztip_nev, so the kinds come out in key order and each kind's
// rows are adjacent for the "fiztip" group.
QStringList PaymentsByTitleOrder()
{
    return {QStringLiteral("fiztip"), QStringLiteral("ugyfel_nev"), QStringLiteral("ugyfel"),
            QStringLiteral("dijfizet")};
}

// The sheet query takes every ugyfel column (the report reads Ugyfel_nev, Sorszam, Dat_tag and
// others from it) and has no WHERE. Members without fee rows still come back once, with NULL fee
// columns. Its order is fixed in the SQL by member then item, so PrintMemberSheetWithFees passes
// no row order.
QString MemberSheetFeesSql()
{
    return lines({QStringLiteral("SELECT"), QStringLiteral("  ugyfel.*,"), QStringLiteral("  tipus.tipus_nev,"),
                  QStringLiteral("  szakosztaly.szakosztaly_nev,"), QStringLiteral("  fiztip.fiztip_nev,"),
                  QStringLiteral("  dijfizet.dijfizet,"), QStringLiteral("  dijfizet.esedekes AS fesedekes,"),
                  QStringLiteral("  dijfizet.dij AS fdij,"), QStringLiteral("  dijfizet.dat_fizetve AS fdat_fizetve,"),
                  QStringLiteral("  dijfizet.fizetve AS ffizetve,"),
                  QStringLiteral("  dijfizet.bizonylat AS fbizonylat"), QStringLiteral("FROM ugyfel"),
                  QStringLiteral("  LEFT OUTER JOIN tipus ON (ugyfel.tipus=tipus.tipus)"),
                  QStringLiteral("  LEFT OUTER JOIN szakosztaly ON (ugyfel.szakosztaly=szakosztaly.szakosztaly)"),
                  QStringLiteral("  LEFT OUTER JOIN dijfizet ON (ugyfel.ugyfel=dijfizet.ugyfel)"),
                  QStringLiteral("  LEFT OUTER JOIN fiztip ON (dijfizet.fiztip=fiztip.fiztip)"),
                  QStringLiteral("ORDER BY ugyfel.ugyfel,dijfizet.dijfizet;")});
}

// Unpaid items of all members, with no date placeholders, so PrintArrears passes empty dates.
// ugyfel.ugyfel is selected last for the member group of ArrearsReport.
QString ArrearsSql()
{
    return lines({QStringLiteral("SELECT"), QStringLiteral(" ugyfel.ugyfel_nev,"),
                  QStringLiteral(" szakosztaly.szakosztaly_nev,"), QStringLiteral(" fiztip.fiztip_nev,"),
                  QStringLiteral(" dijfizet.dijfizet,"), QStringLiteral(" dijfizet.esedekes AS fesedekes,"),
                  QStringLiteral(" dijfizet.dij AS fdij,"), QStringLiteral(" dijfizet.dat_fizetve AS fdat_fizetve,"),
                  QStringLiteral(" dijfizet.fizetve AS ffizetve,"),
                  QStringLiteral(" dijfizet.bizonylat AS fbizonylat,"), QStringLiteral(" ugyfel.szakosztaly,"),
                  QStringLiteral(" ugyfel.ugyfel"), QStringLiteral("FROM ugyfel"),
                  QStringLiteral(" LEFT OUTER JOIN szakosztaly ON (ugyfel.szakosztaly=szakosztaly.szakosztaly)"),
                  QStringLiteral(" LEFT OUTER JOIN dijfizet ON (ugyfel.ugyfel=dijfizet.ugyfel)"),
                  QStringLiteral(" LEFT OUTER JOIN fiztip ON (dijfizet.fiztip=fiztip.fiztip)"),
                  QStringLiteral("WHERE dijfizet.fizetve='N';")});
}

// Same keys as query A. This order suits both nested groups of ArrearsReport: section first, then
// member name and key.
QStringList ArrearsOrder()
{
    return PaymentsOrder();
}

// For example, 2024-04-10 and 2024-05-10 give "2024.04.10 - 2024.05.10". An invalid QDate turns
// into an empty string, so that side of the dash is blank.
QString PeriodText(const QDate& from, const QDate& to)
{
    const QString format = QStringLiteral("yyyy.MM.dd");
    return from.toString(format) + QStringLiteral(" - ") + to.toString(format);
}

QString PaymentsFilter(int memberKey)
{
    // Only -1 means no filter and gives a null string; any other key, 0 included, filters. For
    // example, 42 gives "(ugyfel=42)".
    return memberKey == -1 ? QString() : QStringLiteral("(ugyfel=%1)").arg(memberKey);
}

QString PaymentsByTitleFilter(int feeKindKey)
{
    // For example, 3 gives "fiztip=3"; -1 gives a null string.
    return feeKindKey == -1 ? QString() : QStringLiteral("fiztip=%1").arg(feeKindKey);
}

// The member key is always put in the filter, with no -1 check. The mode is compared
// case-sensitively: (7, "N") gives "(ugyfel=7) and (ffizetve='N')", while (7, "X") or any other
// mode gives just "(ugyfel=7)". The paid test uses the alias ffizetve, so it depends on the alias
// in MemberSheetFeesSql.
QString MemberSheetFeesFilter(int memberKey, const QString& mode)
{
    QString filter = QStringLiteral("(ugyfel=%1)").arg(memberKey);
    if (mode == u"I" || mode == u"N")
        filter += QStringLiteral(" and (ffizetve='%1')").arg(mode);
    return filter;
}

ReportDefinition PaymentsReport(Database& db, bool oneMember, const QDate& from, const QDate& to)
{
    // The two numbers are passed through to ListReportPage unchanged.
    ReportDefinition def = ListReportPage(db, QStringLiteral("Befizetések"), QStringLiteral("qrFizLista"), 30.1, 83.7);
    ReportBand& h = def.pageHeader;
    h.add(Label(0, 9.3, PeriodText(from, to), Font(10)));
    // The extra label sits at 14.6, under the period text at 9.3, and only when one member is
    // printed.
    if (oneMember)
        h.add(Label(0, 14.6, QStringLiteral("névsorban"), Font(10, kBold)).named(QStringLiteral("QRLabel1")));
    const ReportFont heading = Font(10, kItalic);
    // Each heading's x position equals the x of its detail value below (0, 43.7, 70.1, 119.1,
    // 138.9, 165.4). Moving a column means moving both.
    h.add(Label(0, 23.8, QStringLiteral("tag neve"), heading).named(QStringLiteral("QRLabel2")));
    h.add(Label(43.7, 23.8, QStringLiteral("dátum"), heading).named(QStringLiteral("QRLabel3")));
    h.add(Label(70.1, 23.8, QStringLiteral("jogcím"), heading).named(QStringLiteral("QRLabel4")));
    h.add(Label(119.1, 23.8, QStringLiteral("esedékes"), heading).named(QStringLiteral("QRLabel5")));
    h.add(Label(138.9, 23.8, QStringLiteral("bizonylat"), heading).named(QStringLiteral("QRLabel6")));
    // Width 24.1 with right alignment makes the heading end at 189.5, the right edge of the
    // amounts, the group total and the summary total (129.6 + 59.9).
    h.add(
        Label(165.4, 23.8, QStringLiteral("összeg"), heading, 24.1, Qt::AlignRight).named(QStringLiteral("QRLabel7")));

    ReportGroup section;
    // The group breaks on the section key while its header shows the name, so two sections with
    // the same name get separate totals. This works only if PaymentsOrder keeps each section's
    // rows together.
    section.expression = QStringLiteral("szakosztaly");
    section.header = Band(7.9);
    section.header.add(Value(6.0, 1.3, 120, QStringLiteral("szakosztaly_nev"), Font(11, kBold)));
    section.footer = Band(6.6);
    section.footer.add(
        Label(14.6, 1.3, QStringLiteral("szakosztály összesen"), Font(10, kItalic)).named(QStringLiteral("QRLabel8")));
    section.footer.add(Value(129.6, 1.3, 59.9, kTotal, Font(10, kBold), Qt::AlignRight));
    def.groups.push_back(std::move(section));

    def.detail = Band(6.6);
    const ReportFont value = Font(10);
    def.detail.add(Value(0, 1.3, 42.7, QStringLiteral("ugyfel_nev"), value));
    def.detail.add(Value(43.7, 1.3, 25.5, QStringLiteral("fdat_fizetve"), value));
    def.detail.add(Value(70.1, 1.3, 48.0, QStringLiteral("fiztip_nev"), value));
    def.detail.add(Value(119.1, 1.3, 18.9, QStringLiteral("fesedekes"), value));
    def.detail.add(Value(138.9, 1.3, 25.5, QStringLiteral("fbizonylat"), value));
    def.detail.add(
        Value(165.4, 1.3, 24.1, QStringLiteral("FORMATNUMERIC('### ### ##0', fdij)"), Font(10, kBold), Qt::AlignRight));

    def.summary = Band(6.6);
    def.summary.add(
        Label(2.6, 1.3, QStringLiteral("mindösszesen"), Font(10, kItalic)).named(QStringLiteral("QRLabel9")));
    // Same expression as the section footer; as the summary band it totals the whole report.
    def.summary.add(Value(129.6, 1.3, 59.9, kTotal, Font(10, kBold), Qt::AlignRight));
    ApplyReportLanguage(def);
    return def;
}

ReportDefinition PaymentsByTitleReport(Database& db, const QDate& from, const QDate& to)
{
    // Unlike PaymentsReport, the period text here moves down to 14.6, and the fixed "Jogcímenként"
    // line takes 9.3.
    ReportDefinition def = ListReportPage(db, QStringLiteral("Befizetések"), QStringLiteral("qrFizLista2"), 27.5,
                                          kDefaultTitleRulesWidth);
    ReportBand& h = def.pageHeader;
    h.add(Label(0, 9.3, QStringLiteral("Jogcímenként"), Font(10, kBold)).named(QStringLiteral("QRLabel1")));
    h.add(Label(0, 14.6, PeriodText(from, to), Font(10)));
    const ReportFont heading = Font(10, kItalic);
    // Heading x positions match the detail values (1.3, 27.8, 95.2, 136.3, 164.0). The amount ends
    // at 164.0 + 25.5 = 189.5, the same edge as the kind total.
    h.add(Label(1.3, 21.2, QStringLiteral("dátum"), heading).named(QStringLiteral("QRLabel2")));
    h.add(Label(27.8, 21.2, QStringLiteral("tag neve"), heading).named(QStringLiteral("QRLabel3")));
    h.add(Label(95.2, 21.2, QStringLiteral("bizonylat"), heading).named(QStringLiteral("QRLabel4")));
    h.add(Label(136.3, 21.2, QStringLiteral("esedékes"), heading).named(QStringLiteral("QRLabel5")));
    h.add(
        Label(164.0, 21.2, QStringLiteral("összeg"), heading, 25.5, Qt::AlignRight).named(QStringLiteral("QRLabel6")));

    ReportGroup kind;
    // Breaks on the fee kind key that only query B selects; query A has no fiztip column.
    kind.expression = QStringLiteral("fiztip");
    kind.header = Band(7.9);
    kind.header.add(Value(5.3, 1.3, 120, QStringLiteral("fiztip_nev"), Font(11, kBold)));
    kind.footer = Band(6.6);
    kind.footer.add(Label(6.6, 1.3, QStringLiteral("összesen"), Font(10, kItalic)).named(QStringLiteral("QRLabel7")));
    kind.footer.add(Value(129.6, 1.3, 59.9, kTotal, Font(10, kBold), Qt::AlignRight));
    def.groups.push_back(std::move(kind));

    // No summary band is set here, so the report shows only the per-kind totals.
    def.detail = Band(6.6);
    const ReportFont value = Font(10);
    def.detail.add(Value(1.3, 1.3, 25.5, QStringLiteral("fdat_fizetve"), value));
    def.detail.add(Value(27.8, 1.3, 66.5, QStringLiteral("ugyfel_nev"), value));
    def.detail.add(Value(95.2, 1.3, 40.0, QStringLiteral("fbizonylat"), value));
    def.detail.add(Value(136.3, 1.3, 26.8, QStringLiteral("fesedekes"), value));
    def.detail.add(Value(164.0, 1.3, 25.5, QStringLiteral("fdij"), Font(10, kBold), Qt::AlignRight));
    ApplyReportLanguage(def);
    return def;
}

ReportDefinition MemberSheetWithFeesReport(Database& db)
{
    ReportDefinition def = DataSheetPage(db, QStringLiteral("qrUgyfel_reszlFiz"));
    // Right-aligned in a 20-wide box placed by againstRight(20) at the page's right side.
    def.pageHeader.add(Value(def.againstRight(20), 1.3, 20, QStringLiteral("COPY(Ugyfel_nev, 1, 1)"), Font(16, kBold),
                             Qt::AlignRight));

    const ReportFont label = Font(9, kItalic);
    const ReportFont value = Font(9, kBold);
    ReportGroup member;
    // One group per member key. The tall header band below carries the member's data and the fee
    // column headings, so both repeat for every member.
    member.expression = QStringLiteral("ugyfel");
    member.footerSumsReset = false;
    ReportBand& s = member.header;
    s = Band(66.1);
    s.add(Value(0, 4.0, 66.5, QStringLiteral("Ugyfel_nev"), Font(11, kBold)));
    s.add(Label(68.8, 4.0, QStringLiteral("szakosztály"), label).named(QStringLiteral("QRLabel2")));
    s.add(Value(87.3, 4.0, 48.0, QStringLiteral("szakosztaly_nev"), Font(10, kBold)));
    s.add(Label(137.6, 4.0, QStringLiteral("sorszám"), label).named(QStringLiteral("QRLabel3")));
    s.add(Value(156.1, 4.0, 33.4, QStringLiteral("Sorszam"), Font(10, kBold)));
    // Section headings at 11.9, 26.5 and 52.9 split the header band. The fields of each section
    // sit on the rows that follow, up to the headings at 60.9, which end just inside the band
    // height of 66.1.
    AddSectionHeading(def, s, 11.9, QStringLiteral("Egyesületi adatok"), QStringLiteral("QRLabel4"));
    s.add(Label(1.3, 18.5, QStringLiteral("típus"), label).named(QStringLiteral("QRLabel5")));
    s.add(Value(29.1, 18.5, 33.4, QStringLiteral("tipus_nev"), value));
    s.add(Label(64.8, 18.5, QStringLiteral("tagság ig."), label).named(QStringLiteral("QRLabel6")));
    s.add(Value(88.6, 18.5, 30.8, QStringLiteral("Dat_tag"), value));
    s.add(Label(121.7, 18.5, QStringLiteral("tagság kezdete"), label).named(QStringLiteral("QRLabel7")));
    s.add(Value(150.8, 18.5, 38.7, QStringLiteral("Dat_belep"), value));
    AddSectionHeading(def, s, 26.5, QStringLiteral("Személyes adatok"), QStringLiteral("QRLabel8"));
    s.add(Label(1.3, 34.4, QStringLiteral("cím"), label).named(QStringLiteral("QRLabel9")));
    s.add(Value(27.8, 34.4, 12.2, QStringLiteral("Cim_irsz"), value));
    s.add(Value(41.0, 34.4, 32.1, QStringLiteral("Cim_varos"), value));
    s.add(Value(74.1, 34.4, 90.3, QStringLiteral("Cim_cim"), value));
    s.add(Label(1.3, 41.0, QStringLiteral("született"), label).named(QStringLiteral("QRLabel10")));
    s.add(Value(27.8, 41.0, 28.1, QStringLiteral("Szulhely"), value));
    s.add(Value(56.9, 41.0, 20.2, QStringLiteral("Dat_szul"), value));
    s.add(Label(79.4, 41.0, QStringLiteral("szig.szám"), label).named(QStringLiteral("QRLabel11")));
    s.add(Value(96.6, 41.0, 26.8, QStringLiteral("Szigszam"), value));
    s.add(Label(124.4, 41.0, QStringLiteral("anyja neve"), label).named(QStringLiteral("QRLabel12")));
    s.add(Value(146.8, 41.0, 42.7, QStringLiteral("anya"), value));
    s.add(Label(1.3, 46.3, QStringLiteral("telefon"), label).named(QStringLiteral("QRLabel13")));
    s.add(Value(27.8, 46.3, 33.4, QStringLiteral("Telefon"), value));
    s.add(Label(64.8, 46.3, QStringLiteral("mobil"), label).named(QStringLiteral("QRLabel14")));
    s.add(Value(91.3, 46.3, 33.4, QStringLiteral("Mobil"), value));
    s.add(Label(128.3, 46.3, QStringLiteral("fax"), label).named(QStringLiteral("QRLabel15")));
    s.add(Value(156.1, 46.3, 33.4, QStringLiteral("Fax"), value));
    AddSectionHeading(def, s, 52.9, QStringLiteral("Tagdíj fizetési adatok"), QStringLiteral("QRLabel16"));
    // These heading positions match the detail values (1.3, 52.9, 74.1, 105.8, 132.3, 145.5).
    // "díj" is right-aligned at 74.1 with width 25.5, exactly like fdij in the detail.
    s.add(Label(1.3, 60.9, QStringLiteral("jogcím"), label).named(QStringLiteral("QRLabel17")));
    s.add(Label(52.9, 60.9, QStringLiteral("esedékes"), label).named(QStringLiteral("QRLabel18")));
    s.add(Label(74.1, 60.9, QStringLiteral("díj"), label, 25.5, Qt::AlignRight).named(QStringLiteral("QRLabel19")));
    s.add(Label(105.8, 60.9, QStringLiteral("fizetve dátum"), label).named(QStringLiteral("QRLabel20")));
    s.add(Label(132.3, 60.9, QStringLiteral("fizetve"), label).named(QStringLiteral("QRLabel21")));
    s.add(Label(145.5, 60.9, QStringLiteral("bizonylat"), label).named(QStringLiteral("QRLabel22")));
    ReportBand& total = member.footer;
    total = Band(6.6, false);
    total.topRule = kThinLine;
    total.bottomRule = kThinLine;
    total.add(Label(1.3, 1.3, QStringLiteral("összesen"), label).named(QStringLiteral("QRLabel23")));
    // The total starts at 52.9 and is 46.6 wide, so it ends at 99.5, within about 0.1 of the end
    // of the díj column (74.1 + 25.5).
    total.add(Value(52.9, 1.3, 46.6, kTotal, value, Qt::AlignRight));
    def.groups.push_back(std::move(member));

    def.detail = Band(6.6);
    const ReportFont item = Font(9);
    def.detail.add(Value(1.3, 1.3, 50.6, QStringLiteral("fiztip_nev"), item));
    def.detail.add(Value(52.9, 1.3, 20.2, QStringLiteral("fesedekes"), item));
    def.detail.add(Value(74.1, 1.3, 25.5, QStringLiteral("fdij"), Font(9, kBold), Qt::AlignRight));
    def.detail.add(Value(105.8, 1.3, 25.5, QStringLiteral("fdat_fizetve"), item));
    def.detail.add(Value(132.3, 1.3, 12.2, QStringLiteral("ffizetve"), item));
    def.detail.add(Value(145.5, 1.3, 28.1, QStringLiteral("fbizonylat"), item));
    ApplyReportLanguage(def);
    return def;
}

ReportDefinition ArrearsReport(Database& db)
{
    ReportDefinition def = ListReportPage(db, QStringLiteral("Tagdíj hátralékok"), QStringLiteral("qrFizHiany"), 30.1,
                                          55.9);
    ReportBand& h = def.pageHeader;
    h.add(Label(0, 9.3, QStringLiteral("névsorban, szakosztályonként"), Font(10, kBold))
              .named(QStringLiteral("QRLabel1")));
    const ReportFont heading = Font(10, kItalic);
    h.add(Label(0, 23.8, QStringLiteral("jogcím"), heading).named(QStringLiteral("QRLabel2")));
    h.add(Label(75.4, 23.8, QStringLiteral("esedékes"), heading).named(QStringLiteral("QRLabel3")));
    h.add(
        Label(103.2, 23.8, QStringLiteral("összeg"), heading, 32.1, Qt::AlignRight).named(QStringLiteral("QRLabel4")));

    ReportGroup section;
    // Outer group by section key, then inner group by member key. The order in def.groups sets the
    // nesting, and ArrearsOrder sorts the rows to match it.
    section.expression = QStringLiteral("szakosztaly");
    section.header = Band(7.9);
    section.header.add(Value(2.0, 1.3, 120, QStringLiteral("szakosztaly_nev"), Font(11, kBold)));
    section.footer = Band(6.6);
    section.footer.add(
        Label(2.6, 1.3, QStringLiteral("szakosztály összesen"), Font(10, kItalic)).named(QStringLiteral("QRLabel5")));
    // Totals are 59.9 wide from 75.4, so they end at 135.3, the same edge as the detail amounts
    // (103.2 + 32.1).
    section.footer.add(Value(75.4, 1.3, 59.9, kTotal, Font(10, kBold), Qt::AlignRight));
    ReportGroup member;
    member.expression = QStringLiteral("ugyfel");
    member.header = Band(7.9);
    member.header.add(Value(10.6, 1.3, 69.1, QStringLiteral("ugyfel_nev"), Font(11, kBold)));
    // The member footer gives a subtotal for each member inside its section; the section footer
    // and the summary then total over several members.
    member.footer = Band(6.6, false);
    member.footer.add(
        Label(10.6, 1.3, QStringLiteral("ügyfél összesen"), Font(10, kItalic)).named(QStringLiteral("QRLabel6")));
    member.footer.add(Value(75.4, 1.3, 59.9, kTotal, Font(10, kBold), Qt::AlignRight));
    def.groups = {std::move(section), std::move(member)};

    def.detail = Band(6.6);
    def.detail.add(Value(0, 1.3, 74.4, QStringLiteral("fiztip_nev"), Font(10)));
    def.detail.add(Value(75.4, 1.3, 26.8, QStringLiteral("fesedekes"), Font(10)));
    def.detail.add(Value(103.2, 1.3, 32.1, QStringLiteral("fdij"), Font(10, kBold), Qt::AlignRight));

    def.summary = Band(6.6);
    def.summary.add(
        Label(25.1, 1.3, QStringLiteral("mindösszesen"), Font(10, kItalic)).named(QStringLiteral("QRLabel7")));
    def.summary.add(Value(75.4, 1.3, 59.9, kTotal, Font(10, kBold), Qt::AlignRight));
    ApplyReportLanguage(def);
    return def;
}

void PrintPayments(Database& db, int memberKey, const QDate& from, const QDate& to)
{
    // The one-member label is chosen by the same test as the filter: any key other than -1, 0
    // included, counts as one member.
    OutputQueryReport(db, PaymentsReport(db, memberKey != -1, from, to), PaymentsSql(), PaymentsFilter(memberKey), from,
                      to, PaymentsOrder());
}

void PrintPaymentsByTitle(Database& db, int feeKindKey, const QDate& from, const QDate& to)
{
    OutputQueryReport(db, PaymentsByTitleReport(db, from, to), PaymentsByTitleSql(), PaymentsByTitleFilter(feeKindKey),
                      from, to, PaymentsByTitleOrder());
}

void PrintMemberSheetWithFees(Database& db, int memberKey, const QString& mode)
{
    // Only the sheet filter is passed: no dates and no row order, since the SQL already orders by
    // member and item.
    OutputQueryReport(db, MemberSheetWithFeesReport(db), MemberSheetFeesSql(), MemberSheetFeesFilter(memberKey, mode));
}

void PrintArrears(Database& db)
{
    // Empty filter and empty dates, because the arrears query covers every member and has no
    // period.
    OutputQueryReport(db, ArrearsReport(db), ArrearsSql(), QString(), {}, {}, ArrearsOrder());
}

} // namespace zv
