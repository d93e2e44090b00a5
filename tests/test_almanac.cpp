// The almanac's search cores against the real library and data, on short
// spans: eclipses and quarters against published figures, retrograde periods
// against a scan of the library's speeds, and what a search gives where the
// ephemeris cannot answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <stdexcept>
#include <string>
#include <vector>

#include <swephexp.h>

#include "AspectPeriods.h"
#include "BodyMotion.h"
#include "Aspects.h"
#include "ChartTestSupport.h"
#include "CountingEphemeris.h"
#include "Crossings.h"
#include "Eclipses.h"
#include "EventSearch.h"
#include "ForwardingEphemeris.h"
#include "Phases.h"
#include "Quarters.h"
#include "Retrograde.h"
#include "SwissEphemeris.h"
#include "VoidOfCourse.h"

namespace {

using qsez::EclipseType;

double Ut(int year, int month, int day, double hour = 0.0)
{
    return swe_julday(year, month, day, hour, SE_GREG_CAL);
}

class RealLibrary : public testing::Test {
protected:
    void SetUp() override { ephemeris.SetEphePath(""); }
    void TearDown() override { ephemeris.Close(); }
    qsez::SwissEphemeris ephemeris;
};

// ---------------------------------------------------------------------------
// Eclipses.

struct PublishedEclipse {
    const char* name;
    double greatestUt;  // NASA's greatest eclipse, to the minute
    bool solar;
    EclipseType type;
    double magnitude;           // solar: at greatest eclipse; lunar: umbral
    double penumbralMagnitude;  // lunar only
};

// Each eclipse the only one of its kind in the days around it. The first two
// are the figures the magnitudes' array indexes were checked against; the
// others cover each type.
const PublishedEclipse kPublished[] = {
    {"total solar 2024-04-08", Ut(2024, 4, 8, 18 + 17.0 / 60), true, EclipseType::Total, 1.0566, 0},
    {"total lunar 2025-03-14", Ut(2025, 3, 14, 6 + 58.7 / 60), false, EclipseType::Total, 1.178, 2.259},
    {"hybrid solar 2023-04-20", Ut(2023, 4, 20, 4 + 16.8 / 60), true, EclipseType::Hybrid, 1.0132, 0},
    {"annular solar 2023-10-14", Ut(2023, 10, 14, 17 + 59.4 / 60), true, EclipseType::Annular, 0.952, 0},
    {"partial solar 2022-10-25", Ut(2022, 10, 25, 11 + 0.3 / 60), true, EclipseType::Partial, 0.862, 0},
    // Tables give the umbral magnitude of a penumbral eclipse as a negative
    // figure, where the library gives 0.
    {"penumbral lunar 2023-05-05", Ut(2023, 5, 5, 17 + 22.9 / 60), false, EclipseType::Penumbral, -0.046, 0.964},
    {"penumbral lunar 2020-11-30", Ut(2020, 11, 30, 9 + 42.9 / 60), false, EclipseType::Penumbral, -0.262, 0.828},
    {"partial lunar 2023-10-28", Ut(2023, 10, 28, 20 + 14.0 / 60), false, EclipseType::Partial, 0.122, 1.118},
};
// The library's figures and the published ones, rounded to three or four
// places, differ by up to 0.001 (the Moon's and the Sun's radii differ a
// little between the two); the next index's figures differ by 0.03.
constexpr double kMagnitudeTolerance = 0.0012;

TEST_F(RealLibrary, EclipsesAgreeWithPublishedFigures)
{
    for (const PublishedEclipse& p : kPublished) {
        SCOPED_TRACE(p.name);
        const qsez::EclipseSearch found = qsez::FindEclipses(ephemeris, p.greatestUt - 5, p.greatestUt + 5);
        EXPECT_TRUE(found.gaps.empty());
        ASSERT_EQ(found.eclipses.size(), 1u);
        const qsez::Eclipse& e = found.eclipses[0];
        EXPECT_EQ(e.solar, p.solar);
        EXPECT_EQ(e.type, p.type);
        EXPECT_NEAR(e.tjdUt, p.greatestUt, 1.5 / 1440);  // the published minute, ΔT aside
        EXPECT_NEAR(e.magnitude, p.magnitude, kMagnitudeTolerance);
        if (!p.solar) {
            EXPECT_NEAR(e.penumbralMagnitude, p.penumbralMagnitude, kMagnitudeTolerance);
        }
    }
}

// Where the Moon enters the umbra, the library's own umbral and penumbral
// magnitudes differ by what the shadows' geometry gives at the Sun's and
// the Moon's distances, for every partial and total lunar eclipse of 1900 to
// 2100: the rule the umbral magnitude of a penumbral eclipse is taken by.
TEST_F(RealLibrary, UmbralMagnitudeLessThanPenumbralAsTheLibraryGivesIt)
{
    const qsez::EclipseSearch found = qsez::FindEclipses(ephemeris, Ut(1900, 1, 1), Ut(2100, 1, 1));
    int umbral = 0;
    for (const qsez::Eclipse& e : found.eclipses) {
        if (e.solar || e.type == EclipseType::Penumbral) continue;
        ++umbral;
        double attr[20] = {}, sun[6] = {}, moon[6] = {};
        char error[256] = {};
        ASSERT_GE(swe_lun_eclipse_how(e.tjdUt, SEFLG_SWIEPH, nullptr, attr, error), 0) << error;
        ASSERT_GE(swe_calc_ut(e.tjdUt, SE_SUN, SEFLG_SWIEPH, sun, error), 0) << error;
        ASSERT_GE(swe_calc_ut(e.tjdUt, SE_MOON, SEFLG_SWIEPH, moon, error), 0) << error;
        EXPECT_NEAR(qsez::PenumbralLessUmbralMagnitude(sun[2], moon[2]), attr[1] - attr[0], 0.0015)
            << std::fixed << e.tjdUt;
    }
    EXPECT_EQ(umbral, 288);  // by a scan of swe_lun_eclipse_when over the two centuries
}

// The place of greatest eclipse of 8 April 2024: 25.3 N, 104.1 W (NASA).
TEST_F(RealLibrary, SolarEclipsePlaceOfGreatestEclipse)
{
    const qsez::EclipseSearch found = qsez::FindEclipses(ephemeris, Ut(2024, 4, 1), Ut(2024, 4, 15));
    ASSERT_EQ(found.eclipses.size(), 1u);
    EXPECT_NEAR(found.eclipses[0].longitude, -104.1, 0.2);
    EXPECT_NEAR(found.eclipses[0].latitude, 25.3, 0.2);
}

// The span is half open, and an eclipse whose phases began before it but
// whose greatest moment lies in it is found.
TEST_F(RealLibrary, EclipsesAtTheEndsOfTheSpan)
{
    const double greatest = qsez::FindEclipses(ephemeris, Ut(2025, 3, 1), Ut(2025, 3, 20)).eclipses.at(0).tjdUt;
    const double second = 1.0 / 86400;
    EXPECT_EQ(qsez::FindEclipses(ephemeris, greatest, greatest + 1).eclipses.size(), 1u);
    EXPECT_EQ(qsez::FindEclipses(ephemeris, greatest - 1, greatest).eclipses.size(), 0u);
    EXPECT_EQ(qsez::FindEclipses(ephemeris, greatest + second, greatest + 1).eclipses.size(), 0u);
    EXPECT_EQ(qsez::FindEclipses(ephemeris, greatest - 0.1, greatest + second).eclipses.size(), 1u);
}

// The real library's positions with the eclipse calls of an ephemeris that
// has none.
class WithoutEclipseCalls final : public qsez::ForwardingEphemeris {
public:
    using ForwardingEphemeris::ForwardingEphemeris;
    std::int32_t SolarEclipseWhere(double tjdUt, std::int32_t flags, qsez::EclipsePlace& place,
                                   qsez::EclipseAttributes& attr, std::string& errorText) override
    {
        return Ephemeris::SolarEclipseWhere(tjdUt, flags, place, attr, errorText);
    }
    std::int32_t LunarEclipseHow(double tjdUt, std::int32_t flags, const qsez::EclipsePlace& place,
                                 qsez::EclipseAttributes& attr, std::string& errorText) override
    {
        return Ephemeris::LunarEclipseHow(tjdUt, flags, place, attr, errorText);
    }
};

// Where the ephemeris cannot answer: no eclipse, and gaps that say why and
// cover the greatest moment of every eclipse of the year (from the library's
// own eclipse searches), each in a gap of its kind.
TEST_F(RealLibrary, AnEphemerisThatCannotAnswerGivesGapsNotEclipses)
{
    const double from = Ut(2024, 1, 1);
    const double to = Ut(2025, 1, 1);
    struct Greatest {
        double tjdUt;
        bool solar;
    };
    std::vector<Greatest> greatest;
    qsez::EclipseTimes tret{};
    std::string errorText;
    for (const bool solar : {true, false}) {
        for (double start = from;; start = tret[0] + 1) {
            ASSERT_GT(solar ? ephemeris.SolarEclipseWhenGlobal(start, SEFLG_SWIEPH, SE_ECL_ALLTYPES_SOLAR, false, tret,
                                                               errorText)
                            : ephemeris.LunarEclipseWhen(start, SEFLG_SWIEPH, SE_ECL_ALLTYPES_LUNAR, false, tret,
                                                         errorText),
                      0)
                << errorText;
            if (tret[0] >= to) break;
            greatest.push_back({tret[0], solar});
        }
    }
    ASSERT_EQ(greatest.size(), 4u);  // two of each kind in 2024

    WithoutEclipseCalls noEclipseCalls(ephemeris);
    qsez::test::FakeEphemeris noMoon;
    noMoon.bodyAnswers[qsez::kMoonNumber] = {-1, {}, "no Moon", false};
    const struct {
        const char* name;
        qsez::Ephemeris& ephemeris;
        std::string reason;
    } kCases[] = {{"no eclipse calls", noEclipseCalls, qsez::kNotSupported}, {"no Moon", noMoon, "no Moon"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const qsez::EclipseSearch found = qsez::FindEclipses(c.ephemeris, from, to);
        EXPECT_TRUE(found.eclipses.empty());
        ASSERT_FALSE(found.gaps.empty());
        for (const qsez::DataGap& gap : found.gaps) {
            EXPECT_GE(gap.fromTjdUt, from);
            EXPECT_LE(gap.toTjdUt, to);
            EXPECT_EQ(gap.reason, c.reason);
        }
        for (const Greatest& g : greatest) {
            EXPECT_TRUE(std::ranges::any_of(found.gaps, [&g](const qsez::DataGap& gap) {
                return gap.fromTjdUt <= g.tjdUt && g.tjdUt <= gap.toTjdUt;
            })) << (g.solar ? "solar " : "lunar ") << std::to_string(g.tjdUt);
        }
    }
}

// The real library whose place of greatest eclipse fails once, at the first
// call for the first solar eclipse.
class WhereFailsOnce final : public qsez::ForwardingEphemeris {
public:
    using ForwardingEphemeris::ForwardingEphemeris;
    std::int32_t SolarEclipseWhere(double tjdUt, std::int32_t flags, qsez::EclipsePlace& place,
                                   qsez::EclipseAttributes& attr, std::string& errorText) override
    {
        if (failed_) return ForwardingEphemeris::SolarEclipseWhere(tjdUt, flags, place, attr, errorText);
        failed_ = true;
        place.fill(0.0);
        attr.fill(0.0);
        errorText = "where failed";
        return -1;
    }

private:
    bool failed_ = false;
};

// A call that fails in the middle of a span loses that eclipse alone: a gap
// over it that says why, and every other eclipse as the library gives it.
TEST_F(RealLibrary, AFailingEclipseCallLosesOnlyItsEclipse)
{
    const double from = Ut(2024, 1, 1);
    const double to = Ut(2025, 1, 1);
    const qsez::EclipseSearch whole = qsez::FindEclipses(ephemeris, from, to);
    ASSERT_EQ(whole.eclipses.size(), 4u);
    WhereFailsOnce failsOnce(ephemeris);
    const qsez::EclipseSearch found = qsez::FindEclipses(failsOnce, from, to);
    ASSERT_EQ(found.gaps.size(), 1u);
    EXPECT_EQ(found.gaps[0].reason, "where failed");
    std::vector<qsez::Eclipse> kept;
    for (const qsez::Eclipse& e : whole.eclipses) {
        const bool lost = found.gaps[0].fromTjdUt <= e.tjdUt && e.tjdUt <= found.gaps[0].toTjdUt;
        if (!lost) kept.push_back(e);
        EXPECT_EQ(lost, e.solar && e.tjdUt == whole.eclipses[1].tjdUt) << std::to_string(e.tjdUt);
    }
    ASSERT_EQ(found.eclipses.size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(found.eclipses[i].tjdUt, kept[i].tjdUt);
        EXPECT_EQ(found.eclipses[i].type, kept[i].type);
        EXPECT_EQ(found.eclipses[i].magnitude, kept[i].magnitude);
        EXPECT_EQ(found.eclipses[i].penumbralMagnitude, kept[i].penumbralMagnitude);
    }
}

// ---------------------------------------------------------------------------
// Quarters.

struct PublishedQuarter {
    double ut;  // to the minute (USNO)
    bool last;
};

TEST_F(RealLibrary, QuartersAgreeWithPublishedMoments)
{
    const PublishedQuarter kPublished[] = {
        {Ut(2024, 1, 4, 3 + 30.0 / 60), true},   {Ut(2024, 1, 18, 3 + 52.0 / 60), false},
        {Ut(2024, 2, 2, 23 + 18.0 / 60), true},  {Ut(2024, 2, 16, 15 + 1.0 / 60), false},
        {Ut(2024, 3, 3, 15 + 23.0 / 60), true},  {Ut(2024, 3, 17, 4 + 11.0 / 60), false},
    };
    const qsez::PhaseSearch found =
        qsez::FindPhases(ephemeris, Ut(2024, 1, 1), Ut(2024, 3, 25), qsez::ZodiacMode::Tropical, {.quarters = true});
    EXPECT_TRUE(found.gaps.empty());
    ASSERT_EQ(found.phases.size(), std::size(kPublished));
    for (std::size_t i = 0; i < found.phases.size(); ++i) {
        const qsez::Quarter quarter = qsez::QuarterOf(found.phases[i]);
        EXPECT_NEAR(quarter.tjdUt, kPublished[i].ut, 1.0 / 1440) << i;
        EXPECT_EQ(quarter.last, kPublished[i].last) << i;
        // The Moon 90 degrees ahead of the Sun at first quarter, behind at last.
        EXPECT_NEAR(std::remainder(quarter.moonLongitude - quarter.sunLongitude, 360.0),
                    kPublished[i].last ? -90.0 : 90.0, 1e-4)
            << i;
    }
}

// ---------------------------------------------------------------------------
// Retrograde periods.

// The library's speed of a body (an index in kBodies) at a moment of UT.
double Speed(std::size_t body, double tjdUt)
{
    double xx[6] = {};
    char serr[AS_MAXCH] = {};
    if (swe_calc_ut(tjdUt, qsez::kBodies[body], SEFLG_SPEED, xx, serr) < 0) ADD_FAILURE() << serr;
    return xx[3];
}

double Longitude(std::size_t body, double tjdUt)
{
    double xx[6] = {};
    char serr[AS_MAXCH] = {};
    if (swe_calc_ut(tjdUt, qsez::kBodies[body], SEFLG_SPEED, xx, serr) < 0) ADD_FAILURE() << serr;
    return xx[0];
}

struct Period {
    double start, end;
};

// The retrograde periods that overlap [from, to), from the sign changes of
// the speed sampled every 6 hours over a year more on either side (no two
// stations of any body lie within 19 days) and bisected to 0.01 s.
std::vector<Period> ScannedPeriods(std::size_t body, double from, double to)
{
    const auto bisect = [body](double lo, double hi) {
        const bool loDirect = Speed(body, lo) >= 0;
        while (hi - lo > 1e-7) {
            const double mid = 0.5 * (lo + hi);
            ((Speed(body, mid) >= 0) == loDirect ? lo : hi) = mid;
        }
        return 0.5 * (lo + hi);
    };
    std::vector<Period> periods;
    double start = -1;
    for (double t = from - 365; t < to + 365; t += 0.25) {
        const bool direct = Speed(body, t) >= 0, nextDirect = Speed(body, t + 0.25) >= 0;
        if (direct && !nextDirect) start = bisect(t, t + 0.25);
        if (!direct && nextDirect && start > 0) {
            const double end = bisect(t, t + 0.25);
            if (end > from && start < to) periods.push_back({start, end});
        }
    }
    return periods;
}

struct RetrogradeCase {
    const char* name;
    std::size_t body;
    double from, to;
    std::size_t periods;  // known from the almanac, so the scan is checked too
};

// The phases are predicted a mean month after the last and refined with
// Newton's step: over a decade, searched in slices of 180 days as sez-report
// searches, each phase found costs at most 6.5 position calls (a scan at
// the lunations' step took 27).
TEST_F(RealLibrary, ADecadeOfPhasesCostsAtMost6AndAHalfCallsEach)
{
    struct Case {
        const char* name;
        qsez::PhaseKinds which;
    };
    for (const Case& c : {Case{"lunations", {.lunations = true}}, Case{"quarters", {.quarters = true}},
                          Case{"both", {.lunations = true, .quarters = true}}}) {
        SCOPED_TRACE(c.name);
        qsez::CountingEphemeris counting(ephemeris);
        std::size_t phases = 0;
        for (double from = Ut(2000, 1, 1); from < Ut(2010, 1, 1); from += 180.0) {
            const qsez::PhaseSearch found =
                qsez::FindPhases(counting, from, std::min(from + 180.0, Ut(2010, 1, 1)), qsez::ZodiacMode::Tropical, c.which);
            EXPECT_TRUE(found.gaps.empty());
            phases += found.phases.size();
        }
        // 123.7 months of four phases (or two of them).
        EXPECT_NEAR(static_cast<double>(phases), 3653.0 / 29.530588853 * (c.which.lunations + c.which.quarters) * 2, 2.0);
        EXPECT_LE(static_cast<double>(counting.PositionCalls()) / static_cast<double>(phases), 6.5);
    }
}

// Fails every position of the Moon in [from, to).
class MoonFailsBetween final : public qsez::ForwardingEphemeris {
public:
    MoonFailsBetween(qsez::Ephemeris& inner, double from, double to) : ForwardingEphemeris(inner), from_(from), to_(to) {}
    std::int32_t Calc(double tjdEt, std::int32_t body, std::int32_t flags, qsez::Position& xx,
                      std::string& errorText) override
    {
        if (body == qsez::kMoonNumber && tjdEt >= from_ && tjdEt < to_) {
            errorText = "no Moon here";
            return -1;
        }
        return ForwardingEphemeris::Calc(tjdEt, body, flags, xx, errorText);
    }

private:
    const double from_;
    const double to_;
};

// Where the library fails, the phases' search names the stretch it missed
// (steps of 36 hours from the start, as every track's scan does) and still
// finds each phase outside it, as the search without the failure does.
TEST_F(RealLibrary, PhasesWhereTheLibraryFailsAreAGapAndTheRestIsFound)
{
    const double from = Ut(2024, 1, 1);
    const double to = Ut(2024, 6, 29);
    const qsez::PhaseKinds both{.lunations = true, .quarters = true};
    const qsez::PhaseSearch whole = qsez::FindPhases(ephemeris, from, to, qsez::ZodiacMode::Tropical, both);
    // Ten days without the Moon, from 40 days in (in ET, about a minute
    // after UT: the scan's grid points in UT lie far from both edges).
    MoonFailsBetween failing(ephemeris, from + 40.0, from + 50.0);
    const qsez::PhaseSearch found = qsez::FindPhases(failing, from, to, qsez::ZodiacMode::Tropical, both);
    ASSERT_EQ(found.gaps.size(), 1u);
    EXPECT_EQ(found.gaps[0].reason, "no Moon here");
    // The steps holding the failing stretch: from 39 to 51 days.
    EXPECT_NEAR(found.gaps[0].fromTjdUt, from + 39.0, 1e-9);
    EXPECT_NEAR(found.gaps[0].toTjdUt, from + 51.0, 1e-9);
    std::vector<qsez::Phase> outside;
    for (const qsez::Phase& phase : whole.phases) {
        if (phase.sample.t < from + 39.0 || phase.sample.t > from + 51.0) outside.push_back(phase);
    }
    ASSERT_EQ(found.phases.size(), outside.size());
    ASSERT_LT(outside.size(), whole.phases.size());
    for (std::size_t i = 0; i < outside.size(); ++i) {
        EXPECT_EQ(found.phases[i].quarter, outside[i].quarter) << i;
        EXPECT_NEAR(found.phases[i].sample.t, outside[i].sample.t, 0.4 / 86400) << i;
    }
}

TEST_F(RealLibrary, RetrogradePeriodsComeOutWhole)
{
    const RetrogradeCase kCases[] = {
        // Mercury 2024: 1-25 April, 5-28 August, 26 November-15 December,
        // and the period of 13 December 2023 that ends on 2 January.
        {"Mercury, a year", 2, Ut(2024, 1, 1), Ut(2025, 1, 1), 4},
        {"Mercury, from inside a period to inside another", 2, Ut(2024, 4, 10), Ut(2024, 8, 15), 2},
        {"Mercury, a span inside one period", 2, Ut(2024, 4, 10), Ut(2024, 4, 12), 1},
        {"Mercury, a span of direct motion", 2, Ut(2024, 5, 1), Ut(2024, 7, 1), 0},
        // Mars: 6 December 2024 to 24 February 2025.
        {"Mars, from inside", 4, Ut(2025, 1, 1), Ut(2025, 6, 1), 1},
        {"Jupiter, two years", 5, Ut(2023, 1, 1), Ut(2025, 1, 1), 2},
        {"Pluto, from inside", 9, Ut(2024, 8, 1), Ut(2025, 1, 1), 1},
        {"Chiron, from inside", 12, Ut(2024, 8, 1), Ut(2025, 1, 1), 1},
    };
    for (const RetrogradeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const qsez::RetrogradeSearch found =
            qsez::FindRetrogradePeriods(ephemeris, c.body, c.from, c.to, qsez::ZodiacMode::Tropical);
        const std::vector<Period> expected = ScannedPeriods(c.body, c.from, c.to);
        EXPECT_TRUE(found.gaps.empty());
        ASSERT_EQ(expected.size(), c.periods);
        ASSERT_EQ(found.periods.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const qsez::RetrogradePeriod& p = found.periods[i];
            EXPECT_EQ(p.body, c.body);
            EXPECT_NEAR(p.startTjdUt, expected[i].start, 1.0 / 86400) << i;
            EXPECT_NEAR(p.endTjdUt, expected[i].end, 1.0 / 86400) << i;
            EXPECT_NEAR(p.startLongitude, Longitude(c.body, expected[i].start), 1e-6) << i;
            EXPECT_NEAR(p.endLongitude, Longitude(c.body, expected[i].end), 1e-6) << i;
        }
    }
}

// ---------------------------------------------------------------------------
// Crossings and touches.

// A body whose longitude and speed are a function of the day: no real body
// turns at a chosen angle, so these are made up.
class ScriptedBody final : public qsez::Ephemeris {
public:
    using Motion = std::function<std::pair<double, double>(double)>;  // longitude, speed
    // With `moving`, that body (a library body number) moves so and every
    // other one stands at longitude 0; without it, every body moves so.
    explicit ScriptedBody(Motion motion, std::optional<std::int32_t> moving = std::nullopt)
        : motion_(std::move(motion)), moving_(moving)
    {
    }
    void SetEphePath(const char*) override {}
    double DeltaT(double) override { return 0.0; }
    std::int32_t Calc(double tjdEt, std::int32_t body, std::int32_t flags, qsez::Position& xx, std::string&) override
    {
        const bool moves = !moving_ || *moving_ == body;
        const auto [longitude, speed] = moves ? motion_(tjdEt) : std::pair{0.0, 0.0};
        xx = {longitude, 0, 1, speed, 0, 0};
        return flags;
    }
    std::string PlanetName(std::int32_t) override { return "Scripted"; }
    std::int32_t FixStar(std::string&, double, std::int32_t, qsez::Position&, std::string&) override { return -1; }
    void Close() override {}

private:
    const Motion motion_;
    const std::optional<std::int32_t> moving_;
};

const auto kThirtyOnly = [](std::int64_t k) { return k == 1; };

// Rises to its highest longitude, `overshoot` degrees beyond 30, at day 10
// and falls back.
ScriptedBody::Motion Parabola(double overshoot)
{
    return [overshoot](double t) {
        const double x = t - 10.0;
        return std::pair{30.0 + overshoot - 0.5 * x * x, -x};
    };
}

// Beyond the angle by less than 1 arc-second and back is one touch at the
// turn; by more, two crossings; short of it, none.
TEST(Crossings, APassThatTurnsBackWithinAnArcSecondIsOneTouch)
{
    struct Case {
        double overshootArcSeconds;
        std::size_t crossings;
        bool touch;
    };
    for (const Case c : {Case{0.5, 1, true}, Case{2.0, 2, false}, Case{-0.5, 0, false}}) {
        SCOPED_TRACE(c.overshootArcSeconds);
        ScriptedBody body(Parabola(c.overshootArcSeconds / 3600.0));
        qsez::Track track(body, 2, qsez::ZodiacMode::Tropical);
        const qsez::Motion motion = qsez::FindMotion(track, 0.0, 20.0, 5.0, kThirtyOnly, 1.5);
        EXPECT_TRUE(motion.gaps.empty());
        ASSERT_EQ(motion.turns.size(), 1u);
        EXPECT_NEAR(motion.turns[0].sample.t, 10.0, 1e-5);
        ASSERT_EQ(motion.crossings.size(), c.crossings);
        for (const qsez::Crossing& crossing : motion.crossings) {
            EXPECT_EQ(crossing.multiple, 1);
            EXPECT_EQ(crossing.touch, c.touch);
        }
        if (c.touch) {
            EXPECT_NEAR(motion.crossings[0].sample.t, 10.0, 1e-5);
        }
        if (c.crossings == 2) {
            // 30 degrees at 10 -/+ sqrt(2 * overshoot).
            const double half = std::sqrt(2.0 * c.overshootArcSeconds / 3600.0);
            EXPECT_NEAR(motion.crossings[0].sample.t, 10.0 - half, 1.0 / 86400);
            EXPECT_NEAR(motion.crossings[1].sample.t, 10.0 + half, 1.0 / 86400);
            EXPECT_TRUE(motion.crossings[0].forwards);
            EXPECT_FALSE(motion.crossings[1].forwards);
        }
    }
}

// Two turns inside one step, the speed positive at both its ends: the
// longitude 30 + (t - 10)^3 / 3 - (t - 10) / 4 turns at 9.5 and 10.5 and
// crosses 30 at 10 - sqrt(3) / 2, 10 and 10 + sqrt(3) / 2. With the bound on
// the speed's change (2 |t - 10| < 7 here) the step [7.3, 13.3] is halved
// and all three come out; the step alone shows one.
TEST(Crossings, TwoTurnsInsideAStepAreFoundWithTheBoundOnTheRate)
{
    ScriptedBody body([](double t) {
        const double x = t - 10.0;
        return std::pair{30.0 + x * x * x / 3.0 - x / 4.0, x * x - 0.25};
    });
    qsez::Track track(body, 2, qsez::ZodiacMode::Tropical);
    const qsez::Motion bounded = qsez::FindMotion(track, 7.3, 13.3, 6.0, kThirtyOnly, 7.0);
    ASSERT_EQ(bounded.crossings.size(), 3u);
    const double expected[] = {10.0 - std::sqrt(3.0) / 2, 10.0, 10.0 + std::sqrt(3.0) / 2};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(bounded.crossings[i].sample.t, expected[i], 1.0 / 86400);
    }
    EXPECT_EQ(bounded.turns.size(), 2u);
    EXPECT_EQ(qsez::FindMotion(track, 7.3, 13.3, 6.0, kThirtyOnly, 0.0).crossings.size(), 1u);
}

// A rate that changes exactly as fast as the bound allows: V-shaped,
// |t - 10| - 0.3, so the longitude 30 -/+ (t - 10)^2 / 2 - 0.3 (t - 10)
// (the sign of t - 10) turns at 9.7 and 10.3 and crosses 30 at 9.4, 10 and
// 10.6. Over the step [9.1, 11.1] the rate is positive at both ends; a bound
// of 1 (the rate's true change) halves it and finds all three; half of it
// says no turn fits in the step and sees one crossing.
TEST(Crossings, ARateChangingAtTheBoundIsFollowedThroughBothTurns)
{
    ScriptedBody body([](double t) {
        const double x = t - 10.0;
        return std::pair{30.0 + (x < 0.0 ? -0.5 : 0.5) * x * x - 0.3 * x, std::fabs(x) - 0.3};
    });
    qsez::Track track(body, 2, qsez::ZodiacMode::Tropical);
    const qsez::Motion bounded = qsez::FindMotion(track, 9.1, 11.1, 2.0, kThirtyOnly, 1.0);
    EXPECT_TRUE(bounded.gaps.empty());
    ASSERT_EQ(bounded.crossings.size(), 3u);
    const double expected[] = {9.4, 10.0, 10.6};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(bounded.crossings[i].sample.t, expected[i], 1.0 / 86400) << i;
        EXPECT_EQ(bounded.crossings[i].forwards, i != 1) << i;
    }
    ASSERT_EQ(bounded.turns.size(), 2u);
    EXPECT_NEAR(bounded.turns[0].sample.t, 9.7, 1.0 / 86400);
    EXPECT_NEAR(bounded.turns[1].sample.t, 10.3, 1.0 / 86400);
    // The longitude still rises from 29.865 to 30.275 over the step: one
    // crossing, whichever of the three.
    EXPECT_EQ(qsez::FindMotion(track, 9.1, 11.1, 2.0, kThirtyOnly, 0.5).crossings.size(), 1u);
}

// An angle whose rate falls off far from its crossing, 30 + 10 atan(t - 10):
// Newton's step from either end of the step [6, 15] lands far outside it.
// The refinement bisects instead, asks no position outside the step, and
// finds the crossing at 10.
TEST(Crossings, TheRefinementNeverLeavesItsStep)
{
    std::vector<double> asked;
    ScriptedBody body([&asked](double t) {
        asked.push_back(t);
        return std::pair{30.0 + 10.0 * std::atan(t - 10.0), 10.0 / (1.0 + (t - 10.0) * (t - 10.0))};
    });
    qsez::Track track(body, 2, qsez::ZodiacMode::Tropical);
    const qsez::Motion motion = qsez::FindMotion(track, 6.0, 15.0, 9.0, kThirtyOnly);
    EXPECT_TRUE(motion.gaps.empty());
    ASSERT_EQ(motion.crossings.size(), 1u);
    EXPECT_NEAR(motion.crossings[0].sample.t, 10.0, 0.2 / 86400);
    for (const double t : asked) {
        EXPECT_GE(t, 6.0);
        EXPECT_LE(t, 15.0);
    }
}

// A body that enters a sign by half an arc-second and turns back: for the
// ingresses that is two of them, into Taurus and back into Aries, with the
// station between (an aspect's search makes it one touch).
TEST(Crossings, APassIntoASignAndBackIsTwoIngressesHoweverShort)
{
    const double overshoot = 0.5 / 3600.0;
    ScriptedBody body([overshoot](double t) {
        const double x = t - 11.0;
        return std::pair{30.0 + overshoot - 0.5 * x * x, -x};
    });
    const qsez::BodyMotion motion =
        qsez::FindBodyMotion(body, qsez::RowOfBody(2), 9.0, 13.0, qsez::ZodiacMode::Tropical, true, true);
    EXPECT_TRUE(motion.gaps.empty());
    ASSERT_EQ(motion.ingresses.size(), 2u);
    const double half = std::sqrt(2.0 * overshoot);
    EXPECT_NEAR(motion.ingresses[0].sample.t, 11.0 - half, 0.2 / 86400);
    EXPECT_NEAR(motion.ingresses[1].sample.t, 11.0 + half, 0.2 / 86400);
    EXPECT_EQ(motion.ingresses[0].sign, 1);
    EXPECT_EQ(motion.ingresses[0].fromSign, 0);
    EXPECT_FALSE(motion.ingresses[0].retrograde);
    EXPECT_EQ(motion.ingresses[1].sign, 0);
    EXPECT_EQ(motion.ingresses[1].fromSign, 1);
    EXPECT_TRUE(motion.ingresses[1].retrograde);
    ASSERT_EQ(motion.stations.size(), 1u);
    EXPECT_NEAR(motion.stations[0].sample.t, 11.0, 1e-5);
    EXPECT_TRUE(motion.stations[0].retrogradeAfter);
}

// ---------------------------------------------------------------------------
// Aspects.

// One year of every aspect between every body with data, the Moon
// included: at most 40 position calls for each exact aspect found, the
// sampling included.
TEST_F(RealLibrary, AYearOfAllAspectsCostsAtMost40CallsEach)
{
    qsez::CountingEphemeris counting(ephemeris);
    qsez::AspectQuery query;
    query.fromTjdUt = Ut(2024, 1, 1);
    query.toTjdUt = Ut(2025, 1, 1);
    query.bodies = qsez::BodiesWithData(ephemeris, query.fromTjdUt, query.zodiac);
    // The Sun to Pluto, the node, Chiron, Pholus and Ceres: all but the
    // asteroid whose file Debian does not ship.
    ASSERT_EQ(query.bodies.size(), std::size(qsez::kBodies) - 1);
    const qsez::AspectSearch found = qsez::FindAspects(counting, query);
    EXPECT_TRUE(found.gaps.empty());
    ASSERT_GT(found.aspects.size(), 1000u);
    const double perAspect =
        static_cast<double>(counting.PositionCalls()) / static_cast<double>(found.aspects.size());
    RecordProperty("calls_per_aspect", std::to_string(perAspect));
    // Each exact moment takes both bodies' positions at the least.
    EXPECT_GE(perAspect, 2.0);
    EXPECT_LE(perAspect, 40.0) << counting.PositionCalls() << " calls for " << found.aspects.size() << " aspects";
}

// Mercury turning twice inside one step of its pair with Venus (5 days),
// Venus standing still, its speed positive at both ends of the step: the
// longitude 60 + c ((t - 7.5)^3 / 3 - (t - 7.5)) crosses the sextile at 7.5
// and 7.5 -/+ sqrt(3). Its speed changes by at most 5c = 0.15 degrees per
// day per day there, within Mercury's largest, so the bodies' records bound
// the relative speed's change and the step is split: three aspects, not
// the one its ends show.
TEST(Aspects, TwoTurnsInsideAPairsStepAreFound)
{
    constexpr double c = 0.03;
    ScriptedBody bodies(
        [](double t) {
            const double x = t - 7.5;
            return std::pair{60.0 + c * (x * x * x / 3.0 - x), c * (x * x - 1.0)};
        },
        qsez::kBodies[2]);
    qsez::AspectQuery query;
    query.fromTjdUt = 0.0;
    query.toTjdUt = 10.0;
    query.bodies = {2, 3};
    const qsez::AspectSearch found = qsez::FindAspects(bodies, query);
    EXPECT_TRUE(found.gaps.empty());
    ASSERT_EQ(found.aspects.size(), 3u);
    const double expected[] = {7.5 - std::sqrt(3.0), 7.5, 7.5 + std::sqrt(3.0)};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(found.aspects[i].tjdUt, expected[i], 1.0 / 86400) << i;
        EXPECT_EQ(found.aspects[i].difference, 60) << i;
        EXPECT_FALSE(found.aspects[i].touch) << i;
    }
}

// Each aspect carries both bodies' longitudes and motions: the Moon's with
// Mercury while Mercury is retrograde (2 to 24 April 2024), and Mercury's
// with Mars, direct throughout.
TEST_F(RealLibrary, AspectsCarryEachBodysLongitudeAndMotion)
{
    qsez::AspectQuery query;
    query.fromTjdUt = Ut(2024, 4, 2);
    query.toTjdUt = Ut(2024, 4, 24);
    query.bodies = {1, 2, 4};
    const qsez::AspectSearch found = qsez::FindAspects(ephemeris, query);
    EXPECT_TRUE(found.gaps.empty());
    ASSERT_GT(found.aspects.size(), 5u);
    for (const qsez::Aspect& a : found.aspects) {
        SCOPED_TRACE(a.first * 100 + a.second);
        ASSERT_LT(a.first, a.second);
        EXPECT_EQ(a.firstRetrograde, a.first == 2);
        EXPECT_EQ(a.secondRetrograde, a.second == 2);
        EXPECT_NEAR(a.firstLongitude, Longitude(a.first, a.tjdUt), 1e-6);
        EXPECT_NEAR(a.secondLongitude, Longitude(a.second, a.tjdUt), 1e-6);
        EXPECT_NEAR(std::remainder(a.firstLongitude - a.secondLongitude - a.difference, 360.0), 0.0, 1e-4);
    }
}

// Jupiter's and Saturn's conjunctions over a span.
qsez::AspectQuery JupiterSaturnConjunctions(double from, double to)
{
    qsez::AspectQuery query;
    query.fromTjdUt = from;
    query.toTjdUt = to;
    query.bodies = {5, 6};
    query.wanted = {true, false, false, false, false};
    return query;
}

// A triple pass while both are retrograde: the great conjunction of
// 1980-81 (31 December, 4 March and 24 July) comes out as three.
TEST_F(RealLibrary, ATriplePassGivesThreeAspects)
{
    const qsez::AspectSearch found =
        qsez::FindAspects(ephemeris, JupiterSaturnConjunctions(Ut(1980, 10, 1), Ut(1981, 10, 1)));
    ASSERT_EQ(found.aspects.size(), 3u);
    const double published[] = {Ut(1980, 12, 31), Ut(1981, 3, 4), Ut(1981, 7, 24)};
    for (std::size_t i = 0; i < 3; ++i) {
        const qsez::Aspect& a = found.aspects[i];
        EXPECT_EQ(a.difference, 0);
        EXPECT_NEAR(a.tjdUt, published[i], 1.0);
        // Both retrograde at the middle pass alone, as the library's speeds say.
        EXPECT_EQ(a.firstRetrograde, i == 1);
        EXPECT_EQ(a.secondRetrograde, i == 1);
        EXPECT_EQ(a.firstRetrograde, Speed(a.first, a.tjdUt) < 0);
        EXPECT_EQ(a.secondRetrograde, Speed(a.second, a.tjdUt) < 0);
        EXPECT_NEAR(a.firstLongitude, Longitude(a.first, a.tjdUt), 1e-6);
        EXPECT_NEAR(a.secondLongitude, Longitude(a.second, a.tjdUt), 1e-6);
    }
}

// ---------------------------------------------------------------------------
// Aspect periods.

// The moment between lo and hi where f changes sign, bisected to a hundredth
// of a second.
double Bisect(const std::function<double(double)>& f, double lo, double hi)
{
    const bool loNegative = f(lo) < 0;
    while (hi - lo > 1e-7) {
        const double mid = 0.5 * (lo + hi);
        ((f(mid) < 0) == loNegative ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

struct ScannedPeriod {
    int difference;
    double start, end;
    std::vector<double> exacts;
};

// The periods within `orb` degrees of each aspect's angle of a pair that
// overlap [from, to), from the pair's difference of longitudes sampled every
// `step` days from `margin` days before the span to as long after it: each
// step in which the separation from an angle passes the orb, or the angle,
// bisected. An hour hides no crossing: the relative speed of two bodies
// changes by less than 0.3 degrees per day per day (the Moon's never falls
// to zero), so two turns an hour apart move the difference by less than an
// arc-second.
std::vector<ScannedPeriod> ScannedAspectPeriods(std::size_t first, std::size_t second, double from, double to,
                                                double orb, double margin, double step)
{
    const auto difference = [first, second](double t) { return Longitude(first, t) - Longitude(second, t); };
    std::vector<double> times, differences;
    for (double t = from - margin; t < to + margin; t += step) {
        times.push_back(t);
        differences.push_back(difference(t));
    }
    std::vector<ScannedPeriod> periods;
    for (const int angle : {0, 60, 90, 120, 180, 240, 270, 300}) {
        const auto separation = [&](double t) { return std::remainder(difference(t) - angle, 360.0); };
        const auto beyondOrb = [&](double t) { return std::fabs(separation(t)) - orb; };
        bool open = false;
        ScannedPeriod period{angle, 0, 0, {}};
        for (std::size_t n = 0; n + 1 < times.size(); ++n) {
            const double p = std::remainder(differences[n] - angle, 360.0);
            const double q = std::remainder(differences[n + 1] - angle, 360.0);
            if (std::fabs(p) > 90 || std::fabs(q) > 90) continue;  // far from the angle, wrapping round
            const bool crossesAngle = (p < 0) != (q < 0);
            const bool enters = std::fabs(p) >= orb && std::fabs(q) < orb;
            const bool leaves = std::fabs(p) < orb && std::fabs(q) >= orb;
            if (enters) {
                open = true;
                period = {angle, Bisect(beyondOrb, times[n], times[n + 1]), 0, {}};
            }
            if (crossesAngle && open) period.exacts.push_back(Bisect(separation, times[n], times[n + 1]));
            if (leaves && open) {
                open = false;
                period.end = Bisect(beyondOrb, times[n], times[n + 1]);
                if (!period.exacts.empty() && period.start < to && period.end >= from) periods.push_back(period);
            }
        }
    }
    std::sort(periods.begin(), periods.end(),
              [](const ScannedPeriod& x, const ScannedPeriod& y) { return x.start < y.start; });
    return periods;
}

struct PeriodCase {
    const char* name;
    std::size_t first, second;
    double from, to;
    double orb;
    double scanMarginDays = 365;
    double scanStepDays = 1.0 / 24;
};

// Each period a pair's search gives against the scan: the same periods, the
// same exact moments, each within a second. The cases: the fast Moon; two
// bodies both turning retrograde, once making a period of two exact moments
// and once entering an orb and leaving it on the same side; a slow pair; a
// period of more than a century; and a span starting inside
// the great conjunction of 1980-81, whose three passes lie within 5 degrees
// and whose period began in the autumn of 1980.
TEST_F(RealLibrary, AspectPeriodsAgreeWithAScanOfTheSeparation)
{
    const PeriodCase kCases[] = {
        {"the Sun and the Moon, a month", 0, 1, Ut(2024, 3, 1), Ut(2024, 4, 1), 8},
        {"Mercury and Venus, a year", 2, 3, Ut(2024, 1, 1), Ut(2025, 1, 1), 10},
        {"Mars and Jupiter, a year", 4, 5, Ut(2024, 1, 1), Ut(2025, 1, 1), 3},
        // Within 3 degrees of a conjunction from 28 March to 15 April 2025
        // while both were retrograde, short of it: no period.
        {"Mercury and Venus, a spring that turned back short of the angle", 2, 3, Ut(2025, 2, 1), Ut(2025, 6, 1), 3},
        {"Jupiter and Saturn, a month inside a triple conjunction", 5, 6, Ut(1981, 1, 15), Ut(1981, 2, 15), 5},
        // Within 15 degrees of a sextile from the 1930s to the 2040s: the
        // search reaches far past both ends. Their speeds change by less than
        // 0.0013 degrees per day per day together, so the scan's step of
        // half a day hides nothing.
        {"Neptune and Pluto, a month inside a sextile of a century", 8, 9, Ut(2024, 1, 1), Ut(2024, 2, 1), 15,
         100 * 365.25, 0.5},
    };
    const double second = 1.0 / 86400;
    for (const PeriodCase& c : kCases) {
        SCOPED_TRACE(c.name);
        qsez::AspectQuery query;
        query.fromTjdUt = c.from;
        query.toTjdUt = c.to;
        query.bodies = {c.first, c.second};
        const qsez::AspectPeriodSearch found = qsez::FindAspectPeriods(ephemeris, query, c.orb);
        const std::vector<ScannedPeriod> expected =
            ScannedAspectPeriods(c.first, c.second, c.from, c.to, c.orb, c.scanMarginDays, c.scanStepDays);
        EXPECT_TRUE(found.gaps.empty());
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(found.periods.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            const qsez::AspectPeriod& p = found.periods[i];
            EXPECT_EQ(p.first, c.first);
            EXPECT_EQ(p.second, c.second);
            EXPECT_EQ(p.difference, expected[i].difference);
            EXPECT_NEAR(p.startTjdUt, expected[i].start, second);
            EXPECT_NEAR(p.endTjdUt, expected[i].end, second);
            ASSERT_EQ(p.exacts.size(), expected[i].exacts.size());
            for (std::size_t e = 0; e < p.exacts.size(); ++e) {
                EXPECT_NEAR(p.exacts[e].tjdUt, expected[i].exacts[e], second);
                EXPECT_EQ(p.exacts[e].difference, p.difference);
                EXPECT_EQ(p.exacts[e].kind, p.kind);
            }
        }
    }
}

// The great conjunction of 1980-81 within 5 degrees, asked for a month
// between its first and second passes: one period, from before the month
// to after it, holding all three passes (31 December, 4 March, 24 July).
TEST_F(RealLibrary, ATriplePassInsideOneOrbIsOnePeriodComingOutWhole)
{
    const qsez::AspectPeriodSearch found =
        qsez::FindAspectPeriods(ephemeris, JupiterSaturnConjunctions(Ut(1981, 1, 15), Ut(1981, 2, 15)), 5);
    EXPECT_TRUE(found.gaps.empty());
    ASSERT_EQ(found.periods.size(), 1u);
    const qsez::AspectPeriod& p = found.periods[0];
    EXPECT_EQ(p.kind, qsez::AspectKind::Conjunction);
    EXPECT_LT(p.startTjdUt, Ut(1980, 12, 31));
    EXPECT_GT(p.endTjdUt, Ut(1981, 7, 24));
    const double published[] = {Ut(1980, 12, 31), Ut(1981, 3, 4), Ut(1981, 7, 24)};
    ASSERT_EQ(p.exacts.size(), std::size(published));
    for (std::size_t i = 0; i < std::size(published); ++i) EXPECT_NEAR(p.exacts[i].tjdUt, published[i], 1.0) << i;
    // At both ends the separation is the orb.
    for (const double t : {p.startTjdUt, p.endTjdUt}) {
        EXPECT_NEAR(std::fabs(std::remainder(Longitude(5, t) - Longitude(6, t), 360.0)), 5.0, 1e-5);
    }
}

// The orb runs from above 0 to 15 degrees, both bounds as written; anything
// else is refused before a search.
TEST_F(RealLibrary, AspectPeriodsTakeAnOrbAbove0UpTo15Degrees)
{
    qsez::AspectQuery query;
    query.fromTjdUt = Ut(2024, 3, 1);
    query.toTjdUt = Ut(2024, 3, 8);
    query.bodies = {0, 1};
    for (const double orb : {0.0, -1.0, 15.001, std::nan("")}) {
        EXPECT_THROW(qsez::FindAspectPeriods(ephemeris, query, orb), std::invalid_argument) << orb;
    }
    for (const double orb : {1e-3, 15.0}) {
        EXPECT_FALSE(qsez::FindAspectPeriods(ephemeris, query, orb).periods.empty()) << orb;
    }
}

// With a body the library has no data for (the asteroid whose file Debian
// does not ship): no period, and the span named once, with the library's
// reason.
TEST_F(RealLibrary, AspectPeriodsWithoutDataNameTheSpanOnce)
{
    const std::vector<std::size_t> withData = qsez::BodiesWithData(ephemeris, Ut(2024, 1, 1), qsez::ZodiacMode::Tropical);
    std::size_t withoutData = 0;
    while (std::find(withData.begin(), withData.end(), withoutData) != withData.end()) ++withoutData;
    ASSERT_LT(withoutData, std::size(qsez::kBodies));
    qsez::AspectQuery query;
    query.fromTjdUt = Ut(2024, 1, 1);
    query.toTjdUt = Ut(2024, 2, 1);
    query.bodies = {0, withoutData};
    const qsez::AspectPeriodSearch found = qsez::FindAspectPeriods(ephemeris, query, 5);
    EXPECT_TRUE(found.periods.empty());
    ASSERT_EQ(found.gaps.size(), 1u);
    EXPECT_EQ(found.gaps[0].first, 0u);
    EXPECT_EQ(found.gaps[0].second, withoutData);
    EXPECT_EQ(found.gaps[0].gap.fromTjdUt, query.fromTjdUt);
    EXPECT_EQ(found.gaps[0].gap.toTjdUt, query.toTjdUt);
    EXPECT_FALSE(found.gaps[0].gap.reason.empty());
}

// ---------------------------------------------------------------------------
// The void-of-course Moon.

struct VoidCase {
    const char* name;
    double from, to;
    qsez::ZodiacMode zodiac;
    bool outerBodies;
};

// The periods against the Moon's ingresses (the event search's) and its
// aspects (the aspect search's) over the same span and a few days around:
// each period starts at an aspect to one of the bodies and ends at an
// ingress, no such aspect falls inside one, and every ingress either ends a
// period or lies inside one (the Moon made no aspect in the sign it left).
TEST_F(RealLibrary, VoidPeriodsAgreeWithTheAspectsAndIngressesOfTheSpan)
{
    const VoidCase kCases[] = {
        {"a month", Ut(2024, 3, 1), Ut(2024, 4, 1), qsez::ZodiacMode::Tropical, false},
        {"a month, sidereal, with the outer planets", Ut(2024, 3, 1), Ut(2024, 4, 1), qsez::ZodiacMode::Sidereal,
         true},
        {"a year", Ut(2023, 1, 1), Ut(2024, 1, 1), qsez::ZodiacMode::Tropical, false},
    };
    const double second = 1.0 / 86400;
    for (const VoidCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const qsez::VoidSearch found = qsez::FindVoidOfCourse(ephemeris, {c.from, c.to, c.zodiac, c.outerBodies});
        EXPECT_TRUE(found.gaps.empty());
        ASSERT_FALSE(found.periods.empty());

        qsez::EventQuery ingressQuery;
        ingressQuery.fromTjdUt = c.from - 10;
        ingressQuery.toTjdUt = c.to + 10;
        ingressQuery.zodiac = c.zodiac;
        ingressQuery.wanted[1][static_cast<std::size_t>(qsez::EventKind::Ingress)] = true;
        std::vector<qsez::Event> ingresses;
        qsez::SliceEvents slice;
        for (std::int64_t n = 0; n < qsez::SliceCount(ingressQuery); ++n) {
            qsez::SearchSlice(ephemeris, ingressQuery, n, slice);
            ingresses.insert(ingresses.end(), slice.events.begin(), slice.events.end());
        }
        qsez::AspectQuery aspectQuery;
        aspectQuery.fromTjdUt = c.from - 10;
        aspectQuery.toTjdUt = c.to + 10;
        aspectQuery.zodiac = c.zodiac;
        aspectQuery.bodies = {0, 1, 2, 3, 4, 5, 6};  // the Sun, the Moon, Mercury to Saturn
        if (c.outerBodies) aspectQuery.bodies.insert(aspectQuery.bodies.end(), {7, 8, 9});
        std::vector<qsez::Aspect> aspects;
        for (const qsez::Aspect& a : qsez::FindAspects(ephemeris, aspectQuery).aspects) {
            if (a.first == 1 || a.second == 1) aspects.push_back(a);
        }

        EXPECT_LT(found.periods.front().startTjdUt, c.to);
        EXPECT_GT(found.periods.back().endTjdUt, c.from);
        int runsOn = 0;
        for (std::size_t i = 0; i < found.periods.size(); ++i) {
            const qsez::VoidPeriod& p = found.periods[i];
            if (i > 0) {
                EXPECT_LT(found.periods[i - 1].endTjdUt, p.startTjdUt);
            }
            EXPECT_TRUE(std::any_of(aspects.begin(), aspects.end(), [&](const qsez::Aspect& a) {
                return std::fabs(a.tjdUt - p.startTjdUt) < second && a.kind == p.lastAspect &&
                       (a.first == p.lastAspectBody || a.second == p.lastAspectBody);
            })) << "no aspect at the start of the period " << i;
            EXPECT_TRUE(std::any_of(ingresses.begin(), ingresses.end(), [&](const qsez::Event& e) {
                return std::fabs(e.tjdUt - p.endTjdUt) < second && e.sign == p.nextSign;
            })) << "no ingress at the end of the period " << i;
            for (const qsez::Aspect& a : aspects) {
                EXPECT_FALSE(a.tjdUt > p.startTjdUt + second && a.tjdUt < p.endTjdUt - second)
                    << "an aspect inside the period " << i;
            }
            runsOn += std::count_if(ingresses.begin(), ingresses.end(), [&](const qsez::Event& e) {
                return e.tjdUt > p.startTjdUt && e.tjdUt < p.endTjdUt - second;
            });
        }
        for (const qsez::Event& e : ingresses) {
            if (e.tjdUt < c.from || e.tjdUt >= c.to) continue;
            EXPECT_TRUE(std::any_of(found.periods.begin(), found.periods.end(), [&](const qsez::VoidPeriod& p) {
                return e.tjdUt > p.startTjdUt && e.tjdUt < p.endTjdUt + second;
            })) << "an ingress neither ending a period nor inside one";
        }
        // In a year the Moon leaves some sign without an aspect to the six.
        if (c.to - c.from > 300) {
            EXPECT_GT(runsOn, 0);
        }
    }
}

}  // namespace

namespace {

// A run's slices each search the void periods around their own stretch and
// keep those that start in it, on one grid anchored on the run's start. A
// period whose start lies within a second of the border between two slices
// comes out once, with the moments a run whose border lies months away
// gives it.
TEST_F(RealLibrary, AVoidPeriodStartingAtASliceBorderComesOutOnce)
{
    const qsez::VoidSearch march =
        qsez::FindVoidOfCourse(ephemeris, {Ut(2024, 3, 10), Ut(2024, 3, 20), qsez::ZodiacMode::Tropical, false});
    ASSERT_FALSE(march.periods.empty());
    const double start = march.periods.back().startTjdUt;
    const double second = 1.0 / 86400;
    // The void periods within a few days of `start` of a run of two slices,
    // the first 180 days long, from `from`.
    const auto periodsNear = [&](double from) {
        qsez::EventQuery query;
        query.fromTjdUt = from;
        query.toTjdUt = from + 200;
        query.wanted[qsez::kMoonIndex][static_cast<std::size_t>(qsez::EventKind::Void)] = true;
        std::vector<qsez::VoidPeriod> near;
        qsez::SliceEvents slice;
        for (std::int64_t n = 0; n < qsez::SliceCount(query); ++n) {
            ephemeris.Close();
            ephemeris.SetEphePath("");
            qsez::SearchSlice(ephemeris, query, n, slice);
            EXPECT_TRUE(slice.gaps.empty());
            for (const qsez::Event& event : slice.events) {
                if (std::fabs(event.tjdUt - start) < 3) near.push_back(std::get<qsez::VoidPeriod>(event.almanac));
            }
        }
        return near;
    };
    const std::vector<qsez::VoidPeriod> elsewhere = periodsNear(start - 90);
    ASSERT_EQ(std::count_if(elsewhere.begin(), elsewhere.end(),
                            [&](const qsez::VoidPeriod& p) { return std::fabs(p.startTjdUt - start) < second; }),
              1);
    // Runs on other grids place a moment a millisecond or so apart: the
    // borders sweep that much on either side finely, and further coarsely.
    std::vector<double> offsets = {-0.5, -0.05, 0.05, 0.5};  // seconds after the start
    for (int tenth = -30; tenth <= 30; tenth += 2) offsets.push_back(tenth * 1e-4);
    for (const double offset : offsets) {
        SCOPED_TRACE(testing::Message() << "the border " << offset << " s after the period's start");
        const std::vector<qsez::VoidPeriod> bordered = periodsNear(start + offset * second - 180);
        ASSERT_EQ(bordered.size(), elsewhere.size());
        for (std::size_t i = 0; i < bordered.size(); ++i) {
            EXPECT_NEAR(bordered[i].startTjdUt, elsewhere[i].startTjdUt, 0.1 * second) << i;
            EXPECT_NEAR(bordered[i].endTjdUt, elsewhere[i].endTjdUt, 0.1 * second) << i;
        }
    }
}

}  // namespace
