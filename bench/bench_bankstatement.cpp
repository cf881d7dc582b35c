// SPDX-License-Identifier: GPL-3.0-or-later
// A month's bank statement against the large register: 10 000 credit entries, each paying the
// oldest unpaid item of another member (most with the membership number in the message, every
// tenth by the payer's name only), read from camt.053 and matched, then accepted in one
// transaction; and one member's account shown in its window.
//
//   bench_bankstatement [folder]
//
// The folder defaults to the standard benchmark database, made first when missing. Each run works
// on a fresh copy (not timed), upgraded with the bank statements' tables as zelvanor-karb does.
#include "benchdata.h"

#include "bank/matching.h"
#include "bank/memberaccount.h"
#include "bank/statementpayments.h"
#include "bank/statementreview.h"
#include "base/error.h"
#include "exchange/bankstatement.h"
#include "maint/maintenance.h"
#include "store/database.h"
#include "store/statement.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Every figure below rests on this count: makeStatement binds it as the LIMIT, and main demands
// exactly this many credit entries back and at least 80% of them accepted (8 000 of 10 000).
constexpr int kEntries = 10000;
// Each run works on its own fresh copy, so three runs give three independent match and accept
// samples, and an odd count lets median pick a true middle.
constexpr int kRuns = 3;
// The targets are compared with the medians, not with single runs; missing any of them makes main
// return 1.
constexpr double kMatchTargetMs = 2000;
constexpr double kAcceptTargetMs = 2000;
constexpr double kAccountTargetMs = 50;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Processor time of this process: the machine the figures are taken on may be shared.
double cpuMsSince(std::clock_t start)
{
    // std::clock counts processor time across the whole process, in CLOCKS_PER_SEC ticks; with 1
    // 000 000 ticks per second, a difference of 250 000 ticks gives 250 ms.
    return 1000.0 * double(std::clock() - start) / CLOCKS_PER_SEC;
}

double median(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    // For an even count this takes the upper of the two middle values rather than their mean; here
    // the match and accept lists hold 3 samples and the account list 15, all odd.
    return ms[ms.size() / 2];
}

// The statement: the oldest unpaid item of the first members (by key) that have one.
QByteArray makeStatement(zv::Database& db)
{
    // The EXISTS keeps only members with an unpaid item, so column 3 is never empty. The inner
    // query picks the item with the earliest due date, breaking ties by item key, which is the
    // item the matcher is expected to propose.
    zv::Statement oldest(
        db.handle(), QStringLiteral("SELECT u.Ugyfel, u.Sorszam, u.Ugyfel_nev, "
                                    "(SELECT d.dij FROM dijfizet d WHERE d.ugyfel = u.Ugyfel AND d.fizetve = 'N' "
                                    " ORDER BY d.esedekes, d.dijfizet LIMIT 1) "
                                    "FROM ugyfel u WHERE EXISTS (SELECT 1 FROM dijfizet d WHERE d.ugyfel = u.Ugyfel "
                                    "AND d.fizetve = 'N') ORDER BY u.Ugyfel LIMIT :n"));
    // If fewer members than kEntries have an unpaid item, the statement comes out shorter and main
    // rejects the run.
    oldest.bindNamed({{QStringLiteral("n"), kEntries}});
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.08\">"
                                 "<BkToCstmrStmt><Stmt><Id>BENCH-2026-12</Id>\n");
    int n = 0;
    while (oldest.step()) {
        ++n;
        // n counts from 1, so entries 10, 20, 30 and so on carry a fixed text without the
        // membership number and can only be matched by the payer's name; the rest carry Sorszam in
        // the message.
        const QString message = n % 10 == 0 ? QStringLiteral("befizetés")
                                            : QStringLiteral("tagdíj %1/2026").arg(oldest.column(1).toLongLong());
        // %2 appears twice, so the running number n is both the bank reference and the account
        // number, unique per entry. The name is HTML-escaped so that characters such as & or <
        // keep the XML well formed.
        xml += QStringLiteral("<Ntry><Amt Ccy=\"HUF\">%1</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts><Cd>BOOK</Cd></Sts>"
                              "<BookgDt><Dt>2026-12-01</Dt></BookgDt><AcctSvcrRef>B%2</AcctSvcrRef><NtryDtls><TxDtls>"
                              "<RltdPties><Dbtr><Pty><Nm>%3</Nm></Pty></Dbtr><DbtrAcct><Id><IBAN>HU%2</IBAN></Id>"
                              "</DbtrAcct></RltdPties><RmtInf><Ustrd>%4</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>\n")
                   .arg(QString::number(oldest.column(3).toDouble(), 'f', 2))
                   .arg(n)
                   .arg(oldest.column(2).toString().toHtmlEscaped(), message);
    }
    oldest.reset();
    xml += QStringLiteral("</Stmt></BkToCstmrStmt></Document>\n");
    return xml.toUtf8();
}

} // namespace

int main(int argc, char** argv)
{
    // A display setting already given in the environment is kept; without one, offscreen lets the
    // account window be shown with no display attached.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        // The source is only copied from, never opened for writing, so every run starts from the
        // same data.
        const QString source = argc > 1 ? QString::fromLocal8Bit(argv[1]) : zv::bench::LargeDatabase();
        QTemporaryDir work;
        if (!work.isValid())
            throw zv::Error(QStringLiteral("Nincs ideiglenes mappa."));
        std::printf("Database: %s\n", qPrintable(source));

        std::vector<double> matchMs, acceptMs, accountMs;
        for (int run = 0; run < kRuns; ++run) {
            const QString folder = QDir(work.path()).filePath(QStringLiteral("run%1").arg(run));
            zv::bench::CopyBenchDatabase(source, folder);
            zv::Database db;
            db.open(zv::Database::connectionParams(folder));
            // Adds the bank statements' tables to the copy before the statement is read and
            // matched against it.
            zv::UpgradeStore(db);
            const QByteArray file = makeStatement(db);

            // The wall clock starts before parsing but the processor clock starts after it, so
            // matchMs includes the camt.053 read while matchCpu does not.
            auto start = Clock::now();
            const zv::BankStatement statement = zv::ReadCamt053(file);
            std::clock_t cpu = std::clock();
            zv::PaymentMatcher matcher(db);
            const QList<zv::ReviewRow> rows = zv::ReviewRows(matcher, statement);
            matchMs.push_back(msSince(start));
            const double matchCpu = cpuMsSince(cpu);
            QList<zv::AcceptedEntry> accepted;
            int certain = 0;
            for (const zv::ReviewRow& row : rows) {
                const zv::Proposal& p = row.proposal;
                if (p.certainty == zv::Certainty::Certain)
                    ++certain;
                // Only proposals that name a member and at least one item are accepted; certainty
                // is counted for the report only.
                if (p.member > 0 && !p.items.isEmpty())
                    accepted.append({row.entry, p.member, p.items});
            }

            start = Clock::now();
            cpu = std::clock();
            const int paid = zv::AcceptStatementPayments(db, statement.id, accepted);
            acceptMs.push_back(msSince(start));
            const double acceptCpu = cpuMsSince(cpu);
            std::printf("run %d: %d entries read and matched in %.0f ms (processor %.0f ms; %d certain, %d with "
                        "items); accepted in %.0f ms (processor %.0f ms; %d items paid)\n",
                        run + 1, int(statement.credits.size()), matchMs.back(), matchCpu, certain, int(accepted.size()),
                        acceptMs.back(), acceptCpu, paid);
            if (statement.credits.size() != kEntries || accepted.size() < kEntries * 8 / 10)
                throw zv::Error(QStringLiteral("Hibás eredmény: %1 tétel, %2 elfogadva.")
                                    .arg(statement.credits.size())
                                    .arg(accepted.size()));

            // the member with the most items, shown in the account window
            const int member = db.scalar(QStringLiteral("SELECT ugyfel FROM dijfizet GROUP BY ugyfel "
                                                        "ORDER BY count(*) DESC LIMIT 1"))
                                   .toInt();
            for (int i = 0; i < 5; ++i) {
                start = Clock::now();
                zv::Tfrm_Folyoszamla window(db, member, QStringLiteral("Tag"), member);
                window.show();
                // Each sample covers building the window, show() and one pass of pending events,
                // giving 5 samples per run and 15 in all.
                QApplication::processEvents();
                accountMs.push_back(msSince(start));
            }
            db.close();
            // The copy is closed before it is deleted, and deleting it keeps disk use to one copy
            // at a time.
            QDir(folder).removeRecursively();
        }
        const double match = median(matchMs), accept = median(acceptMs), account = median(accountMs);
        // The exit status is 0 only when all three medians meet their targets; the lines below
        // report each verdict on its own.
        const bool ok = match <= kMatchTargetMs && accept <= kAcceptTargetMs && account <= kAccountTargetMs;
        std::printf("\nread + match of %d entries: median %.0f ms, target %.0f ms %s\n", kEntries, match,
                    kMatchTargetMs, match <= kMatchTargetMs ? "ok" : "MISSED");
        std::printf("accept: median %.0f ms, target %.0f ms %s\n", accept, kAcceptTargetMs,
                    accept <= kAcceptTargetMs ? "ok" : "MISSED");
        std::printf("one member's account shown: median %.1f ms, target %.0f ms %s\n", account, kAccountTargetMs,
                    account <= kAccountTargetMs ? "ok" : "MISSED");
        return ok ? 0 : 1;
    } catch (const zv::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}
