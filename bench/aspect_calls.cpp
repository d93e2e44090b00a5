// The aspect search's cost in the library's work: the position calls made
// through the Ephemeris interface, sampling included, for every aspect
// between every pair of the bodies with data (the Moon included) over a
// span. A count, so the machine's load does not change it.
//
//     aspect_calls FROM_TJD_UT DAYS
// prints "bodies B pairs P calls C aspects A".
#include <cstdio>
#include <cstdlib>

#include "Aspects.h"
#include "CountingEphemeris.h"
#include "SwissEphemeris.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: aspect_calls FROM_TJD_UT DAYS\n");
        return 2;
    }
    qsez::SwissEphemeris library;
    library.SetEphePath("");
    qsez::AspectQuery query;
    query.fromTjdUt = std::strtod(argv[1], nullptr);
    query.toTjdUt = query.fromTjdUt + std::strtod(argv[2], nullptr);
    query.bodies = qsez::BodiesWithData(library, query.fromTjdUt, query.zodiac);
    qsez::CountingEphemeris counting(library);
    const qsez::AspectSearch found = qsez::FindAspects(counting, query);
    library.Close();
    if (!found.gaps.empty() || found.aspects.empty()) {
        std::fprintf(stderr, "aspect_calls: the search found no aspects or had gaps\n");
        return 1;
    }
    const std::size_t bodies = query.bodies.size();
    std::printf("bodies %zu pairs %zu calls %lld aspects %zu\n", bodies, bodies * (bodies - 1) / 2,
                static_cast<long long>(counting.PositionCalls()), found.aspects.size());
    return 0;
}
