// SwissEphemeris keeps each body's name after its first look-up, and
// NameWarmUp looks names up beforehand on a thread of its own. The kept name
// must be the library's, and reports must not change because of either.
#include <gtest/gtest.h>

#include <pthread.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <swephexp.h>

#include "ChartTestSupport.h"
#include "Chart.h"
#include "DataFolder.h"
#include "NameWarmUp.h"
#include "SwissEphemeris.h"

namespace {

using LinesReport = qsez::test::VectorReport;

using qsez::test::Notice;

struct Outcome {
    std::vector<std::string> report;
    std::vector<Notice> notices;
};

Outcome CalculateWith(qsez::SwissEphemeris& ephemeris, const qsez::ChartInput& input)
{
    LinesReport report;
    qsez::test::RecordingNotices notices;
    qsez::Chart chart(ephemeris, report, notices);
    EXPECT_TRUE(chart.Calculate(input));
    return {report.lines, notices.notices};
}

qsez::ChartInput At(const char* month, const char* day, const char* year, qsez::ZodiacMode zodiac)
{
    return {month, day, year, "22", "45", "0", zodiac};
}

const qsez::ChartInput kDesignTime = At("10", "30", "1999", qsez::ZodiacMode::Tropical);

TEST(NameCache, KeptNameIsTheLibrarysName)
{
    qsez::SwissEphemeris ephemeris;
    for (const std::int32_t body : qsez::kBodies) {
        char name[AS_MAXCH] = {};
        swe_get_planet_name(body, name);
        SCOPED_TRACE(name);
        EXPECT_EQ(ephemeris.PlanetName(body), name);  // first look-up
        EXPECT_EQ(ephemeris.PlanetName(body), name);  // kept
    }
    ephemeris.Close();
    char name[AS_MAXCH] = {};
    swe_get_planet_name(1009001, name);
    EXPECT_EQ(ephemeris.PlanetName(1009001), name);  // looked up again after Close
    ephemeris.Close();
}

constexpr std::size_t kLineOf1009001 = qsez::RowLine(qsez::RowOfBody(1009001));

// The library's name can change between runs: after Close(), a data path set
// anew may lead it to another asteroid-name list. A kept name must not
// outlive Close().
TEST(NameCache, CloseDropsTheKeptNames)
{
    qsez::SwissEphemeris ephemeris;
    const std::string before = CalculateWith(ephemeris, kDesignTime).report.at(kLineOf1009001);
    ephemeris.Close();

    const qsez::test::DataFolder folder;
    folder.Write("seasnam.txt", "# names for the test\n999001  Quorvane Test Body\n");
    const qsez::test::EphePathVariable path(folder.Path());
    const std::string after = CalculateWith(ephemeris, kDesignTime).report.at(kLineOf1009001);
    ephemeris.Close();

    EXPECT_FALSE(before.starts_with("Quorvane Test Body")) << before;
    EXPECT_TRUE(after.starts_with("Quorvane Test Body ")) << after;
}

struct Moment {
    const char* name;
    qsez::ChartInput input;
};

void PrintTo(const Moment& moment, std::ostream* out)
{
    *out << moment.name;
}

class NameCacheReport : public testing::TestWithParam<Moment> {};

// A report made with names kept from earlier calculations (other dates, the
// other zodiac) is byte-identical to one from a fresh binding, whose names all
// come straight from the library, and so are its notices.
TEST_P(NameCacheReport, SameLinesWithKeptNames)
{
    qsez::SwissEphemeris fresh;
    const Outcome first = CalculateWith(fresh, GetParam().input);
    fresh.Close();
    ASSERT_EQ(first.report.size(), std::size_t(qsez::kReportLineCount));

    qsez::SwissEphemeris longLived;
    for (const auto& other : {qsez::ChartInput{"3", "5", "2006", "7", "9", "3", qsez::ZodiacMode::Sidereal},
                              qsez::ChartInput{"1", "1", "1750", "0", "0", "0", qsez::ZodiacMode::Tropical}})
        CalculateWith(longLived, other);
    const Outcome again = CalculateWith(longLived, GetParam().input);
    const Outcome third = CalculateWith(longLived, GetParam().input);
    longLived.Close();

    EXPECT_EQ(again.report, first.report);
    EXPECT_EQ(again.notices, first.notices);
    EXPECT_EQ(third.report, first.report);
}

// The same with the names a warm-up looked up on its thread, handed over
// before the binding's first library call.
TEST_P(NameCacheReport, SameLinesWithWarmedUpNames)
{
    qsez::SwissEphemeris fresh;
    const Outcome first = CalculateWith(fresh, GetParam().input);
    fresh.Close();

    qsez::NameWarmUp warmUp(qsez::kBodies);
    qsez::SwissEphemeris warmed;
    warmed.KeepNames(warmUp.Take());
    const Outcome again = CalculateWith(warmed, GetParam().input);
    warmed.Close();

    EXPECT_TRUE(warmUp.Started());
    EXPECT_EQ(again.report, first.report);
    EXPECT_EQ(again.notices, first.notices);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, NameCacheReport,
    testing::Values(Moment{"DesignTimeTropical", At("10", "30", "1999", qsez::ZodiacMode::Tropical)},
                    Moment{"DesignTimeSidereal", At("10", "30", "1999", qsez::ZodiacMode::Sidereal)},
                    Moment{"Year2100Tropical", At("6", "15", "2100", qsez::ZodiacMode::Tropical)},
                    // Outside the data: rows without data, their notices and
                    // the range notice must come out the same as well.
                    Moment{"Year1700Sidereal", At("2", "1", "1700", qsez::ZodiacMode::Sidereal)}),
    [](const testing::TestParamInfo<Moment>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The warm-up thread.

// The library's own name for each body, asked on this thread.
std::string LibraryName(std::int32_t body)
{
    char name[AS_MAXCH] = {};
    swe_set_ephe_path("");
    swe_get_planet_name(body, name);
    return name;
}

void ExpectTheLibrarysNames(const qsez::SwissEphemeris::Names& names)
{
    ASSERT_EQ(names.size(), std::size(qsez::kBodies));
    for (const std::int32_t body : qsez::kBodies) {
        SCOPED_TRACE(body);
        EXPECT_EQ(names.at(body), LibraryName(body));
    }
    swe_close();
}

TEST(NameWarmUp, FindsTheLibrarysNamesOnce)
{
    qsez::NameWarmUp warmUp(qsez::kBodies);
    ASSERT_TRUE(warmUp.Started());
    ExpectTheLibrarysNames(warmUp.Take());
    EXPECT_TRUE(warmUp.Take().empty());
}

// Without any data files the library still names every body, in its words
// for the asteroid without data.
TEST(NameWarmUp, FindsTheLibrarysNamesWithoutDataFiles)
{
    const qsez::test::DataFolder empty;
    const qsez::test::EphePathVariable path(empty.Path());
    qsez::NameWarmUp warmUp(qsez::kBodies);
    ExpectTheLibrarysNames(warmUp.Take());
}

// The files of the process that lie in a folder, once per descriptor.
std::multiset<std::string> OpenFilesIn(const std::string& folder)
{
    std::multiset<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
        if (!error && target.parent_path() == folder) files.insert(target.string());
    }
    return files;
}

// The worker's library state is its own: the files it opened are closed by
// the time it has finished, whatever this thread has open.
TEST(NameWarmUp, ClosesTheLibraryOnItsThread)
{
    const std::multiset<std::string> before = OpenFilesIn(qsez::test::kDebianData);
    qsez::NameWarmUp warmUp(qsez::kBodies);
    ASSERT_EQ(warmUp.Take().size(), std::size(qsez::kBodies));
    EXPECT_EQ(OpenFilesIn(qsez::test::kDebianData), before);
}

// Makes every thread started during its lifetime fail for want of room for
// its stack.
class NoThreadCanStart {
public:
    NoThreadCanStart()
    {
        pthread_getattr_default_np(&saved_);
        pthread_attr_t huge;
        pthread_attr_init(&huge);
        pthread_attr_setstacksize(&huge, std::size_t{1} << 46);
        pthread_setattr_default_np(&huge);
        pthread_attr_destroy(&huge);
    }
    ~NoThreadCanStart()
    {
        pthread_setattr_default_np(&saved_);
        pthread_attr_destroy(&saved_);
    }
    NoThreadCanStart(const NoThreadCanStart&) = delete;
    NoThreadCanStart& operator=(const NoThreadCanStart&) = delete;

private:
    pthread_attr_t saved_;
};

// A warm-up whose thread cannot start gives no names, and the binding then
// looks each up itself.
TEST(NameWarmUp, WithoutAThreadTheNamesAreLookedUpWhenNeeded)
{
    qsez::SwissEphemeris fresh;
    const Outcome expected = CalculateWith(fresh, kDesignTime);
    fresh.Close();

    std::optional<qsez::NameWarmUp> warmUp;
    {
        const NoThreadCanStart noThreads;
        warmUp.emplace(qsez::kBodies);
    }
    EXPECT_FALSE(warmUp->Started());
    qsez::SwissEphemeris ephemeris;
    ephemeris.KeepNames(warmUp->Take());
    const Outcome outcome = CalculateWith(ephemeris, kDesignTime);
    ephemeris.Close();
    EXPECT_EQ(outcome.report, expected.report);
    EXPECT_EQ(outcome.notices, expected.notices);
}

}  // namespace
