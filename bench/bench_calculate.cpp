// One repeated Calculate with the real library, against the bare library
// calls it makes (same calls, same order, raw buffers, no formatting).
// Every benchmark runs one calculation before timing starts, so the figures
// are for the second and later calculations in a process.
#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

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

// Answers every call with what the real library answered in one recorded
// Calculate, so that timing a Calculate on it times only our own work:
// conversion, formatting and the report.
class ReplayEphemeris final : public qsez::Ephemeris {
public:
    explicit ReplayEphemeris(const qsez::ChartInput& input)
    {
        qsez::SwissEphemeris real;
        Recorder recorder(real, *this);
        DiscardingReport report;
        DiscardingNotices notices;
        qsez::Chart(recorder, report, notices).Calculate(input);
        real.Close();
    }

    void SetEphePath(const char*) override { next_ = 0; }
    double DeltaT(double) override { return deltaT_; }
    std::int32_t Calc(double, std::int32_t, std::int32_t, qsez::Position& xx,
                      std::string& errorText) override
    {
        return Replay(xx, errorText);
    }
    std::string PlanetName(std::int32_t body) override { return names_.at(body); }
    std::int32_t FixStar(std::string& star, double, std::int32_t, qsez::Position& xx,
                         std::string& errorText) override
    {
        star = starNames_.at(next_);
        return Replay(xx, errorText);
    }
    void Close() override {}

private:
    struct Answer {
        std::int32_t status;
        qsez::Position xx;
        std::string errorText;
    };

    std::int32_t Replay(qsez::Position& xx, std::string& errorText)
    {
        const Answer& answer = answers_.at(next_++);
        xx = answer.xx;
        errorText = answer.errorText;
        return answer.status;
    }

    class Recorder final : public qsez::Ephemeris {
    public:
        Recorder(qsez::Ephemeris& real, ReplayEphemeris& into) : real_(real), into_(into) {}
        void SetEphePath(const char* path) override { real_.SetEphePath(path); }
        double DeltaT(double tjdUt) override { return into_.deltaT_ = real_.DeltaT(tjdUt); }
        std::int32_t Calc(double tjdEt, std::int32_t body, std::int32_t flags, qsez::Position& xx,
                          std::string& errorText) override
        {
            const std::int32_t status = real_.Calc(tjdEt, body, flags, xx, errorText);
            into_.answers_.push_back({status, xx, errorText});
            into_.starNames_.emplace_back();
            return status;
        }
        std::string PlanetName(std::int32_t body) override
        {
            return into_.names_[body] = real_.PlanetName(body);
        }
        std::int32_t FixStar(std::string& star, double tjdEt, std::int32_t flags, qsez::Position& xx,
                             std::string& errorText) override
        {
            const std::int32_t status = real_.FixStar(star, tjdEt, flags, xx, errorText);
            into_.answers_.push_back({status, xx, errorText});
            into_.starNames_.push_back(star);
            return status;
        }
        void Close() override {}

    private:
        qsez::Ephemeris& real_;
        ReplayEphemeris& into_;
    };

    double deltaT_ = 0.0;
    std::vector<Answer> answers_;
    std::vector<std::string> starNames_;  // per answer; empty for bodies
    std::map<std::int32_t, std::string> names_;
    std::size_t next_ = 0;
};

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
    if (!chart.Calculate(input) || report.Count() != qsez::kReportLineCount) state.SkipWithError("no full report");

    for (auto _ : state) benchmark::DoNotOptimize(chart.Calculate(input));
    ephemeris.Close();
}

// Calculate on replayed library answers: our own work alone.
void OwnWork(benchmark::State& state)
{
    const qsez::ChartInput input = Moment(ZodiacOf(state));
    ReplayEphemeris ephemeris(input);
    DiscardingReport report;
    DiscardingNotices notices;
    qsez::Chart chart(ephemeris, report, notices);
    if (!chart.Calculate(input) || report.Count() != qsez::kReportLineCount) state.SkipWithError("no full report");

    for (auto _ : state) benchmark::DoNotOptimize(chart.Calculate(input));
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

// The library calls of one repeated Calculate: the names were looked up in
// the first run. Without the data path call, the difference to the full
// sequence is what that call costs, re-opening the data files included. With
// a name look-up every run, it is the sequence before names were kept.
void BareCalls(benchmark::State& state, double tjdUt, bool setPath, bool namesEachRun)
{
    bench::BareCallsOptions options{.sidereal = state.range(0) != 0};
    const auto once = [&] { bench::BareReportCalls(tjdUt, options, qsez::kBodies, qsez::kStars); };
    once();
    options.setPath = setPath;
    options.lookUpNames = namesEachRun;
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
    benchmark::RegisterBenchmark("OwnWork", OwnWork)->Apply(ZodiacArgs);
    benchmark::RegisterBenchmark("BareCalls", BareCalls, tjdUt, true, false)->Apply(ZodiacArgs);
    benchmark::RegisterBenchmark("BareCallsWithoutPath", BareCalls, tjdUt, false, false)
        ->Apply(ZodiacArgs);
    benchmark::RegisterBenchmark("BareCallsNamesEachRun", BareCalls, tjdUt, true, true)
        ->Arg(0)
        ->Unit(benchmark::kMicrosecond);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
