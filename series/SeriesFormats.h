// The three ways a series is written: the text report of each moment, CSV
// with one record per body or star and moment, and JSON Lines with one object
// per moment.
#pragma once

#include <memory>

#include "Ephemeris.h"
#include "ReportPipeline.h"
#include "LocalTimes.h"
#include "RunContext.h"
#include "SeriesText.h"

namespace qsez {

class SeriesFormat {
public:
    virtual ~SeriesFormat() = default;
    // What comes before the first moment.
    virtual void Begin(ChunkText& /*text*/) const {}
    // Moment `index` of the series, read from the library with ReadMoment
    // and written as it is read, with its local time from `local` under
    // --tz. Called from several threads at once, each with a binding and
    // local times of its own: keeps no state.
    // Returns the moment's times.
    virtual MomentTimes Moment(Ephemeris& ephemeris, LocalTimes& local, std::int64_t index, double tjdUt,
                               ChunkText& text) const = 0;
};

// With `headings`, for a series of more than one moment or a report asked
// to, each text report opens with a line naming its moment and zodiac, the
// first one's followed by "; " and `firstNote` when there is one.
std::unique_ptr<SeriesFormat> MakeSeriesFormat(OutputFormat kind, const RunContext& context, bool headings,
                                               const std::string& firstNote = {});

}  // namespace qsez
