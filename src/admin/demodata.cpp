// SPDX-License-Identifier: GPL-3.0-or-later
#include "demodata.h"

#include "base/appcontext.h"
#include "store/database.h"
#include "store/statement.h"

#include <QVariant>

#include <random>

namespace zv {

namespace {

// Empty pieces are dropped, so doubled or trailing separators add no entries; lists whose entries
// hold spaces pass a comma as the separator.
QStringList words(const char* utf8, char separator = ' ')
{
    return QString::fromUtf8(utf8).split(QLatin1Char(separator), Qt::SkipEmptyParts);
}

// Like the other lists here, this is a function-local static, built on the first call and shared
// by every call after it.
const QStringList& familyNames()
{
    static const QStringList list = words(
        "Nagy Kovács Tóth Szabó Horváth Varga Kiss Molnár Németh Farkas Balogh Papp Takács Juhász "
        "Lakatos Mészáros Oláh Simon Rácz Fekete Szilágyi Török Fehér Balázs Gál Kis Szűcs Kocsis "
        "Pintér Fodor Szalai Sipos Magyar Lukács Gulyás Biró Király Katona László Jakab Bogdán Sándor "
        "Boros Fazekas Kelemen Antal Orosz Somogyi Fülöp Veres Budai Vincze Hegedűs Deák Bálint Pál "
        "Illés Vass Szőke Csonka Ábrahám Ács Érsek Ördög Őri Újvári Ürmös Zsigmond");
    return list;
}

const QStringList& maleNames()
{
    static const QStringList list = words(
        "Péter László István József János Zoltán Sándor Gábor Ferenc Attila Tamás Zsolt Balázs Csaba "
        "András Tibor Lajos Dániel Bence Máté Ádám Dávid Levente Gergely Márk Kristóf Norbert Richárd "
        "Márton Botond Áron Barnabás Olivér Dominik Benedek Soma Zalán Milán Krisztián Imre");
    return list;
}

const QStringList& femaleNames()
{
    static const QStringList list = words(
        "Mária Erzsébet Katalin Éva Ilona Anna Zsuzsanna Margit Judit Ágnes Andrea Erika Krisztina "
        "Mónika Edit Gabriella Szilvia Anita Tímea Eszter Réka Noémi Zsófia Viktória Dóra Petra Lilla "
        "Hanna Luca Boglárka Jázmin Emma Zoé Csenge Nóra Bianka Orsolya Beáta Ildikó Enikő");
    return list;
}

// The length of the area code later decides how long the landline number is.
struct Place {
    const char* postalCode;
    const char* town;
    const char* areaCode;
};

// Most members live in the club's town; the rest nearby or further away.
const Place kHomeTown[] = {
    {"6720", "Szeged", "62"}, {"6721", "Szeged", "62"}, {"6722", "Szeged", "62"}, {"6723", "Szeged", "62"},
    {"6724", "Szeged", "62"}, {"6725", "Szeged", "62"}, {"6726", "Szeged", "62"}, {"6727", "Szeged", "62"},
    {"6728", "Szeged", "62"}, {"6791", "Szeged", "62"},
};
// These towns are used for the members who are not picked from kHomeTown.
const Place kOtherTowns[] = {
    {"6750", "Algyő", "62"},   {"6760", "Kistelek", "62"},  {"6800", "Hódmezővásárhely", "62"},
    {"6900", "Makó", "62"},    {"6600", "Szentes", "63"},   {"6640", "Csongrád", "63"},
    {"1117", "Budapest", "1"}, {"6000", "Kecskemét", "76"}, {"4025", "Debrecen", "52"},
};

// Street names contain spaces, so this list is split on commas.
const QStringList& streets()
{
    static const QStringList list = words(
        "Kossuth Lajos utca,Petőfi Sándor utca,Rákóczi Ferenc utca,Dózsa György utca,Széchenyi tér,"
        "Ady Endre utca,Arany János utca,Bartók Béla utca,Kálvária sugárút,Tisza Lajos körút,"
        "Szent István tér,Mars tér,Fő utca,Deák Ferenc utca,Jókai Mór utca,Kölcsey utca,"
        "Hunyadi János utca,Béke utca,Vörösmarty utca,Attila utca,Pacsirta utca,Fecske utca,"
        "Felső Tisza-part,Csongrádi sugárút,Rózsa utca,Szilléri sugárút,Budai Nagy Antal utca",
        ',');
    return list;
}

// Repeated entries weight the pick: one town appears three times among fifteen entries, so it is
// picked with a chance of 3/15, or 20%.
const QStringList& birthPlaces()
{
    static const QStringList list = words(
        "Szeged,Szeged,Szeged,Hódmezővásárhely,Makó,Szentes,Csongrád,Kistelek,Budapest,Kecskemét,"
        "Baja,Szabadka,Debrecen,Békéscsaba,Kiskunfélegyháza",
        ',');
    return list;
}

const QStringList& mailDomains()
{
    static const QStringList list = words("gmail.com freemail.hu citromail.hu t-online.hu outlook.hu");
    return list;
}

// Lower-case letters without accents, for e-mail addresses.
QString asciiFold(const QString& text)
{
    QString out;
    // Decomposition form D splits an accented letter into its base letter and a combining mark.
    // The mark is 128 or above and is dropped, so "Á" becomes "a". Spaces and hyphens are dropped
    // too, being no letters.
    for (const QChar c : text.normalized(QString::NormalizationForm_D))
        if (c.unicode() < 128 && c.isLetter())
            out += c.toLower();
    return out;
}

// All randomness comes from one generator seeded once, so the output depends on the exact order
// and number of calls. Adding or reordering a call in MakeDemoMembers changes every later member
// for the same seed.
class Dice {
public:
    explicit Dice(unsigned seed) : m_rng(seed) {}
    // Both ends are included: between(1, 120) can return 1 and 120.
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    // There are 100 outcomes from 0 to 99, so chance(30) is true for 0..29, which is 30%.
    bool chance(int percent) { return between(0, 99) < percent; }
    template <class List>
    const auto& pick(const List& list)
    {
        // std::size lets this serve both QStringList and plain arrays such as kHomeTown. The list
        // must not be empty, since the range would then end at -1.
        return list[between(0, int(std::size(list)) - 1)];
    }
    QDate dayBetween(const QDate& from, const QDate& to)
    {
        // Both ends are included. When `to` is earlier than `from`, the span is clamped to 0 and
        // `from` itself is returned.
        return from.addDays(between(0, int(std::max<qint64>(0, from.daysTo(to)))));
    }
    // The result is text, so leading zeros are kept.
    QString digits(int count)
    {
        QString s;
        for (int i = 0; i < count; ++i)
            s += QChar(u'0' + between(0, 9));
        return s;
    }

private:
    std::mt19937 m_rng;
};

// fee kinds 1..4: monthly, quarterly, yearly, and a one-off camp fee
struct FeeKind {
    // The months field is the number of months between two generated fee items. The oneOff field
    // is the "I"/"N" flag written to the eseti column.
    const char* name;
    int months;
    int amount;
    const char* oneOff;
};
// A fee kind's key is its index plus one; FillDemoData looks the kinds up with kind - 1.
const FeeKind kFeeKinds[] = {
    {"Havi tagdíj", 1, 3000, "N"},
    {"Negyedéves tagdíj", 3, 8500, "N"},
    {"Éves tagdíj", 12, 32000, "N"},
    {"Nyári edzőtábor", 1, 45000, "I"},
};

// An empty string is written as NULL, not as empty text.
QVariant text(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// An invalid date is written as NULL; for example, `left` stays null for active members.
QVariant day(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// The statement is prepared once, then bound and run once per row; an empty row list only prepares
// it.
void insertRows(Database& db, const QString& sql, const QList<QVariantList>& rows)
{
    Statement st(db.handle(), sql);
    for (const QVariantList& row : rows) {
        st.bindAll(row);
        st.run();
    }
}

QString month(const QDate& today, int offset)
{
    // Counting from the first of the month keeps the day valid for any offset. With month 2 and an
    // offset of -3, the result is month 11 of the previous year, as yyyyMM text.
    return QDate(today.year(), today.month(), 1).addMonths(offset).toString(QStringLiteral("yyyyMM"));
}

} // namespace

const QStringList& DemoTypeNames()
{
    // The entries hold spaces, hence the comma separator; a name's index plus one is its key in
    // tipus.
    static const QStringList list = words("Rendes tag,Ifjúsági tag,Pártoló tag,Tiszteletbeli tag", ',');
    return list;
}

const QStringList& DemoSectionNames()
{
    static const QStringList list = words("Labdarúgás,Kézilabda,Úszás,Asztalitenisz,Természetjárás", ',');
    return list;
}

std::vector<DemoMember> MakeDemoMembers(int count, unsigned seed, const QDate& today)
{
    // Each call makes its own generator, so equal arguments give equal members.
    Dice dice(seed);
    std::vector<DemoMember> members;
    // A negative count reserves nothing, and the loop below does not run.
    members.reserve(size_t(std::max(0, count)));
    for (int i = 0; i < count; ++i) {
        DemoMember m;
        const bool female = dice.chance(50);
        const QString family = dice.pick(familyNames());
        const QString given = dice.pick(female ? femaleNames() : maleNames());
        // Members are between 8 and 78 years old on `today`.
        m.born = dice.dayBetween(today.addYears(-78), today.addYears(-8));
        // Whole years, counted as days divided by 365; leap days are not counted.
        const int age = m.born.daysTo(today) / 365;
        m.name = family + u' ' + given;
        if (female && age >= 30 && dice.chance(30)) {
            // married name: the husband's family name with "-né", then her own name
            m.maidenName = m.name;
            // The married name is built from the full name before it is overwritten; the maiden
            // name keeps the member's own name.
            m.name = dice.pick(familyNames()) + QStringLiteral("né ") + m.name;
        }
        m.mother = dice.pick(familyNames()) + u' ' + dice.pick(femaleNames());
        m.birthPlace = dice.pick(birthPlaces());

        // 65% of members live at a kHomeTown address, the rest at one of kOtherTowns.
        const Place& place = dice.chance(65) ? dice.pick(kHomeTown) : dice.pick(kOtherTowns);
        m.postalCode = QString::fromUtf8(place.postalCode);
        m.town = QString::fromUtf8(place.town);
        // The house number runs from 1 to 120 and ends with a dot.
        m.street = dice.pick(streets()) + u' ' + QString::number(dice.between(1, 120)) + u'.';
        if (dice.chance(25))
            m.street += QStringLiteral(" %1. em. %2.").arg(dice.between(1, 10)).arg(dice.between(1, 40));
        if (dice.chance(35)) {
            const QString area = QString::fromUtf8(place.areaCode);
            // Budapest numbers have seven digits, the others six
            m.phone = area + u'/' + dice.digits(3) + u'-' + dice.digits(area.size() == 1 ? 4 : 3);
        }
        if (dice.chance(85))
            m.mobile = QStringLiteral("+36 %1 %2 %3").arg(dice.pick(words("20 30 70")), dice.digits(3), dice.digits(4));
        // Six digits followed by two capital letters from A to Z.
        m.idCard = dice.digits(6) + QChar(u'A' + dice.between(0, 25)) + QChar(u'A' + dice.between(0, 25));
        if (dice.chance(80)) {
            // The given name, then the first word of `name`. For a married woman that word is the
            // husband's family name with "né", so "eva.kovacsne" comes from "Kovácsné Nagy Éva".
            QString local = asciiFold(given) + u'.' + asciiFold(m.name.section(u' ', 0, 0));
            if (dice.chance(30))
                local += QString::number(m.born.year() % 100);
            m.email = local + u'@' + dice.pick(mailDomains());
        }

        // Joining is no earlier than the sixth birthday or 25 years ago, whichever is later, and
        // at least 30 days before `today`. Since the youngest member is 8, the sixth birthday is
        // at least two years back.
        m.joined = dice.dayBetween(std::max(m.born.addYears(6), today.addYears(-25)), today.addDays(-30));
        m.active = dice.chance(88);
        if (!m.active)
            m.left = dice.dayBetween(m.joined.addDays(1), today.addDays(-1));

        // Type keys follow DemoTypeNames(). Anyone under 18 gets key 2. A member aged 65 or more
        // gets key 4 with a 15% chance; otherwise 12% get key 3 and the rest key 1.
        if (age < 18)
            m.type = 2;
        else if (age >= 65 && dice.chance(15))
            m.type = 4;
        else if (dice.chance(12))
            m.type = 3;
        else
            m.type = 1;
        // The weights add up to 100, so a roll from 0 to 99 always stops by section 5. For
        // example, a roll of 45 is at least 30, leaving 15 in section 2, and 15 is below 20, so
        // the member is in section 2.
        static const int sectionWeights[] = {30, 20, 20, 15, 15};
        int roll = dice.between(0, 99);
        m.section = 1;
        while (roll >= sectionWeights[m.section - 1]) {
            roll -= sectionWeights[m.section - 1];
            ++m.section;
        }
        members.push_back(std::move(m));
    }
    return members;
}

int AppendMembers(Database& db, const std::vector<DemoMember>& members)
{
    // Keys and numbers run on from these values in vector order, so members[i] gets key firstKey +
    // i; FillDemoData relies on that mapping.
    const int firstKey = db.NextId(QStringLiteral("ugyfel"), QStringLiteral("Ugyfel"));
    const int firstNumber = db.NextId(QStringLiteral("ugyfel"), QStringLiteral("Sorszam"));
    Statement st(db.handle(),
                 QStringLiteral("INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Sorszam, Tipus, Szulhely, Dat_szul, "
                                "Telefon, Mobil, Cim_irsz, Cim_varos, Cim_cim, Szigszam, Dat_tag, Dat_belep, "
                                "Dat_kilep, Aktiv, anya, Emil, Szakosztaly, leanynev) "
                                "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    for (size_t i = 0; i < members.size(); ++i) {
        const DemoMember& m = members[i];
        // The joining date fills both Dat_tag and Dat_belep.
        st.bindAll({firstKey + int(i),
                    m.name,
                    firstNumber + int(i),
                    m.type,
                    text(m.birthPlace),
                    day(m.born),
                    text(m.phone),
                    text(m.mobile),
                    text(m.postalCode),
                    text(m.town),
                    text(m.street),
                    text(m.idCard),
                    day(m.joined),
                    day(m.joined),
                    day(m.left),
                    m.active ? QStringLiteral("I") : QStringLiteral("N"),
                    text(m.mother),
                    text(m.email),
                    m.section,
                    text(m.maidenName)});
        st.run();
    }
    return firstKey;
}

void FillDemoClub(Database& db)
{
    // One club row. The numbers in it are fixed demo text, written as strings.
    insertRows(
        db,
        QStringLiteral("INSERT INTO tulajdonos (tulajdonos, telefon, mobil, fax, irsz, varos, cim, "
                       "adoszam, bankszamlaszam) VALUES (?,?,?,?,?,?,?,?,?)"),
        {{QStringLiteral("Tiszaparti Sport Egyesület"), QStringLiteral("62/555-120"), QStringLiteral("+36 30 412 7788"),
          QStringLiteral("62/555-121"), QStringLiteral("6720"), QStringLiteral("Szeged"),
          QStringLiteral("Kárász utca 11."), QStringLiteral("18457213206"), QStringLiteral("11735005-20514388")}});

    QList<QVariantList> rows;
    // Sections get no explicit key here, while types are given keys 1..n below, matching
    // DemoTypeNames().
    for (const QString& name : DemoSectionNames())
        rows.append({name});
    insertRows(db, QStringLiteral("INSERT INTO szakosztaly (Szakosztaly_nev) VALUES (?)"), rows);

    rows.clear();
    for (int i = 0; i < DemoTypeNames().size(); ++i)
        rows.append({i + 1, DemoTypeNames()[i]});
    insertRows(db, QStringLiteral("INSERT INTO tipus (Tipus, Tipus_nev) VALUES (?,?)"), rows);

    rows.clear();
    for (const FeeKind& k : kFeeKinds)
        rows.append({QString::fromUtf8(k.name), k.months, k.amount, QString::fromUtf8(k.oneOff)});
    insertRows(db, QStringLiteral("INSERT INTO fiztip (fiztip_nev, ido, osszeg, eseti) VALUES (?,?,?,?)"), rows);

    // The values are a top margin, a side margin, a label height and a column count for each
    // layout.
    insertRows(db,
               QStringLiteral("INSERT INTO cimke (cimke, felsomargo, szelsomargo, cimkemagas, oszlop) "
                              "VALUES (?,?,?,?,?)"),
               {{QStringLiteral("A4 3x8 (70x36 mm)"), 4.5, 0.0, 36.0, 3},
                {QStringLiteral("A4 2x7 (105x42 mm)"), 1.5, 0.0, 42.0, 2},
                {QStringLiteral("A4 3x11 (70x25,4 mm)"), 8.8, 0.0, 25.4, 3}});
}

void FillDemoData(Database& db)
{
    // Today is read once, so every date in the demo is reckoned from the same day.
    const QDate today = zv::today();
    FillDemoClub(db);

    // A fixed count and seed make the same members for the same day.
    const std::vector<DemoMember> members = MakeDemoMembers(36, 20240601u, today);
    const int firstKey = AppendMembers(db, members);

    // Fee assignments for the first dozen active members, with the items generated for the last
    // months; older items are paid, the last month's only by some.
    QList<QVariantList> assignments;
    QList<QVariantList> items;
    int receipt = 0;
    int assigned = 0;
    // The loop stops after 12 active members or at the end of the vector, whichever comes first.
    for (size_t i = 0; i < members.size() && assigned < 12; ++i) {
        if (!members[i].active)
            continue;
        ++assigned;
        const int key = firstKey + int(i);
        // Every fifth assigned member pays yearly (kind 3). Otherwise every fourth pays quarterly
        // (kind 2), and the rest pay monthly (kind 1). Numbers 1 to 12 give quarterly at 4, 8 and
        // 12 and yearly at 5 and 10.
        const int kind = assigned % 5 == 0 ? 3 : assigned % 4 == 0 ? 2 : 1;
        const FeeKind& k = kFeeKinds[kind - 1];
        // items for months -3.. -1 every k.months, the next one due after them
        int offset = -3;
        // A monthly fee gets items at -3, -2 and -1, and the loop leaves offset at 0. A quarterly
        // fee gets one item at -3 and ends at 0. A yearly fee gets one item at -3 and ends at +9.
        // The final offset becomes the assignment's next due month.
        for (; offset < 0; offset += k.months) {
            const QDate monthStart = QDate(today.year(), today.month(), 1).addMonths(offset);
            // Items at -3 and -2 are always paid; the item at -1 is paid only for even assignment
            // numbers. Quarterly and yearly fees have just the -3 item, so theirs are always paid.
            const bool paid = offset < -1 || assigned % 2 == 0;
            QVariantList item{key, kind, month(today, offset), double(k.amount)};
            if (paid)
                item << monthStart.addDays(4 + assigned % 10) << QStringLiteral("I")
                     << QStringLiteral("PT-%1/%2").arg(monthStart.year()).arg(++receipt, 4, 10, QLatin1Char('0'));
            else
                item << QVariant() << QStringLiteral("N") << QVariant();
            items.append(item);
        }
        // The final offset from the item loop is stored as esedekes, the next month the fee falls
        // due.
        assignments.append({key, kind, k.months, double(k.amount), month(today, offset)});
    }
    insertRows(db,
               QStringLiteral("INSERT INTO ugyfel_fiztip (ugyfel, fiztip, honap, dij, esedekes) VALUES (?,?,?,?,?)"),
               assignments);
    insertRows(db,
               QStringLiteral("INSERT INTO dijfizet (ugyfel, fiztip, esedekes, dij, dat_fizetve, fizetve, bizonylat) "
                              "VALUES (?,?,?,?,?,?,?)"),
               items);

    struct Note {
        int member;
        int daysAgo;
        const char* title;
        const char* text;
    };
    // A note's member is an index into `members`, turned into a key by adding firstKey.
    const Note notes[] = {
        {0, 40, "Sportorvosi igazolás", "Leadta a sportorvosi igazolást, egy évig érvényes."},
        {2, 75, "Címváltozás", "Az új lakcímét személyesen jelentette be az irodában."},
        {5, 12, "Versenyengedély", "A szövetségi versenyengedély megújítását kérte, a díjat befizette."},
        {7, 200, "Tagdíjkedvezmény", "Testvére is tag; a vezetőség 10% kedvezményt szavazott meg."},
        {11, 5, "Csoportváltás", "A következő hónaptól a felnőtt csoportban edz."},
    };
    QList<QVariantList> rows;
    for (const Note& n : notes)
        rows.append(
            {firstKey + n.member, today.addDays(-n.daysAgo), QString::fromUtf8(n.title), QString::fromUtf8(n.text)});
    insertRows(db, QStringLiteral("INSERT INTO ugyf_megj (ugyfel, datum, rovid, megjegyzes) VALUES (?,?,?,?)"), rows);
}

} // namespace zv
