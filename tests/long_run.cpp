// qsez_long_run: many calculations in one process, alternating the zodiacs,
// with the resident memory printed along the way. Not part of ctest: run it
// by hand or under valgrind / LeakSanitizer.
//
//   qsez_long_run [COUNT]     (default 10000)
//
// Prints the resident set size after the first 1% of the calculations and at
// the end; exits 1 when it grew by more than 1 MiB, or when a report did not
// have all its lines. Under AddressSanitizer the freed memory it holds back
// makes the resident size meaningless, so there only LeakSanitizer's check at
// exit counts.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "Chart.h"
#include "SwissEphemeris.h"

#include "LongRunSupport.h"

namespace {

using qsez::test::ResidentKiB;

class CountingReport final : public qsez::Report {
public:
    void Clear() override { count_ = 0; }
    void Append(const std::string&) override { ++count_; }
    int Count() const override { return count_; }
    std::string Line(int) const override { return {}; }

private:
    int count_ = 0;
};

class QuietNotices final : public qsez::Notices {
public:
    void ShowError(const std::string&) override {}
    void ShowMessage(const std::string&) override {}
};

}  // namespace

int main(int argc, char** argv)
{
    const long count = qsez::test::RunCount(argc, argv);
    if (count < 0) return 2;

    qsez::SwissEphemeris ephemeris;
    CountingReport report;
    QuietNotices notices;
    qsez::Chart chart(ephemeris, report, notices);
    qsez::ChartInput input{"10", "30", "1999", "22", "45", "0", qsez::ZodiacMode::Tropical};

    const long warmUp = count / 100 > 0 ? count / 100 : 1;
    long afterWarmUp = 0;
    for (long i = 0; i < count; ++i) {
        input.zodiac = i % 2 ? qsez::ZodiacMode::Sidereal : qsez::ZodiacMode::Tropical;
        // A different minute each time, so no two calculations are alike.
        input.minute = std::to_string(i % 1440);
        if (!chart.Calculate(input) || report.Count() != qsez::kReportLineCount) {
            std::fprintf(stderr, "calculation %ld gave %d lines\n", i, report.Count());
            return 1;
        }
        if (i + 1 == warmUp) afterWarmUp = ResidentKiB();
    }
    ephemeris.Close();
    const long atEnd = ResidentKiB();
    std::printf("%ld calculations: resident %ld KiB after %ld, %ld KiB at the end (%+ld KiB)\n", count,
                afterWarmUp, warmUp, atEnd, atEnd - afterWarmUp);
    return !QSEZ_ADDRESS_SANITIZER && atEnd - afterWarmUp > 1024 ? 1 : 0;
}
