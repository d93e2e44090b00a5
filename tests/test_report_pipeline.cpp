// The window's Calculate and sez-report's series make a moment's report the
// same way: the same lines, with the library's error texts at the same
// places. Where they part is a row that fails with an exception: the window
// shows it and goes on, a series stops (test_series_pipeline.cpp runs the
// CSV format through failing body rows on up to four threads). A scripted
// library makes the rows fail as the real data never does.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ChartTestSupport.h"
#include "ProcessRun.h"
#include "SeriesRun.h"

namespace {

using qsez::test::FakeEphemeris;

constexpr std::string_view kLibraryPrefix = "Error: ephemeris: ";

// The window's lines and library errors, in the order they come.
class WindowLog final : public qsez::Report, public qsez::Notices {
public:
    void Clear() override { events.clear(); }
    void Append(const std::string& line) override { events.push_back("line: " + line); }
    int Count() const override { return static_cast<int>(events.size()); }
    std::string Line(int index) const override { return events.at(static_cast<std::size_t>(index)); }
    void ShowError(const std::string& text) override { events.push_back("error: " + text); }
    void ShowMessage(const std::string& text) override { events.push_back("message: " + text); }
    void LibraryError(const std::string& text) override { events.push_back("library: " + text); }

    std::vector<std::string> events;
};

// A series' output and error lines, in the order they are written.
class SeriesLog final : public qsez::OutputStreams {
public:
    bool Out(std::string_view bytes) override
    {
        out += bytes;
        for (const std::string& line : qsez::test::Lines(std::string(bytes))) events.push_back("line: " + line);
        return true;
    }
    void Err(std::string_view bytes) override
    {
        for (const std::string& line : qsez::test::Lines(std::string(bytes))) {
            const bool library = line.starts_with(kLibraryPrefix);
            events.push_back(library ? "library: " + line.substr(kLibraryPrefix.size()) : "other: " + line);
        }
    }
    std::string Failure() const override { return {}; }

    std::string out;
    std::vector<std::string> events;
};

qsez::RunOutcome RunScripted(const FakeEphemeris& script, qsez::ZodiacMode zodiac, qsez::OutputFormat format,
                                 char decimalSeparator, std::int64_t count, int threads, SeriesLog& log)
{
    const qsez::SeriesJob job{qsez::MomentSeries(2451544.5, qsez::Step{}, count), zodiac, format, decimalSeparator,
                              threads};
    return qsez::RunSeries(job, [&script] { return std::make_unique<FakeEphemeris>(script); }, log);
}

// Rows with data, without data (a body and a star), an Eris name, and a
// decimal comma, in both zodiacs.
TEST(ReportPipeline, WindowAndSeriesMakeTheSameLinesWithTheLibraryErrorsInPlace)
{
    FakeEphemeris script;
    script.names[2] = "Mercury";
    script.names[17] = "2003 UB313";
    script.bodyAnswers[2] = {0, {218.512, -1.8764, 0.987654, -0.41234, 0, 0}, "", false};
    script.bodyAnswers[15] = {-1, {}, "file seas_18.se1 not found", false};
    script.starAnswers["Spica"] = {-1, {}, "star Spica not found", false};

    for (const qsez::ZodiacMode zodiac : {qsez::ZodiacMode::Tropical, qsez::ZodiacMode::Sidereal}) {
        FakeEphemeris ephemeris = script;
        WindowLog window;
        qsez::Chart chart(ephemeris, window, window);
        chart.SetDecimalSeparator(',');
        ASSERT_TRUE(chart.Calculate(qsez::test::Input("1", "1", "2000", "0", "0", "0", zodiac)));

        SeriesLog series;
        const qsez::RunOutcome outcome =
            RunScripted(script, zodiac, qsez::OutputFormat::Text, ',', 1, 1, series);
        ASSERT_TRUE(outcome.complete) << outcome.failure;
        EXPECT_EQ(series.events, window.events);
        EXPECT_EQ(window.events.size(), qsez::kReportLineCount + 2u);
        EXPECT_EQ(window.events.at(qsez::test::BodyLine(15)), "library: file seas_18.se1 not found");
    }
}

struct FailureCase {
    const char* name;
    qsez::OutputFormat format;
    int threads;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class SeriesRowFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(SeriesRowFailure, StopsTheSeriesWithTheFailuresMessage)
{
    FakeEphemeris script;
    script.starAnswers["Spica"] = {0, {}, "Spica failed", true};
    SeriesLog log;
    const qsez::RunOutcome outcome =
        RunScripted(script, qsez::ZodiacMode::Tropical, GetParam().format, '.', 40, GetParam().threads, log);
    EXPECT_FALSE(outcome.complete);
    EXPECT_EQ(outcome.failure, "the series stopped: Spica failed");
    // No moment is written, not even the rows before the failed one.
    EXPECT_TRUE(log.events.empty()) << log.out;
}

INSTANTIATE_TEST_SUITE_P(Formats, SeriesRowFailure,
                         testing::Values(FailureCase{"Text", qsez::OutputFormat::Text, 1},
                                         FailureCase{"Json", qsez::OutputFormat::Json, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
