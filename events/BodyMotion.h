// A body's ingresses into the signs and its stations, found on one track of
// its longitude.
#pragma once

#include <cstddef>
#include <vector>

#include "Chart.h"
#include "Ephemeris.h"
#include "Refinement.h"

namespace qsez {

struct Ingress {
    Sample sample;  // at the exact moment
    int sign = 0;   // entered, 0 (Aries) to 11 (Pisces)
    int fromSign = 0;
    bool retrograde = false;  // entered moving backwards
};

struct Station {
    Sample sample;  // where the speed is zero
    bool retrogradeAfter = false;
};

struct BodyMotion {
    std::vector<Ingress> ingresses;  // in time order
    std::vector<Station> stations;   // in time order
    std::vector<DataGap> gaps;
};

// The ingresses and stations of the body (index in kBodies) asked, in
// [fromTjdUt, toTjdUt), the longitude sampled at the body's search step from
// fromTjdUt.
BodyMotion FindBodyMotion(Ephemeris& ephemeris, std::size_t body, double fromTjdUt, double toTjdUt,
                          ZodiacMode zodiac, bool wantIngresses, bool wantStations);

}  // namespace qsez
