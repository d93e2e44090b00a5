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
    // magnitude, negative for a penumbral eclipse (how far the Moon's disc
    // stays outside the umbra, in its diameters).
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

// A lunar eclipse's penumbral magnitude less its umbral magnitude, with the
// Sun and the Moon at these distances from the Earth's centre (AU). The
// umbra's cone and the penumbra's share an axis and open at the Sun's
// apparent radius, so at the Moon their radii differ by the Sun's apparent
// diameter seen from the Earth, however the shadow is enlarged for the
// atmosphere; in the Moon's apparent diameters, that is the ratio of the
// Sun's apparent radius to the Moon's. The umbral magnitude of an eclipse
// whose Moon stays outside the umbra, which the library gives as 0, is its
// penumbral magnitude less this, negative as eclipse canons give it.
double PenumbralLessUmbralMagnitude(double sunDistanceAu, double moonDistanceAu);

// The eclipses whose greatest moment lies in [fromTjdUt, toTjdUt).
EclipseSearch FindEclipses(Ephemeris& ephemeris, double fromTjdUt, double toTjdUt);

}  // namespace qsez
