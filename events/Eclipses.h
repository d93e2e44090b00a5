// Solar and lunar eclipses over a span: the moment of greatest eclipse from
// the positions of the Sun and the Moon at each new and full Moon near a
// node, then the type, the magnitudes and the place from the library's
// eclipse calls at that moment.
#pragma once

#include <vector>

#include "Ephemeris.h"
#include "Refinement.h"

namespace qsez {

enum class EclipseType { Total, Annular, Hybrid, Partial, Penumbral };

struct Eclipse {
    double tjdUt = 0.0;  // greatest eclipse
    bool solar = false;
    EclipseType type = EclipseType::Partial;
    // Solar: the magnitude at the place of greatest eclipse (the fraction of
    // the Sun's diameter covered; for a total or annular eclipse the ratio of
    // the Moon's apparent diameter to the Sun's). Lunar: the umbral
    // magnitude, 0 for a penumbral eclipse.
    double magnitude = 0.0;
    double penumbralMagnitude = 0.0;  // lunar only
    // Solar: the place of greatest eclipse, degrees east and north.
    double longitude = 0.0;
    double latitude = 0.0;
};

struct EclipseSearch {
    std::vector<Eclipse> eclipses;  // in time order
    std::vector<DataGap> gaps;
};

// The eclipses whose greatest moment lies in [fromTjdUt, toTjdUt).
EclipseSearch FindEclipses(Ephemeris& ephemeris, double fromTjdUt, double toTjdUt);

}  // namespace qsez
