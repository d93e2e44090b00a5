// The moments two bodies' apparent longitudes differ by exactly 0, 60, 90,
// 120 or 180 degrees, either way round: every crossing, so that a triple
// pass while one of them is retrograde gives three.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "ReportLayout.h"
#include "Crossings.h"
#include "Ephemeris.h"
#include "Refinement.h"

namespace qsez {

enum class AspectKind { Conjunction, Sextile, Square, Trine, Opposition };
inline constexpr int kAspectDegrees[] = {0, 60, 90, 120, 180};
inline constexpr std::size_t kAspectKindCount = std::size(kAspectDegrees);
inline constexpr const char* kAspectNames[] = {"conjunction", "sextile", "square", "trine", "opposition"};
static_assert(std::size(kAspectNames) == kAspectKindCount, "a name for every aspect");
// Every aspect asked, as the searches take them by default.
inline constexpr std::array<bool, kAspectKindCount> kAllAspects = [] {
    std::array<bool, kAspectKindCount> all{};
    all.fill(true);
    return all;
}();

struct Aspect {
    double tjdUt = 0.0;
    std::size_t first = 0;   // body indexes in kBodies, first < second
    std::size_t second = 0;
    AspectKind kind = AspectKind::Conjunction;
    // The first body's longitude minus the second's at the moment, one of 0,
    // 60, 90, 120, 180, 240, 270 and 300.
    int difference = 0;
    // The difference reached the angle and turned back, by less than
    // kTouchDegrees: one event, where it turned.
    bool touch = false;
    double firstLongitude = 0.0;
    double secondLongitude = 0.0;
    bool firstRetrograde = false;
    bool secondRetrograde = false;
};

struct AspectGap {
    std::size_t first = 0;
    std::size_t second = 0;
    DataGap gap;
};

struct AspectQuery {
    double fromTjdUt = 0.0;
    double toTjdUt = 0.0;
    ZodiacMode zodiac = ZodiacMode::Tropical;
    std::vector<std::size_t> bodies;  // indexes in kBodies; every pair of them
    std::array<bool, kAspectKindCount> wanted = kAllAspects;
};

struct AspectSearch {
    std::vector<Aspect> aspects;  // in time order
    std::vector<AspectGap> gaps;  // by pair
};

// The aspect a difference of longitudes (a multiple of 30 degrees, 0 to 330)
// makes, if any.
bool AspectOfDifference(int difference, AspectKind& kind);

// Whether the query asks for the aspect a difference of longitudes (a
// multiple of 30 degrees, 0 to 330) makes.
bool AspectWanted(const AspectQuery& query, int difference);

// The moments in [fromTjdUt, toTjdUt) the difference of one pair's
// longitudes (indexes in kBodies, first < second) lies offsetDegrees short
// of a wanted aspect's angle: the crossings of the multiples of 30 degrees
// whose difference AspectWanted, and the turns of the difference.
Motion FindPairCrossings(Ephemeris& ephemeris, const AspectQuery& query, std::size_t first, std::size_t second,
                         double offsetDegrees);

// Every pair (first < second) of the distinct bodies, in order.
std::vector<std::pair<std::size_t, std::size_t>> PairsOf(std::vector<std::size_t> bodies);

// The bodies (indexes in kBodies) the ephemeris gives a position for at a
// moment: those whose data is installed.
std::vector<std::size_t> BodiesWithData(Ephemeris& ephemeris, double tjdUt, ZodiacMode zodiac);

// The aspects in [fromTjdUt, toTjdUt) between every pair of the bodies.
AspectSearch FindAspects(Ephemeris& ephemeris, const AspectQuery& query);

// The aspects of one pair (indexes in kBodies, first < second).
AspectSearch FindPairAspects(Ephemeris& ephemeris, const AspectQuery& query, std::size_t first, std::size_t second);

}  // namespace qsez
