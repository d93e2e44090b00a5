// sez-report end to end: the real program, its output streams and exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DataFolder.h"

#include "ProcessRun.h"
#include "RecordLists.h"
#include "ReportLayout.h"

namespace {

using qsez::test::Lines;
using qsez::test::ProcessRun;
using qsez::test::Slurp;

constexpr std::size_t kLineCount = qsez::kReportLineCount;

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

// Body 1009001's data file is in no Debian package: a notice, not an error.
constexpr const char* kMissingBodyNotice =
    "Notice: ephemeris: SwissEph file 's999001s.se1' not found in PATH";

TEST(SezReport, PrintsTheReportForTheGivenMoment)
{
    const ProcessRun run = RunReport({"10", "30", "1999", "22", "45", "0"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(Lines(run.out).size(), kLineCount);
    // Everything but the footer, whose web address is a build setting.
    const std::string golden = Golden("report-1999-10-30-tropical.txt");
    ASSERT_TRUE(qsez::test::StoredTableHoldsEveryRecord(Lines(golden), "report-1999-10-30-tropical.txt"));
    EXPECT_EQ(run.out.substr(0, run.out.rfind(">> ")), golden.substr(0, golden.rfind(">> ")));
    EXPECT_EQ(run.err.rfind(kMissingBodyNotice, 0), 0u) << run.err;
    EXPECT_EQ(Lines(run.err).size(), 1u);
}

TEST(SezReport, SiderealOptionAndFieldsThatLookLikeOptions)
{
    const ProcessRun sidereal = RunReport({"--sidereal", "--", "$A", "30", "1999", "22", "45", "0"});
    EXPECT_EQ(sidereal.status, 0);
    const std::string golden = Golden("report-1999-10-30-sidereal.txt");
    ASSERT_TRUE(qsez::test::StoredTableHoldsEveryRecord(Lines(golden), "report-1999-10-30-sidereal.txt"));
    EXPECT_EQ(sidereal.out.substr(0, sidereal.out.rfind(">> ")), golden.substr(0, golden.rfind(">> ")));

    // After --, a field may start with a minus sign.
    const ProcessRun negative = RunReport({"--", "-5", "30", "1999", "22", "45", "0"});
    EXPECT_EQ(negative.status, 1);
    EXPECT_EQ(negative.err, "sez-report: month -5 does not exist (1 to 12)\n");
}

TEST(SezReport, RejectedDateWritesNoReport)
{
    const ProcessRun run = RunReport({"2", "31", "2001", "12", "0", "0"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "sez-report: day 31 does not exist in February 2001 of the Gregorian calendar\n");
}

TEST(SezReport, ConversionFailureEndsWithTheMessageAndAFullStop)
{
    const ProcessRun run = RunReport({"10", "30", "1999", "12a", "0", "0"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "sez-report: hour: '12a' is not a valid integer value\n");
}

TEST(SezReport, NoticesGoToStandardErrorAndTheReportIsStillWritten)
{
    // A moment beyond the data files is a notice, not an error, naming the
    // planets' file the library looked for (sepl_24.se1 holds 2400 to 3000)
    // and ending the run's notices; hour 25 is no longer taken with a notice
    // but refused.
    const ProcessRun run = RunReport({"10", "30", "2400", "22", "45", "0"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(Lines(run.out).size(), kLineCount);
    const std::vector<std::string> err = Lines(run.err);
    ASSERT_GE(err.size(), 1u);
    EXPECT_TRUE(err.back().starts_with("Notice: ephemeris: no data file covers 2400-10-30T22:45:00Z (the library "
                                       "looked for '"))
        << run.err;
    EXPECT_NE(err.back().find("sepl_24.se1'): the positions there come from the library's analytic ephemeris"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("Error:"), std::string::npos) << run.err;
    const ProcessRun hour25 = RunReport({"10", "30", "2400", "25", "90", "-5"});
    EXPECT_EQ(hour25.status, 1);
    EXPECT_EQ(hour25.out, "");
    EXPECT_EQ(hour25.err, "sez-report: hour 25 does not exist (0 to 23)\n");
}

TEST(SezReport, UsageErrorsAndHelp)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"10", "30", "1999"}, {"10", "30"}, {"--zodiac", "10", "30", "1999", "22", "45", "0"},
          {"1", "2", "3", "4", "5", "6", "7"}}) {
        const ProcessRun run = RunReport(args);
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_EQ(run.out, "");
        // One line of reason and one that points to the help, as the issue asks.
        EXPECT_EQ(Lines(run.err).size(), 2u) << run.err;
        EXPECT_TRUE(run.err.ends_with("\nRun 'sez-report --help' for the usage.\n")) << run.err;
    }
    const ProcessRun help = RunReport({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: sez-report [--sidereal] [--format text|csv|json] [--step N(y|mo|w|d|h|m|s) --count K]\n"
                             "                  [--threads T] [--tz ZONE] [--fold earlier|later]\n"
                             "                  [--bodies LIST] [--stars LIST] [--heading] [--quiet]\n"
                             "                  [--] [now | ISO-8601 | MONTH DAY YEAR HOUR MINUTE SECOND]\n",
                             0),
              0u);
}

// --version alone prints the name and version; with anything after it, it
// is a usage error rather than a version that leaves the rest unread, and
// the report's options never take it.
TEST(SezReport, VersionTakesNoOtherArguments)
{
    const ProcessRun alone = RunReport({"--version"});
    EXPECT_EQ(alone.status, 0);
    EXPECT_EQ(alone.out, "sez-report " QSEZ_VERSION "\n");
    EXPECT_EQ(alone.err, "");
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--version", "--format", "xml"},
                                                 {"--version", "1", "1", "2027", "0", "0", "0"},
                                                 {"--version", "--version"},
                                                 {"--version", ""}}) {
        const ProcessRun run = RunReport(args);
        EXPECT_EQ(run.status, 2) << args[1];
        EXPECT_EQ(run.out, "") << args[1];
        EXPECT_EQ(run.err, "sez-report: --version takes no other arguments\n"
                           "Run 'sez-report --help' for the usage.\n")
            << args[1];
    }
}

struct TypedOptionCase {
    std::vector<std::string> args;
    int status;
    std::string firstErrLine;  // the whole first line of standard error
};

// What people type from habit: short options, a mistyped command, a year of
// five digits. Each is named for what it is, with the usage's status.
TEST(SezReport, OptionsAndCommandsPeopleType)
{
    const std::string commands = "; the commands are events, and without one, the report of a moment";
    for (const TypedOptionCase& c : {
             TypedOptionCase{{"-v"}, 2, "sez-report: unknown option -v"},
             TypedOptionCase{{"-f", "csv", "now"}, 2, "sez-report: unknown option -f"},
             TypedOptionCase{{"now", "-x"}, 2, "sez-report: unknown option -x"},
             TypedOptionCase{{"--verbose"}, 2, "sez-report: unknown option --verbose"},
             TypedOptionCase{{"events", "--from", "now", "--to", "now", "-q"}, 2,
                             "sez-report events: unknown option -q"},
             TypedOptionCase{{"event", "--from", "2027-01-01", "--to", "2027-02-01"}, 2,
                             ("sez-report: unknown command 'event'" + commands).c_str()},
             TypedOptionCase{{"report", "now"}, 2, ("sez-report: unknown command 'report'" + commands).c_str()},
             TypedOptionCase{{"10000-01-01"}, 1, "sez-report: year 10000 is outside -9999 to 9999"},
             TypedOptionCase{{"-10000-01-01T12:00Z"}, 1, "sez-report: year -10000 is outside -9999 to 9999"},
             TypedOptionCase{{"1", "1", "10000", "0", "0", "0"}, 1, "sez-report: year 10000 is outside -9999 to 9999"},
             TypedOptionCase{{"00999-01-01"}, 1,
                             "sez-report: moment '00999-01-01' is not of the form YYYY-MM-DD, YYYY-MM-DDThh:mm or "
                             "YYYY-MM-DDThh:mm:ss, optionally followed by Z, +hh:mm or -hh:mm"},
             // Numbers that start with a minus and a letter stay fields:
             // hexadecimal -x1 is month -1.
             TypedOptionCase{{"-x1", "1", "2000", "0", "0", "0"}, 1, "sez-report: month -1 does not exist (1 to 12)"},
             TypedOptionCase{{"xC", "1", "2000", "0", "0", "0"}, 0, ""},
         }) {
        const ProcessRun run = RunReport(c.args);
        EXPECT_EQ(run.status, c.status) << c.args[0] << ": " << run.err;
        const std::vector<std::string> err = Lines(run.err);
        if (c.status == 0) continue;
        EXPECT_EQ(run.out, "") << c.args[0];
        ASSERT_FALSE(err.empty()) << c.args[0];
        EXPECT_EQ(err[0], c.firstErrLine) << c.args[0];
        if (c.status == 2) {
            EXPECT_EQ(err.size(), 2u) << run.err;
        }
    }
    for (const char* version : {"-V", "--version"}) {
        const ProcessRun run = RunReport({version});
        EXPECT_EQ(run.status, 0) << version;
        EXPECT_EQ(run.out, "sez-report " QSEZ_VERSION "\n") << version;
        EXPECT_EQ(run.err, "") << version;
    }
}

struct RowListCase {
    std::vector<std::string> options;
    // The first words of the stored report's rows that the report keeps.
    std::vector<std::string> rows;
    bool missingFileNotice;
};

// --bodies and --stars keep the report's frame and the stored report's rows
// of those named, in report order, whatever the order, case or repetition of
// the names; a run without body 1009001 says nothing on standard error.
TEST(SezReportRows, BodiesAndStarsListJustThose)
{
    const std::vector<std::string> golden = Lines(Golden("report-1999-10-30-tropical.txt"));
    const auto goldenRow = [&golden](const std::string& firstWord) {
        const auto found = std::find_if(golden.begin(), golden.end(),
                                        [&](const std::string& line) { return line.starts_with(firstWord); });
        return found == golden.end() ? std::string("(none)") : *found;
    };
    for (const RowListCase& c : {
             RowListCase{{"--bodies", "ceres,Moon,sun,moon", "--stars", "gal-center,spica"},
                         {"Sun ", "Moon ", "Ceres ", " ", "Spica,", "Gal. Center,"}, false},
             RowListCase{{"--bodies", "0,10,1009001", "--stars", "none"}, {"Sun ", "mean Node ", "999001:", " "}, true},
             RowListCase{{"--stars", "ARCTURUS"},
                         {"Sun ", "Moon ", "Mercury ", "Venus ", "Mars ", "Jupiter ", "Saturn ", "Uranus ", "Neptune ",
                          "Pluto ", "mean Node ", "Chiron ", "Pholus ", "Ceres ", "999001:", " ", "Arcturus,"},
                         true},
             RowListCase{{"--bodies=pluto", "--stars=antares,aldebaran"}, {"Pluto ", " ", "Aldebaran,", "Antares,"},
                         false},
         }) {
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"10", "30", "1999", "22", "45", "0"});
        const ProcessRun run = RunReport(args);
        EXPECT_EQ(run.status, 0) << c.options[1];
        std::vector<std::string> expected(golden.begin(), golden.begin() + 3);
        for (const std::string& row : c.rows) expected.push_back(row == " " ? " " : goldenRow(row));
        expected.insert(expected.end(), {"", golden.back()});
        std::vector<std::string> lines = Lines(run.out);
        // The footer's web address is a build setting.
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(lines.back().starts_with(">> ")) << lines.back();
        lines.back() = golden.back();
        EXPECT_EQ(lines, expected) << c.options[1];
        if (c.missingFileNotice) {
            EXPECT_EQ(run.err.rfind(kMissingBodyNotice, 0), 0u) << run.err;
            EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
        } else {
            EXPECT_EQ(run.err, "") << c.options[1];
        }
    }
}

// Names that are not the report's bodies or stars are usage errors naming
// them; the options of the report do not reach the events command's.
TEST(SezReportRows, UnknownNamesAreUsageErrors)
{
    for (const auto& [args, reason] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--bodies", "eris", "now"}, "sez-report: --bodies: unknown body 'eris'; expected "},
             {{"--bodies", "sun,,moon", "now"}, "sez-report: --bodies 'sun,,moon': an empty item"},
             {{"--bodies", "none", "now"}, "sez-report: --bodies: unknown body 'none'; expected "},
             {{"--stars", "vega", "now"},
              "sez-report: --stars: unknown star 'vega'; expected arcturus, spica, aldebaran, antares, galactic-center, "
              "or none"},
             {{"--stars", "", "now"}, "sez-report: --stars '': an empty item"},
         }) {
        const ProcessRun run = RunReport(args);
        EXPECT_EQ(run.status, 2) << args[1];
        EXPECT_EQ(run.out, "");
        ASSERT_FALSE(Lines(run.err).empty());
        EXPECT_TRUE(Lines(run.err)[0].starts_with(reason)) << run.err;
    }
}

// Without a moment the report is of the current one, and its heading says
// which, to the second, between the clock read before and after the run.
TEST(SezReport, WithoutFieldsUsesTheCurrentMoment)
{
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"now"}}) {
        const std::time_t before = std::time(nullptr);
        const ProcessRun run = RunReport(args);
        const std::time_t after = std::time(nullptr);
        EXPECT_EQ(run.status, 0);
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), kLineCount + 1);
        EXPECT_EQ(lines[1], "Geocentric Tropical Zodiac");
        std::tm tm{};
        const char* rest = strptime(lines[0].c_str(), "%Y-%m-%dT%H:%M:%SZ", &tm);
        ASSERT_NE(rest, nullptr) << lines[0];
        EXPECT_STREQ(rest, ", tropical zodiac");
        const std::time_t shown = timegm(&tm);
        EXPECT_LE(before, shown + 1) << lines[0];
        EXPECT_LE(shown, after + 1) << lines[0];
    }
}

struct HeadingCase {
    std::vector<std::string> args;
    std::string heading;  // empty: none
    // The plain report of the same UT moment.
    std::string utMoment;
};

// A report that does not say its moment otherwise opens with a heading: the
// moment in UT, under --tz its local time and zone, the reading --fold took.
// Berlin goes from 01:59:59 CET to 03:00:00 CEST at 01:00Z on 28 March 2027
// and back from CEST to CET at 01:00Z on 31 October (zdump -v -c 2027,2028).
TEST(SezReport, HeadingNamesTheMomentZoneAndReading)
{
    for (const HeadingCase& c : {
             HeadingCase{{"--tz", "Europe/Berlin", "--fold", "later", "2027-03-28T02:30"},
                         "2027-03-28T01:30:00Z (2027-03-28T03:30:00+02:00 CEST), tropical zodiac; 2027-03-28T02:30:00 "
                         "is skipped in Europe/Berlin; --fold later took 2027-03-28T01:30:00Z",
                         "2027-03-28T01:30Z"},
             HeadingCase{{"--tz", "Europe/Berlin", "--fold", "earlier", "2027-03-28T02:30"},
                         "2027-03-28T00:30:00Z (2027-03-28T01:30:00+01:00 CET), tropical zodiac; 2027-03-28T02:30:00 "
                         "is skipped in Europe/Berlin; --fold earlier took 2027-03-28T00:30:00Z",
                         "2027-03-28T00:30Z"},
             HeadingCase{{"--fold", "later", "--tz", "Europe/Berlin", "2027-10-31T02:30"},
                         "2027-10-31T01:30:00Z (2027-10-31T02:30:00+01:00 CET), tropical zodiac; 2027-10-31T02:30:00 "
                         "comes twice in Europe/Berlin; --fold later took 2027-10-31T01:30:00Z",
                         "2027-10-31T01:30Z"},
             HeadingCase{{"--tz", "Europe/Berlin", "2027-07-01T14:00"},
                         "2027-07-01T12:00:00Z (2027-07-01T14:00:00+02:00 CEST), tropical zodiac", "2027-07-01T12:00Z"},
             HeadingCase{{"--fold", "later", "2027-07-01T12:00"}, "2027-07-01T12:00:00Z, tropical zodiac",
                         "2027-07-01T12:00Z"},
             HeadingCase{{"--heading", "--sidereal", "2027-07-01T12:00Z"}, "2027-07-01T12:00:00Z, sidereal zodiac",
                         ""},
             HeadingCase{{"2027-07-01T12:00"}, "", "2027-07-01T12:00Z"},
         }) {
        const ProcessRun run = RunReport(c.args);
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), kLineCount + (c.heading.empty() ? 0 : 1)) << run.out;
        if (!c.heading.empty()) {
            EXPECT_EQ(lines[0], c.heading);
            lines.erase(lines.begin());
        }
        const ProcessRun plain = c.utMoment.empty() ? RunReport({"--sidereal", "2027-07-01T12:00Z"})
                                                    : RunReport({c.utMoment});
        EXPECT_EQ(lines, Lines(plain.out)) << c.heading;
    }
}

struct LocaleCase {
    const char* locale;
    const char* moonRow;
};

// The separator comes from the C library's numeric locale. de_DE.UTF-8 is
// generated by scripts/install-deps; a locale that is not installed gives the
// C locale's point, as for any command-line program.
TEST(SezReport, DecimalSeparatorFollowsTheNumericLocale)
{
    for (const LocaleCase& c : {LocaleCase{"de_DE.UTF-8", "Moon              29CN59   -0,752   0,002 13,8581"},
                                LocaleCase{"xx_YY.UTF-8", "Moon              29CN59   -0.752   0.002 13.8581"},
                                LocaleCase{"C", "Moon              29CN59   -0.752   0.002 13.8581"}}) {
        const ProcessRun run = RunReport({"10", "30", "1999", "22", "45", "0"}, c.locale);
        EXPECT_EQ(run.status, 0) << c.locale;
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), kLineCount) << c.locale;
        EXPECT_EQ(lines[qsez::RowLine(qsez::RowOfBody(1))], c.moonRow) << c.locale;
        // The stars' positions do not depend on the locale either.
        EXPECT_EQ(lines[qsez::RowLine(qsez::RowOfStar("Spica"))], std::string("Spica,alVir       23LI50   -2") + c.moonRow[37] + "054") << c.locale;
    }
}

// A command-line tool with no GUI toolkit: it installs on a headless server.
TEST(SezReport, LinksNoQtLibrary)
{
    const ProcessRun ldd = qsez::test::RunProgram("/usr/bin/ldd", {SEZ_REPORT}, {});
    ASSERT_EQ(ldd.status, 0) << ldd.err;
    EXPECT_NE(ldd.out.find("libswe"), std::string::npos) << ldd.out;
    EXPECT_EQ(ldd.out.find("libQt"), std::string::npos) << ldd.out;
}

#ifdef BARE_LIBRARY_REPORT
// The benchmark compares sez-report with a baseline that makes the report's
// library calls and nothing else: both, run with every library call logged
// (support/LibraryCallLog.cpp), make the same calls with the same bodies, stars and
// flags, in the same order.
TEST(SezReport, BenchmarkBaselineMakesTheSameLibraryCalls)
{
    // The log sees every library function either program takes: each one
    // the programs import, the logger defines.
    const auto libraryFunctions = [](const char* file, const char* which) {
        const ProcessRun names = qsez::test::RunProgram("/usr/bin/nm", {"-D", which, file}, {});
        EXPECT_EQ(names.status, 0) << names.err;
        std::set<std::string> functions;
        std::istringstream lines(names.out);
        for (std::string line; std::getline(lines, line);) {
            const std::size_t name = line.rfind(' ');
            const std::string symbol = line.substr(name == std::string::npos ? 0 : name + 1);
            if (symbol.starts_with("swe_")) functions.insert(symbol);
        }
        return functions;
    };
    const std::set<std::string> logged = libraryFunctions(LIBRARY_CALL_LOG, "--defined-only");
    EXPECT_TRUE(logged.count("swe_calc")) << "the logger defines no library function";
    for (const char* program : {SEZ_REPORT, BARE_LIBRARY_REPORT}) {
        for (const std::string& symbol : libraryFunctions(program, "--undefined-only"))
            EXPECT_TRUE(logged.count(symbol)) << program << " calls " << symbol;
    }
    const auto callsOf = [](const char* program, const std::vector<std::string>& args) {
        const qsez::test::DataFolder logFolder;
        const std::string log = logFolder.Path() + "/calls";
        const ProcessRun run = qsez::test::RunProgram(
            program, args, {{"LD_PRELOAD", LIBRARY_CALL_LOG}, {"QSEZ_LIBRARY_CALL_LOG", log}, {"LC_ALL", "C"}});
        EXPECT_EQ(run.status, 0) << program << run.err;
        return Lines(Slurp(log));
    };
    // The moment the baseline computes, as scripts/bench asks sez-report.
    const std::vector<std::string> report = callsOf(SEZ_REPORT, {"10", "30", "1999", "22", "45", "0"});
    const std::vector<std::string> baseline = callsOf(BARE_LIBRARY_REPORT, {});
    ASSERT_GT(report.size(), qsez::kRowCount);
    EXPECT_EQ(baseline, report);
}
#endif

// ---- Moments: the strict fields, ISO 8601 and now ---------------------------

struct StrictCase {
    std::vector<std::string> moment;
    int status;
    const char* field;  // the word the refusal starts with; "" when taken
};

// Each date that does not exist in the calendar it is read in is refused
// with status 1, naming the field; nothing wraps or rolls over.
TEST(SezReportMoment, StrictFieldsAreRefusedNamingTheField)
{
    for (const StrictCase& c : {
             StrictCase{{"2", "29", "1500", "0", "0", "0"}, 0, ""},  // a Julian leap day
             StrictCase{{"2", "29", "1700", "0", "0", "0"}, 1, "day"},
             StrictCase{{"10", "4", "1582", "0", "0", "0"}, 0, ""},
             StrictCase{{"10", "5", "1582", "0", "0", "0"}, 1, "day"},
             StrictCase{{"10", "14", "1582", "0", "0", "0"}, 1, "day"},
             StrictCase{{"10", "15", "1582", "0", "0", "0"}, 0, ""},
             StrictCase{{"13", "1", "2027", "0", "0", "0"}, 1, "month"},
             StrictCase{{"65537", "1", "2027", "0", "0", "0"}, 1, "month"},
             StrictCase{{"1", "0", "2027", "0", "0", "0"}, 1, "day"},
             StrictCase{{"1", "1", "2027", "24", "0", "0"}, 1, "hour"},
             StrictCase{{"1", "1", "2027", "25", "0", "0"}, 1, "hour"},
             StrictCase{{"1", "1", "2027", "23", "60", "0"}, 1, "minute"},
             StrictCase{{"1", "1", "2027", "23", "0", "60"}, 1, "second"},
             StrictCase{{"1", "1", "2027", "23", "0", "99999"}, 1, "second"},
             StrictCase{{"1", "1", "10000", "0", "0", "0"}, 1, "year"},
             StrictCase{{"2027-02-29"}, 1, "day"},
             StrictCase{{"1500-02-29"}, 1, "day"},  // ISO 8601 is proleptic Gregorian
             StrictCase{{"2027-01-01T24:00"}, 1, "hour"},
             StrictCase{{"2027-01-01T23:60"}, 1, "minute"},
             StrictCase{{"2027-01-01T23:59:60"}, 1, "second"},
             StrictCase{{"2027-13-01"}, 1, "month"},
             StrictCase{{"2027-01-01T12:00+24:00"}, 1, "offset"},
             StrictCase{{"2027-1-1"}, 1, "moment"},
             StrictCase{{"-0500-03-01T12:00Z"}, 0, ""},
         }) {
        const std::string shown = c.moment[0] + (c.moment.size() > 1 ? " " + c.moment[1] + " " + c.moment[2] : "");
        std::vector<std::string> args{"--format", "json", "--"};
        args.insert(args.end(), c.moment.begin(), c.moment.end());
        const ProcessRun run = RunReport(args);
        EXPECT_EQ(run.status, c.status) << shown << ": " << run.err;
        if (c.status == 0) {
            EXPECT_EQ(Lines(run.out).size(), 1u) << shown;
            continue;
        }
        EXPECT_EQ(run.out, "") << shown;
        EXPECT_TRUE(run.err.starts_with(std::string("sez-report: ") + c.field + " ")) << shown << ": " << run.err;
        EXPECT_EQ(Lines(run.err).size(), 1u) << shown << ": " << run.err;
    }
}

// The jd_ut of the one JSON object a run writes.
double JdUtOf(const ProcessRun& run)
{
    const std::string key = "\"jd_ut\":";
    const std::size_t at = run.out.find(key);
    if (at == std::string::npos) return -1e9;
    return std::stod(run.out.substr(at + key.size()));
}

struct SameInstantCase {
    std::vector<std::string> moment;
    double julianDay;  // from the calendars' known day numbers
};

// ISO 8601 is read in the proleptic Gregorian calendar, the six fields in
// the Julian one before 15 October 1582: 4 October 1582 (Julian) was
// followed by 15 October 1582 (Gregorian), whose midnight is JD 2299160.5;
// JD 0 is noon of 1 January 4713 BC (Julian), year -4712, which is
// 24 November -4713 in the proleptic Gregorian calendar.
TEST(SezReportMoment, IsoAndSixFieldsOnBothSidesOf1582)
{
    for (const SameInstantCase& c : {
             SameInstantCase{{"10", "15", "1582", "0", "0", "0"}, 2299160.5},
             SameInstantCase{{"1582-10-15"}, 2299160.5},
             SameInstantCase{{"1582-10-15T00:00:00Z"}, 2299160.5},
             SameInstantCase{{"10", "4", "1582", "0", "0", "0"}, 2299159.5},
             SameInstantCase{{"1582-10-14"}, 2299159.5},
             SameInstantCase{{"1582-10-04"}, 2299149.5},
             SameInstantCase{{"1", "1", "-4712", "12", "0", "0"}, 0.0},
             SameInstantCase{{"-4713-11-24T12:00"}, 0.0},
             SameInstantCase{{"1", "1", "2000", "12", "0", "0"}, 2451545.0},
             SameInstantCase{{"2000-01-01T12:00"}, 2451545.0},
             SameInstantCase{{"2000-01-01T13:30+01:30"}, 2451545.0},
             SameInstantCase{{"2000-01-01T06:00-06:00"}, 2451545.0},
         }) {
        std::vector<std::string> args{"--format", "json", "--"};
        args.insert(args.end(), c.moment.begin(), c.moment.end());
        const ProcessRun run = RunReport(args);
        EXPECT_EQ(run.status, 0) << c.moment[0] << ": " << run.err;
        EXPECT_EQ(JdUtOf(run), c.julianDay) << c.moment[0];
    }
}

// `now`, and no moment at all, are the current instant in UT whatever the
// local zone: never the local clock labelled as UT.
TEST(SezReportMoment, NowIsTheSystemClockInUt)
{
    for (const std::vector<std::string>& moment : {std::vector<std::string>{"now"}, std::vector<std::string>{}}) {
        std::vector<std::string> args{"--format", "json"};
        args.insert(args.end(), moment.begin(), moment.end());
        const auto julianDayNow = [] { return 2440587.5 + static_cast<double>(std::time(nullptr)) / 86400.0; };
        const double before = julianDayNow();
        const ProcessRun run = qsez::test::RunProgram(SEZ_REPORT, args, {{"LC_ALL", "C"}, {"TZ", "Asia/Tokyo"}});
        const double after = julianDayNow() + 1.0 / 86400.0;
        EXPECT_EQ(run.status, 0) << run.err;
        const double jd = JdUtOf(run);
        EXPECT_GE(jd, before - 1.0 / 86400.0) << std::fixed << jd << " " << before;
        EXPECT_LE(jd, after) << std::fixed << jd << " " << after;
    }
}

// Negative numbers are values: only --... is an option.
TEST(SezReportMoment, NegativeFieldsAreValuesWithoutDoubleDash)
{
    const ProcessRun run = RunReport({"--format", "json", "1", "1", "-4712", "12", "0", "0"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(JdUtOf(run), 0.0);
}

// ---- --tz and --fold ---------------------------------------------------------

// The Julian day of a UT date and time, by the C library's timegm.
double JulianDayOfUt(int year, int month, int day, int hour, int minute, int second)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return 2440587.5 + static_cast<double>(timegm(&tm)) / 86400.0;
}

struct ZoneCase {
    const char* zone;
    std::vector<std::string> moment;
    const char* fold;     // nullptr: no --fold
    double julianDay;     // 0: refused
    const char* readings; // in the refusal: both readings in UT
};

// Transitions as `zdump -v -c 2027,2028` lists them: Berlin puts its clocks
// forward at 01:00Z on 28 March 2027 (01:59:59 CET to 03:00:00 CEST) and back
// at 01:00Z on 31 October; New York forward at 07:00Z on 14 March (EST to
// EDT) and back at 06:00Z on 7 November. Before 1 April 1893 Berlin keeps
// LMT, gmtoff 3208 s (+00:53:28).
TEST(SezReportZone, TypedMomentsAreReadInTheZoneAndTwoReadingsNeedFold)
{
    for (const ZoneCase& c : {
             ZoneCase{"Europe/Berlin", {"2027-07-01T14:00"}, nullptr, JulianDayOfUt(2027, 7, 1, 12, 0, 0), ""},
             ZoneCase{"Europe/Berlin", {"7", "1", "2027", "14", "0", "0"}, nullptr, JulianDayOfUt(2027, 7, 1, 12, 0, 0), ""},
             ZoneCase{"Europe/Berlin", {"2027-07-01T14:00Z"}, nullptr, JulianDayOfUt(2027, 7, 1, 14, 0, 0), ""},
             ZoneCase{"America/New_York", {"2027-01-15T07:00"}, nullptr, JulianDayOfUt(2027, 1, 15, 12, 0, 0), ""},
             ZoneCase{"+05:30", {"2027-01-15T17:30"}, nullptr, JulianDayOfUt(2027, 1, 15, 12, 0, 0), ""},
             ZoneCase{"-03:00", {"2027-01-15"}, nullptr, JulianDayOfUt(2027, 1, 15, 3, 0, 0), ""},
             // Skipped hours.
             ZoneCase{"Europe/Berlin", {"2027-03-28T02:30"}, nullptr, 0,
                      "2027-03-28T00:30:00Z or 2027-03-28T01:30:00Z"},
             ZoneCase{"Europe/Berlin", {"2027-03-28T02:30"}, "earlier", JulianDayOfUt(2027, 3, 28, 0, 30, 0), ""},
             ZoneCase{"Europe/Berlin", {"2027-03-28T02:30"}, "later", JulianDayOfUt(2027, 3, 28, 1, 30, 0), ""},
             ZoneCase{"America/New_York", {"3", "14", "2027", "2", "30", "0"}, nullptr, 0,
                      "2027-03-14T06:30:00Z or 2027-03-14T07:30:00Z"},
             ZoneCase{"America/New_York", {"2027-03-14T02:30"}, "later", JulianDayOfUt(2027, 3, 14, 7, 30, 0), ""},
             // Repeated hours.
             ZoneCase{"Europe/Berlin", {"2027-10-31T02:30"}, nullptr, 0,
                      "2027-10-31T00:30:00Z or 2027-10-31T01:30:00Z"},
             ZoneCase{"Europe/Berlin", {"2027-10-31T02:30"}, "earlier", JulianDayOfUt(2027, 10, 31, 0, 30, 0), ""},
             ZoneCase{"Europe/Berlin", {"2027-10-31T02:30"}, "later", JulianDayOfUt(2027, 10, 31, 1, 30, 0), ""},
             ZoneCase{"America/New_York", {"2027-11-07T01:30"}, nullptr, 0,
                      "2027-11-07T05:30:00Z or 2027-11-07T06:30:00Z"},
             ZoneCase{"America/New_York", {"2027-11-07T01:30"}, "later", JulianDayOfUt(2027, 11, 7, 6, 30, 0), ""},
         }) {
        std::vector<std::string> args{"--format", "json", "--tz", c.zone};
        if (c.fold != nullptr) args.insert(args.end(), {"--fold", c.fold});
        args.push_back("--");
        args.insert(args.end(), c.moment.begin(), c.moment.end());
        const std::string shown = std::string(c.zone) + " " + c.moment[0] + " " + (c.fold ? c.fold : "");
        const ProcessRun run = RunReport(args);
        if (c.julianDay == 0) {
            EXPECT_EQ(run.status, 1) << shown;
            EXPECT_EQ(run.out, "") << shown;
            EXPECT_NE(run.err.find(c.readings), std::string::npos) << shown << ": " << run.err;
            EXPECT_NE(run.err.find("--fold earlier or --fold later"), std::string::npos) << shown << ": " << run.err;
            continue;
        }
        EXPECT_EQ(run.status, 0) << shown << ": " << run.err;
        EXPECT_NEAR(JdUtOf(run), c.julianDay, 1e-9) << shown;
    }
}

// Before its standard time a zone keeps its city's local mean time: one
// notice says so, and the moment is read with that offset; also in text,
// whose single report shows no local time.
TEST(SezReportZone, LocalMeanTimeIsUsedWithOneNotice)
{
    const ProcessRun run = RunReport({"--format", "json", "--tz", "Europe/Berlin", "1000-01-01T12:00"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NEAR(JdUtOf(run), JulianDayOfUt(1000, 1, 1, 12, 0, 0) - 3208.0 / 86400.0, 1e-9);
    const ProcessRun text = RunReport({"--tz", "Europe/Berlin", "1000-01-01T12:00"});
    EXPECT_EQ(text.status, 0) << text.err;
    // Accuracy and LMT, besides the data files the library did not find.
    std::size_t notices = 0;
    for (const std::string& line : Lines(run.err)) notices += !line.starts_with("Notice: ephemeris: SwissEph file '");
    EXPECT_EQ(notices, 2u) << run.err;
    EXPECT_EQ(run.err.find("Error:"), std::string::npos) << run.err;
    const std::string notice = "Notice: before its standard time, Europe/Berlin keeps the local mean time";
    for (const ProcessRun* each : {&run, &text}) {
        const std::size_t at = each->err.find(notice);
        EXPECT_NE(at, std::string::npos) << each->err;
        EXPECT_EQ(each->err.find(notice, at + 1), std::string::npos) << each->err;
    }
}

// A zone name picks a file: a name that is a path, or no name, is a usage
// error naming --tz, also when `local` reads it from TZ.
TEST(SezReportZone, ZoneNamesThatArePathsAreRefused)
{
    for (const char* zone : {"../../etc/passwd", "/etc/localtime", "", "Europe/../../../etc/passwd", "Europe/Nowhere",
                             "--fold"}) {
        const ProcessRun run = RunReport({"--tz", zone, "2027-01-01"});
        EXPECT_EQ(run.status, 2) << zone;
        EXPECT_EQ(run.out, "") << zone;
        EXPECT_TRUE(run.err.starts_with("sez-report: --tz")) << zone << ": " << run.err;
    }
    const ProcessRun fromTz =
        qsez::test::RunProgram(SEZ_REPORT, {"--tz", "local", "2027-01-01"}, {{"LC_ALL", "C"}, {"TZ", "/etc/passwd"}});
    EXPECT_EQ(fromTz.status, 2);
    EXPECT_TRUE(fromTz.err.starts_with("sez-report: --tz")) << fromTz.err;
    const ProcessRun fold = RunReport({"--fold", "middle", "2027-01-01"});
    EXPECT_EQ(fold.status, 2);
    EXPECT_TRUE(fold.err.starts_with("sez-report: --fold")) << fold.err;
}

}  // namespace
