#include "Eclipses.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Angles.h"

namespace qsez {

namespace {

// The eclipse calls compute on the library's data files, as the positions do.
constexpr std::int32_t kEclipseFlags = kFilesEphemerisFlag;

// After an eclipse the next search starts this far past its greatest moment:
// past the end of its own phases (a few hours), well short of the next
// eclipse of the same kind (a lunation later at the least). A search that
// fails skips as far, so one failure hides no more than one eclipse's time.
// The attribute that is the magnitude published in eclipse tables: for the
// total eclipse of 8 April 2024, 1.0566 at greatest eclipse; attr[0] gives
// 1.028 there.
constexpr std::size_t kSolarMagnitude = 8;

constexpr double kPastOneEclipseDays = 10.0;
// The search starts this long before the span, so that an eclipse whose
// greatest moment is at the span's start, with its phases begun before it,
// is found by a search that starts before all of it.
constexpr double kLeadDays = 1.0;

// ---------------------------------------------------------------------------
// Eclipse seasons. An eclipse is greatest within hours of a new Moon (solar)
// or a full Moon (lunar) at which the Sun is near a node of the Moon's orbit.
// Each library eclipse search computes the eclipse it finds in full, which
// costs far more than a few positions; so before each search the positions
// of the Sun, the Moon and the mean node bound the earliest moment an
// eclipse of the kind can be greatest. The search starts there, or is not
// made when that moment lies past the span, so that a span's last search
// does not compute an eclipse beyond it.
//
// The bounds and their margins:
// - The Sun's distance from the mean node (or the point opposite) grows by
//   the Sun's speed, 0.953 to 1.020 deg/day, plus the node's regression,
//   0.053: between 1.0 and 1.08 deg/day.
// - The largest ecliptic limits, the Sun's distance from the true node at a
//   new or full Moon that still gives an eclipse, are about 18.5 deg for a
//   solar eclipse and 18.7 for a penumbral lunar one (the Moon at perigee,
//   the orbit at its least inclination); the true node strays from the mean
//   by up to 1.7 deg. kSeasonLimit keeps more than a degree above both.
// - The Moon's elongation from the Sun grows by 11.7 to 15.4 deg/day (the
//   Moon's speed) less the Sun's: between 10.5 and 14.7 deg/day. Over many
//   days a second bound is tighter: the mean synodic rate, 360 / 29.530589
//   deg/day, with the true elongation straying from the mean by less than
//   11 deg (the Moon's equation of centre 6.29, evection 1.27, variation
//   0.66 and smaller terms; the Sun's equation of centre 1.92), so between
//   two moments by less than 22.
// - Greatest eclipse lies within an hour or two of the exact new or full
//   Moon; kGreatestMargin, 3 deg of elongation, is more than five hours.
constexpr double kSeasonLimit = 18.7 + 1.7 + 1.6;  // deg
constexpr double kNodalRateMin = 1.0, kNodalRateMax = 1.08;  // deg/day
constexpr double kElongationRateMin = 10.5, kElongationRateMax = 14.7;  // deg/day
constexpr double kSynodicRate = 360.0 / 29.530589;  // deg/day
constexpr double kElongationStray = 2 * 11.0;      // deg
constexpr double kGreatestMargin = 3.0;            // deg
// The bound is refined from a nearer moment until it moves less than this.
constexpr double kSettledDays = 0.25;
// No eclipse lasts half a day from its first contact to its last, so a
// search that starts half a day before the earliest possible greatest moment
// starts before any eclipse that search could return begins.
constexpr double kBeforeSeasonDays = 0.5;
// The library's number for the mean lunar node.
constexpr std::int32_t kMeanNode = 10;

// The earliest moment at or after `from`, up to `to`, at which an eclipse of
// the kind can be greatest: none is greatest in [from, result). Where a
// position fails, `from`: the library's search then says why.
double EarliestChance(Ephemeris& ephemeris, bool solar, double from, double to)
{
    const double syzygy = solar ? 0.0 : 180.0;
    double x = from;
    while (x < to) {
        const double tjdEt = x + ephemeris.DeltaT(x);
        Position sun{}, moon{}, node{};
        std::string errorText;
        if (ephemeris.Calc(tjdEt, kSunNumber, kEclipseFlags, sun, errorText) < 0 ||
            ephemeris.Calc(tjdEt, kMoonNumber, kEclipseFlags, moon, errorText) < 0 ||
            ephemeris.Calc(tjdEt, kMeanNode, kEclipseFlags, node, errorText) < 0)
            return from;
        // The Sun's signed distance from the node point it nears or has just
        // passed, within (-180, kSeasonLimit]; it only grows.
        double distance = PositiveModulo(sun[0] - node[0] + 90.0, 180.0) - 90.0;
        if (distance > kSeasonLimit) distance -= 180.0;
        const double seasonFrom = x + std::max(0.0, (-kSeasonLimit - distance) / kNodalRateMax);
        const double seasonTo = x + (kSeasonLimit - distance) / kNodalRateMin;
        // The elongation still to go to the next new or full Moon of the
        // kind; one passed by less than kGreatestMargin counts as ahead.
        const double ahead = PositiveModulo(syzygy - (moon[0] - sun[0]) + kGreatestMargin, 360.0) - kGreatestMargin;
        double next = seasonTo;  // no new or full Moon of the kind in this season
        for (double angle = ahead; ; angle += 360.0) {
            const double soonest = x + std::max({0.0, (angle - kGreatestMargin) / kElongationRateMax,
                                                 (angle - kGreatestMargin - kElongationStray) / kSynodicRate});
            const double latest = x + std::min((angle + kGreatestMargin) / kElongationRateMin,
                                               (angle + kGreatestMargin + kElongationStray) / kSynodicRate);
            if (soonest > seasonTo) break;
            if (latest >= seasonFrom) {
                next = std::max(soonest, seasonFrom);
                break;
            }
        }
        if (next - x < kSettledDays) return std::min(next, to);
        x = next;
    }
    return to;
}

EclipseType SolarType(std::int32_t flags)
{
    if (flags & kEclipseHybrid) return EclipseType::Hybrid;
    if (flags & kEclipseTotal) return EclipseType::Total;
    if (flags & kEclipseAnnular) return EclipseType::Annular;
    return EclipseType::Partial;
}

EclipseType LunarType(std::int32_t flags)
{
    if (flags & kEclipseTotal) return EclipseType::Total;
    if (flags & kEclipsePartial) return EclipseType::Partial;
    return EclipseType::Penumbral;
}

// The next eclipse of either kind from `start`, with its attributes when it
// is greatest before `end` (one past the span needs only its moment); false
// (and errorText) when a call fails. The library may give one in progress at
// `start`, but none earlier.
bool NextEclipse(Ephemeris& ephemeris, bool solar, double start, double end, Eclipse& eclipse,
                 std::string& errorText)
{
    EclipseTimes tret{};
    const std::int32_t found =
        solar ? ephemeris.SolarEclipseWhenGlobal(start, kEclipseFlags, kSolarEclipseTypes, false, tret, errorText)
              : ephemeris.LunarEclipseWhen(start, kEclipseFlags, kLunarEclipseTypes, false, tret, errorText);
    if (found <= 0 || !std::isfinite(tret[0]) || !(tret[0] > start - kPastOneEclipseDays)) {
        if (errorText.empty()) errorText = "the library's eclipse search gave no eclipse";
        return false;
    }
    eclipse = Eclipse{};
    eclipse.tjdUt = tret[0];
    eclipse.solar = solar;
    if (!(tret[0] < end)) return true;
    EclipseAttributes attr{};
    if (solar) {
        eclipse.type = SolarType(found);
        EclipsePlace place{};
        if (ephemeris.SolarEclipseWhere(tret[0], kEclipseFlags, place, attr, errorText) < 0) return false;
        eclipse.magnitude = attr[kSolarMagnitude];
        eclipse.longitude = place[0];
        eclipse.latitude = place[1];
    } else {
        eclipse.type = LunarType(found);
        // The magnitudes do not depend on the place; the Earth's centre will do.
        const EclipsePlace place{};
        if (ephemeris.LunarEclipseHow(tret[0], kEclipseFlags, place, attr, errorText) < 0) return false;
        eclipse.magnitude = attr[0];
        eclipse.penumbralMagnitude = attr[1];
    }
    return true;
}

}  // namespace

EclipseSearch FindEclipses(Ephemeris& ephemeris, double fromTjdUt, double toTjdUt)
{
    EclipseSearch result;
    for (const bool solar : {true, false}) {
        std::vector<DataGap> gaps;  // of this kind
        double start = fromTjdUt - kLeadDays;
        while (start < toTjdUt) {
            const double chance = EarliestChance(ephemeris, solar, start, toTjdUt);
            if (chance >= toTjdUt) break;
            if (chance - start > 2 * kBeforeSeasonDays) start = chance - kBeforeSeasonDays;
            Eclipse eclipse;
            std::string errorText;
            if (!NextEclipse(ephemeris, solar, start, toTjdUt, eclipse, errorText)) {
                const double skipTo = std::min(start + kPastOneEclipseDays, toTjdUt);
                AddGap(gaps, std::max(start, fromTjdUt), skipTo, errorText);
                start = skipTo;
                continue;
            }
            if (eclipse.tjdUt >= toTjdUt) break;
            if (eclipse.tjdUt >= fromTjdUt) result.eclipses.push_back(eclipse);
            start = eclipse.tjdUt + kPastOneEclipseDays;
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
