// The time-zone library against zdump, the database's own reader, run as a
// child process: offsets, abbreviations and local times at every transition
// of zones with odd histories, the readings of local times near them, and
// the zone names that are refused. TZ is process-wide: every test selects
// its zone first (the tests run one after another on one thread).
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <set>
#include <functional>
#include <latch>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ProcessRun.h"
#include "Zdump.h"
#include "DateTime.h"
#include "TimeZone.h"
#include "ZoneClock.h"
#include "ZoneNames.h"

namespace qsez {
namespace {

// Every zone the tests read, with what each brings.
const char* const kZones[] = {
    "Europe/London",        // GMT, BST, British Double Summer Time
    "America/New_York",     // LMT, a rule after 2037
    "Australia/Lord_Howe",  // daylight saving of 30 minutes
    "Asia/Kathmandu",       // +05:45, from +05:30 by a skipped quarter hour
    "Pacific/Apia",         // the skipped 30 December 2011
    "America/Sao_Paulo",    // rules changed year by year
};

// The UT date and time of an instant, by the series' calendar.
CivilTime CivilOf(std::int64_t seconds)
{
    const UtDateTime t =
        DateTimeOfTjd(2440587.5 + static_cast<double>(seconds) / 86400.0, DateCalendar::ProlepticGregorian);
    return {t.year, t.month, t.day, t.hour, t.minute, t.second};
}

TimeZone Select(const std::string& text)
{
    return TimeZone::Select(text, nullptr);
}

std::int64_t Ut(const char* iso)
{
    CivilTime t;
    std::sscanf(iso, "%ld-%d-%dT%d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second);
    return SecondsOf(t);
}

class EveryTransition : public testing::TestWithParam<const char*> {};

// At each transition zdump lists from 1900 to 2100 (New York's after 2037
// from the rule at the end of its file), the offset, abbreviation and local
// time of the second before and the second after, looked up alone and
// through a clock walking forward in time.
TEST_P(EveryTransition, OffsetsAndLocalTimesAsZdumpGivesThem)
{
    const TimeZone zone = Select(GetParam());
    ZoneClock clock(zone);
    for (const ZdumpLine& line : Zdump(GetParam(), 1900, 2101)) {
        SCOPED_TRACE(IsoUtText(line.ut));
        const LocalMoment local = clock.LocalAt(line.ut);
        EXPECT_EQ(local.offset.seconds, line.offset);
        EXPECT_EQ(local.offset.abbreviation, line.abbreviation);
        EXPECT_EQ(local.offset.localMeanTime, line.abbreviation == "LMT");
        EXPECT_EQ(local.time, line.local);
        EXPECT_EQ(zone.OffsetAt(line.ut), local.offset);
    }
}

// The readings of the local times at each transition. With the offset o1
// before the transition at T and o2 after: clocks put forward (o2 > o1)
// skip [T + o1, T + o2), whose times read as the instants less o2 and less
// o1; clocks put back (o2 < o1) repeat [T + o2, T + o1), once at each offset.
TEST_P(EveryTransition, ReadingsOfTheLocalTimesAroundIt)
{
    const TimeZone zone = Select(GetParam());
    const std::vector<ZdumpLine> lines = Zdump(GetParam(), 1900, 2101);
    using Kind = LocalReadings::Kind;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const ZdumpLine& before = lines[i];
        const ZdumpLine& after = lines[i + 1];
        if (after.ut != before.ut + 1) continue;  // not a pair around one transition
        const std::int64_t change = after.ut;
        const std::int32_t o1 = before.offset, o2 = after.offset;
        SCOPED_TRACE(IsoUtText(change) + " from " + OffsetText(o1) + " to " + OffsetText(o2));
        struct Expected {
            CivilTime local;
            Kind kind;
            std::int64_t earlier, later;
        };
        std::vector<Expected> cases;
        if (o2 > o1) {
            cases.push_back({before.local, Kind::Unique, change - 1, change - 1});
            cases.push_back({after.local, Kind::Unique, change, change});
            // The first clock time skipped, one second after the last shown.
            cases.push_back({CivilOf(change + o1), Kind::Skipped, change + o1 - o2, change});
            cases.push_back({CivilOf(change + o2 - 1), Kind::Skipped, change - 1, change + o2 - o1 - 1});
        } else if (o2 < o1) {
            cases.push_back({before.local, Kind::Repeated, change - 1, change - 1 + o1 - o2});
            cases.push_back({after.local, Kind::Repeated, change + o2 - o1, change});
        } else {
            cases.push_back({after.local, Kind::Unique, change, change});
        }
        for (const Expected& expected : cases) {
            SCOPED_TRACE(ClockText(expected.local));
            const LocalReadings readings = zone.Readings(expected.local);
            EXPECT_EQ(readings.kind, expected.kind);
            EXPECT_EQ(IsoUtText(readings.earlier), IsoUtText(expected.earlier));
            EXPECT_EQ(IsoUtText(readings.later), IsoUtText(expected.later));
        }
    }
}

// Local times of instants all over the zone's history read back as the
// instant: one reading, or one of two where the clock repeats.
TEST_P(EveryTransition, RoundTripThroughTheLocalTime)
{
    const TimeZone zone = Select(GetParam());
    ZoneClock clock(zone);
    std::vector<std::int64_t> instants;
    for (const ZdumpLine& line : Zdump(GetParam(), 1900, 2101)) instants.push_back(line.ut);
    // And every 7 hours 13 minutes through 2011 and 2038, and every 97 days
    // from 1800 to 2200.
    for (std::int64_t t = Ut("2011-01-01T00:00:00"); t < Ut("2012-01-01T00:00:00"); t += 7 * 3600 + 13 * 60)
        instants.push_back(t);
    for (std::int64_t t = Ut("2038-01-01T00:00:00"); t < Ut("2039-01-01T00:00:00"); t += 7 * 3600 + 13 * 60)
        instants.push_back(t);
    for (std::int64_t t = Ut("1800-01-01T00:00:00"); t < Ut("2200-01-01T00:00:00"); t += 97 * 86400)
        instants.push_back(t);
    for (const std::int64_t t : instants) {
        const LocalMoment local = clock.LocalAt(t);
        const LocalReadings readings = zone.Readings(local.time);
        SCOPED_TRACE(IsoUtText(t) + " shown as " + local.Iso());
        ASSERT_NE(readings.kind, LocalReadings::Kind::Skipped);
        EXPECT_TRUE(readings.Pick(Fold::Earlier) == t || readings.Pick(Fold::Later) == t);
        EXPECT_EQ(readings.kind == LocalReadings::Kind::Unique, readings.earlier == readings.later);
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, EveryTransition, testing::ValuesIn(kZones),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '/') c = '_';
                             return name;
                         });

// A clock's offsets, asked in time order, backwards, at random and to the
// second around transitions, are the ones each look-up gives alone.
TEST(ZoneClock, RemembersOnlyWhatHolds)
{
    for (const char* name : kZones) {
        SCOPED_TRACE(name);
        const TimeZone zone = Select(name);
        ZoneClock clock(zone);
        std::vector<std::int64_t> instants;
        const std::int64_t start = Ut("2010-06-01T00:00:00");
        for (std::int64_t t = start; t < start + 3 * 365 * 86400; t += 3571) instants.push_back(t);  // about an hour
        for (std::int64_t t = start; t < start + 40 * 365 * 86400; t += 86400) instants.push_back(t);  // daily
        for (std::int64_t t = start; t > start - 40 * 365 * 86400; t -= 86400 + 1) instants.push_back(t);
        // Around each transition: the clock learns of it before it reaches it.
        for (const ZdumpLine& line : Zdump(name, 1900, 2101))
            for (const std::int64_t distance : {-3600, -1, 0, 1, 3600}) instants.push_back(line.ut + distance);
        std::uint64_t random = 12345;
        for (int i = 0; i < 3000; ++i) {
            random = random * 6364136223846793005u + 1442695040888963407u;
            instants.push_back(Ut("1850-01-01T00:00:00") + static_cast<std::int64_t>(random >> 33) % (300LL * 365 * 86400));
        }
        for (const std::int64_t t : instants) ASSERT_EQ(clock.OffsetAt(t), zone.OffsetAt(t)) << IsoUtText(t);
    }
}

// Threads share the zone, each with a clock of its own, once it is chosen.
TEST(ZoneClock, OnePerThread)
{
    const TimeZone zone = Select("America/New_York");
    const std::int64_t start = Ut("2030-01-01T00:00:00");
    const auto walk = [&zone, start](std::int64_t step, std::vector<ZoneOffset>& offsets) {
        ZoneClock clock(zone);
        for (int i = 0; i < 20'000; ++i) offsets.push_back(clock.OffsetAt(start + i * step));
    };
    std::vector<ZoneOffset> hourly, daily;
    std::thread first(walk, 3600, std::ref(hourly));
    std::thread second(walk, 86400, std::ref(daily));
    first.join();
    second.join();
    for (int i = 0; i < 20'000; ++i) {
        ASSERT_EQ(hourly[i], zone.OffsetAt(start + i * 3600)) << i;
        ASSERT_EQ(daily[i], zone.OffsetAt(start + i * 86400)) << i;
    }
}

// Local times near transitions: both readings, and which one each fold takes.
TEST(LocalReadings, SkippedAndRepeatedTimes)
{
    using Kind = LocalReadings::Kind;
    struct Case {
        const char* zone;
        CivilTime local;
        Kind kind;
        const char* earlier;
        const char* later;
    };
    const Case cases[] = {
        {"Europe/Berlin", {2027, 3, 28, 2, 30, 0}, Kind::Skipped, "2027-03-28T00:30:00Z", "2027-03-28T01:30:00Z"},
        {"Europe/Berlin", {2027, 10, 31, 2, 30, 0}, Kind::Repeated, "2027-10-31T00:30:00Z", "2027-10-31T01:30:00Z"},
        {"Europe/Berlin", {2027, 7, 1, 12, 0, 0}, Kind::Unique, "2027-07-01T10:00:00Z", "2027-07-01T10:00:00Z"},
        {"America/New_York", {2027, 3, 14, 2, 30, 0}, Kind::Skipped, "2027-03-14T06:30:00Z", "2027-03-14T07:30:00Z"},
        {"America/New_York", {2027, 11, 7, 1, 30, 0}, Kind::Repeated, "2027-11-07T05:30:00Z", "2027-11-07T06:30:00Z"},
        {"America/New_York", {2038, 7, 1, 8, 0, 0}, Kind::Unique, "2038-07-01T12:00:00Z", "2038-07-01T12:00:00Z"},
        {"Australia/Lord_Howe", {2027, 10, 3, 2, 15, 0}, Kind::Skipped, "2027-10-02T15:15:00Z",
         "2027-10-02T15:45:00Z"},
        {"Australia/Lord_Howe", {2027, 4, 4, 1, 45, 0}, Kind::Repeated, "2027-04-03T14:45:00Z",
         "2027-04-03T15:15:00Z"},
        {"Pacific/Apia", {2011, 12, 30, 12, 0, 0}, Kind::Skipped, "2011-12-29T22:00:00Z", "2011-12-30T22:00:00Z"},
        {"Asia/Kathmandu", {1986, 1, 1, 0, 10, 0}, Kind::Skipped, "1985-12-31T18:25:00Z", "1985-12-31T18:40:00Z"},
        {"+05:30", {2027, 3, 28, 2, 30, 0}, Kind::Unique, "2027-03-27T21:00:00Z", "2027-03-27T21:00:00Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + ClockText(c.local));
        const TimeZone zone = Select(c.zone);
        const LocalReadings readings = zone.Readings(c.local);
        EXPECT_EQ(readings.kind, c.kind);
        EXPECT_EQ(IsoUtText(readings.Pick(Fold::Earlier)), c.earlier);
        EXPECT_EQ(IsoUtText(readings.Pick(Fold::Later)), c.later);
        EXPECT_EQ(readings.Pick(ParseFold("earlier")), readings.earlier);
        EXPECT_EQ(readings.Pick(ParseFold("later")), readings.later);
        // The refusal without a fold names both readings and the option.
        const std::string message = TwoReadingsMessage(zone, c.local, readings);
        if (c.kind == Kind::Unique) {
            EXPECT_EQ(message, "");
        } else {
            EXPECT_NE(message.find(ClockText(c.local)), std::string::npos) << message;
            EXPECT_NE(message.find(std::string(c.earlier) + " or " + c.later), std::string::npos) << message;
            EXPECT_NE(message.find(c.kind == Kind::Skipped ? "skipped" : "twice"), std::string::npos) << message;
            EXPECT_NE(message.find("--fold earlier"), std::string::npos) << message;
        }
    }
}

TEST(LocalReadings, DatesNotInTheCalendarOrBeyondItsYears)
{
    const TimeZone zone = Select("Europe/Berlin");
    const CivilTime notDates[] = {
        {2027, 2, 29, 0, 0, 0}, {2027, 13, 1, 0, 0, 0}, {2027, 1, 0, 0, 0, 0},  {2027, 1, 1, 24, 0, 0},
        {2027, 1, 1, 0, 60, 0}, {2027, 1, 1, 0, 0, 60}, {1900, 2, 29, 0, 0, 0}, {2027, 4, 31, 0, 0, 0},
    };
    for (const CivilTime& local : notDates) EXPECT_THROW(zone.Readings(local), std::invalid_argument) << ClockText(local);
    EXPECT_NO_THROW(zone.Readings({2000, 2, 29, 23, 59, 59}));
    EXPECT_THROW(zone.Readings({-9999, 1, 1, 0, 0, 0}), std::out_of_range);  // UT is in -10000
    EXPECT_THROW(zone.Readings({10'000, 1, 1, 2, 0, 0}), std::out_of_range);
    EXPECT_THROW(zone.Readings({50'000, 1, 1, 0, 0, 0}), std::invalid_argument);
    EXPECT_THROW(ParseFold("Earlier"), ZoneUsageError);
    try {
        ParseFold("");
        ADD_FAILURE() << "an empty fold was taken";
    } catch (const ZoneUsageError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("--fold ", 0), 0u) << error.what();
    }
}

// Instants shown in a zone, including the ends of the years -9999 to 9999,
// local mean time, and a fixed offset with seconds. The expected texts are
// zdump's offsets applied by hand.
TEST(LocalTime, IsoTextsWithTheirOffsets)
{
    struct Case {
        const char* zone;
        const char* ut;
        const char* local;
        const char* abbreviation;
        bool localMeanTime;
    };
    const Case cases[] = {
        {"Europe/Berlin", "2027-07-01T12:00:00", "2027-07-01T14:00:00+02:00", "CEST", false},
        {"Europe/Berlin", "1000-01-01T00:00:00", "1000-01-01T00:53:28+00:53:28", "LMT", true},
        {"Europe/Berlin", "-9999-01-01T00:00:00", "-9999-01-01T00:53:28+00:53:28", "LMT", true},
        {"Europe/Berlin", "9999-12-31T23:59:59", "+10000-01-01T00:59:59+01:00", "CET", false},
        {"America/New_York", "2038-07-01T12:00:00", "2038-07-01T08:00:00-04:00", "EDT", false},
        {"America/New_York", "2099-12-31T12:00:00", "2099-12-31T07:00:00-05:00", "EST", false},
        {"America/New_York", "1800-01-01T00:00:00", "1799-12-31T19:03:58-04:56:02", "LMT", true},
        {"America/New_York", "-9999-01-01T00:00:00", "-10000-12-31T19:03:58-04:56:02", "LMT", true},
        {"US/Eastern", "2038-07-01T12:00:00", "2038-07-01T08:00:00-04:00", "EDT", false},
        {"Asia/Kathmandu", "2027-01-01T00:00:00", "2027-01-01T05:45:00+05:45", "+0545", false},
        {"Australia/Lord_Howe", "2027-01-01T00:00:00", "2027-01-01T11:00:00+11:00", "+11", false},
        {"UTC", "2027-07-01T12:00:00", "2027-07-01T12:00:00+00:00", "UTC", false},
        {"+05:30", "2027-07-01T12:00:00", "2027-07-01T17:30:00+05:30", "+0530", false},
        {"+00:53:28", "1000-01-01T00:00:00", "1000-01-01T00:53:28+00:53:28", "+005328", false},
        {"-03:00", "0000-01-01T01:00:00", "-0001-12-31T22:00:00-03:00", "-03", false},
        {"-00:00", "2027-07-01T12:00:00", "2027-07-01T12:00:00+00:00", "+00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " at " + c.ut);
        const TimeZone zone = Select(c.zone);
        ZoneClock clock(zone);
        const std::int64_t ut = Ut(c.ut);
        const std::optional<LocalMoment> local = clock.LocalOfTjd(TjdOfUnixSeconds(ut));
        ASSERT_TRUE(local.has_value());
        EXPECT_EQ(local->unixSeconds, ut);
        EXPECT_EQ(local->Iso(), c.local);
        EXPECT_EQ(local->offset.abbreviation, c.abbreviation);
        EXPECT_EQ(local->offset.localMeanTime, c.localMeanTime);
    }
}

// The instant of a day number is the one the UT columns write, to the
// nearest second, within the years -9999 to 9999 and nothing beyond them.
TEST(LocalTime, DayNumbersRoundAsTheUtColumns)
{
    const double first = TjdOfUnixSeconds(kFirstZoneSecond);
    const double last = TjdOfUnixSeconds(kLastZoneSecond);
    EXPECT_EQ(IsoDateTime(first, DateCalendar::ProlepticGregorian), "-9999-01-01T00:00:00Z");
    EXPECT_EQ(IsoDateTime(last, DateCalendar::ProlepticGregorian), "9999-12-31T23:59:59Z");
    const double second = 1.0 / 86400.0;
    const double days[] = {2461588.0,  // 2027-07-01T12:00:00
                           2461587.5 + 0.49 * second, 2461587.5 + 0.51 * second, 2461588.5 - 0.4 * second,
                           2461588.5 - 0.6 * second,  2299160.5 + 12345.5 * second, 0.0, -1000000.25,
                           first + 0.4 * second, last - 0.4 * second};
    for (const double tjd : days) {
        SCOPED_TRACE(testing::Message() << std::setprecision(17) << tjd);
        const std::optional<std::int64_t> seconds = UnixSecondsOfTjd(tjd);
        ASSERT_TRUE(seconds.has_value());
        EXPECT_EQ(IsoUtText(*seconds), IsoDateTime(tjd, DateCalendar::ProlepticGregorian));
    }
    for (const double outside : {first - 0.6 * second, last + 0.6 * second, 1e300, -1e300,
                                 std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(UnixSecondsOfTjd(outside).has_value()) << outside;
    }
    const TimeZone zone = Select("Europe/Berlin");
    ZoneClock clock(zone);
    EXPECT_FALSE(clock.LocalOfTjd(last + 1.0).has_value());
}

// Zone names that are paths, or that the database does not list, are
// refused through --tz and through the TZ that --tz local reads, with a
// message naming the option, and TZ is left as it was.
TEST(ZoneSelection, RefusesWhatTheDatabaseDoesNotList)
{
    const std::string refused[] = {
        "../../etc/passwd", "/etc/localtime", "Europe/../../etc/passwd", "", "Europe/Nowhere",
        "/usr/share/zoneinfo/Europe/Berlin", "posix/Europe/Berlin", "right/UTC", "localtime", "posixrules",
        "zone.tab", "tzdata.zi", "Europe//Berlin", "Europe/Berlin/", "./Europe/Berlin", "Europe/./Berlin",
        "Europe/Berlin\n", std::string("Europe/Berlin\0x", 15), "europe/berlin", "+24:00", "+2:00", "05:30",
        "+05:60", "+05:30:60", "+05:30:0", "+0530", "Z", "utc", "local ",
    };
    setenv("TZ", "kept as it was", 1);
    const auto expectRefused = [](const std::string& option, const char* tz) {
        try {
            TimeZone::Select(option, tz);
            ADD_FAILURE() << "taken: " << QuotedForMessage(option) << " with TZ " << QuotedForMessage(tz);
        } catch (const ZoneUsageError& error) {
            EXPECT_EQ(std::string(error.what()).rfind("--tz ", 0), 0u) << error.what();
            EXPECT_EQ(std::string(error.what()).find('\n'), std::string::npos) << error.what();
        }
        EXPECT_STREQ(std::getenv("TZ"), "kept as it was");
    };
    for (const std::string& name : refused) {
        SCOPED_TRACE(QuotedForMessage(name));
        expectRefused(name, "Europe/Berlin");
        if (name.find('\0') != std::string::npos) continue;  // no environment variable holds one
        expectRefused("local", name.c_str());
        expectRefused("local", (":" + name).c_str());
    }
}

// A refused name is quoted in its message byte for byte readable: a
// backslash as \x5C, so that a typed "\x0A" reads apart from a newline.
TEST(ZoneSelection, RefusedNamesAreQuotedReadably)
{
    struct Case {
        std::string option;
        std::string quoted;
    };
    std::set<std::string> messages;
    const Case cases[] = {
        {"Europe\nBerlin", "'Europe\\x0ABerlin'"},
        {"Europe\\x0ABerlin", "'Europe\\x5Cx0ABerlin'"},
        {"Europe\\Berlin", "'Europe\\x5CBerlin'"},
        {"Europe\tBerlin\x7f", "'Europe\\x09Berlin\\x7F'"},
        {"Europe/Nowhere", "'Europe/Nowhere'"},
    };
    for (const Case& c : cases) {
        try {
            TimeZone::Select(c.option, "Europe/Berlin");
            ADD_FAILURE() << "taken: " << c.quoted;
        } catch (const ZoneUsageError& error) {
            const std::string message = error.what();
            EXPECT_TRUE(message.starts_with("--tz " + c.quoted + ": ")) << message;
            messages.insert(message);
        }
    }
    EXPECT_EQ(messages.size(), std::size(cases));
}

// What is taken, and the zone it gives.
TEST(ZoneSelection, TakesTheDatabaseNamesUtcOffsetsAndLocal)
{
    struct Case {
        const char* option;
        const char* tz;  // null: TZ unset
        std::string name;
    };
    char machineZone[4096] = {};
    ASSERT_NE(realpath("/etc/localtime", machineZone), nullptr);
    const std::string machine = std::string(machineZone).substr(std::string("/usr/share/zoneinfo/").size());
    const Case cases[] = {
        {"Europe/Berlin", nullptr, "Europe/Berlin"},
        {"US/Eastern", nullptr, "US/Eastern"},
        {"Etc/GMT+5", nullptr, "Etc/GMT+5"},
        {"UTC", nullptr, "UTC"},
        {"-09:30", nullptr, "-09:30"},
        {"+00:53:28", nullptr, "+00:53:28"},
        {"local", "Asia/Kathmandu", "Asia/Kathmandu"},
        {"local", ":Asia/Kathmandu", "Asia/Kathmandu"},
        {"local", "UTC", "UTC"},
        {"local", nullptr, machine},
        {"Europe/Berlin", ":../../etc/passwd", "Europe/Berlin"},  // TZ only counts for local
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " with TZ " + (c.tz ? c.tz : "unset"));
        const TimeZone zone = TimeZone::Select(c.option, c.tz);
        EXPECT_EQ(zone.Name(), c.name);
    }
    // Each as the database has it: compared with zdump at one instant.
    for (const char* name : {"Europe/Berlin", "Australia/LHI", "US/Eastern"}) {
        const ZdumpLine at = Zdump(name, 2011, 2012).front();
        const TimeZone zone = TimeZone::Select("local", name);
        EXPECT_EQ(zone.OffsetAt(at.ut).seconds, at.offset) << name;
        EXPECT_EQ(zone.OffsetAt(at.ut).abbreviation, at.abbreviation) << name;
    }
}

// The zone is chosen before any thread starts, and a zone chosen before
// another is no longer used.
TEST(ZoneSelection, OnceBeforeThreadsAndOnlyTheLatest)
{
    std::latch done(1);
    std::thread other([&done] { done.wait(); });
    EXPECT_THROW(Select("Europe/Berlin"), std::logic_error);
    done.count_down();
    other.join();

    const TimeZone berlin = Select("Europe/Berlin");
    const TimeZone london = Select("Europe/London");
    EXPECT_THROW(berlin.OffsetAt(0), std::logic_error);
    EXPECT_EQ(london.OffsetAt(Ut("2027-07-01T12:00:00")).abbreviation, "BST");
}

}  // namespace
}  // namespace qsez
