// What the event search is asked and how its moments are written, against
// the real library where it has a say: the proleptic Gregorian calendar of
// the moments, and the lists of bodies and kinds. (The search itself, against
// a brute-force scan, is in test_events.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <swephexp.h>

#include "Arguments.h"
#include "Bodies.h"
#include "Calendar.h"
#include "EventOptions.h"
#include "EventSearch.h"
#include "SwissEphemeris.h"
#include "kinds/Registry.h"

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

    // all is every kind, in any letter case and beside others.
    const std::vector<EventKind> every{EventKind::Ingress, EventKind::Station, EventKind::Lunation,
                                       EventKind::Aspect,  EventKind::Quarter, EventKind::Eclipse,
                                       EventKind::Retrograde, EventKind::Void};
    EXPECT_EQ(qsez::ParseKinds("all"), every);
    std::vector<EventKind> voidThenAll{EventKind::Void};
    voidThenAll.insert(voidThenAll.end(), every.begin(), every.end());
    EXPECT_EQ(qsez::ParseKinds("void, ALL"), voidThenAll);
    EXPECT_THROW(qsez::ParseKinds("every"), qsez::UsageError);
    EXPECT_EQ(qsez::DefaultKinds(), (std::vector<EventKind>{EventKind::Ingress, EventKind::Station, EventKind::Lunation}));
}

// ---------------------------------------------------------------------------
// The kinds' registry.

// Each record is at its kind's place, so that RecordOf(kind) is that kind's
// record; a name is what --kinds takes, so no two are the same, and each is
// a lower-case word (ParseKinds lowers what it is given).
TEST(KindRegistry, EachRecordAtItsKindsPlaceUnderANameOfItsOwn)
{
    std::set<std::string> names;
    const std::span<const qsez::KindRecord* const> records = qsez::EventKinds();
    ASSERT_EQ(records.size(), qsez::kEventKindCount);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const qsez::KindRecord& record = *records[i];
        EXPECT_EQ(static_cast<std::size_t>(record.kind), i) << record.name << " is out of EventKind's order";
        EXPECT_TRUE(names.insert(record.name).second) << record.name << " is the name of two records";
        EXPECT_TRUE(std::ranges::all_of(std::string(record.name), [](char c) { return c >= 'a' && c <= 'z'; }))
            << record.name;
        EXPECT_NE(record.name, qsez::kAllKinds);
        EXPECT_EQ(qsez::KindNamed(record.name), record.kind);
    }
}

// Every kind's events of a year, searched with the real library: each
// record finds some, and each of its fields holds the type of its column,
// which CSV and JSON write by (a number column given a text would throw in
// the middle of a run).
TEST(KindRegistry, EveryKindFindsEventsWhoseFieldsHoldTheirColumnsTypes)
{
    using qsez::ColumnType;
    qsez::EventQuery query;
    query.fromTjdUt = swe_julday(2027, 1, 1, 0.0, SE_GREG_CAL);
    query.toTjdUt = swe_julday(2028, 1, 1, 0.0, SE_GREG_CAL);
    query.orbDegrees = 2.0;
    using qsez::RowOfBody;
    qsez::SelectEvents({RowOfBody(0), RowOfBody(1), RowOfBody(2), RowOfBody(4)}, qsez::ParseKinds("all"), query,
                       {std::nullopt, false, 2.0});
    qsez::SwissEphemeris ephemeris;
    ephemeris.SetEphePath("");
    std::map<EventKind, std::vector<qsez::Event>> byKind;
    qsez::SliceEvents found;
    for (std::int64_t slice = 0; slice < qsez::SliceCount(query); ++slice) {
        qsez::SearchSlice(ephemeris, query, slice, found);
        EXPECT_TRUE(found.gaps.empty());
        for (const qsez::Event& event : found.events) byKind[event.kind].push_back(event);
    }
    ephemeris.Close();
    qsez::RunContext context;
    for (const qsez::KindRecord* record : qsez::EventKinds()) {
        const std::vector<qsez::Event>& events = byKind[record->kind];
        EXPECT_FALSE(events.empty()) << record->name << " found no event in 2027";
        for (const qsez::KindField& field : record->fields) {
            const ColumnType type = qsez::InfoOf(field.column).type;
            const std::size_t expected = type == ColumnType::Text ? 0 : type == ColumnType::Number ? 1 : 2;
            for (const qsez::Event& event : events) {
                const std::optional<qsez::FieldValue> value = field.value(event, context);
                if (value) {
                    EXPECT_EQ(value->index(), expected) << record->name << " " << qsez::InfoOf(field.column).name;
                }
            }
        }
    }
}

// What a stretch without data is called in its notice, for each kind's
// search: the body's (or the pair's) name and number, or the Moon's search
// by name. The Moon's kinds have positions wherever the library has a Sun
// and a Moon, its analytic ephemeris included, so that only this shows
// their words.
TEST(KindRegistry, EachKindNamesItsStretchesWithoutData)
{
    using qsez::RowOfBody;
    qsez::RunContext context;
    context.bodyNames[RowOfBody(0)] = "Sun";
    context.bodyNames[RowOfBody(1)] = "Moon";
    context.bodyNames[RowOfBody(4)] = "Mars";
    const std::size_t mars = RowOfBody(4);
    const auto gap = [](std::size_t track, EventKind kind, std::size_t other = 0) {
        return qsez::SearchGap{track, kind, other, 0.0, 1.0, "no data"};
    };
    const std::map<EventKind, std::pair<qsez::SearchGap, std::string>> cases = {
        {EventKind::Ingress, {gap(mars, EventKind::Ingress), "Mars (4): events"}},
        {EventKind::Station, {gap(mars, EventKind::Station), "Mars (4): events"}},
        {EventKind::Lunation, {gap(qsez::kLunationTrack, EventKind::Lunation), "lunations: events"}},
        {EventKind::Aspect, {gap(RowOfBody(0), EventKind::Aspect, RowOfBody(1)), "Sun (0) and Moon (1): aspects"}},
        {EventKind::Quarter, {gap(RowOfBody(1), EventKind::Quarter), "quarters: events"}},
        {EventKind::Eclipse, {gap(RowOfBody(1), EventKind::Eclipse), "eclipses: events"}},
        {EventKind::Retrograde, {gap(mars, EventKind::Retrograde), "Mars (4): retrograde periods"}},
        {EventKind::Void, {gap(RowOfBody(1), EventKind::Void), "void-of-course Moon: periods"}},
    };
    for (const qsez::KindRecord* record : qsez::EventKinds()) {
        const auto found = cases.find(record->kind);
        if (found == cases.end()) {
            ADD_FAILURE() << "the kind " << record->name << " has no case in this test";
            continue;
        }
        EXPECT_EQ(record->gapSubject(found->second.first, context), found->second.second) << record->name;
    }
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
