// What the runs of many moments (a series, an event search) share: how the
// library is opened for each thread, the formats, and what every record of a
// run is written with.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "Ephemeris.h"
#include "ReportLayout.h"

namespace qsez {

class RunZone;  // batch/LocalTimes.h

// Gives a binding with a library state of its own, for one thread or one
// slice alone.
using EphemerisFactory = std::function<std::unique_ptr<Ephemeris>()>;

// Ics, an iCalendar file, is written for events alone.
enum class OutputFormat { Text, Csv, Json, Ics };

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
    // Under --tz, the zone whose local times are written beside the UT
    // ones; null for UT alone. Shared by the run's threads.
    RunZone* zone = nullptr;
    // The rows each moment lists.
    RowSelection rows = RowSelection::All();
};

// The format class that writes `kind`, one class per format, each made from
// the run's context: how a series and events pick theirs.
template <typename Base, typename Text, typename Csv, typename Json>
std::unique_ptr<Base> MakeFormat(OutputFormat kind, const RunContext& context)
{
    switch (kind) {
    case OutputFormat::Csv: return std::make_unique<Csv>(context);
    case OutputFormat::Json: return std::make_unique<Json>(context);
    case OutputFormat::Ics: throw std::invalid_argument("an iCalendar file holds events only");
    case OutputFormat::Text: break;
    }
    return std::make_unique<Text>(context);
}

}  // namespace qsez
