// SPDX-License-Identifier: GPL-3.0-or-later
// The member search on 100,000 members with a hostile pattern (32,767 characters, the most a
// line edit takes) and with an ordinary one. The pattern is folded once per statement, not for
// every row and field.
#include "benchdata.h"

#include "members/search.h"
#include "store/database.h"
#include "store/query.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

void search(benchmark::State& state, const QString& text)
{
    zv::Database db;
    db.open(zv::Database::connectionParams(zv::bench::LargeDatabase()));
    for (auto _ : state) {
        zv::Query query(db);
        query.setSql(zv::MemberSearchSql());
        query.setParam(QStringLiteral("minta"), zv::MemberSearchPattern(text));
        query.open();
        state.counters["hits"] = query.recordCount();
    }
}

void BM_SearchOrdinaryText(benchmark::State& state)
{
    search(state, QStringLiteral("kovács"));
}
BENCHMARK(BM_SearchOrdinaryText)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SearchLongestPattern(benchmark::State& state)
{
    search(state, QString(32767, u'á'));
}
BENCHMARK(BM_SearchLongestPattern)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
