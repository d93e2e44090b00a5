// What the event search is asked and how its moments are written, against
// the real library where it has a say: the proleptic Gregorian calendar of
// the moments, and the lists of bodies and kinds. (The search itself, against
// a brute-force scan, is in test_events.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <swephexp.h>

#include "Arguments.h"
#include "Bodies.h"
#include "Calendar.h"
#include "EventOptions.h"
#include "EventSearch.h"

namespace {

using qsez::EventKind;

// ---------------------------------------------------------------------------
// The proleptic Gregorian calendar of the moments.

// Every day of long stretches, before and after 1582, against the library's
// own calendar conversion.
TEST(GregorianCalendar, DatesOfDayNumbersAgreeWithTheLibrary)
{
    for (const std::int64_t start : {std::int64_t{-1000}, std::int64_t{1721058} - 2000, std::int64_t{2299161} - 2000,
                                     std::int64_t{2451545}, std::int64_t{5373484} - 2000}) {
        for (std::int64_t jdn = start; jdn < start + 4000; ++jdn) {
            int year = 0, month = 0, day = 0;
            double hour = 0;
            swe_revjul(static_cast<double>(jdn), SE_GREG_CAL, &year, &month, &day, &hour);
            const qsez::CalendarDate date = qsez::GregorianDateOfDayNumber(jdn);
            ASSERT_EQ(date, (qsez::CalendarDate{year, month, day})) << jdn;
        }
    }
}

// ---------------------------------------------------------------------------
// The lists of bodies and kinds.

TEST(EventOptions, BodiesByNumberOrNameInAnyCase)
{
    using qsez::RowOfBody;
    // Each body by its number, and by each of its names in any case; the
    // usual name is the library's own name of the body.
    for (std::size_t row = 0; row < qsez::kBodyCount; ++row) {
        const qsez::BodyRecord& record = qsez::kBodyRecords[row];
        EXPECT_EQ(qsez::ParseBodies(std::to_string(record.number)), (std::vector<std::size_t>{row}));
        for (const char* name : record.names) {
            if (name == nullptr) continue;
            std::string upper = name;
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            EXPECT_EQ(qsez::ParseBodies(upper), (std::vector<std::size_t>{row})) << upper;
        }
        if (record.names[0] == nullptr) continue;
        char libraryName[AS_MAXCH];
        swe_get_planet_name(record.number, libraryName);
        std::string lower = libraryName;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(std::ranges::find(record.names, lower) != std::end(record.names)) << libraryName;
    }
    // Repeats count once; the bodies come in the report's order.
    EXPECT_EQ(qsez::ParseBodies("ceres,Mean Node,mean-node,node,10,0"),
              (std::vector<std::size_t>{RowOfBody(0), RowOfBody(10), RowOfBody(17)}));
    EXPECT_EQ(qsez::ParseBodies(" Moon ,SUN"), (std::vector<std::size_t>{RowOfBody(0), RowOfBody(1)}));
    for (const char* bad : {"", "sun,", "eris", "11", "-1", "1009002", "99999999999", "sun;moon", "mean  node"}) {
        EXPECT_THROW(qsez::ParseBodies(bad), qsez::UsageError) << bad;
    }
}

TEST(EventOptions, KindsAndTheirBodies)
{
    EXPECT_EQ(qsez::ParseKinds("Lunation,ingress"), (std::vector<EventKind>{EventKind::Lunation, EventKind::Ingress}));
    EXPECT_EQ(qsez::ParseKinds("VOID,eclipse"), (std::vector<EventKind>{EventKind::Void, EventKind::Eclipse}));
    EXPECT_THROW(qsez::ParseKinds("ingress,eclipses"), qsez::UsageError);

    using qsez::RowOfBody;
    const std::size_t sun = RowOfBody(0), moon = RowOfBody(1), mercury = RowOfBody(2), node = RowOfBody(10);
    qsez::EventQuery query;
    qsez::SelectEvents({sun, moon, node, mercury}, {EventKind::Station, EventKind::Lunation}, query);
    EXPECT_FALSE(query.Wants(sun, EventKind::Station));
    EXPECT_FALSE(query.Wants(moon, EventKind::Station));
    EXPECT_TRUE(query.Wants(moon, EventKind::Lunation));
    EXPECT_FALSE(query.Wants(node, EventKind::Station));
    EXPECT_TRUE(query.Wants(mercury, EventKind::Station));
    EXPECT_FALSE(query.Wants(mercury, EventKind::Ingress));
    EXPECT_THROW(qsez::SelectEvents({sun, node}, {EventKind::Station, EventKind::Lunation}, query), qsez::UsageError);

    // Quarters and eclipses whatever the bodies; retrograde periods as
    // stations go, void periods the Moon's alone.
    qsez::EventQuery almanac;
    qsez::SelectEvents({sun, mercury},
                       {EventKind::Quarter, EventKind::Eclipse, EventKind::Retrograde, EventKind::Void}, almanac);
    EXPECT_TRUE(almanac.WantsKind(EventKind::Quarter));
    EXPECT_TRUE(almanac.WantsKind(EventKind::Eclipse));
    EXPECT_FALSE(almanac.Wants(sun, EventKind::Retrograde));
    EXPECT_TRUE(almanac.Wants(mercury, EventKind::Retrograde));
    EXPECT_FALSE(almanac.WantsKind(EventKind::Void));
}

// A calendar file takes a span within 0000-01-01 and 9999-12-31 (proleptic
// Gregorian, UT), the day numbers counted by the library.
TEST(EventOptions, CalendarYears)
{
    const auto at = [](int year, int month, int day, int hour, int minute, int second) {
        return swe_julday(year, month, day, hour + minute / 60.0 + second / 3600.0, SE_GREG_CAL);
    };
    const double lastBefore = at(-1, 12, 31, 23, 59, 59), first = at(0, 1, 1, 0, 0, 0);
    const double last = at(9999, 12, 31, 23, 59, 59), firstAfter = at(10000, 1, 1, 0, 0, 0);
    const double inside = at(2027, 1, 1, 0, 0, 0);
    EXPECT_NO_THROW(qsez::CheckCalendarYears(first, last));
    for (const auto& [from, to] : {std::pair{lastBefore, inside}, std::pair{inside, firstAfter},
                                   std::pair{lastBefore, firstAfter}}) {
        EXPECT_THROW(qsez::CheckCalendarYears(from, to), qsez::UsageError) << from << " " << to;
    }
    try {
        qsez::CheckCalendarYears(inside, firstAfter);
    } catch (const qsez::UsageError& error) {
        EXPECT_STREQ(error.what(), "--format ics: a calendar file holds the years 0000 to 9999 alone, and "
                                   "+10000-01-01T00:00:00Z lies outside them");
    }
}

}  // namespace
