// The period of each exact aspect: from the moment the difference of two
// bodies' longitudes comes within an orb of the aspect's angle to the moment
// it leaves it. A retrograde triple pass inside one orb is one period holding
// three exact moments.
#pragma once

#include <vector>

#include "Aspects.h"

namespace qsez {

// The widest orb asked for: half the 30 degrees between the closest angles
// (60 and 90, 90 and 120), so that no two aspects' orbs overlap.
inline constexpr double kLargestOrbDegrees = 15.0;

struct AspectPeriod {
    std::size_t first = 0;  // body indexes in kBodies, first < second
    std::size_t second = 0;
    AspectKind kind = AspectKind::Conjunction;
    int difference = 0;  // as in Aspect: 0, 60, 90, 120, 180, 240, 270 or 300
    // The difference enters the orb, and leaves it: moments that may lie
    // outside the span asked for.
    double startTjdUt = 0.0;
    double endTjdUt = 0.0;
    // The exact aspects inside, in time order: at least one.
    std::vector<Aspect> exacts;
};

struct AspectPeriodSearch {
    std::vector<AspectPeriod> periods;  // in order of start
    // Where the library gave no position, or no edge of a period open at an
    // end of the span was found within reach.
    std::vector<AspectGap> gaps;
};

// The periods within orbDegrees (0 < orbDegrees <= kLargestOrbDegrees) of
// each wanted aspect between every pair of the query's bodies that overlap
// [fromTjdUt, toTjdUt), each whole.
AspectPeriodSearch FindAspectPeriods(Ephemeris& ephemeris, const AspectQuery& query, double orbDegrees);

// The same for the pairs given alone (body indexes, first < second, in the
// order of PairsOf), so that a caller that only wants the periods of some
// exact aspects does not reach back through every pair's open periods.
AspectPeriodSearch FindAspectPeriods(Ephemeris& ephemeris, const AspectQuery& query,
                                     const std::vector<std::pair<std::size_t, std::size_t>>& pairs,
                                     double orbDegrees);

}  // namespace qsez
