// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/memberreports.h"

#include "printing/reportpages.h"
#include "report/printkind.h"
#include "report/reportlanguage.h"
#include "report/reportparts.h"
#include "store/database.h"
#include "store/query.h"

namespace zv {

namespace {

const QString kBold = QStringLiteral("b");
const QString kItalic = QStringLiteral("i");

} // namespace

ReportDefinition MemberListReport(Database& db, int sectionKey)
{
    ReportDefinition def = ListReportPage(db, QStringLiteral("Egyesületi tagok listája"), QStringLiteral("qrUgyfel"),
                                          30.1, 67.8);
    ReportBand& header = def.pageHeader;
    header.add(Label(0, 9.3, QStringLiteral("névsorban"), Font(10, kBold)).named(QStringLiteral("QRLabel1")));
    // The section line is added only for a positive key. Zero or a negative key prints the list
    // without it.
    if (sectionKey > 0) {
        const QString section = db.scalar(
                                      QStringLiteral("SELECT Szakosztaly_nev FROM szakosztaly WHERE Szakosztaly = :k"),
                                      {{QStringLiteral("k"), sectionKey}})
                                    .toString();
        header.add(Label(0, 14.6, section, Font(10, kBold), 120));
    }
    const ReportFont heading = Font(8, kItalic);
    // The italic column headings stand at the x positions of the detail values they head: 60.9,
    // 93.9 and 121.7 mm.
    header.add(Label(1.3, 23.8, QStringLiteral("egyesületi tag"), heading).named(QStringLiteral("QRLabel2")));
    header.add(Label(60.9, 23.8, QStringLiteral("telefon"), heading).named(QStringLiteral("QRLabel3")));
    header.add(Label(93.9, 23.8, QStringLiteral("mobil"), heading).named(QStringLiteral("QRLabel4")));
    header.add(Label(121.7, 23.8, QStringLiteral("cím"), heading).named(QStringLiteral("QRLabel5")));

    ReportBand& detail = def.detail;
    // The band is 11.9 mm tall and holds two rows of values, at 1.3 mm and 6.6 mm.
    detail = Band(11.9);
    detail.add(Value(0, 1.3, 59.9, QStringLiteral("Ugyfel_nev"), Font(10, kBold)));
    detail.add(Value(60.9, 1.3, 32.1, QStringLiteral("Telefon"), Font(8)));
    detail.add(Value(93.9, 1.3, 26.8, QStringLiteral("Mobil"), Font(8)));
    detail.add(Value(121.7, 1.3, 12.2, QStringLiteral("Cim_irsz"), Font(8)));
    // The city starts at 134.9 mm, 1 mm after the postal code, which spans 121.7 + 12.2 = 133.9
    // mm. The street below spans both, 67.8 mm wide.
    detail.add(Value(134.9, 1.3, 54.6, QStringLiteral("Cim_varos"), Font(8)));
    detail.add(Label(1.3, 6.6, QStringLiteral("sorszám"), Font(8, kItalic)).named(QStringLiteral("QRLabel6")));
    detail.add(Value(14.6, 6.6, 30.8, QStringLiteral("Sorszam"), Font(8, kBold)));
    detail.add(Label(46.3, 6.6, QStringLiteral("típus"), Font(8, kItalic)).named(QStringLiteral("QRLabel7")));
    detail.add(Value(67.5, 6.6, 53.2, QStringLiteral("tipus_nev"), Font(8, kBold)));
    detail.add(Value(121.7, 6.6, 67.8, QStringLiteral("Cim_cim"), Font(8)));
    // The report language is applied to the finished definition, once every header and detail box
    // is in place.
    ApplyReportLanguage(def);
    return def;
}

ReportDefinition MemberSheetReport(Database& db)
{
    ReportDefinition def = DataSheetPage(db, QStringLiteral("qrUgyfel_reszl"));

    const ReportFont label = Font(9, kItalic);
    const ReportFont value = Font(9, kBold);
    ReportBand& d = def.detail;
    // The 59.5 mm band holds rows at 4.0, 18.5, 34.4, 41.0, 47.6 and 54.2 mm. The section headings
    // at 11.9 and 26.5 mm lie between them.
    d = Band(59.5);
    d.add(Value(0, 4.0, 67.8, QStringLiteral("Ugyfel_nev"), Font(11, kBold)));
    d.add(Label(68.8, 4.0, QStringLiteral("szakosztály"), label).named(QStringLiteral("QRLabel2")));
    d.add(Value(87.3, 4.0, 48.0, QStringLiteral("szakosztaly_nev"), Font(10, kBold)));
    d.add(Label(136.3, 4.0, QStringLiteral("sorszám"), label).named(QStringLiteral("QRLabel3")));
    d.add(Value(156.1, 4.0, 33.4, QStringLiteral("Sorszam"), Font(10, kBold)));
    AddSectionHeading(def, d, 11.9, QStringLiteral("Egyesületi adatok"), QStringLiteral("QRLabel4"));
    d.add(Label(0, 18.5, QStringLiteral("típus"), label).named(QStringLiteral("QRLabel5")));
    d.add(Value(29.1, 18.5, 33.4, QStringLiteral("tipus_nev"), value));
    d.add(Label(64.8, 18.5, QStringLiteral("tagság"), label).named(QStringLiteral("QRLabel6")));
    d.add(Value(88.6, 18.5, 30.8, QStringLiteral("Dat_tag"), value));
    d.add(Label(121.7, 18.5, QStringLiteral("tagság kezdete"), label).named(QStringLiteral("QRLabel7")));
    d.add(Value(150.8, 18.5, 38.7, QStringLiteral("Dat_belep"), value));
    AddSectionHeading(def, d, 26.5, QStringLiteral("Személyes adatok"), QStringLiteral("QRLabel8"));
    d.add(Label(0, 34.4, QStringLiteral("cím"), label).named(QStringLiteral("QRLabel9")));
    d.add(Value(27.8, 34.4, 12.2, QStringLiteral("Cim_irsz"), value));
    d.add(Value(41.0, 34.4, 32.1, QStringLiteral("Cim_varos"), value));
    d.add(Value(74.1, 34.4, 90.3, QStringLiteral("Cim_cim"), value));
    d.add(Label(0, 41.0, QStringLiteral("született"), label).named(QStringLiteral("QRLabel10")));
    d.add(Value(27.8, 41.0, 28.1, QStringLiteral("Szulhely"), value));
    d.add(Value(56.9, 41.0, 20.2, QStringLiteral("Dat_szul"), value));
    d.add(Label(79.4, 41.0, QStringLiteral("szig.szám"), label).named(QStringLiteral("QRLabel11")));
    d.add(Value(96.6, 41.0, 26.8, QStringLiteral("Szigszam"), value));
    d.add(Label(124.4, 41.0, QStringLiteral("anyja neve"), label).named(QStringLiteral("QRLabel12")));
    d.add(Value(146.8, 41.0, 42.7, QStringLiteral("anya"), value));
    d.add(Label(0, 47.6, QStringLiteral("telefon"), label).named(QStringLiteral("QRLabel13")));
    d.add(Value(26.5, 47.6, 33.4, QStringLiteral("Telefon"), value));
    d.add(Label(63.5, 47.6, QStringLiteral("mobil"), label).named(QStringLiteral("QRLabel14")));
    d.add(Value(90.0, 47.6, 33.4, QStringLiteral("Mobil"), value));
    d.add(Label(127.0, 47.6, QStringLiteral("fax"), label).named(QStringLiteral("QRLabel15")));
    d.add(Value(154.8, 47.6, 33.4, QStringLiteral("Fax"), value));
    d.add(Label(0, 54.2, QStringLiteral("megjegyzés"), label).named(QStringLiteral("QRLabel16")));
    ReportBox remark = Value(22.5, 54.2, 165.7, QStringLiteral("Megjegyzes"),
                             Font(9, {}, QStringLiteral("Times New Roman")));
    // Only the remark, on the band's last row, is set to stretch.
    remark.stretch = true;
    d.add(remark);
    ApplyReportLanguage(def);
    return def;
}

QString NotesSql()
{
    // Rows are ordered by member, so each member's notes come together under the group on
    // "ugyfel", newest date first within a member.
    return QStringList{QStringLiteral("SELECT"), QStringLiteral(" ugyf_megj.*,"), QStringLiteral(" ugyfel.*"),
                       QStringLiteral("FROM ugyf_megj INNER JOIN ugyfel ON (ugyf_megj.ugyfel = ugyfel.ugyfel)"),
                       QStringLiteral("ORDER BY ugyf_megj.ugyfel, ugyf_megj.datum DESC;")}
        .join(QLatin1Char('\n'));
}

ReportDefinition NotesReport(Database& db)
{
    ReportDefinition def = ListReportPage(db, QStringLiteral("Megjegyzések"), QStringLiteral("qrMegjegyzes"), 22.2,
                                          67.8);
    // The query repeats the member's columns under other names: the first "ugyfel",
    // "megjegyzes" and "datum" are the note's own.
    ReportGroup member;
    // This group's expression is the note's "ugyfel" column, the first column of that name in the
    // query.
    member.expression = QStringLiteral("ugyfel");
    member.header = Band(11.9);
    member.header.add(Value(0, 1.3, 91.6, QStringLiteral("Ugyfel_nev"), Font(11, kBold)));
    member.header.add(Value(92.6, 1.3, 30.8, QStringLiteral("Mobil"), Font(8)));
    member.header.add(Value(124.4, 1.3, 12.2, QStringLiteral("Cim_irsz"), Font(8)));
    member.header.add(Value(137.6, 1.3, 51.9, QStringLiteral("Cim_varos"), Font(8)));
    member.header.add(Value(124.4, 6.6, 65.2, QStringLiteral("Cim_cim"), Font(8)));
    def.groups.push_back(std::move(member));

    ReportBand& d = def.detail;
    d = Band(11.9);
    // Each note shows its date and "rovid" in bold on the first row, then the full note text below
    // it in Times New Roman, set to stretch.
    d.add(Value(1.3, 1.3, 28.1, QStringLiteral("datum"), Font(9, kBold)));
    d.add(Value(30.4, 1.3, 157.8, QStringLiteral("rovid"), Font(9, kBold)));
    ReportBox text = Value(1.3, 6.6, 186.9, QStringLiteral("megjegyzes"),
                           Font(9, {}, QStringLiteral("Times New Roman")));
    text.stretch = true;
    d.add(text);
    ApplyReportLanguage(def);
    return def;
}

void PrintMemberList(DataSet& members, Database& db, int sectionKey)
{
    OutputReport(MemberListReport(db, sectionKey), &members, &members);
}

void PrintMemberSheets(DataSet& members, Database& db)
{
    OutputReport(MemberSheetReport(db), &members, &members);
}

void PrintNotes(Database& db, int memberKey)
{
    // The filter is built from the integer key, e.g. "ugyfel=42" for key 42, so only digits and a
    // sign can reach it.
    OutputQueryReport(db, NotesReport(db), NotesSql(), QStringLiteral("ugyfel=%1").arg(memberKey));
}

} // namespace zv
