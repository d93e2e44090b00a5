// Runs a series: the moments split into chunks that worker threads compute
// and format, each with its own library state, written in moment order while
// only a few chunks are in flight, so memory does not grow with the count.
#pragma once

#include "OutputStreams.h"
#include "ProgressLine.h"
#include "RunContext.h"
#include "RunInOrder.h"
#include "SeriesMoments.h"

namespace qsez {

struct SeriesJob {
    MomentSeries moments;
    ZodiacMode zodiac = ZodiacMode::Tropical;
    OutputFormat format = OutputFormat::Text;
    char decimalSeparator = '.';
    int threads = 1;
    // Under --tz: the zone of the local times beside the UT ones.
    RunZone* zone = nullptr;
    // The rows of each moment (--bodies, --stars).
    RowSelection rows = RowSelection::All();
    // The text of one moment opens with the heading a series' reports have
    // (a series' always do); `headingNote` follows the first one's.
    bool heading = false;
    std::string headingNote;
    // The line a long run shows on a terminal, or none.
    ProgressLine* progress = nullptr;
    // Whether a series that would write more than kLargeSeriesBytes says so
    // before it starts.
    bool sizeNotice = false;
};

inline constexpr double kLargeSeriesBytes = 1024.0 * 1024.0 * 1024.0;

// Looks the body names up once, then writes every moment. Stops at the first
// failure to write standard output.
RunOutcome RunSeries(const SeriesJob& job, const EphemerisFactory& makeEphemeris, OutputStreams& streams);

}  // namespace qsez
