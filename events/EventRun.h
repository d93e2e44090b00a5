// Runs an event search: the span's slices searched on worker threads, each
// with its own library state, and the events written in time order.
#pragma once

#include "EventSearch.h"
#include "OutputStreams.h"
#include "ProgressLine.h"
#include "RunContext.h"
#include "RunInOrder.h"

namespace qsez {

struct EventsJob {
    EventQuery query;
    OutputFormat format = OutputFormat::Text;
    char decimalSeparator = '.';
    int threads = 1;
    // Under --tz: the zone of the local times beside the UT ones.
    RunZone* zone = nullptr;
    // The line a long run shows on a terminal, or none.
    ProgressLine* progress = nullptr;
};

// Looks the names of the bodies asked up once, writes every event in time
// order, then on standard error one notice for each stretch of the span in
// which a body's events could not be searched (the library gave no position
// there), with the library's reason. Stops at the first failure to write
// standard output. The output is the same whatever the number of threads.
RunOutcome RunEvents(const EventsJob& job, const EphemerisFactory& makeEphemeris, OutputStreams& streams);

}  // namespace qsez
