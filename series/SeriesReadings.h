// What the library answers for one moment of a series: delta T and the
// positions of the fifteen bodies and five stars, raw.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Chart.h"
#include "Ephemeris.h"

namespace qsez {

inline constexpr std::size_t kBodyCount = std::size(kBodies);
inline constexpr std::size_t kStarCount = std::size(kStars);

struct RowReading {
    std::int32_t status = 0;
    Position xx{};
    std::string error;  // the library's error text, often empty
    std::string star;   // stars only: the name the library wrote back
};

struct MomentReadings {
    std::int64_t index = 0;  // in the series, from 0
    double tjdUt = 0.0;
    double deltaT = 0.0;  // days
    double tjdEt = 0.0;
    // The bodies in the order of kBodies, then the stars in that of kStars.
    std::array<RowReading, kBodyCount + kStarCount> rows;
};

// The library calls of one moment, with the flags of the report: delta T,
// then each body with the speed flag, then each star.
void ReadMoment(Ephemeris& ephemeris, double tjdUt, ZodiacMode zodiac, MomentReadings& readings);

}  // namespace qsez
