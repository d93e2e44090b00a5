// What the runs of many moments (a series, an event search) share: how the
// library is opened for each thread, the formats, and what every record of a
// run is written with.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "Ephemeris.h"
#include "ReportLayout.h"

namespace qsez {

// Gives a binding with a library state of its own, for one thread or one
// slice alone.
using EphemerisFactory = std::function<std::unique_ptr<Ephemeris>()>;

enum class OutputFormat { Text, Csv, Json };

// The zodiac as CSV and JSON name it: "tropical" or "sidereal".
inline const char* ZodiacWord(ZodiacMode zodiac)
{
    return zodiac == ZodiacMode::Sidereal ? "sidereal" : "tropical";
}

struct RunContext {
    ZodiacMode zodiac = ZodiacMode::Tropical;
    // The library's names, in the order of kBodies, looked up once.
    std::array<std::string, kBodyCount> bodyNames;
    // The text's decimal separator; CSV and JSON always use '.'.
    char decimalSeparator = '.';
};

}  // namespace qsez
