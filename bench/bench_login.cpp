// SPDX-License-Identifier: GPL-3.0-or-later
// The credential check costs the same whether the user code exists or not: a wrong password, an
// unknown user (checked against the stand-in hash) and an empty stored password each do one
// password hash check.
#include "store/passwords.h"

#include <benchmark/benchmark.h>

namespace {

void BM_WrongPassword(benchmark::State& state)
{
    const QString stored = zv::HashPassword(QStringLiteral("titok"));
    for (auto _ : state)
        benchmark::DoNotOptimize(zv::PasswordMatches(stored, QStringLiteral("rossz")));
}
BENCHMARK(BM_WrongPassword)->Unit(benchmark::kMillisecond);

void BM_UnknownUser(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(zv::PasswordMatches(QString(), QStringLiteral("rossz")));
}
BENCHMARK(BM_UnknownUser)->Unit(benchmark::kMillisecond);

void BM_EmptyTypedPassword(benchmark::State& state)
{
    const QString stored = zv::HashPassword(QStringLiteral("titok"));
    for (auto _ : state)
        benchmark::DoNotOptimize(zv::PasswordMatches(stored, QString()));
}
BENCHMARK(BM_EmptyTypedPassword)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
