#include "Eclipses.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace qsez {

namespace {

// The eclipse calls compute on the library's data files, as the positions
// do; the search's own positions are the same, as vectors.
constexpr std::int32_t kEclipseFlags = kFilesEphemerisFlag;
constexpr std::int32_t kAxisFlags = kFilesEphemerisFlag | kCartesianFlag;

// The attribute that is the magnitude published in eclipse tables. For the
// total eclipse of 8 April 2024 NASA publishes 1.0566 at greatest eclipse;
// the library's figure there, ours, is 1.0575 (its Sun and Moon radii differ
// a little from NASA's); attr[0] gives 1.028 there.
constexpr std::size_t kSolarMagnitude = 8;

// ---------------------------------------------------------------------------
// Candidates. An eclipse is greatest within hours of a new Moon (solar) or a
// full Moon (lunar) at which the Moon is near a node of its orbit. Meeus
// (Astronomical Algorithms, ch. 49 and 54) gives the mean phases by lunation
// number k (0: the new Moon of 6 January 2000; k + 0.5 the full Moon after
// it) and the Moon's mean argument of latitude F then; no eclipse falls on a
// phase with |sin F| > 0.36. kNoEclipseSinF keeps a margin above that.
constexpr double kMeanNewMoonEpochTt = 2451550.09766;
constexpr double kMeanSynodicMonth = 29.530588861;
constexpr double kLunationsPerCentury = 1236.85;
constexpr double kNoEclipseSinF = 0.42;
// The true phase lies within 0.65 days of the mean one (the sum of Meeus's
// periodic terms), and greatest eclipse within hours of the true phase.
constexpr double kFromMeanPhaseDays = 1.0;

double MeanPhaseTt(double k)
{
    const double t = k / kLunationsPerCentury;
    return kMeanNewMoonEpochTt + kMeanSynodicMonth * k + 0.00015437 * t * t;
}

double MeanArgumentOfLatitude(double k)  // degrees
{
    const double t = k / kLunationsPerCentury;
    return 160.7108 + 390.67050284 * k - 0.0016118 * t * t;
}

// ---------------------------------------------------------------------------
// Greatest eclipse. A solar eclipse is greatest when the axis of the Moon's
// shadow (the line from the Sun through the Moon) passes closest to the
// Earth's centre; a lunar one when the Moon's centre passes closest to the
// axis of the Earth's shadow (the line from the Sun through the Earth). Both
// are the least distance of a point from a line: the Earth's centre from the
// Sun-Moon line, or the Moon from the Sun-Earth line.

constexpr double kEarthRadiusAu = 6378.137 / 149597870.7;  // equatorial
// No eclipse has its axis or the Moon farther than about 1.6 Earth radii
// from the other (the penumbra's reach); past this the library is not asked.
constexpr double kNoEclipseAxisDistance = 2.0 * kEarthRadiusAu;

// The squared distance in AU², at tjdUt; false (and errorText) when a
// position fails.
bool AxisDistanceSquared(Ephemeris& ephemeris, bool solar, double tjdUt, double& value, std::string& errorText)
{
    const double tjdEt = tjdUt + ephemeris.DeltaT(tjdUt);
    Position sun{}, moon{};
    if (ephemeris.Calc(tjdEt, kSunNumber, kAxisFlags, sun, errorText) < 0 ||
        ephemeris.Calc(tjdEt, kMoonNumber, kAxisFlags, moon, errorText) < 0)
        return false;
    // The line passes through the Moon (solar) or the Earth's centre
    // (lunar) along `axis`; the point is the Earth's centre or the Moon.
    double axis[3], moonSquared = 0, moonAlong = 0, axisSquared = 0;
    for (int i = 0; i < 3; ++i) {
        axis[i] = solar ? moon[i] - sun[i] : sun[i];
        moonSquared += moon[i] * moon[i];
        moonAlong += moon[i] * axis[i];
        axisSquared += axis[i] * axis[i];
    }
    value = moonSquared - moonAlong * moonAlong / axisSquared;
    return true;
}

// The squared distance near its least value as a parabola in time.
struct Closest {
    double tjdUt = 0;
    double distanceSquared = 0;
    double curvature = 0;  // c in distanceSquared + c (t - tjdUt)², AU² per day²
};

// The moment of least distance near `start`, which the mean phase puts
// within a day of it: the vertex of the parabola through three samples,
// sampled again around each vertex at a tenth of the step. The distance
// squared grows as the square of the time from its least value, so each
// vertex is much nearer than the step. The result depends only on `start`,
// so every slice that looks at a phase finds the same moment.
// Outcome::NoEclipse where the distance stays beyond any eclipse's.
enum class Outcome { Found, NoEclipse, Failed };
constexpr double kSampleSteps[] = {0.1, 0.01, 0.001};  // days

Outcome FindClosest(Ephemeris& ephemeris, bool solar, double start, Closest& closest, std::string& errorText)
{
    double t = start;
    for (const double step : kSampleSteps) {
        double before = 0, at = 0, after = 0;
        if (!AxisDistanceSquared(ephemeris, solar, t - step, before, errorText) ||
            !AxisDistanceSquared(ephemeris, solar, t, at, errorText) ||
            !AxisDistanceSquared(ephemeris, solar, t + step, after, errorText))
            return Outcome::Failed;
        const double bend = before - 2 * at + after;
        const double shift = step * (before - after) / (2 * bend);
        if (!(bend > 0) || !std::isfinite(shift) || !(std::fabs(t + shift - start) < 2 * kFromMeanPhaseDays)) {
            errorText = "the positions give no least distance of the Sun, the Moon and the Earth's shadow";
            return Outcome::Failed;
        }
        t += shift;
        closest.tjdUt = t;
        closest.curvature = bend / (2 * step * step);
        closest.distanceSquared = at - (before - after) * (before - after) / (8 * bend);
        if (closest.distanceSquared > kNoEclipseAxisDistance * kNoEclipseAxisDistance) return Outcome::NoEclipse;
    }
    return Outcome::Found;
}

// ---------------------------------------------------------------------------
// The type and the magnitudes, from the library at greatest eclipse.

EclipseType SolarType(std::int32_t flags)
{
    if (flags & kEclipseTotal) return EclipseType::Total;
    if (flags & kEclipseAnnular) return EclipseType::Annular;
    return EclipseType::Partial;
}


// The umbral magnitude of a lunar eclipse whose Moon stays outside the umbra,
// where the library gives 0: the penumbral magnitude less the difference of
// the two magnitudes (Eclipses.h).
bool UmbralMagnitudeOutsideTheUmbra(Ephemeris& ephemeris, double tjdUt, double penumbral, double& umbral,
                                    std::string& errorText)
{
    const double tjdEt = tjdUt + ephemeris.DeltaT(tjdUt);
    Position sun{}, moon{};
    if (ephemeris.Calc(tjdEt, kSunNumber, kEclipseFlags, sun, errorText) < 0 ||
        ephemeris.Calc(tjdEt, kMoonNumber, kEclipseFlags, moon, errorText) < 0)
        return false;
    umbral = penumbral - PenumbralLessUmbralMagnitude(sun[2], moon[2]);
    return true;
}

// The moment near `guess` at which the axis of the Moon's shadow meets the
// Earth's edge: secant steps on the distance less the Earth's radius, until
// a step is below kEndPrecisionDays. False where they do not settle.
constexpr double kEndPrecisionDays = 0.05 / 86400;
constexpr double kFirstSecantDays = 10.0 / 86400;

bool CentralEnd(Ephemeris& ephemeris, double guess, double& end, std::string& errorText, bool& failed)
{
    const auto excess = [&](double t, double& value) {
        if (AxisDistanceSquared(ephemeris, true, t, value, errorText)) {
            value -= kEarthRadiusAu * kEarthRadiusAu;
            return true;
        }
        failed = true;
        return false;
    };
    double t0 = guess, t1 = guess + kFirstSecantDays, f0 = 0, f1 = 0;
    if (!excess(t0, f0) || !excess(t1, f1)) return false;
    for (int step = 0; step < 8; ++step) {
        if (!(f1 != f0)) return false;
        const double t2 = t1 - f1 * (t1 - t0) / (f1 - f0);
        t0 = t1, f0 = f1, t1 = t2;
        if (!std::isfinite(t1) || !excess(t1, f1)) return false;
        if (std::fabs(t1 - t0) < kEndPrecisionDays) {
            end = t1;
            return true;
        }
    }
    return false;
}

// A central eclipse is hybrid when it is total at some places of its path
// and annular at others. The Moon's shadow reaches farthest at greatest
// eclipse and least at the ends of the central path, where the axis meets
// the Earth's edge; there a total eclipse may turn annular for its last few
// seconds. So the ratio of the Moon's apparent diameter to the Sun's at each
// end says whether the type there differs from the type at greatest.
bool IsHybrid(Ephemeris& ephemeris, const Closest& closest, EclipseType atGreatest, std::string& errorText,
              bool& failed)
{
    const double reach = kEarthRadiusAu * kEarthRadiusAu - closest.distanceSquared;
    const double halfPath = std::sqrt(std::max(reach, 0.0) / closest.curvature);
    for (const double side : {-1.0, 1.0}) {
        double end = 0;
        if (!CentralEnd(ephemeris, closest.tjdUt + side * halfPath, end, errorText, failed)) {
            if (failed) return false;
            continue;
        }
        EclipsePlace place{};
        EclipseAttributes attr{};
        if (ephemeris.SolarEclipseWhere(end, kEclipseFlags, place, attr, errorText) < 0) {
            failed = true;
            return false;
        }
        if ((attr[1] >= 1.0 ? EclipseType::Total : EclipseType::Annular) != atGreatest) return true;  // attr[1]: the ratio
    }
    return false;
}

// The eclipse greatest at closest.tjdUt, if there is one: Outcome::Found
// with `eclipse` filled, NoEclipse, or Failed with errorText.
Outcome Describe(Ephemeris& ephemeris, bool solar, const Closest& closest, Eclipse& eclipse, std::string& errorText)
{
    eclipse = Eclipse{};
    eclipse.tjdUt = closest.tjdUt;
    eclipse.solar = solar;
    EclipseAttributes attr{};
    if (solar) {
        EclipsePlace place{};
        const std::int32_t flags = ephemeris.SolarEclipseWhere(closest.tjdUt, kEclipseFlags, place, attr, errorText);
        if (flags < 0) return Outcome::Failed;
        // Where the shadow only grazes the Earth's edge the status names no
        // type, but the magnitude says that the Sun is covered there.
        if (!(flags & (kEclipseTotal | kEclipseAnnular | kEclipsePartial)) && !(attr[0] > 0.0))
            return Outcome::NoEclipse;
        eclipse.type = SolarType(flags);
        if (eclipse.type != EclipseType::Partial) {
            bool failed = false;
            if (IsHybrid(ephemeris, closest, eclipse.type, errorText, failed)) eclipse.type = EclipseType::Hybrid;
            if (failed) return Outcome::Failed;
        }
        eclipse.magnitude = attr[kSolarMagnitude];
        eclipse.longitude = place[0];
        eclipse.latitude = place[1];
    } else {
        // The magnitudes do not depend on the place; the Earth's centre will do.
        const EclipsePlace place{};
        // Its status says whether the eclipse is seen from the place, so the
        // type is the magnitudes': the Moon wholly in the umbra, partly in
        // it, or in the penumbra only.
        if (ephemeris.LunarEclipseHow(closest.tjdUt, kEclipseFlags, place, attr, errorText) < 0)
            return Outcome::Failed;
        if (attr[0] >= 1.0) eclipse.type = EclipseType::Total;
        else if (attr[0] > 0.0) eclipse.type = EclipseType::Partial;
        else if (attr[1] > 0.0) eclipse.type = EclipseType::Penumbral;
        else return Outcome::NoEclipse;
        eclipse.magnitude = attr[0];
        eclipse.penumbralMagnitude = attr[1];
        if (eclipse.type == EclipseType::Penumbral &&
            !UmbralMagnitudeOutsideTheUmbra(ephemeris, closest.tjdUt, eclipse.penumbralMagnitude, eclipse.magnitude,
                                            errorText))
            return Outcome::Failed;
    }
    return Outcome::Found;
}

}  // namespace

double PenumbralLessUmbralMagnitude(double sunDistanceAu, double moonDistanceAu)
{
    constexpr double kSunRadiusKm = 695700.0;  // IAU nominal
    constexpr double kMoonRadiusKm = 1737.4;   // IAU mean
    constexpr double kAuKm = 149597870.7;
    return std::asin(kSunRadiusKm / (sunDistanceAu * kAuKm)) / std::asin(kMoonRadiusKm / (moonDistanceAu * kAuKm));
}

EclipseSearch FindEclipses(Ephemeris& ephemeris, double fromTjdUt, double toTjdUt)
{
    EclipseSearch result;
    if (!(fromTjdUt < toTjdUt)) return result;
    if (!std::isfinite(fromTjdUt) || !std::isfinite(toTjdUt)) {
        result.gaps.push_back({fromTjdUt, toTjdUt, "the span has no finite end"});
        return result;
    }
    // The lunations whose mean phase, in UT, lies within a day of the span.
    const double fromTt = fromTjdUt + ephemeris.DeltaT(fromTjdUt);
    const double toTt = toTjdUt + ephemeris.DeltaT(toTjdUt);
    const double firstK = std::floor((fromTt - kMeanNewMoonEpochTt) / kMeanSynodicMonth) - 1;
    const double lastK = std::ceil((toTt - kMeanNewMoonEpochTt) / kMeanSynodicMonth) + 1;
    for (const bool solar : {true, false}) {
        std::vector<DataGap> gaps;  // of this kind
        for (double k = firstK; k <= lastK; ++k) {
            const double phase = solar ? k : k + 0.5;
            if (std::fabs(std::sin(MeanArgumentOfLatitude(phase) * M_PI / 180)) > kNoEclipseSinF) continue;
            const double phaseTt = MeanPhaseTt(phase);
            const double phaseUt = phaseTt - ephemeris.DeltaT(phaseTt);
            if (phaseUt + kFromMeanPhaseDays < fromTjdUt || phaseUt - kFromMeanPhaseDays >= toTjdUt) continue;
            Closest closest;
            Eclipse eclipse;
            std::string errorText;
            Outcome outcome = FindClosest(ephemeris, solar, phaseUt, closest, errorText);
            if (outcome == Outcome::Found) {
                if (closest.tjdUt < fromTjdUt || closest.tjdUt >= toTjdUt) continue;
                outcome = Describe(ephemeris, solar, closest, eclipse, errorText);
            }
            if (outcome == Outcome::Failed) {
                // This phase's eclipse, if any, is greatest within a day of
                // its mean moment.
                const double from = std::max(fromTjdUt, phaseUt - kFromMeanPhaseDays);
                const double to = std::min(toTjdUt, phaseUt + kFromMeanPhaseDays);
                if (errorText.empty()) errorText = "the library's eclipse call gave no reason";
                AddGap(gaps, from, to, errorText);
            } else if (outcome == Outcome::Found) {
                result.eclipses.push_back(eclipse);
            }
        }
        result.gaps.insert(result.gaps.end(), gaps.begin(), gaps.end());
    }
    std::stable_sort(result.eclipses.begin(), result.eclipses.end(),
                     [](const Eclipse& x, const Eclipse& y) { return x.tjdUt < y.tjdUt; });
    std::sort(result.gaps.begin(), result.gaps.end(),
              [](const DataGap& x, const DataGap& y) { return x.fromTjdUt < y.fromTjdUt; });
    return result;
}

}  // namespace qsez
