#include "Quarters.h"

#include "Crossings.h"

namespace qsez {

QuarterSearch FindQuarters(Ephemeris& ephemeris, double fromTjdUt, double toTjdUt, ZodiacMode zodiac)
{
    // The lunations' track and step, at a quarter of the circle: the
    // elongation never turns and moves at most 21.7 degrees in a step.
    Track track(ephemeris, kMoonNumber, kSunNumber, zodiac, 90.0);
    const double stepDays = static_cast<double>(SearchStepHours(kLunationTrack)) / 24.0;
    const Motion motion =
        FindMotion(track, fromTjdUt, toTjdUt, stepDays, [](std::int64_t k) { return k == 1 || k == 3; });
    QuarterSearch result;
    result.gaps = motion.gaps;
    for (const Crossing& c : motion.crossings) {
        result.quarters.push_back({c.sample.t, c.multiple == 3, c.sample.longitude, c.sample.referenceLongitude});
    }
    return result;
}

}  // namespace qsez
