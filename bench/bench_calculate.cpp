// One repeated Calculate with the real library, against the bare library
// calls it makes (same calls, same order, raw buffers, no formatting).
// Every benchmark runs one calculation before timing starts, so the figures
// are for the second and later calculations in a process.
#include <benchmark/benchmark.h>
#include <string>

#include "BareCalls.h"
#include "Chart.h"
#include "SwissEphemeris.h"

namespace {

// Counts lines and drops them, so only the chart's own work is timed.
class DiscardingReport final : public qsez::Report {
public:
    void Clear() override { count_ = 0; }
    void Append(const std::string& line) override
    {
        benchmark::DoNotOptimize(line.data());
        ++count_;
    }
    int Count() const override { return count_; }
    std::string Line(int) const override { return {}; }

private:
    int count_ = 0;
};

class DiscardingNotices final : public qsez::Notices {
public:
    void ShowError(const std::string&) override {}
    void ShowMessage(const std::string&) override {}
};

// The window's design-time moment, 10/30/1999 22:45:00 GMT.
qsez::ChartInput Moment(qsez::ZodiacMode zodiac)
{
    qsez::ChartInput input{"10", "30", "1999", "22", "45", "0", zodiac};
    return input;
}

qsez::ZodiacMode ZodiacOf(const benchmark::State& state)
{
    return state.range(0) != 0 ? qsez::ZodiacMode::Sidereal : qsez::ZodiacMode::Tropical;
}

void Calculate(benchmark::State& state)
{
    qsez::SwissEphemeris ephemeris;
    DiscardingReport report;
    DiscardingNotices notices;
    qsez::Chart chart(ephemeris, report, notices);
    const qsez::ChartInput input = Moment(ZodiacOf(state));
    if (!chart.Calculate(input) || report.Count() != 26) state.SkipWithError("no full report");

    for (auto _ : state) benchmark::DoNotOptimize(chart.Calculate(input));
    ephemeris.Close();
}

// The day number Calculate computes for the moment, taken from the chart so
// that both sides ask the library the same questions.
double TjdUtOfMoment()
{
    qsez::SwissEphemeris ephemeris;
    DiscardingReport report;
    DiscardingNotices notices;
    qsez::Chart chart(ephemeris, report, notices);
    chart.Calculate(Moment(qsez::ZodiacMode::Tropical));
    return chart.TjdUt();
}

// The library calls of one Calculate. Without the data path call, the
// difference to the full sequence is what that call costs, re-opening the
// data files included.
void BareCalls(benchmark::State& state, double tjdUt, bool setPath)
{
    const bench::BareCallsOptions options{.sidereal = state.range(0) != 0, .setPath = setPath};
    const auto once = [&] { bench::BareReportCalls(tjdUt, options, qsez::kBodies, qsez::kStars); };
    once();
    for (auto _ : state) once();
    bench::CloseLibrary();
}

void ZodiacArgs(benchmark::internal::Benchmark* b)
{
    b->ArgName("sidereal")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    const double tjdUt = TjdUtOfMoment();
    benchmark::RegisterBenchmark("Calculate", Calculate)->Apply(ZodiacArgs);
    benchmark::RegisterBenchmark("BareCalls", BareCalls, tjdUt, true)->Apply(ZodiacArgs);
    benchmark::RegisterBenchmark("BareCallsWithoutPath", BareCalls, tjdUt, false)->Apply(ZodiacArgs);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
