// The event search's cost in the library's work, kind by kind: the position
// calls made through the Ephemeris interface for each event found, over a
// span searched slice by slice as sez-report searches it. A count, so the
// machine's load does not change it.
//
//     event_calls FROM_TJD_UT DAYS
// prints one line a search: "NAME calls C events E", where NAME is a kind,
// or kind:body for the ingresses of one body, or lunation+quarter for the
// two asked together.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CountingEphemeris.h"
#include "EventSearch.h"
#include "SwissEphemeris.h"

namespace {

struct Figure {
    long long calls = 0;
    long long events = 0;
    bool gaps = false;
};

Figure Count(qsez::Ephemeris& library, const qsez::EventQuery& query)
{
    qsez::CountingEphemeris counting(library);
    Figure figure;
    qsez::SliceEvents found;
    for (std::int64_t slice = 0; slice < qsez::SliceCount(query); ++slice) {
        qsez::SearchSlice(counting, query, slice, found);
        figure.events += static_cast<long long>(found.events.size());
        figure.gaps = figure.gaps || !found.gaps.empty();
    }
    figure.calls = counting.PositionCalls();
    return figure;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: event_calls FROM_TJD_UT DAYS\n");
        return 2;
    }
    qsez::SwissEphemeris library;
    library.SetEphePath("");
    qsez::EventQuery blank;
    blank.fromTjdUt = std::strtod(argv[1], nullptr);
    blank.toTjdUt = blank.fromTjdUt + std::strtod(argv[2], nullptr);
    // The bodies with data in the span (no data file, no events) that have
    // events of the kind.
    const std::vector<std::size_t> withData = qsez::BodiesWithData(library, blank.fromTjdUt, blank.zodiac);
    const auto bodiesWith = [&withData](qsez::EventKind kind) {
        std::vector<std::size_t> bodies;
        for (std::size_t body : withData) {
            if (qsez::HasEvents(qsez::kBodies[body], kind)) bodies.push_back(body);
        }
        return bodies;
    };
    const auto ask = [&](const std::vector<std::size_t>& bodies, std::vector<qsez::EventKind> kinds) {
        qsez::EventQuery query = blank;
        for (std::size_t body : bodies)
            for (qsez::EventKind kind : kinds) query.wanted[body][static_cast<std::size_t>(kind)] = true;
        return query;
    };
    std::vector<std::pair<std::string, qsez::EventQuery>> searches;
    for (std::size_t body : bodiesWith(qsez::EventKind::Ingress)) {
        const std::string name = qsez::kBodyRecords[body].names[0] ? qsez::kBodyRecords[body].names[0]
                                                                  : std::to_string(qsez::kBodies[body]);
        searches.emplace_back("ingress:" + name, ask({body}, {qsez::EventKind::Ingress}));
    }
    const std::vector<std::size_t> moon{qsez::kMoonIndex};
    searches.emplace_back("station", ask(bodiesWith(qsez::EventKind::Station), {qsez::EventKind::Station}));
    searches.emplace_back("lunation", ask(moon, {qsez::EventKind::Lunation}));
    searches.emplace_back("quarter", ask(moon, {qsez::EventKind::Quarter}));
    searches.emplace_back("lunation+quarter", ask(moon, {qsez::EventKind::Lunation, qsez::EventKind::Quarter}));
    searches.emplace_back("retrograde",
                          ask(bodiesWith(qsez::EventKind::Retrograde), {qsez::EventKind::Retrograde}));
    for (const auto& [name, query] : searches) {
        const Figure figure = Count(library, query);
        // A slow body may make no ingress in the span: its line says 0.
        if (figure.gaps) {
            std::fprintf(stderr, "event_calls: %s: the search had gaps\n", name.c_str());
            return 1;
        }
        std::printf("%s calls %lld events %lld\n", name.c_str(), figure.calls, figure.events);
    }
    library.Close();
    return 0;
}
