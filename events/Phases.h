// The Moon's phases: its elongation from the Sun at 0 degrees (new Moon),
// 90 (first quarter), 180 (full Moon) and 270 (last quarter), searched as
// one track whichever of them are asked.
#pragma once

#include <vector>

#include "Chart.h"
#include "Ephemeris.h"
#include "Refinement.h"

namespace qsez {

struct PhaseKinds {
    bool lunations = false;  // new and full Moons
    bool quarters = false;   // first and last quarters
};

struct Phase {
    // At the exact moment: the elongation, the Moon's longitude and speed
    // and the Sun's.
    Sample sample;
    int quarter = 0;  // the elongation reached, in quarters of the circle: 0 new, 1, 2 full, 3
};

struct PhaseSearch {
    std::vector<Phase> phases;  // in time order
    std::vector<DataGap> gaps;
};

// The Moon's elongation grows at a rate within these (degrees per day):
// measured with the library from 1800 to 2399, 10.74 to 14.39
// (tests/test_search_steps.cpp holds the data's range to them).
inline constexpr double kSlowestElongationRate = 10.0;
inline constexpr double kFastestElongationRate = 15.5;

// The phases of the kinds asked in [fromTjdUt, toTjdUt).
PhaseSearch FindPhases(Ephemeris& ephemeris, double fromTjdUt, double toTjdUt, ZodiacMode zodiac, PhaseKinds which);

}  // namespace qsez
