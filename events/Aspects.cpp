#include "Aspects.h"

#include <algorithm>

#include "Crossings.h"

namespace qsez {

namespace {

// ---------------------------------------------------------------------------
// Why the search finds every crossing.
//
// A pair is sampled at the step of its faster body (the shorter of the two
// bodies' steps). Each body moves less than 30 degrees in its own step (see
// SearchStepHours), so their difference moves less than 60 degrees in the
// pair's step, far below the 180 degrees within which a change of the
// difference is read unambiguously.
//
// Within a part of a step in which the difference moves one way only, it
// crosses exactly the angles between its values at the part's ends. A
// crossing can hide only where the relative speed changes sign twice within
// one part (the two bodies' speeds become equal twice). Two speeds can
// become equal arbitrarily close together (Saturn and Uranus, both slow near
// their stations, do within a day, and within a month after the separation
// moved 0.09 degrees), so no fixed step can exclude it. The relative speed
// changes by at most the sum of the two bodies' largest accelerations
// (in their records), so a part whose end speeds are too large to fall to zero within
// it holds no turn; any other part is halved, down to where two turns in one
// part lie so close that the separation moves less than 1 arc-second
// between them: that is a touch, not two events. (Searched from 1800 to
// 2399 without the halving, no pair of bodies misses a crossing: the real
// data never shows it, and made-up motions test it. The halving is what
// guarantees the search, not the luck of the step.)
//
// The largest change of each body's speed is in its record (Bodies.h),
// taken with a margin of half as much again.
constexpr double kMargin = 1.5;

double LargestAcceleration(std::size_t body)
{
    return kMargin * kBodyRecords[body].accelerationDegreesPerDay2;
}

}  // namespace

bool AspectWanted(const AspectQuery& query, int difference)
{
    AspectKind kind;
    return AspectOfDifference(difference, kind) && query.wanted[static_cast<std::size_t>(kind)];
}

bool AspectOfDifference(int difference, AspectKind& kind)
{
    const int angle = std::min(difference, 360 - difference);
    for (std::size_t i = 0; i < kAspectKindCount; ++i) {
        if (kAspectDegrees[i] == angle) {
            kind = static_cast<AspectKind>(i);
            return true;
        }
    }
    return false;
}

Motion FindPairCrossings(Ephemeris& ephemeris, const AspectQuery& query, std::size_t first, std::size_t second,
                         double offsetDegrees)
{
    Track track(ephemeris, kBodies[first], kBodies[second], query.zodiac, 30.0, offsetDegrees);
    const double stepDays = static_cast<double>(std::min(SearchStepHours(first), SearchStepHours(second))) / 24.0;
    return FindMotion(track, query.fromTjdUt, query.toTjdUt, stepDays,
                      [&query](std::int64_t multiple) { return AspectWanted(query, static_cast<int>(multiple) * 30); },
                      LargestAcceleration(first) + LargestAcceleration(second));
}

AspectSearch FindPairAspects(Ephemeris& ephemeris, const AspectQuery& query, std::size_t first, std::size_t second)
{
    const Motion motion = FindPairCrossings(ephemeris, query, first, second, 0.0);
    AspectSearch result;
    for (const DataGap& gap : motion.gaps) result.gaps.push_back({first, second, gap});
    for (const Crossing& c : motion.crossings) {
        Aspect aspect;
        aspect.tjdUt = c.sample.t;
        aspect.first = first;
        aspect.second = second;
        aspect.difference = static_cast<int>(c.multiple) * 30;
        AspectOfDifference(aspect.difference, aspect.kind);
        aspect.touch = c.touch;
        aspect.firstLongitude = c.sample.longitude;
        aspect.secondLongitude = c.sample.referenceLongitude;
        aspect.firstRetrograde = c.sample.speed < 0.0;
        aspect.secondRetrograde = c.sample.referenceSpeed < 0.0;
        result.aspects.push_back(aspect);
    }
    return result;
}

std::vector<std::pair<std::size_t, std::size_t>> PairsOf(std::vector<std::size_t> bodies)
{
    std::sort(bodies.begin(), bodies.end());
    bodies.erase(std::unique(bodies.begin(), bodies.end()), bodies.end());
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        for (std::size_t j = i + 1; j < bodies.size(); ++j) pairs.emplace_back(bodies[i], bodies[j]);
    }
    return pairs;
}

std::vector<std::size_t> BodiesWithData(Ephemeris& ephemeris, double tjdUt, ZodiacMode zodiac)
{
    std::vector<std::size_t> bodies;
    for (std::size_t b = 0; b < std::size(kBodies); ++b) {
        Track track(ephemeris, b, zodiac);
        Sample sample;
        if (track.Evaluate(tjdUt, sample)) bodies.push_back(b);
    }
    return bodies;
}

AspectSearch FindAspects(Ephemeris& ephemeris, const AspectQuery& query)
{
    AspectSearch result;
    for (const auto& [first, second] : PairsOf(query.bodies)) {
        AspectSearch pair = FindPairAspects(ephemeris, query, first, second);
        result.aspects.insert(result.aspects.end(), pair.aspects.begin(), pair.aspects.end());
        result.gaps.insert(result.gaps.end(), pair.gaps.begin(), pair.gaps.end());
    }
    // Ties in the order of the pairs.
    std::stable_sort(result.aspects.begin(), result.aspects.end(),
                     [](const Aspect& x, const Aspect& y) { return x.tjdUt < y.tjdUt; });
    return result;
}

}  // namespace qsez
