// Runs a series: the moments split into chunks that worker threads compute
// and format, each with its own library state, written in moment order while
// only a few chunks are in flight, so memory does not grow with the count.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Ephemeris.h"
#include "SeriesFormats.h"
#include "SeriesMoments.h"
#include "SeriesOutput.h"

namespace qsez {

struct SeriesJob {
    MomentSeries moments;
    ZodiacMode zodiac = ZodiacMode::Tropical;
    SeriesFormatKind format = SeriesFormatKind::Text;
    char decimalSeparator = '.';
    int threads = 1;
};

// Gives a binding for one thread; each is used by that thread alone.
using EphemerisFactory = std::function<std::unique_ptr<Ephemeris>()>;

struct SeriesOutcome {
    bool complete = false;
    std::string failure;  // why the series stopped, when it did
};

// Looks the body names up once, then writes every moment. Stops at the first
// failure to write standard output.
SeriesOutcome RunSeries(const SeriesJob& job, const EphemerisFactory& makeEphemeris, OutputStreams& streams);

// The number of processors this process may run on, at least 1.
int AvailableCores();

}  // namespace qsez
