/*
 * Runs the chart calculation from six text fields to the finished report, once with the real
 * ephemeris library against stored tables and once with a scripted one that records its calls. The
 * fixtures hand the chart an ephemeris, a report and a notice recorder, and the tests then read
 * what it left in them. The order of steps is what most tests pin down: the date is converted and
 * checked first, then the old report is cleared, the year's notice is given, the time is
 * converted, and the rows are written. The last tests call the clock text and field readers
 * directly, without a chart.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <fstream>
#include <optional>
#include <tuple>

#include "ChartTestSupport.h"
#include "FieldConversion.h"
#include "MomentInput.h"
#include "RecordLists.h"
#include "SwissEphemeris.h"

namespace {

using qsez::ChartInput;
using qsez::kEmptyLine;
using qsez::kFirstBodyLine;
using qsez::kFirstStarLine;
using qsez::kReportLineCount;
using qsez::kSpaceLine;
using qsez::ZodiacMode;
using qsez::test::BodyLine;
using qsez::test::FakeEphemeris;
using qsez::test::Input;
using qsez::test::Notice;
using qsez::test::RecordingNotices;
using qsez::test::StarLine;
using qsez::test::VectorReport;

// A file that cannot be opened gives an empty list and no error, so callers have to check the
// number of lines before they use them.
std::vector<std::string> ReadLines(const std::string& name)
{
    std::ifstream file(std::string(QSEZ_TEST_DATA) + "/" + name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

// ---- The real library and data ------------------------------------------

class RealChart : public testing::Test {
protected:
    // The library keeps its data files and parsed catalogues for the whole process, so they are
    // released here. GoogleTest calls this even after a failed ASSERT, and the next test starts
    // afresh.
    void TearDown() override { ephemeris.Close(); }

    qsez::SwissEphemeris ephemeris;
    VectorReport report;
    RecordingNotices notices;
    // Declared last because members are built in order of declaration: the chart is given the
    // three above, and is destroyed before them.
    qsez::Chart chart{ephemeris, report, notices};
};

struct GoldenCase {
    const char* name;
    ChartInput input;
    // Name of the stored table, relative to QSEZ_TEST_DATA. Two cases may share one table when
    // their fields spell the same moment.
    const char* file;
};

// Listed by name, not by bytes, in test output.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

// RealChart is already a testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class RealChartReport : public RealChart, public testing::WithParamInterface<GoldenCase> {};

TEST_P(RealChartReport, MatchesTheKnownTable)
{
    ASSERT_TRUE(chart.Calculate(GetParam().input));
    std::vector<std::string> expected = ReadLines(GetParam().file);
    ASSERT_TRUE(qsez::test::StoredTableHoldsEveryRecord(expected, GetParam().file));
    ASSERT_EQ(expected.size(), std::size_t(kReportLineCount));
    // The last line carries the address set at build time, so the stored one is replaced by a line
    // made from the same macro. The count is asserted first, since back() needs a line to be
    // there.
    expected.back() = std::string(">> ") + QSEZ_WEB_ADDRESS + " * QuorvaneSEZ.exe <<";
    EXPECT_EQ(report.lines, expected);

    // Only the body without a data file gets a library notice; no box.
    ASSERT_EQ(notices.notices.size(), 1u);
    EXPECT_EQ(notices.notices[0].kind, Notice::Library);
    EXPECT_NE(notices.notices[0].text.find("s999001s.se1"), std::string::npos);
}

// The last case checks the number spellings: "$A" is 10, "0x16" is 22, and a leading blank, a plus
// sign and "-0" are accepted, so it must give the very table of the first case.
INSTANTIATE_TEST_SUITE_P(
    Moments, RealChartReport,
    testing::Values(
        GoldenCase{"DesignTimeTropical", Input("10", "30", "1999", "22", "45", "0"),
                   "report-1999-10-30-tropical.txt"},
        GoldenCase{"DesignTimeSidereal",
                   Input("10", "30", "1999", "22", "45", "0", ZodiacMode::Sidereal),
                   "report-1999-10-30-sidereal.txt"},
        GoldenCase{"J2000Tropical", Input("1", "1", "2000", "12", "0", "0"),
                   "report-2000-01-01-tropical.txt"},
        GoldenCase{"SameMomentOtherSpelling", Input("$A", " 30", "+1999", "0x16", "45", "-0"),
                   "report-1999-10-30-tropical.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

// A body row is 17 columns of name and 32 of position, 49 together; a star row is the same 17 and
// 16 more, 33 together, as it shows no distance or motion.
TEST_F(RealChart, ReportHasItsFixedShape)
{
    ASSERT_TRUE(chart.Calculate(Input("10", "30", "1999", "22", "45", "0")));
    ASSERT_EQ(report.Count(), kReportLineCount);
    EXPECT_EQ(report.Line(0), "Geocentric Tropical Zodiac");
    EXPECT_EQ(report.Line(1).size(), 49u);
    EXPECT_EQ(report.Line(2).size(), 49u);
    // The library numbers asteroids from 10000 up, so 1009001 is asteroid 999001. Its row ends in
    // a fixed text of another length and is left out of the width check.
    const int noFile = BodyLine(1009001);
    for (int row = kFirstBodyLine; row < kSpaceLine; ++row) {
        if (row == noFile) continue;
        EXPECT_EQ(report.Line(row).size(), 49u) << report.Line(row);
    }
    EXPECT_EQ(report.Line(noFile), "999001: not found (asteroid)  no ephemeris data");
    EXPECT_EQ(report.Line(kSpaceLine), " ");
    for (int row = kFirstStarLine; row < kEmptyLine; ++row) EXPECT_EQ(report.Line(row).size(), 33u) << report.Line(row);
    EXPECT_EQ(report.Line(kEmptyLine), "");
}

TEST_F(RealChart, DayNumbersOfTheDesignTimeDefaults)
{
    ASSERT_TRUE(chart.Calculate(Input("10", "30", "1999", "22", "45", "0")));
    // From 30 October 1999 to 1 January 2000, day 2451545, there are 63 days. Day numbers begin at
    // noon, hence the half day taken off below to reach midnight, and 22:45 is 22.75 hours.
    const double jdn = 2451545 - 63;
    EXPECT_DOUBLE_EQ(chart.TjdUt(), jdn - 0.5 + 22.75 / 24);
    // Delta T in 1999 was about 64 seconds.
    EXPECT_NEAR((chart.TjdEt() - chart.TjdUt()) * 86400.0, 64.0, 1.0);
}

TEST_F(RealChart, CommaSeparatorReachesEveryNumberField)
{
    chart.SetDecimalSeparator(',');
    ASSERT_TRUE(chart.Calculate(Input("10", "30", "1999", "22", "45", "0")));
    // The separator reaches latitude, distance and motion. The zodiac position has no decimal
    // point to change, and the comma in the star row below belongs to the star's name.
    EXPECT_EQ(report.Line(BodyLine(1)), "Moon              29CN59   -0,752   0,002 13,8581");
    EXPECT_EQ(report.Line(StarLine("Arcturus")), "Arcturus,alBoo    24LI13   30,736");
}

TEST_F(RealChart, OutOfRangeYearAndHourGiveNoticesAndStillAFullReport)
{
    // Four fields are out of the ordinary, but the year and the hour alone bring a box; minute 90
    // and second -5 are taken without a word.
    ASSERT_TRUE(chart.Calculate(Input("10", "30", "2400", "25", "90", "-5")));
    EXPECT_EQ(report.Count(), kReportLineCount);
    const std::vector<Notice> boxes = {
        {Notice::Error, "The Ephemeris used in this program is only accurate from 1800 AD to 2399 AD."},
        {Notice::Error, "The GMT hour should be between 0 and 24."}};
    // The body without a data file brings library notices here too, so they are set aside and just
    // the boxes are compared, in their order.
    std::vector<Notice> shown;
    for (const Notice& n : notices.notices)
        if (n.kind != Notice::Library) shown.push_back(n);
    EXPECT_EQ(shown, boxes);
}

// ---- The calculation's sequence, with a scripted library -----------------

class ScriptedChart : public testing::Test {
protected:
    bool Calculate(const ChartInput& input) { return chart.Calculate(input); }

    // Bodies without a scripted name are called Body and their number; those without a scripted
    // answer stand at 100 degrees, which the rows show as 10CN00.
    FakeEphemeris ephemeris;
    VectorReport report;
    RecordingNotices notices;
    qsez::Chart chart{ephemeris, report, notices};
};

TEST_F(ScriptedChart, CallsTheLibraryInOrderWithTheModesFlags)
{
    // 256 asks the library for speeds and 65536 for sidereal positions, so a sidereal body call
    // carries 65536 + 256 = 65792. Star rows show no motion, and their calls leave the speed flag
    // out.
    for (const auto& [zodiac, bodyFlags, starFlags] :
         {std::tuple{ZodiacMode::Tropical, "256", "0"},
          std::tuple{ZodiacMode::Sidereal, "65792", "65536"}}) {
        // Both rounds share one ephemeris; without this the second list would begin with the first
        // round's calls.
        ephemeris.calls.clear();
        ASSERT_TRUE(Calculate(Input("10", "30", "1999", "22", "45", "0", zodiac)));
        // The data path and Delta T are asked for once per calculation, ahead of the first body.
        // Each body's position is then asked for before its name, and the stars follow the bodies.
        std::vector<std::string> expected = {"path[]", "deltat"};
        for (const std::int32_t body : qsez::kBodies) {
            expected.push_back("calc " + std::to_string(body) + " " + bodyFlags);
            expected.push_back("name " + std::to_string(body));
        }
        for (const char* star : qsez::kStars) expected.push_back(std::string("star ") + star + " " + starFlags);
        EXPECT_EQ(ephemeris.calls, expected);
        EXPECT_EQ(report.Line(0), zodiac == ZodiacMode::Sidereal
                                      ? "Geocentric Sidereal Zodiac (Fagan/Bradley ayan.)"
                                      : "Geocentric Tropical Zodiac");
    }
}

TEST_F(ScriptedChart, PositionsUseEphemerisTime)
{
    // Delta T is in days. Noon of 1 January 2000 is 2451545.0, so the library must be asked for
    // 2451545.25 while TjdUt stays as it was.
    ephemeris.deltaT = 0.25;
    ASSERT_TRUE(Calculate(Input("1", "1", "2000", "12", "0", "0")));
    EXPECT_DOUBLE_EQ(chart.TjdUt(), 2451545.0);
    EXPECT_DOUBLE_EQ(ephemeris.lastTjdEt, 2451545.25);
}

TEST_F(ScriptedChart, BodyRowColumns)
{
    ephemeris.names[2] = "Mercury";
    // The answer's numbers are longitude, latitude, distance and daily motion. Longitude 218.512
    // is 8.512 degrees into the sign that begins at 210; 0.512 of a degree is 30.72 minutes, which
    // rounds to 31 and gives 8SC31. The negative motion adds the R.
    ephemeris.bodyAnswers[2] = {0, {218.512, -1.8764, 0.987654, -0.41234, 0, 0}, "", false};
    ephemeris.bodyAnswers[3] = {0, {15.0, 0.0, 1.0, 0.0, 0, 0}, "", false};
    ephemeris.bodyAnswers[4] = {0, {15.0, -0.0004, 1.0, -0.00004, 0, 0}, "", false};
    ephemeris.bodyAnswers[5] = {0, {15.0, 0.0, 1.0, 13.2, 0, 0}, "", false};
    ephemeris.bodyAnswers[6] = {0, {15.0, 0.0, 1.0, -10.0, 0, 0}, "", false};
    ephemeris.bodyAnswers[7] = {0, {15.0, 0.0, 1.0, std::nan(""), 0, 0}, "", false};
    ephemeris.bodyAnswers[8] = {0, {15.0, 1234.5, 1.0, 1.0, 0, 0}, "", false};
    ASSERT_TRUE(Calculate(Input("10", "30", "1999", "22", "45", "0")));

    EXPECT_EQ(report.Line(BodyLine(2)), "Mercury            8SC31R  -1.876   0.988 -0.4123");
    // Motion exactly zero is direct.
    EXPECT_EQ(report.Line(BodyLine(3)), "Body3             15AR00    0.000   1.000  0.0000");
    // A tiny negative motion is retrograde but prints without a sign.
    EXPECT_EQ(report.Line(BodyLine(4)), "Body4             15AR00R   0.000   1.000  0.0000");
    // 13.2000 just fills the last column. A minus sign in front of two whole digits needs one
    // character more, which is what cuts the next row.
    EXPECT_EQ(report.Line(BodyLine(5)), "Body5             15AR00    0.000   1.000 13.2000");
    // The position text keeps 32 characters: -10.0000 loses its last digit.
    EXPECT_EQ(report.Line(BodyLine(6)), "Body6             15AR00R   0.000   1.000 -10.000");
    // Comparisons with NaN are false, so a motion that is not a number does not count as zero or
    // more, and the row gets its R.
    EXPECT_EQ(report.Line(BodyLine(7)), "Body7             15AR00R   0.000   1.000     NAN");
    // A wide latitude shifts the rest, which is then cut at 32.
    EXPECT_EQ(report.Line(BodyLine(8)), "Body8             15AR00  1234.500   1.000  1.000");
}

TEST_F(ScriptedChart, NamesAreFilledByTheLibraryNameLength)
{
    // This one name is shown as Eris, and the match is exact: the lower-case spelling at index 3
    // stays as it is.
    ephemeris.names[0] = "2003 UB313";
    ephemeris.names[1] = "A name well over seventeen";
    ephemeris.names[2] = "Exactly17chars...";
    ephemeris.names[3] = "2003 ub313";
    ASSERT_TRUE(Calculate(Input("10", "30", "1999", "22", "45", "0")));
    EXPECT_EQ(report.Line(BodyLine(0)).substr(0, 24), "Eris              10CN00");
    // A name longer than 17 characters is neither cut nor filled; these 26 push the position to
    // the right.
    EXPECT_EQ(report.Line(BodyLine(1)).substr(0, 33), "A name well over seventeen 10CN00");
    EXPECT_EQ(report.Line(BodyLine(2)).substr(0, 24), "Exactly17chars... 10CN00");
    EXPECT_EQ(report.Line(BodyLine(3)).substr(0, 24), "2003 ub313        10CN00");
}

TEST_F(ScriptedChart, StarRowsShowTheNameTheLibraryWritesBack)
{
    ASSERT_TRUE(Calculate(Input("10", "30", "1999", "22", "45", "0")));
    EXPECT_EQ(report.Line(StarLine("Arcturus")), "Arcturus,xx       10CN00    1.000");
    // The two blanks at the end of this entry in kStars are part of the name passed to the
    // library, so they come back in front of ",xx".
    EXPECT_EQ(report.Line(StarLine("Aldebaran  ")), "Aldebaran  ,xx    10CN00    1.000");
}

TEST_F(ScriptedChart, FailedPositionCallsSayNoDataAndKeepTheirPlace)
{
    ephemeris.names[15] = "Chiron";
    // Status -1 marks a position the library could not give. The row is still written, with the
    // name and a fixed text, so the rows below it keep their lines; the library's message goes out
    // as a notice.
    ephemeris.bodyAnswers[15] = {-1, {0, 0, 0, 0, 0, 0}, "file seas_18.se1 not found", false};
    ephemeris.starAnswers["Spica"] = {-1, {0, 0, 0, 0, 0, 0}, "star Spica not found", false};
    ASSERT_TRUE(Calculate(Input("10", "30", "1999", "22", "45", "0")));
    ASSERT_EQ(report.Count(), kReportLineCount);
    EXPECT_EQ(report.Line(BodyLine(15)), "Chiron             no ephemeris data");
    EXPECT_EQ(report.Line(StarLine("Spica")), "Spica,xx           no ephemeris data");
    const std::vector<Notice> expected = {{Notice::Library, "file seas_18.se1 not found"},
                                          {Notice::Library, "star Spica not found"}};
    EXPECT_EQ(notices.notices, expected);
}

TEST_F(ScriptedChart, AFailureInsideARowShowsItsMessageAndTheReportGoesOn)
{
    // With the last field true the row is lost altogether and the text arrives as a Message
    // notice, unlike the -1 answers of the test above, which keep their row and give a Library
    // notice.
    ephemeris.bodyAnswers[1] = {0, {}, "Moon calculation failed", true};
    ephemeris.starAnswers["Spica"] = {0, {}, "Spica failed", true};
    ASSERT_TRUE(Calculate(Input("10", "30", "1999", "22", "45", "0")));
    // Each row after a missing one moves up a line.
    EXPECT_EQ(report.Count(), kReportLineCount - 2);
    EXPECT_EQ(report.Line(BodyLine(0)).substr(0, 5), "Body0");
    EXPECT_EQ(report.Line(BodyLine(1)).substr(0, 5), "Body2");
    // One row is missing above Arcturus, the Moon's. Aldebaran comes after Spica as well, so it
    // has moved up by two.
    EXPECT_EQ(report.Line(StarLine("Arcturus") - 1).substr(0, 8), "Arcturus");
    EXPECT_EQ(report.Line(StarLine("Aldebaran  ") - 2).substr(0, 9), "Aldebaran");
    const std::vector<Notice> expected = {{Notice::Message, "Moon calculation failed"},
                                          {Notice::Message, "Spica failed"}};
    EXPECT_EQ(notices.notices, expected);
}

TEST_F(ScriptedChart, RejectedDateBeepsAndKeepsThePreviousReport)
{
    ASSERT_TRUE(Calculate(Input("10", "30", "1999", "22", "45", "0")));
    const std::vector<std::string> previous = report.lines;
    // Emptied so that the check below shows that a refused date does not get as far as the
    // library, not even to set the data path.
    ephemeris.calls.clear();

    EXPECT_FALSE(Calculate(Input("2", "31", "2001", "22", "45", "0")));
    EXPECT_EQ(report.lines, previous);
    EXPECT_TRUE(ephemeris.calls.empty());
    const std::vector<Notice> expected = {
        {Notice::Error, "The date entered:2/31/2001 is not a valid date, cannot proceed."}};
    EXPECT_EQ(notices.notices, expected);
}

TEST_F(ScriptedChart, RejectedDateMessageShowsTheFullConvertedValues)
{
    // "-$1" is -1 and "x10" is 16. The notice shows the numbers as converted, not their low 16
    // bits, which would be 65535 for both the month and the year here.
    EXPECT_FALSE(Calculate(Input("-$1", "x10", "2147483647", "0", "0", "0")));
    ASSERT_EQ(notices.notices.size(), 1u);
    EXPECT_EQ(notices.notices[0].text,
              "The date entered:-1/16/2147483647 is not a valid date, cannot proceed.");
}

struct FieldFailure {
    const char* name;
    ChartInput input;
    const char* message;
    // False for day, month and year, which are converted while the old report still stands; true
    // for hour, minute and second, which are converted after it was cleared.
    bool reportCleared;
    qsez::MomentField field;
};

// Listed by name, not by bytes, in test output.
void PrintTo(const FieldFailure& c, std::ostream* os) { *os << c.name; }

class ConversionFailure : public ScriptedChart, public testing::WithParamInterface<FieldFailure> {};

TEST_P(ConversionFailure, EndsTheActionWithTheFieldsText)
{
    // A good calculation first, so that there is a report to be kept or cleared by the failing
    // one.
    ASSERT_TRUE(Calculate(Input("10", "30", "1999", "22", "45", "0")));
    const std::vector<std::string> previous = report.lines;
    try {
        Calculate(GetParam().input);
        // Without this a calculation that throws nothing would skip the checks in the handler.
        FAIL() << "no failure";
    } catch (const qsez::ConversionError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
        EXPECT_EQ(error.Field(), GetParam().field);
    }
    if (GetParam().reportCleared)
        EXPECT_TRUE(report.lines.empty());
    else
        EXPECT_EQ(report.lines, previous);
    // The text travels in the exception alone; the chart does not show it as a notice as well.
    EXPECT_TRUE(notices.notices.empty());
}

// The texts differ from numbers in small ways: a letter O for a zero, nothing at all, a blank
// after the digits, and a blank between sign and digit. A blank before the digits is accepted, as
// the stored tables' last case shows.
INSTANTIATE_TEST_SUITE_P(
    Fields, ConversionFailure,
    testing::Values(
        FieldFailure{"Day", Input("10", "3O", "1999", "22", "45", "0"),
                     "'3O' is not a valid integer value", false, qsez::MomentField::Day},
        FieldFailure{"MonthBeforeAValidCheck", Input("", "30", "1999", "22", "45", "0"),
                     "'' is not a valid integer value", false, qsez::MomentField::Month},
        FieldFailure{"Year", Input("10", "30", "1999 ", "22", "45", "0"),
                     "'1999 ' is not a valid integer value", false, qsez::MomentField::Year},
        FieldFailure{"Hour", Input("10", "30", "1999", "12a", "45", "0"),
                     "'12a' is not a valid integer value", true, qsez::MomentField::Hour},
        FieldFailure{"Minute", Input("10", "30", "1999", "22", "4.5", "0"),
                     "'4.5' is not a valid integer value", true, qsez::MomentField::Minute},
        FieldFailure{"Second", Input("10", "30", "1999", "22", "45", "- 1"),
                     "'- 1' is not a valid integer value", true, qsez::MomentField::Second}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptedChart, DayIsConvertedBeforeMonthAndYear)
{
    try {
        // None of the three converts, so the one named in the error is the one read first.
        Calculate(Input("m", "d", "y", "0", "0", "0"));
        FAIL() << "no failure";
    } catch (const qsez::ConversionError& error) {
        EXPECT_EQ(std::string(error.what()), "'d' is not a valid integer value");
        EXPECT_EQ(error.Field(), qsez::MomentField::Day);
    }
}

struct MomentCase {
    const char* name;
    ChartInput input;
    double tjdUt;
};

// Listed by name, not by bytes, in test output.
void PrintTo(const MomentCase& c, std::ostream* os) { *os << c.name; }

class DayNumber : public ScriptedChart, public testing::WithParamInterface<MomentCase> {};

// Fields past their usual range are neither wrapped nor clamped; they count on into the next day
// or back into the one before.
TEST_P(DayNumber, UsesTheFieldsUnchanged)
{
    ASSERT_TRUE(Calculate(GetParam().input));
    EXPECT_DOUBLE_EQ(chart.TjdUt(), GetParam().tjdUt);
    EXPECT_EQ(report.Count(), kReportLineCount);
}

// 2451481.5 is midnight at the start of 30 October 1999. Day 65566 is 30 + 65536: the date check
// looks at the low 16 bits and sees 30, but the day number counts the whole value and lands 65536
// days later.
INSTANTIATE_TEST_SUITE_P(
    Moments, DayNumber,
    testing::Values(
        MomentCase{"Hour25IsNextDay", Input("10", "30", "1999", "25", "0", "0"), 2451481.5 + 25.0 / 24},
        MomentCase{"Hour24", Input("10", "30", "1999", "24", "0", "0"), 2451481.5 + 1.0},
        MomentCase{"Minute90", Input("10", "30", "1999", "0", "90", "0"), 2451481.5 + 1.5 / 24},
        MomentCase{"SecondMinus5", Input("10", "30", "1999", "0", "0", "-5"), 2451481.5 - 5.0 / 86400},
        MomentCase{"DayWith65536Added", Input("10", "65566", "1999", "0", "0", "0"), 2451481.5 + 65536},
        MomentCase{"NegativeHour", Input("10", "30", "1999", "-1", "0", "0"), 2451481.5 - 1.0 / 24}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptedChart, NoticesComeInOrderAndTheCalculationGoesOn)
{
    // 1799 is the last year below the accurate range, as 2400 in the real library's test is the
    // first above it. It is still a valid date, so the calculation runs to its end.
    ASSERT_TRUE(Calculate(Input("10", "30", "1799", "-1", "0", "0")));
    EXPECT_EQ(report.Count(), kReportLineCount);
    const std::vector<Notice> expected = {
        {Notice::Error, "The Ephemeris used in this program is only accurate from 1800 AD to 2399 AD."},
        {Notice::Error, "The GMT hour should be between 0 and 24."}};
    EXPECT_EQ(notices.notices, expected);
}

TEST_F(ScriptedChart, AccuracyNoticeComesAfterTheReportWasCleared)
{
    ASSERT_TRUE(Calculate(Input("10", "30", "1999", "22", "45", "0")));
    try {
        // The hour stops the action where it is converted, which lets the checks below see what
        // was done by then: the report is empty and the year's notice is out. Had nothing been
        // thrown, the report would be full and the first check would fail.
        Calculate(Input("10", "30", "2400", "x", "45", "0"));
    } catch (const qsez::ConversionError&) {
    }
    EXPECT_TRUE(report.lines.empty());
    ASSERT_EQ(notices.notices.size(), 1u);
}

TEST(FillFromClockText, CopiesTheFieldsWithLeadingZeros)
{
    ChartInput input;
    input.zodiac = ZodiacMode::Sidereal;
    // Clock text has the day first, while Input takes the month first. The fields are copied as
    // text, which keeps their zeros, and the zodiac chosen before must survive.
    qsez::FillFromClockText("05.03.2006 07.09.03", input);
    EXPECT_EQ(input.day, "05");
    EXPECT_EQ(input.month, "03");
    EXPECT_EQ(input.year, "2006");
    EXPECT_EQ(input.hour, "07");
    EXPECT_EQ(input.minute, "09");
    EXPECT_EQ(input.second, "03");
    EXPECT_EQ(input.zodiac, ZodiacMode::Sidereal);
}


// ---- The moment reader's rule sets -----------------------------------------

// What the window's rule set does with six fields. sez-report's strict
// reading is tested in test_strict_moment and through the program.
struct ReadCase {
    const char* name;
    ChartInput input;
    // False where the reader returns no fields, as for a date that does not exist. A text that is
    // no integer is a different matter: it throws.
    bool taken;
    std::vector<std::string> errors;  // the notices, in order
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// The rule set is a parameter of its own, so the same cases can be crossed with more than one set.
class MomentReader : public testing::TestWithParam<std::tuple<const qsez::MomentRules*, ReadCase>> {};

TEST_P(MomentReader, TakesOrRefusesWithTheNotices)
{
    const auto& [rules, c] = GetParam();
    RecordingNotices notices;
    const std::optional<qsez::MomentFields> fields = qsez::ReadMomentFields(c.input, *rules, notices);
    EXPECT_EQ(fields.has_value(), c.taken);
    EXPECT_EQ(notices.Of(Notice::Error), c.errors);
    // The total equals the number of errors, so no notice of another kind slipped in.
    EXPECT_EQ(notices.notices.size(), c.errors.size());
}

const char* const kHourOutOfRange = "The GMT hour should be between 0 and 24.";

// Hours 0 to 24 pass in silence and those outside are taken with a notice; minutes and seconds
// have no range here. A date that does not exist is the one thing refused.
INSTANTIATE_TEST_SUITE_P(
    WindowRules, MomentReader,
    testing::Combine(
        testing::Values(&qsez::kWindowMomentRules),
        testing::Values(
            ReadCase{"Plain", Input("10", "30", "1999", "22", "45", "0"), true, {}},
            ReadCase{"LeapDay2000", Input("2", "29", "2000", "0", "0", "0"), true, {}},
            ReadCase{"NoLeapDay1900",
                     Input("2", "29", "1900", "0", "0", "0"),
                     false,
                     {"The date entered:2/29/1900 is not a valid date, cannot proceed."}},
            ReadCase{"Month13",
                     Input("13", "1", "2000", "0", "0", "0"),
                     false,
                     {"The date entered:13/1/2000 is not a valid date, cannot proceed."}},
            // The low 16 bits of 65537 are 1: taken as January.
            ReadCase{"MonthWrapsAt16Bits", Input("65537", "1", "2027", "0", "0", "0"), true, {}},
            ReadCase{"Hour25TakenWithItsNotice", Input("1", "1", "2000", "25", "0", "0"), true, {kHourOutOfRange}},
            ReadCase{"Hour24Silent", Input("1", "1", "2000", "24", "0", "0"), true, {}},
            ReadCase{"HourMinus1", Input("1", "1", "2000", "-1", "0", "0"), true, {kHourOutOfRange}},
            ReadCase{"Minute90AndSecond99999Taken", Input("1", "1", "2000", "0", "90", "99999"), true, {}})),
    [](const auto& info) { return std::string("Window") + std::get<1>(info.param).name; });

// The hour's notice comes before the minute is converted, so a minute that
// is not an integer still follows the notice.
TEST(MomentReaderOrder, HourNoticeBeforeAMinuteThatIsNoInteger)
{
    for (const qsez::MomentRules* rules : {&qsez::kWindowMomentRules}) {
        // Made outside the call that throws, so the notice given before the exception can still be
        // read afterwards.
        RecordingNotices notices;
        EXPECT_THROW(qsez::ReadMomentFields(Input("1", "1", "2000", "25", "x", "0"), *rules, notices),
                     qsez::ConversionError);
        EXPECT_EQ(notices.Of(Notice::Error), std::vector<std::string>{kHourOutOfRange});
    }
}

}  // namespace
