// The Moon's first and last quarters: its elongation from the Sun at 90 and
// 270 degrees.
#pragma once

#include <vector>

#include "ReportLayout.h"
#include "Ephemeris.h"
#include "Phases.h"
#include "Refinement.h"

namespace qsez {

struct Quarter {
    double tjdUt = 0.0;
    bool last = false;  // last quarter (270 degrees), else first (90)
    double moonLongitude = 0.0;
    double sunLongitude = 0.0;
};

// A quarter found by the phases' search.
Quarter QuarterOf(const Phase& phase);

}  // namespace qsez
