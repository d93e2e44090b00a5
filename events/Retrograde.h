// A body's retrograde periods: from the station where it turns retrograde to
// the one where it turns direct, each whole even where it reaches past the
// span.
#pragma once

#include <vector>

#include "ReportLayout.h"
#include "Ephemeris.h"
#include "Refinement.h"

namespace qsez {

struct RetrogradePeriod {
    std::size_t body = 0;  // index in kBodies
    double startTjdUt = 0.0;
    double endTjdUt = 0.0;
    double startLongitude = 0.0;  // at the station that begins it
    double endLongitude = 0.0;    // at the station that ends it
};

struct RetrogradeSearch {
    std::vector<RetrogradePeriod> periods;  // in time order
    std::vector<DataGap> gaps;
};

// The body's retrograde periods that overlap [fromTjdUt, toTjdUt). The body
// must have stations (HasEvents).
RetrogradeSearch FindRetrogradePeriods(Ephemeris& ephemeris, std::size_t body, double fromTjdUt, double toTjdUt,
                                       ZodiacMode zodiac);

}  // namespace qsez
