#include "BodyMotion.h"

#include <cstdint>

#include "Crossings.h"
#include "SearchTracks.h"

namespace qsez {

namespace {

// An integer modulo a positive one, never negative.
int Modulo(std::int64_t value, int divisor)
{
    return static_cast<int>(((value % divisor) + divisor) % divisor);
}

}  // namespace

BodyMotion FindBodyMotion(Ephemeris& ephemeris, std::size_t body, double fromTjdUt, double toTjdUt,
                          ZodiacMode zodiac, bool wantIngresses, bool wantStations)
{
    Track track(ephemeris, body, zodiac);
    const double stepDays = static_cast<double>(SearchStepHours(body)) / 24.0;
    // The step holds at most one station (see EventSearch.cpp), and a pass
    // into a sign and back, however short, is two ingresses.
    const Motion motion = FindMotion(
        track, fromTjdUt, toTjdUt, stepDays, [wantIngresses](std::int64_t) { return wantIngresses; }, 0.0,
        Touches::Apart);
    BodyMotion result;
    result.gaps = motion.gaps;
    for (const Crossing& c : motion.crossings) {
        // The multiple k of 30 degrees is the start of sign k.
        result.ingresses.push_back({c.sample, Modulo(c.forwards ? c.multiple : c.multiple - 1, 12),
                                    Modulo(c.forwards ? c.multiple - 1 : c.multiple, 12), !c.forwards});
    }
    if (wantStations) {
        for (const Turn& turn : motion.turns) result.stations.push_back({turn.sample, turn.retrogradeAfter});
    }
    return result;
}

}  // namespace qsez
