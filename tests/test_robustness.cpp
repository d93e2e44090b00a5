// Robustness with the real library: extreme field values that the checks
// accept, and ephemeris data that is missing in part or in whole, in process
// and end to end through sez-report.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>


#include "Chart.h"
#include "ChartTestSupport.h"
#include "DataFolder.h"
#include "DegSignMin.h"
#include "ProcessRun.h"
#include "RobustnessCases.h"
#include "SwissEphemeris.h"

namespace qsez {
void PrintTo(ZodiacMode zodiac, std::ostream* out)
{
    *out << (zodiac == ZodiacMode::Sidereal ? "Sidereal" : "Tropical");
}
}  // namespace qsez

namespace {

using qsez::test::ExtremeInputCase;
using qsez::test::kDebianData;
using qsez::test::MissingDataCase;
using qsez::test::Notice;
using qsez::test::RecordingNotices;

using LinesReport = qsez::test::VectorReport;

qsez::ChartInput Input(const std::array<std::string, 6>& fields, qsez::ZodiacMode zodiac)
{
    return {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], zodiac};
}

// The line of a row, as an index into a vector of lines.
std::size_t LineOfRow(std::size_t row)
{
    return static_cast<std::size_t>(qsez::RowLine(row));
}

bool SaysNoData(const std::string& line) { return line.ends_with("  no ephemeris data"); }

// A case as a failure names it: the fields it types and the notices it
// expects.
std::string Described(const ExtremeInputCase& c)
{
    std::string text = std::string("case ") + c.name + " (tests/support/RobustnessCases.cpp), fields";
    for (const std::string& field : c.fields) text += " '" + field + "'";
    text += ": expected a full report and the notices [";
    for (const std::string& notice : c.notices) text += (text.ends_with("[") ? "" : ", ") + notice;
    return text + "]";
}

// A row of a missing-data case as a failure names it: the case, the files
// its folder holds, the row's line and what the library says of the row.
std::string Described(const MissingDataCase& c, std::size_t row, const std::string& line)
{
    std::string text = std::string("case ") + c.name + " (tests/support/RobustnessCases.cpp), files [";
    for (const std::string& file : c.files) text += (text.ends_with("[") ? "" : " ") + file;
    text += "], row " + std::to_string(row) + " '" + line + "': expected ";
    return text + (c.noDataRows.count(row) ? "'no ephemeris data', as the library has no position for it there"
                                           : "the position of the full data, as the library finds one there");
}

// The lines a full report has regardless of its rows, as a reader sees them.
void ExpectReportFrame(const std::vector<std::string>& lines, qsez::ZodiacMode zodiac)
{
    ASSERT_EQ(lines.size(), std::size_t(qsez::kReportLineCount));
    EXPECT_EQ(lines[0], zodiac == qsez::ZodiacMode::Sidereal ? "Geocentric Sidereal Zodiac (Fagan/Bradley ayan.)"
                                                             : "Geocentric Tropical Zodiac");
    EXPECT_EQ(lines[1], "Planet/Star        Long      Lat    Dist   Motion");
    EXPECT_EQ(lines[2], "                  DgSgMn    +N/-S    AU   LoDg/Da");
    EXPECT_EQ(lines[qsez::kSpaceLine], " ");
    EXPECT_EQ(lines[qsez::kEmptyLine], "");
    EXPECT_EQ(lines[qsez::kFooterLine], ">> " QSEZ_WEB_ADDRESS " * QuorvaneSEZ.exe <<");
}

// ---------------------------------------------------------------------------
// Extreme values that pass the checks: a full report, and only the notices
// the rules name.

class ExtremeInput : public testing::TestWithParam<std::tuple<ExtremeInputCase, qsez::ZodiacMode>> {};

TEST_P(ExtremeInput, GivesFullReportWithOnlyTheNamedNotices)
{
    const auto& [c, zodiac] = GetParam();
    SCOPED_TRACE(Described(c));

    qsez::SwissEphemeris ephemeris;
    LinesReport report;
    RecordingNotices notices;
    qsez::Chart chart(ephemeris, report, notices);
    ASSERT_TRUE(chart.Calculate(Input(c.fields, zodiac)));

    ExpectReportFrame(report.lines, zodiac);
    EXPECT_EQ(notices.Of(Notice::Error), c.notices);
    EXPECT_EQ(notices.Of(Notice::Message), std::vector<std::string>{});
    EXPECT_TRUE(std::isfinite(chart.TjdUt()) && std::isfinite(chart.TjdEt()));
    int noDataRows = 0;
    for (std::size_t row = 0; row < qsez::kRowCount; ++row) {
        const std::string& line = report.lines[LineOfRow(row)];
        if (SaysNoData(line)) {
            ++noDataRows;
            continue;
        }
        // A row with a position shows numbers.
        EXPECT_EQ(line.find("NAN"), std::string::npos) << "row " << row << " shows no number: " << line;
        EXPECT_EQ(line.find("INF"), std::string::npos) << "row " << row << " shows no number: " << line;
    }
    // Each row without data passed the library's reason on, and only those.
    EXPECT_EQ(notices.Of(Notice::Library).size(), static_cast<std::size_t>(noDataRows))
        << "one library notice for each of the rows that say no ephemeris data";
}

// A case crossed with both zodiacs is named by both.
constexpr auto CaseAndZodiacName = [](const auto& info) {
    return std::string(std::get<0>(info.param).name) +
           (std::get<1>(info.param) == qsez::ZodiacMode::Sidereal ? "Sidereal" : "Tropical");
};

INSTANTIATE_TEST_SUITE_P(
    Robustness, ExtremeInput,
    testing::Combine(testing::ValuesIn(qsez::test::ExtremeInputCases()),
                     testing::Values(qsez::ZodiacMode::Tropical, qsez::ZodiacMode::Sidereal)),
    CaseAndZodiacName);

// ---------------------------------------------------------------------------
// Missing data files.

using qsez::test::DataFolder;

// The numbers of a row that shows a position: the longitude in arcminutes
// from the zodiac position at 17-23, then the number fields from 25 on. (The
// rows compared here all have names of at most 17 characters.)
std::vector<double> RowNumbers(const std::string& line)
{
    const std::string zodiac = line.substr(17, 7);
    std::vector<double> numbers;
    const int degrees = std::stoi(zodiac.substr(0, 3));
    const std::string sign = zodiac.substr(3, 2);
    const int minutes = std::stoi(zodiac.substr(5, 2));
    int signIndex = 0;
    while (signIndex < 12 && sign != qsez::SignAbbr[static_cast<std::size_t>(signIndex)]) ++signIndex;
    numbers.push_back(signIndex * 1800.0 + degrees * 60.0 + minutes);
    std::istringstream rest(line.substr(25));
    std::string field;
    while (rest >> field) {
        double value = 0;
        std::from_chars(field.data(), field.data() + field.size(), value);
        numbers.push_back(value);
    }
    return numbers;
}

// A row shows the same body as the full data does: within one arcminute of
// longitude and within the last shown decimal of the other fields, which
// leaves room for the library's built-in analytic ephemeris.
void ExpectSamePosition(const std::string& row, const std::string& reference)
{
    const std::vector<double> got = RowNumbers(row);
    const std::vector<double> want = RowNumbers(reference);
    ASSERT_EQ(got.size(), want.size()) << row << "\n" << reference;
    double longitudeGap = std::fabs(got[0] - want[0]);
    longitudeGap = std::min(longitudeGap, 21600.0 - longitudeGap);
    EXPECT_LE(longitudeGap, 1.0) << row << "\n" << reference;
    for (std::size_t i = 1; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 0.0011) << row << "\n" << reference;
}

class MissingData : public testing::TestWithParam<std::tuple<MissingDataCase, qsez::ZodiacMode>> {
protected:
    void TearDown() override
    {
        unsetenv("SE_EPHE_PATH");
        ephemeris_.Close();
    }

    // The report with SE_EPHE_PATH at the folder. The library reads the
    // variable when the path is set, which Calculate does; closing first
    // drops the files it has open from an earlier folder.
    std::vector<std::string> Report(const std::string& folder, qsez::ZodiacMode zodiac, RecordingNotices& notices)
    {
        ephemeris_.Close();
        setenv("SE_EPHE_PATH", folder.c_str(), 1);
        LinesReport report;
        qsez::Chart chart(ephemeris_, report, notices);
        EXPECT_TRUE(chart.Calculate(Input({"10", "30", "1999", "22", "45", "0"}, zodiac)));
        return report.lines;
    }

    qsez::SwissEphemeris ephemeris_;
};

TEST_P(MissingData, RowsWithoutDataSaySoAndTheOthersShowRealPositions)
{
    const auto& [c, zodiac] = GetParam();
    RecordingNotices fullNotices;
    const std::vector<std::string> full = Report(kDebianData, zodiac, fullNotices);
    ASSERT_EQ(full.size(), std::size_t(qsez::kReportLineCount));

    const DataFolder folder(c.files);
    RecordingNotices notices;
    const std::vector<std::string> lines = Report(folder.Path(), zodiac, notices);

    ExpectReportFrame(lines, zodiac);
    for (std::size_t row = 0; row < qsez::kRowCount; ++row) {
        const std::string& line = lines[LineOfRow(row)];
        const std::string& reference = full[LineOfRow(row)];
        SCOPED_TRACE(Described(c, row, line));
        if (c.noDataRows.count(row)) {
            EXPECT_TRUE(SaysNoData(line));
        } else {
            ASSERT_FALSE(SaysNoData(line));
            ExpectSamePosition(line, reference);
        }
    }
    // No boxes: the rows say it. Each reason names the folder searched.
    EXPECT_EQ(notices.Of(Notice::Error), std::vector<std::string>{});
    EXPECT_EQ(notices.Of(Notice::Message), std::vector<std::string>{});
    ASSERT_EQ(notices.Of(Notice::Library).size(), c.noDataRows.size())
        << "case " << c.name << ": one library notice for each row without data";
    for (const std::string& text : notices.Of(Notice::Library)) EXPECT_NE(text.find(folder.Path()), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Robustness, MissingData,
    testing::Combine(testing::ValuesIn(qsez::test::MissingDataCases()),
                     testing::Values(qsez::ZodiacMode::Tropical, qsez::ZodiacMode::Sidereal)),
    CaseAndZodiacName);

// ---------------------------------------------------------------------------
// The same through sez-report, in a child process of its own.

struct ProcessResult {
    int status = -1;
    std::vector<std::string> out;
    std::vector<std::string> err;
};

// Runs sez-report with the arguments under the C locale and with
// SE_EPHE_PATH set to ephePath.
ProcessResult RunReport(const std::vector<std::string>& args, const std::string& ephePath)
{
    const qsez::test::ProcessRun run =
        qsez::test::RunProgram(SEZ_REPORT, args, {{"SE_EPHE_PATH", ephePath}, {"LC_ALL", "C"}});
    return {run.status, qsez::test::Lines(run.out), qsez::test::Lines(run.err)};
}

class MissingDataReport : public testing::TestWithParam<MissingDataCase> {};

// The library's reasons for the rows without data with SE_EPHE_PATH at the
// folder, as the window's chart is told them (one per row), in row order.
std::vector<std::string> RowReasons(const std::string& folder)
{
    qsez::SwissEphemeris ephemeris;
    setenv("SE_EPHE_PATH", folder.c_str(), 1);
    LinesReport report;
    RecordingNotices notices;
    qsez::Chart chart(ephemeris, report, notices);
    EXPECT_TRUE(chart.Calculate(Input({"10", "30", "1999", "22", "45", "0"}, qsez::ZodiacMode::Tropical)));
    ephemeris.Close();
    unsetenv("SE_EPHE_PATH");
    return notices.Of(Notice::Library);
}

TEST_P(MissingDataReport, KeepsItsLinesAndNamesEachMissingFile)
{
    const MissingDataCase& c = GetParam();
    const ProcessResult full = RunReport({"10", "30", "1999", "22", "45", "0"}, kDebianData);
    ASSERT_EQ(full.status, 0);
    ASSERT_EQ(full.out.size(), std::size_t(qsez::kReportLineCount));

    const DataFolder folder(c.files);
    const ProcessResult run = RunReport({"10", "30", "1999", "22", "45", "0"}, folder.Path());
    EXPECT_EQ(run.status, 0);
    ExpectReportFrame(run.out, qsez::ZodiacMode::Tropical);
    for (std::size_t row = 0; row < qsez::kRowCount; ++row) {
        const std::string& line = run.out[LineOfRow(row)];
        SCOPED_TRACE(Described(c, row, line));
        if (c.noDataRows.count(row)) {
            EXPECT_TRUE(SaysNoData(line));
        } else {
            ASSERT_FALSE(SaysNoData(line));
            ExpectSamePosition(line, full.out[LineOfRow(row)]);
        }
    }
    // One notice on standard error per file the library looked for and did
    // not find, however many rows need it, naming it and the folder searched.
    const std::vector<std::string> reasons = RowReasons(folder.Path());
    ASSERT_EQ(reasons.size(), c.noDataRows.size()) << "case " << c.name << ": a reason for each row without data";
    std::vector<std::string> expected;
    for (const std::string& reason : reasons) {
        const std::string notice = "Notice: ephemeris: " + reason +
                                   "; the rows that need it have no data (--bodies and --stars leave them out)";
        if (std::find(expected.begin(), expected.end(), notice) == expected.end()) expected.push_back(notice);
    }
    // Without the planets' or the Moon's file, positions come from the
    // analytic ephemeris: one notice at the end names the file looked for.
    std::string analytic;
    for (const char* file : {"sepl_18.se1", "semo_18.se1"}) {
        if (std::find(c.files.begin(), c.files.end(), file) != c.files.end()) continue;
        analytic = "Notice: ephemeris: no data file covers 1999-10-30T22:45:00Z (the library looked for '" +
                   folder.Path() + "/" + file +
                   "'): the positions there come from the library's analytic ephemeris, less exact (source analytic)";
        break;
    }
    std::vector<std::string> err = run.err;
    if (!analytic.empty()) {
        ASSERT_FALSE(err.empty());
        EXPECT_EQ(err.back(), analytic);
        err.pop_back();
    }
    EXPECT_EQ(err, expected) << "case " << c.name << ": one notice for each data file missing";
    for (const std::string& line : err) {
        EXPECT_TRUE(line.starts_with("Notice: ephemeris: SwissEph file '")) << line;
        EXPECT_NE(line.find("' not found in PATH '" + folder.Path()), std::string::npos) << line;
    }

    // With both streams on one file, as with 2>&1, each message comes right
    // before its row, the body rows' as the star rows'.
    const qsez::test::ProcessRun both = qsez::test::RunProgram(
        "/bin/bash", {"-c", "exec \"$0\" \"$@\" 2>&1", SEZ_REPORT, "10", "30", "1999", "22", "45", "0"},
        {{"SE_EPHE_PATH", folder.Path()}, {"LC_ALL", "C"}});
    EXPECT_EQ(both.status, 0);
    std::vector<std::string> lines = qsez::test::Lines(both.out);
    if (!analytic.empty()) {
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), analytic);
        lines.pop_back();
    }
    ASSERT_EQ(lines.size(), std::size_t(qsez::kReportLineCount) + expected.size()) << both.out;
    std::size_t messages = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool message = lines[i].starts_with("Notice: ephemeris: ");
        const bool beforeNoDataRow = i + 1 < lines.size() && SaysNoData(lines[i + 1]);
        if (message) {
            EXPECT_TRUE(beforeNoDataRow) << "line " << i << ": " << lines[i] << "\n" << both.out;
        }
        messages += message ? 1 : 0;
    }
    EXPECT_EQ(messages, expected.size());
}

INSTANTIATE_TEST_SUITE_P(Robustness, MissingDataReport, testing::ValuesIn(qsez::test::MissingDataCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
