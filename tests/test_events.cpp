// The event search against the real library and data: twenty years of every
// body's events against a brute-force scan of the library's positions. (The
// calendar of the moments and the lists of bodies and kinds, which take
// milliseconds, are in test_event_options.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <swephexp.h>

#include "DateTime.h"
#include "EventSearch.h"
#include "RecordLists.h"
#include "SwissEphemeris.h"
#include "kinds/Registry.h"

namespace {

using qsez::Event;
using qsez::EventKind;

// ---------------------------------------------------------------------------
// Twenty years of events against a brute-force scan.

constexpr double kSecond = 1.0 / 86400;

// What the library says of a track at a moment: the sign the body is in and
// whether it moves forwards, or for lunations which half of the month it is
// (with quarters, which quarter).
struct State {
    bool good = false;
    int part = 0;  // the sign (0 to 11), or 0 before full Moon and 1 after (0 to 3 by quarters)
    bool direct = true;
    int sign = 0;  // the sign the body is in (0 to 11), for lunations too
};

State StateAt(double tjdUt, std::int32_t body, bool lunation, std::int32_t flags, bool quarters = false)
{
    char serr[AS_MAXCH];
    double xx[6];
    const double tjdEt = tjdUt + swe_deltat(tjdUt);
    State state;
    if (swe_calc(tjdEt, body, flags, xx, serr) < 0) return state;
    state.good = true;
    state.direct = xx[3] >= 0;
    state.sign = static_cast<int>(std::floor(xx[0] / 30)) % 12;
    state.part = state.sign;
    if (lunation) {
        double sun[6];
        if (swe_calc(tjdEt, SE_SUN, flags, sun, serr) < 0) return {};
        const double elongation = std::fmod(xx[0] - sun[0] + 360, 360);
        state.part = quarters ? static_cast<int>(elongation / 90) % 4 : elongation >= 180 ? 1 : 0;
    }
    return state;
}

// An event the scan found: it happened between `earliest` and `latest`.
struct Expected {
    Event event;
    double earliest = 0;
    double latest = 0;
};

// Halves [lo, hi] until it is 0.05 s wide, keeping keep(lo) true and
// keep(hi) false.
template <typename Keep>
void Bisect(double& lo, double& hi, const Keep& keep)
{
    while (hi - lo > 0.05 * kSecond) {
        const double mid = 0.5 * (lo + hi);
        (keep(mid) ? lo : hi) = mid;
    }
}

// Near a station the library's speed carries numerical noise of about
// 1e-8 degrees per day, at every time scale. Where the speed changes more
// slowly than that in a second (Saturn and the slower bodies), its sign
// flips back and forth for a second or more around the station, and each
// flip is a zero of the library's speed. The station lies where the straight
// line through 61 speeds over ten minutes is within five times their scatter
// about it of zero.
void WidenByTheSpeedsNoise(Expected& station, std::int32_t body, std::int32_t flags)
{
    char serr[AS_MAXCH];
    double xx[6];
    const double centre = 0.5 * (station.earliest + station.latest);
    std::vector<double> seconds, speeds;
    for (int k = -30; k <= 30; ++k) {
        const double t = centre + k * 10 * kSecond;
        ASSERT_GE(swe_calc(t + swe_deltat(t), body, flags, xx, serr), 0) << serr;
        seconds.push_back(k * 10.0);
        speeds.push_back(xx[3]);
    }
    double xx2 = 0, sumV = 0, xv = 0;
    for (std::size_t i = 0; i < seconds.size(); ++i) {
        xx2 += seconds[i] * seconds[i];
        sumV += speeds[i];
        xv += seconds[i] * speeds[i];
    }
    const double c0 = sumV / static_cast<double>(seconds.size());
    const double c1 = xv / xx2;
    double squares = 0;
    for (std::size_t i = 0; i < seconds.size(); ++i) squares += std::pow(speeds[i] - c0 - c1 * seconds[i], 2);
    const double scatter = std::sqrt(squares / static_cast<double>(seconds.size() - 2));
    const double zero = -c0 / c1;
    const double reach = 5 * scatter / std::fabs(c1);
    station.earliest = std::min(station.earliest, centre + (zero - reach) * kSecond);
    station.latest = std::max(station.latest, centre + (zero + reach) * kSecond);
}

// Samples every `stepHours` hours and bisects each change of sign, motion or
// half (or quarter) of the month; no stations, no interpolation, nothing of
// the search.
std::vector<Expected> BruteForce(std::size_t track, std::int32_t flags, double from, double to, double stepHours,
                                 bool quarters)
{
    const bool lunation = track == qsez::kLunationTrack;
    const std::size_t index = lunation ? qsez::RowOfBody(qsez::kMoonNumber) : track;
    const std::int32_t body = qsez::kBodies[index];
    const auto at = [&](double t) { return StateAt(t, body, lunation, flags, quarters); };
    std::vector<Expected> events;
    State before = at(from);
    for (std::int64_t i = 1; from + static_cast<double>(i - 1) * stepHours / 24 < to; ++i) {
        const double t0 = from + static_cast<double>(i - 1) * stepHours / 24;
        const double t1 = std::min(from + static_cast<double>(i) * stepHours / 24, to);
        const State after = at(t1);
        if (before.good && after.good) {
            Expected found{{}, t0, t1};
            Event& event = found.event;
            event.body = index;
            if (after.part != before.part) {
                // The quarter of the month reached: 0 new, 1 first, 2 full, 3 last.
                const int quarter = quarters ? after.part : 2 * after.part;
                event.kind = !lunation ? EventKind::Ingress
                                       : quarter % 2 == 0 ? EventKind::Lunation : EventKind::Quarter;
                Bisect(found.earliest, found.latest, [&](double t) { return at(t).part == before.part; });
                event.tjdUt = found.earliest;
                event.sign = lunation ? at(event.tjdUt).sign : after.part;
                event.fromSign = lunation ? 0 : before.part;
                event.full = lunation && quarter == 2;
                if (event.kind == EventKind::Quarter) event.almanac = qsez::Quarter{0, quarter == 3, 0, 0};
                event.retrograde = !lunation && (after.part - before.part + 12) % 12 == 11;
                EXPECT_TRUE(lunation || (after.part - before.part + 12) % 12 % 10 == 1) << "step too long";
                events.push_back(found);
            }
            if (!lunation && after.direct != before.direct) {
                found = {{}, t0, t1};
                event.body = index;
                event.kind = EventKind::Station;
                Bisect(found.earliest, found.latest, [&](double t) { return at(t).direct == before.direct; });
                WidenByTheSpeedsNoise(found, body, flags);
                event.tjdUt = found.earliest;
                event.sign = at(event.tjdUt).sign;
                event.retrograde = before.direct;
                events.push_back(found);
            }
        }
        before = after;
    }
    return events;
}

struct SearchResult {
    std::vector<Event> events;
    std::vector<qsez::SearchGap> gaps;
};

SearchResult SearchAll(qsez::EventQuery& query)
{
    qsez::SwissEphemeris ephemeris;
    ephemeris.SetEphePath("");
    SearchResult result;
    qsez::SliceEvents found;
    for (std::int64_t slice = 0; slice < qsez::SliceCount(query); ++slice) {
        qsez::SearchSlice(ephemeris, query, slice, found);
        result.events.insert(result.events.end(), found.events.begin(), found.events.end());
        result.gaps.insert(result.gaps.end(), found.gaps.begin(), found.gaps.end());
    }
    ephemeris.Close();
    return result;
}

// What happened, without the moment.
std::string What(const Event& event)
{
    const bool quarter = event.kind == EventKind::Quarter;
    return std::string(qsez::RecordOf(event.kind).name) + " sign " +
           std::to_string(event.sign) + " from " + std::to_string(event.fromSign) +
           (event.retrograde ? " retrograde" : " direct") + (event.full ? " full" : "") +
           (quarter ? (std::get<qsez::Quarter>(event.almanac).last ? " last" : " first") : "");
}

std::string Describe(const Event& event)
{
    return qsez::IsoDateTime(event.tjdUt, qsez::DateCalendar::ProlepticGregorian) + " " + What(event);
}

struct BruteCase {
    const char* name;
    std::size_t track;  // body index, or lunations
    bool sidereal;
    double stepHours;  // of the brute-force scan
    bool quarters = false;  // lunations: the quarters asked too
};

void PrintTo(const BruteCase& c, std::ostream* out)
{
    *out << c.name;
}

class EventsAgainstBruteForce : public testing::TestWithParam<BruteCase> {};

// Each event the brute-force scan finds is found once, within 0.2 s of the
// moment the scan bisected to 0.05 s (or of the stretch in which the noise of
// the library's speed may put a station) and within a second as written; no event is found that
// the scan does not find.
TEST_P(EventsAgainstBruteForce, EveryEventFoundOnceAndNoOther)
{
    const BruteCase& c = GetParam();
    const bool lunation = c.track == qsez::kLunationTrack;
    qsez::EventQuery query;
    query.fromTjdUt = 2451544.5;  // 2000-01-01
    query.toTjdUt = 2458849.5;    // 2020-01-01
    query.zodiac = c.sidereal ? qsez::ZodiacMode::Sidereal : qsez::ZodiacMode::Tropical;
    const std::size_t index = lunation ? qsez::RowOfBody(qsez::kMoonNumber) : c.track;
    for (const EventKind kind : {EventKind::Ingress, EventKind::Station, EventKind::Lunation}) {
        if (lunation == (kind == EventKind::Lunation) && qsez::HasEvents(qsez::kBodies[index], kind))
            query.wanted[index][static_cast<std::size_t>(kind)] = true;
    }
    query.wanted[index][static_cast<std::size_t>(EventKind::Quarter)] = c.quarters;
    const SearchResult found = SearchAll(query);
    const std::int32_t flags = SEFLG_SPEED | (c.sidereal ? SEFLG_SIDEREAL : 0);
    const std::vector<Expected> expected = BruteForce(c.track, flags, query.fromTjdUt, query.toTjdUt, c.stepHours, c.quarters);
    swe_close();

    if (qsez::kBodies[index] == 1009001) {  // no data file in Debian's data
        // One stretch without positions in each slice, meeting the next.
        EXPECT_TRUE(found.events.empty());
        ASSERT_EQ(found.gaps.size(), static_cast<std::size_t>(qsez::SliceCount(query)));
        EXPECT_EQ(found.gaps.front().fromTjdUt, query.fromTjdUt);
        EXPECT_EQ(found.gaps.back().toTjdUt, query.toTjdUt);
        for (std::size_t i = 0; i < found.gaps.size(); ++i) {
            EXPECT_EQ(found.gaps[i].track, index);
            if (i > 0) {
                EXPECT_EQ(found.gaps[i].fromTjdUt, found.gaps[i - 1].toTjdUt);
            }
            EXPECT_NE(found.gaps[i].reason.find("not found"), std::string::npos) << found.gaps[i].reason;
        }
        return;
    }
    EXPECT_TRUE(found.gaps.empty());
    EXPECT_GE(expected.size(), 13u);  // the mean node's ingresses, the fewest
    std::vector<bool> matched(found.events.size());
    for (const Expected& want : expected) {
        bool once = false;
        for (std::size_t i = 0; i < found.events.size(); ++i) {
            const Event& got = found.events[i];
            // The search's moment lies within 0.2 s of the crossing.
            if (matched[i] || got.kind != want.event.kind || got.tjdUt < want.earliest - 0.2 * kSecond ||
                got.tjdUt > want.latest + 0.2 * kSecond)
                continue;
            EXPECT_EQ(What(got), What(want.event)) << Describe(want.event);
            EXPECT_EQ(got.body, index);
            // Written to the nearest second, it is less than a second off.
            const double written = static_cast<double>(std::llround((got.tjdUt - 0.5) * 86400));
            EXPECT_GT(written, (want.earliest - 0.5) * 86400 - 1) << Describe(got);
            EXPECT_LT(written, (want.latest - 0.5) * 86400 + 1) << Describe(got);
            matched[i] = once = true;
            break;
        }
        EXPECT_TRUE(once) << "not found: " << Describe(want.event) << ", within "
                          << (want.latest - want.earliest) * 86400 << " s";
    }
    for (std::size_t i = 0; i < found.events.size(); ++i)
        EXPECT_TRUE(matched[i]) << "found, but not by the scan: " << Describe(found.events[i]);
    for (std::size_t i = 1; i < found.events.size(); ++i)
        EXPECT_LE(found.events[i - 1].tjdUt, found.events[i].tjdUt) << "out of order";
}

// Scan steps at which no two events of a kind fall into one step: at most
// a few degrees of motion, far shorter than any time between stations.
using qsez::RowOfBody;
const BruteCase kBruteCases[] = {
    {"Sun", RowOfBody(0), false, 6},
    {"Moon", RowOfBody(1), false, 2},
    {"Mercury", RowOfBody(2), false, 2},
    {"Venus", RowOfBody(3), false, 3},
    {"Mars", RowOfBody(4), false, 6},
    {"Jupiter", RowOfBody(5), false, 6},
    {"Saturn", RowOfBody(6), false, 6},
    {"Uranus", RowOfBody(7), false, 6},
    {"Neptune", RowOfBody(8), false, 6},
    {"Pluto", RowOfBody(9), false, 6},
    {"MeanNode", RowOfBody(10), false, 6},
    {"Chiron", RowOfBody(15), false, 6},
    {"Pholus", RowOfBody(16), false, 6},
    {"Ceres", RowOfBody(17), false, 6},
    {"Body1009001", RowOfBody(1009001), false, 24},
    {"Lunations", qsez::kLunationTrack, false, 3},
    // One search of the elongation for both kinds.
    {"LunationsAndQuarters", qsez::kLunationTrack, false, 3, true},
    {"LunationsAndQuartersSidereal", qsez::kLunationTrack, true, 3, true},
    {"SunSidereal", RowOfBody(0), true, 6},
    {"MercurySidereal", RowOfBody(2), true, 2},
};

INSTANTIATE_TEST_SUITE_P(Bodies, EventsAgainstBruteForce, testing::ValuesIn(kBruteCases),
                         [](const testing::TestParamInfo<BruteCase>& info) { return std::string(info.param.name); });

// A body added to the records is scanned too.
TEST(EventsAgainstBruteForceCases, ScanEveryBody)
{
    std::set<std::int32_t> scanned;
    for (const BruteCase& c : kBruteCases)
        if (c.track != qsez::kLunationTrack && !c.sidereal) scanned.insert(qsez::kBodies.at(c.track));
    EXPECT_TRUE(qsez::test::ListHoldsEveryBody(
        "tests/test_events.cpp's kBruteCases", scanned,
        "add a tropical case for each there, with a scan step in which the body moves a few degrees at most"));
}

}  // namespace
