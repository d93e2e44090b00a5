// The three ways a series is written: the text report of each moment, CSV
// with one record per body or star and moment, and JSON Lines with one object
// per moment.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "Ephemeris.h"
#include "FieldWriters.h"
#include "ReportLayout.h"
#include "SeriesOutput.h"

namespace qsez {

enum class SeriesFormatKind { Text, Csv, Json };

// "text", "csv" or "json"; throws UsageError for anything else.
SeriesFormatKind ParseSeriesFormat(std::string_view text);

// The zodiac as CSV and JSON name it: "tropical" or "sidereal".
const char* ZodiacWord(ZodiacMode zodiac);

struct SeriesContext {
    ZodiacMode zodiac = ZodiacMode::Tropical;
    // The library's names, in the order of kBodies, looked up once.
    std::array<std::string, kBodyCount> bodyNames;
    // The text report's decimal separator; CSV and JSON always use '.'.
    char decimalSeparator = '.';
};

class SeriesFormat {
public:
    virtual ~SeriesFormat() = default;
    // What comes before the first moment.
    virtual void Begin(ChunkText& /*text*/) const {}
    // Moment `index` of the series, read from the library with ReadMoment
    // and written as it is read. Called from several threads at once, each
    // with a binding of its own: keeps no state.
    virtual void Moment(Ephemeris& ephemeris, std::int64_t index, double tjdUt, ChunkText& text) const = 0;
};

std::unique_ptr<SeriesFormat> MakeSeriesFormat(SeriesFormatKind kind, const SeriesContext& context);

}  // namespace qsez
