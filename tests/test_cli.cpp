// sez-report end to end: the real program, its output streams and exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProcessRun.h"

namespace {

using qsez::test::Lines;
using qsez::test::ProcessRun;
using qsez::test::Slurp;

// Runs sez-report with the arguments and LC_ALL set to locale.
ProcessRun RunReport(const std::vector<std::string>& args, const char* locale = "C")
{
    // LC_ALL outranks LANG and the other LC_ variables, so the locale of the machine running the
    // tests does not decide how numbers are written.
    return qsez::test::RunProgram(SEZ_REPORT, args, {{"LC_ALL", locale}});
}

std::string Golden(const std::string& name)
{
    return Slurp(std::string(QSEZ_TEST_DATA) + "/" + name);
}

// Matched as a prefix only, so whatever the message adds after PATH is left open.
constexpr const char* kMissingBodyError =
    "Error: ephemeris: SwissEph file 's999001s.se1' not found in PATH";

TEST(SezReport, PrintsTheReportForTheGivenMoment)
{
    const ProcessRun run = RunReport({"10", "30", "1999", "22", "45", "0"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(Lines(run.out).size(), 26u);
    // Everything but the footer, whose web address is a build setting.
    const std::string golden = Golden("report-1999-10-30-tropical.txt");
    // Both texts are cut at their last ">> ". If only one of them has that marker, the other is
    // compared whole and the check fails.
    EXPECT_EQ(run.out.substr(0, run.out.rfind(">> ")), golden.substr(0, golden.rfind(">> ")));
    // Searching backwards from position 0 can only match at the start, so a result of 0 means
    // "begins with". The missing body is reported here, yet the status above stays 0.
    EXPECT_EQ(run.err.rfind(kMissingBodyError, 0), 0u) << run.err;
    EXPECT_EQ(Lines(run.err).size(), 1u);
}

TEST(SezReport, SiderealOptionAndFieldsThatLookLikeOptions)
{
    // $A is hexadecimal 10, so this is the same moment as in the test above, given with a month
    // that StrToInt reads by its dollar prefix.
    const ProcessRun sidereal = RunReport({"--sidereal", "--", "$A", "30", "1999", "22", "45", "0"});
    EXPECT_EQ(sidereal.status, 0);
    const std::string golden = Golden("report-1999-10-30-sidereal.txt");
    EXPECT_EQ(sidereal.out.substr(0, sidereal.out.rfind(">> ")), golden.substr(0, golden.rfind(">> ")));

    // After --, a field may start with a minus sign.
    const ProcessRun negative = RunReport({"--", "-5", "30", "1999", "22", "45", "0"});
    // Status 1 shows that -5 was read as a month and refused as a date; an unknown option would
    // end with status 2.
    EXPECT_EQ(negative.status, 1);
    EXPECT_EQ(negative.err, "Error: The date entered:-5/30/1999 is not a valid date, cannot proceed.\n");
}

TEST(SezReport, RejectedDateWritesNoReport)
{
    const ProcessRun run = RunReport({"2", "31", "2001", "12", "0", "0"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Error: The date entered:2/31/2001 is not a valid date, cannot proceed.\n");
}

TEST(SezReport, ConversionFailureEndsWithTheMessageAndAFullStop)
{
    const ProcessRun run = RunReport({"10", "30", "1999", "12a", "0", "0"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // StrToInt's own message has no full stop at its end; the one expected here comes on top of
    // it.
    EXPECT_EQ(run.err, "Error: '12a' is not a valid integer value.\n");
}

TEST(SezReport, NoticesGoToStandardErrorAndTheReportIsStillWritten)
{
    // Year, hour, minute and second are all out of range, but none of them stops the report. The
    // final -5 needs no -- here, where it follows other fields.
    const ProcessRun run = RunReport({"10", "30", "2400", "25", "90", "-5"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(Lines(run.out).size(), 26u);
    const std::vector<std::string> err = Lines(run.err);
    // More notices may follow the two checked below. Stopping here on a shorter list keeps err[0]
    // and err[1] within bounds.
    ASSERT_GE(err.size(), 2u);
    EXPECT_EQ(err[0], "Error: The Ephemeris used in this program is only accurate from 1800 AD to 2399 AD.");
    EXPECT_EQ(err[1], "Error: The GMT hour should be between 0 and 24.");
}

TEST(SezReport, UsageErrorsAndHelp)
{
    // Too few fields, an unknown option and one field too many: the usage goes to standard error
    // with status 2, while --help below writes it to standard output with status 0.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"10", "30", "1999"}, {"--zodiac", "10", "30", "1999", "22", "45", "0"},
          {"1", "2", "3", "4", "5", "6", "7"}}) {
        const ProcessRun run = RunReport(args);
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("Usage: sez-report"), std::string::npos);
    }
    const ProcessRun help = RunReport({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: sez-report [--sidereal] [--] [MONTH DAY YEAR HOUR MINUTE SECOND]", 0), 0u);
}

TEST(SezReport, WithoutFieldsUsesTheCurrentMoment)
{
    // The clock decides most of this report, so only its line count and fixed heading can be
    // compared.
    const ProcessRun run = RunReport({});
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_EQ(lines[0], "Geocentric Tropical Zodiac");
}

TEST(SezReport, GermanLocaleWritesDecimalCommas)
{
    const ProcessRun run = RunReport({"10", "30", "1999", "22", "45", "0"}, "de_DE.UTF-8");
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 26u);
    // The same moment as in the first test, so only the locale differs.
    EXPECT_EQ(lines[4], "Moon              29CN59   -0,752   0,002 13,8581");
}

}  // namespace
