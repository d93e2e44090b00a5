#include "Eclipses.h"

#include <algorithm>
#include <cmath>
#include <string>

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

// The next eclipse of either kind from `start`, with its attributes; false
// (and errorText) when a call fails. The library may give one in progress at
// `start`, but none earlier.
bool NextEclipse(Ephemeris& ephemeris, bool solar, double start, Eclipse& eclipse, std::string& errorText)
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
            Eclipse eclipse;
            std::string errorText;
            if (!NextEclipse(ephemeris, solar, start, eclipse, errorText)) {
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
