// The almanac's search cores over long spans against independent facts: the
// eclipses of two centuries against the geometry of the Sun, the Moon and
// the Earth at each new and full Moon.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <swephexp.h>

#include "Aspects.h"
#include "CountingEphemeris.h"
#include "Eclipses.h"
#include "EventSearch.h"
#include "SwissEphemeris.h"

namespace {

using qsez::EclipseType;

std::string Date(double tjdUt)
{
    int year = 0, month = 0, day = 0;
    double hour = 0;
    swe_revjul(tjdUt, SE_GREG_CAL, &year, &month, &day, &hour);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

struct Body {
    double longitude, latitude, distance, longitudeSpeed, latitudeSpeed;  // degrees, AU, per day
};

Body Apparent(double tjdUt, int body)
{
    double xx[6] = {};
    char serr[AS_MAXCH] = {};
    if (swe_calc_ut(tjdUt, body, SEFLG_SPEED, xx, serr) < 0) ADD_FAILURE() << serr;
    return {xx[0], xx[1], xx[2], xx[3], xx[4]};
}

std::array<double, 3> Cartesian(double tjdUt, int body)
{
    double xx[6] = {};
    char serr[AS_MAXCH] = {};
    if (swe_calc_ut(tjdUt, body, SEFLG_XYZ, xx, serr) < 0) ADD_FAILURE() << serr;
    return {xx[0], xx[1], xx[2]};
}

double Wrapped(double degrees)
{
    return std::remainder(degrees, 360.0);
}

// The new (0) and full (180) Moons of a span: the Moon's elongation sampled
// daily (it grows by 10.7 to 14.5 degrees a day, so no crossing of 0 or 180
// hides in a day) and each crossing bisected to a hundredth of a second.
struct Lunation {
    double tjdUt;
    bool full;
};

std::vector<Lunation> Lunations(double from, double to)
{
    const auto elongation = [](double t) {
        return Wrapped(Apparent(t, SE_MOON).longitude - Apparent(t, SE_SUN).longitude);
    };
    std::vector<Lunation> found;
    double a = from;
    double ea = elongation(a);
    for (double b = from + 1; b <= to; b += 1) {
        const double eb = elongation(b);
        for (const bool full : {false, true}) {
            const auto offset = [full](double e) { return full ? Wrapped(e - 180) : e; };
            double lo = a, hi = b;
            double flo = offset(ea), fhi = offset(eb);
            if (!(flo < 0 && fhi >= 0) || fhi - flo > 90) continue;
            while (hi - lo > 1e-7) {
                const double mid = 0.5 * (lo + hi);
                const double fmid = offset(elongation(mid));
                (fmid < 0 ? lo : hi) = mid;
                (fmid < 0 ? flo : fhi) = fmid;
            }
            found.push_back({0.5 * (lo + hi), full});
        }
        a = b;
        ea = eb;
    }
    return found;
}

// ---------------------------------------------------------------------------
// The geometry of an eclipse at a new or full Moon.
//
// Near the syzygy the Moon passes the Sun (or the point opposite it) on a
// nearly straight line, so the least distance between their centres is the
// difference of latitudes times the cosine of the relative path's slope.
// Seen from the Earth's centre, a solar eclipse is seen somewhere on Earth
// when that distance is below the Moon's parallax minus the Sun's plus both
// semi-diameters; a lunar eclipse has the Moon in the penumbra (umbra) when
// it is below the penumbra's (umbra's) radius plus the Moon's semi-diameter,
// and wholly in the umbra below the umbra's radius minus it. The shadow's
// radii are enlarged by the Earth's atmosphere; conventions differ by about
// a percent (Chauvenet's 2 %, Danjon's 1/85 of the Earth's radius), so a
// case within 1 % of a limit is named, not judged.

constexpr double kAu = 149597870.7;        // km
constexpr double kEarthRadius = 6378.137;  // km, equatorial
constexpr double kMoonRadius = 1737.4;     // km
constexpr double kSunRadius = 696000.0;    // km
constexpr double kAtmosphere = 1.01;       // the shadow's enlargement, on the Earth's parallax
constexpr double kNearLimit = 0.01;

double Degrees(double radians)
{
    return radians * 180.0 / M_PI;
}

enum class Expected { None, Penumbral, Partial, Total };

struct Judgement {
    Expected expected = Expected::None;
    bool nearLimit = false;
    double distance = 0;  // least distance of the centres, degrees
};

Judgement Judge(const Lunation& lunation)
{
    const Body moon = Apparent(lunation.tjdUt, SE_MOON);
    const Body sun = Apparent(lunation.tjdUt, SE_SUN);
    // The point the Moon passes: the Sun, or the point opposite it.
    const double sign = lunation.full ? -1.0 : 1.0;
    const double dLatitude = moon.latitude - sign * sun.latitude;
    const double dLatitudeSpeed = moon.latitudeSpeed - sign * sun.latitudeSpeed;
    const double dLongitudeSpeed = moon.longitudeSpeed - sun.longitudeSpeed;
    Judgement j;
    j.distance = std::fabs(dLatitude) * std::fabs(dLongitudeSpeed) / std::hypot(dLongitudeSpeed, dLatitudeSpeed);

    const double moonParallax = Degrees(std::asin(kEarthRadius / (moon.distance * kAu)));
    const double sunParallax = Degrees(std::asin(kEarthRadius / (sun.distance * kAu)));
    const double moonRadius = Degrees(std::asin(kMoonRadius / (moon.distance * kAu)));
    const double sunRadius = Degrees(std::asin(kSunRadius / (sun.distance * kAu)));
    std::vector<std::pair<double, Expected>> limits;  // widest first
    if (!lunation.full) {
        limits.push_back({moonParallax - sunParallax + moonRadius + sunRadius, Expected::Partial});
    } else {
        const double penumbra = kAtmosphere * moonParallax + sunParallax + sunRadius;
        const double umbra = kAtmosphere * moonParallax + sunParallax - sunRadius;
        limits = {{penumbra + moonRadius, Expected::Penumbral},
                  {umbra + moonRadius, Expected::Partial},
                  {umbra - moonRadius, Expected::Total}};
    }
    for (const auto& [limit, kind] : limits) {
        if (std::fabs(j.distance - limit) < kNearLimit * limit) j.nearLimit = true;
        if (j.distance < limit) j.expected = kind;
    }
    return j;
}

Expected Found(const qsez::Eclipse& e)
{
    if (e.solar) return Expected::Partial;  // the geometry above tells only whether there is one
    switch (e.type) {
    case EclipseType::Penumbral: return Expected::Penumbral;
    case EclipseType::Partial: return Expected::Partial;
    default: return Expected::Total;
    }
}

const char* Name(Expected e)
{
    static const char* const kNames[] = {"none", "penumbral", "partial", "total"};
    return kNames[static_cast<int>(e)];
}

class EclipsesOfTwoCenturies : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        qsez::SwissEphemeris ephemeris;
        ephemeris.SetEphePath("");
        found_ = new qsez::EclipseSearch(qsez::FindEclipses(ephemeris, kFrom, kTo));
        ephemeris.Close();
    }
    static void TearDownTestSuite() { delete found_; }

    static constexpr double kFrom = 2415020.5;  // 1900-01-01
    static constexpr double kTo = 2488069.5;    // 2100-01-01
    static inline qsez::EclipseSearch* found_ = nullptr;
};

// Each new and full Moon, judged by the geometry, against the eclipse the
// search found within half a day of it (the greatest moment lies within a
// few hours of the syzygy). The cases the atmosphere's convention decides
// are the ones named here; every other one agrees.
TEST_F(EclipsesOfTwoCenturies, EveryNewAndFullMoonAgreesWithTheGeometry)
{
    // Within 1 % of a limit, with what the library found there: the
    // borderline total lunar eclipse of 4 April 2015 among them.
    const std::vector<std::string> kNamedNearLimit = {
        "1900-06-13 full penumbral", "1908-12-07 full penumbral", "1916-12-24 new partial", "1917-12-28 full total",
        "1920-04-18 new none", "1926-12-19 full penumbral", "1933-02-10 full penumbral", "1935-01-05 new partial",
        "1944-12-29 full penumbral", "1951-02-21 full none", "1953-01-15 new none", "1958-04-04 full penumbral",
        "1958-05-03 full partial", "1969-08-27 full penumbral", "1971-01-26 new none", "1987-10-07 full penumbral",
        "1988-03-03 full penumbral", "1993-06-20 new none", "2013-04-25 full partial", "2013-05-25 full penumbral",
        "2015-04-04 full total", "2016-08-18 full none", "2027-07-18 full penumbral", "2034-09-28 full partial",
        "2040-06-09 new none", "2042-09-29 full penumbral", "2042-10-28 full none", "2045-03-03 full penumbral",
        "2051-05-10 new none", "2060-11-08 full penumbral", "2082-02-13 full partial", "2083-07-14 new partial",
        "2096-06-06 full penumbral", "2098-10-24 new partial"
    };
    ASSERT_TRUE(found_->gaps.empty());
    std::vector<bool> matched(found_->eclipses.size(), false);
    std::vector<std::string> nearLimit;
    int eclipses = 0;
    for (const Lunation& lunation : Lunations(kFrom, kTo)) {
        const Judgement j = Judge(lunation);
        Expected got = Expected::None;
        for (std::size_t i = 0; i < found_->eclipses.size(); ++i) {
            const qsez::Eclipse& e = found_->eclipses[i];
            if (e.solar == !lunation.full && std::fabs(e.tjdUt - lunation.tjdUt) < 0.5) {
                EXPECT_FALSE(matched[i]) << Date(e.tjdUt);
                matched[i] = true;
                got = Found(e);
            }
        }
        const std::string what = Date(lunation.tjdUt) + (lunation.full ? " full" : " new");
        if (j.nearLimit) {
            nearLimit.push_back(what + " " + Name(got));
            continue;
        }
        EXPECT_EQ(Name(got), Name(j.expected)) << what << " distance " << j.distance;
        eclipses += got != Expected::None;
    }
    for (std::size_t i = 0; i < matched.size(); ++i) {
        EXPECT_TRUE(matched[i]) << "no new or full Moon near the eclipse of " << Date(found_->eclipses[i].tjdUt);
    }
    std::string named;  // in the form of the list above
    for (const std::string& n : nearLimit) named += "\"" + n + "\",\n";
    EXPECT_EQ(nearLimit, kNamedNearLimit) << named;
    // About 450 of each kind in two centuries.
    EXPECT_GT(eclipses, 800);
}

// The least value of f near t, by golden-section search over an hour either
// side, to a tenth of a second.
double Minimum(const std::function<double(double)>& f, double t)
{
    const double g = (std::sqrt(5.0) - 1) / 2;
    double a = t - 1.0 / 24, b = t + 1.0 / 24;
    double c = b - g * (b - a), d = a + g * (b - a);
    double fc = f(c), fd = f(d);
    while (b - a > 0.1 / 86400) {
        if (fc < fd) {
            b = d, d = c, fd = fc, c = b - g * (b - a), fc = f(c);
        } else {
            a = c, c = d, fc = fd, d = a + g * (b - a), fd = f(d);
        }
    }
    return 0.5 * (a + b);
}

std::array<double, 3> Minus(const std::array<double, 3>& x, const std::array<double, 3>& y)
{
    return {x[0] - y[0], x[1] - y[1], x[2] - y[2]};
}

double Length(const std::array<double, 3>& x)
{
    return std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
}

// The distance from the Earth's centre to the line from the Sun through the
// Moon (the shadow's axis), in AU.
double AxisDistance(double t)
{
    const std::array<double, 3> moon = Cartesian(t, SE_MOON);
    const std::array<double, 3> axis = Minus(moon, Cartesian(t, SE_SUN));
    const double along = (moon[0] * axis[0] + moon[1] * axis[1] + moon[2] * axis[2]) / Length(axis);
    return std::sqrt(std::max(0.0, Length(moon) * Length(moon) - along * along));
}

// The angle between the Moon and the point opposite the Sun, in degrees.
double FromAntiSun(double t)
{
    const std::array<double, 3> moon = Cartesian(t, SE_MOON);
    const std::array<double, 3> sun = Cartesian(t, SE_SUN);
    const double cosine = -(moon[0] * sun[0] + moon[1] * sun[1] + moon[2] * sun[2]) / (Length(moon) * Length(sun));
    return Degrees(std::acos(std::clamp(cosine, -1.0, 1.0)));
}

// The distance of the Moon from the line from the Sun through the Earth's
// centre (the axis of the Earth's shadow), in AU.
double MoonFromShadowAxis(double t)
{
    const std::array<double, 3> moon = Cartesian(t, SE_MOON);
    const std::array<double, 3> sun = Cartesian(t, SE_SUN);
    const double along = (moon[0] * sun[0] + moon[1] * sun[1] + moon[2] * sun[2]) / Length(sun);
    return std::sqrt(std::max(0.0, Length(moon) * Length(moon) - along * along));
}

// Greatest eclipse: a solar one where the shadow's axis passes closest to
// the Earth's centre, a lunar one where the Moon passes closest to the axis
// of the Earth's shadow, each within a second; a lunar one also within a
// minute of the Moon's closest approach to the point opposite the Sun.
TEST_F(EclipsesOfTwoCenturies, GreatestMomentsAgreeWithTheGeometry)
{
    for (const qsez::Eclipse& e : found_->eclipses) {
        const std::string what = Date(e.tjdUt) + (e.solar ? " solar" : " lunar");
        EXPECT_NEAR(e.tjdUt, Minimum(e.solar ? AxisDistance : MoonFromShadowAxis, e.tjdUt), 1.0 / 86400) << what;
        if (!e.solar) {
            EXPECT_NEAR(e.tjdUt, Minimum(FromAntiSun, e.tjdUt), 60.0 / 86400) << what;
        }
    }
}

// The same eclipse, to the last bit of every figure.
void ExpectSame(const qsez::Eclipse& got, const qsez::Eclipse& want)
{
    const std::string what = Date(want.tjdUt) + (want.solar ? " solar" : " lunar");
    EXPECT_EQ(got.tjdUt, want.tjdUt) << what;
    EXPECT_EQ(got.solar, want.solar) << what;
    EXPECT_EQ(got.type, want.type) << what;
    EXPECT_EQ(got.magnitude, want.magnitude) << what;
    EXPECT_EQ(got.penumbralMagnitude, want.penumbralMagnitude) << what;
    EXPECT_EQ(got.longitude, want.longitude) << what;
    EXPECT_EQ(got.latitude, want.latitude) << what;
}

void ExpectSameList(const std::vector<qsez::Eclipse>& got, const std::vector<qsez::Eclipse>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) ExpectSame(got[i], want[i]);
}

// The span cut into slices of a given length, each searched on its own from
// a fresh library state, as the event run's threads do; slices shorter than
// a lunation put a border at every phase of the Moon and every place in an
// eclipse season, and some within hours of an eclipse.
TEST_F(EclipsesOfTwoCenturies, SlicesOfAnyLengthFindTheEclipsesOfOneSearch)
{
    for (const double days : {9.7, 43.1, 180.0}) {
        SCOPED_TRACE(testing::Message() << "slices of " << days << " days");
        qsez::SwissEphemeris ephemeris;
        std::vector<qsez::Eclipse> sliced;
        for (double from = kFrom; from < kTo; from += days) {
            ephemeris.SetEphePath("");
            const qsez::EclipseSearch slice = qsez::FindEclipses(ephemeris, from, std::min(from + days, kTo));
            ephemeris.Close();
            EXPECT_TRUE(slice.gaps.empty());
            sliced.insert(sliced.end(), slice.eclipses.begin(), slice.eclipses.end());
        }
        ExpectSameList(sliced, found_->eclipses);
    }
}

// What `sez-report events --kinds eclipse` runs: the event search's slices.
// They give the eclipses of one search, and look little beyond their ends:
// a slice refines only the new and full Moons near a node within a day of
// it, and asks the library's eclipse calls only about moments inside it.
// So the slices together make about the position calls of one search over
// the whole span and the same eclipse calls, and none of the library's
// own eclipse searches.
TEST_F(EclipsesOfTwoCenturies, TheEventSearchsSlicesSearchLittleBeyondTheirEnds)
{
    qsez::SwissEphemeris library;
    qsez::CountingEphemeris whole(library);
    whole.SetEphePath("");
    ExpectSameList(qsez::FindEclipses(whole, kFrom, kTo).eclipses, found_->eclipses);
    whole.Close();

    qsez::EventQuery query;
    query.fromTjdUt = kFrom;
    query.toTjdUt = kTo;
    query.wanted[qsez::kMoonIndex][static_cast<std::size_t>(qsez::EventKind::Eclipse)] = true;
    qsez::CountingEphemeris counting(library);
    std::vector<qsez::Eclipse> sliced;
    qsez::SliceEvents found;
    const std::int64_t slices = qsez::SliceCount(query);
    for (std::int64_t n = 0; n < slices; ++n) {
        counting.SetEphePath("");
        qsez::SearchSlice(counting, query, n, found);
        counting.Close();
        EXPECT_TRUE(found.gaps.empty());
        for (const qsez::Event& event : found.events) sliced.push_back(std::get<qsez::Eclipse>(event.almanac));
    }
    ExpectSameList(sliced, found_->eclipses);
    EXPECT_EQ(counting.EclipseSearches(), 0);
    EXPECT_EQ(counting.EclipseCalls(), whole.EclipseCalls());
    EXPECT_LE(counting.PositionCalls(), whole.PositionCalls() * 21 / 20)
        << counting.PositionCalls() << " position calls in " << slices << " slices, " << whole.PositionCalls()
        << " in one search";
}

// A plain loop of the library's own eclipse searches over the span, each
// from a day after the last eclipse of its kind, with the library's type
// (hybrids included), and its magnitudes and place at the greatest moment
// it gives: the same eclipses with the same types. The library's search
// stops short of the least distance, by up to about ten seconds where the
// axis passes far from the Earth's centre (and the distance changes least),
// so the moments and what follows from them agree within that.
TEST_F(EclipsesOfTwoCenturies, AgreeWithAPlainLoopOfLibraryCalls)
{
    constexpr double kMomentTolerance = 12.0 / 86400;
    constexpr double kMagnitudeTolerance = 1e-4;
    constexpr double kPlaceTolerance = 0.15;  // degrees
    std::vector<qsez::Eclipse> plain;
    char serr[AS_MAXCH] = {};
    double tret[10] = {};
    double attr[20] = {};
    for (double start = kFrom;; start = tret[0] + 1) {
        const int flags = swe_sol_eclipse_when_glob(start, SEFLG_SWIEPH, SE_ECL_ALLTYPES_SOLAR, tret, 0, serr);
        ASSERT_GT(flags, 0) << serr;
        if (tret[0] >= kTo) break;
        double place[10] = {};
        ASSERT_GE(swe_sol_eclipse_where(tret[0], SEFLG_SWIEPH, place, attr, serr), 0) << serr;
        const EclipseType type = flags & SE_ECL_ANNULAR_TOTAL ? EclipseType::Hybrid
                                 : flags & SE_ECL_TOTAL       ? EclipseType::Total
                                 : flags & SE_ECL_ANNULAR     ? EclipseType::Annular
                                                              : EclipseType::Partial;
        plain.push_back({tret[0], true, type, attr[8], 0, place[0], place[1]});
    }
    for (double start = kFrom;; start = tret[0] + 1) {
        const int flags = swe_lun_eclipse_when(start, SEFLG_SWIEPH, SE_ECL_ALLTYPES_LUNAR, tret, 0, serr);
        ASSERT_GT(flags, 0) << serr;
        if (tret[0] >= kTo) break;
        double place[10] = {};
        ASSERT_GE(swe_lun_eclipse_how(tret[0], SEFLG_SWIEPH, place, attr, serr), 0) << serr;
        const EclipseType type = flags & SE_ECL_TOTAL     ? EclipseType::Total
                                 : flags & SE_ECL_PARTIAL ? EclipseType::Partial
                                                          : EclipseType::Penumbral;
        plain.push_back({tret[0], false, type, attr[0], attr[1], 0, 0});
    }
    swe_close();
    std::sort(plain.begin(), plain.end(),
              [](const qsez::Eclipse& x, const qsez::Eclipse& y) { return x.tjdUt < y.tjdUt; });
    ASSERT_EQ(found_->eclipses.size(), plain.size());
    int hybrids = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const qsez::Eclipse& got = found_->eclipses[i];
        const qsez::Eclipse& want = plain[i];
        const std::string what = Date(want.tjdUt) + (want.solar ? " solar" : " lunar");
        EXPECT_NEAR(got.tjdUt, want.tjdUt, kMomentTolerance) << what;
        EXPECT_EQ(got.solar, want.solar) << what;
        EXPECT_EQ(static_cast<int>(got.type), static_cast<int>(want.type)) << what;
        // The library gives a penumbral eclipse an umbral magnitude of 0; ours
        // is negative (RealLibrary.UmbralMagnitudeLessThanPenumbral...).
        if (want.type == EclipseType::Penumbral) {
            EXPECT_LT(got.magnitude, 0.0) << what;
        } else {
            EXPECT_NEAR(got.magnitude, want.magnitude, kMagnitudeTolerance) << what;
        }
        EXPECT_NEAR(got.penumbralMagnitude, want.penumbralMagnitude, kMagnitudeTolerance) << what;
        EXPECT_NEAR(got.latitude, want.latitude, kPlaceTolerance) << what;
        EXPECT_NEAR(std::remainder(got.longitude - want.longitude, 360.0), 0.0, kPlaceTolerance) << what;
        hybrids += want.type == EclipseType::Hybrid;
    }
    // Enough hybrids, the hard case of the types, to show the rule for them.
    EXPECT_GE(hybrids, 10);
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// Aspects against a brute-force scan.
//
// The scan samples every body each hour and bisects each crossing of an
// aspect's angle by the difference of two longitudes to a hundredth of a
// second. Between two samples the difference can cross an angle and cross it
// back unseen only if it turns twice within the hour; the relative speed
// changes by less than 0.3 degrees per day per day for any pair but the
// Moon's (Mercury's and Venus's accelerations together; the Moon's speed
// never falls to another body's), so two turns an hour apart move the
// difference by less than 0.3 / 24^2 / 4 degrees, half an arc-second: only a
// touch hides there. Crossings of one angle a touch apart are one touch.

constexpr double kScanStepDays = 1.0 / 24;

struct Crossed {
    std::size_t first, second;
    int difference;
    double tjdUt;
};

double Longitude(std::size_t body, double t)
{
    double xx[6] = {};
    char serr[AS_MAXCH] = {};
    if (swe_calc_ut(t, qsez::kBodies[body], SEFLG_SPEED, xx, serr) < 0) ADD_FAILURE() << serr;
    return xx[0];
}

double Difference(std::size_t first, std::size_t second, double t)
{
    return Longitude(first, t) - Longitude(second, t);
}

std::vector<Crossed> ScanAspects(const std::vector<std::size_t>& bodies, double from, double to)
{
    std::vector<std::vector<double>> longitudes(bodies.size());
    std::vector<double> times;
    for (double t = from; t < to; t += kScanStepDays) times.push_back(t);
    for (std::size_t b = 0; b < bodies.size(); ++b) {
        for (const double t : times) longitudes[b].push_back(Longitude(bodies[b], t));
    }
    std::vector<Crossed> found;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        for (std::size_t j = i + 1; j < bodies.size(); ++j) {
            std::vector<Crossed> pair;
            for (std::size_t n = 0; n + 1 < times.size(); ++n) {
                const double p = longitudes[i][n] - longitudes[j][n];
                const double q = p + Wrapped(longitudes[i][n + 1] - longitudes[j][n + 1] - p);
                for (const int difference : {0, 60, 90, 120, 180, 240, 270, 300}) {
                    const double fp = Wrapped(p - difference);
                    const double fq = fp + (q - p);
                    if ((fp < 0) == (fq < 0)) continue;
                    double lo = times[n], hi = times[n + 1];
                    const bool loNegative = fp < 0;
                    while (hi - lo > 1e-7) {
                        const double mid = 0.5 * (lo + hi);
                        const bool negative = Wrapped(Difference(bodies[i], bodies[j], mid) - difference) < 0;
                        (negative == loNegative ? lo : hi) = mid;
                    }
                    pair.push_back({bodies[i], bodies[j], difference, 0.5 * (lo + hi)});
                }
            }
            found.insert(found.end(), pair.begin(), pair.end());
        }
    }
    return found;
}

TEST(AspectsAgainstBruteForce, EveryCrossingFoundOnceAndNoOther)
{
    // The Sun to Pluto, the Moon included, over twenty years.
    std::vector<std::size_t> bodies;
    for (std::size_t b = 0; b < std::size(qsez::kBodies); ++b) {
        if (qsez::kBodies[b] <= SE_PLUTO) bodies.push_back(b);
    }
    qsez::AspectQuery query;
    query.fromTjdUt = 2451544.5;  // 2000-01-01
    query.toTjdUt = 2458849.5;    // 2020-01-01
    query.bodies = bodies;
    qsez::SwissEphemeris ephemeris;
    ephemeris.SetEphePath("");
    const qsez::AspectSearch found = qsez::FindAspects(ephemeris, query);
    ephemeris.Close();
    EXPECT_TRUE(found.gaps.empty());

    std::vector<Crossed> expected = ScanAspects(bodies, query.fromTjdUt, query.toTjdUt);
    std::vector<bool> matched(expected.size(), false);
    std::size_t touches = 0;
    for (const qsez::Aspect& a : found.aspects) {
        const double off = Wrapped(Difference(a.first, a.second, a.tjdUt) - a.difference);
        if (a.touch) {
            // A touch is where the difference came within 1 arc-second of the
            // angle; the scan sees none, or two crossings a touch apart.
            ++touches;
            EXPECT_LT(std::fabs(off), 1.0 / 3600) << Date(a.tjdUt);
            for (std::size_t i = 0; i < expected.size(); ++i) {
                const Crossed& e = expected[i];
                if (e.first == a.first && e.second == a.second && e.difference == a.difference &&
                    std::fabs(e.tjdUt - a.tjdUt) < 1.0) {
                    matched[i] = true;
                }
            }
            continue;
        }
        bool once = false;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const Crossed& e = expected[i];
            if (e.first == a.first && e.second == a.second && e.difference == a.difference &&
                std::fabs(e.tjdUt - a.tjdUt) < 1.0 / 86400) {
                EXPECT_FALSE(matched[i] || once) << Date(a.tjdUt) << " found twice";
                matched[i] = once = true;
            }
        }
        EXPECT_TRUE(once) << Date(a.tjdUt) << " " << a.first << "-" << a.second << " " << a.difference
                          << " not in the scan, off by " << off * 3600 << " arc-seconds";
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(matched[i]) << Date(expected[i].tjdUt) << " " << expected[i].first << "-" << expected[i].second
                                << " " << expected[i].difference << " missed";
    }
    // The Moon's alone, eight crossings a month with each of nine bodies,
    // are about 950 a year.
    EXPECT_GT(found.aspects.size(), 20 * 950u);
    std::printf("%zu aspects, %zu touches\n", found.aspects.size(), touches);
}

}  // namespace
