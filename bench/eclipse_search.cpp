// The eclipses of a span through the eclipse search (ours), or through a
// plain one-thread loop making the same library eclipse calls (the
// baseline): each finds the next solar eclipse and its place and magnitude,
// and the next lunar eclipse and its magnitudes, from the start of the span
// to its end.
//
//     eclipse_search search|bare FROM_TJD_UT TO_TJD_UT
// prints "eclipses N".
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <swephexp.h>

#include "Eclipses.h"
#include "SwissEphemeris.h"

namespace {

int Search(double from, double to)
{
    qsez::SwissEphemeris library;
    library.SetEphePath("");
    const qsez::EclipseSearch found = qsez::FindEclipses(library, from, to);
    library.Close();
    if (!found.gaps.empty()) return -1;
    return static_cast<int>(found.eclipses.size());
}

int BareLoop(double from, double to)
{
    swe_set_ephe_path(nullptr);
    char serr[AS_MAXCH];
    double tret[10];
    double geopos[10];
    double attr[20];
    int count = 0;
    for (double start = from;;) {
        if (swe_sol_eclipse_when_glob(start, SEFLG_SWIEPH, SE_ECL_ALLTYPES_SOLAR, tret, 0, serr) <= 0) return -1;
        if (tret[0] >= to) break;
        swe_sol_eclipse_where(tret[0], SEFLG_SWIEPH, geopos, attr, serr);
        ++count;
        start = tret[0] + 1;
    }
    for (double start = from;;) {
        if (swe_lun_eclipse_when(start, SEFLG_SWIEPH, SE_ECL_ALLTYPES_LUNAR, tret, 0, serr) <= 0) return -1;
        if (tret[0] >= to) break;
        std::memset(geopos, 0, sizeof geopos);
        swe_lun_eclipse_how(tret[0], SEFLG_SWIEPH, geopos, attr, serr);
        ++count;
        start = tret[0] + 1;
    }
    swe_close();
    return count;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool search = argc == 4 && std::strcmp(argv[1], "search") == 0;
    if (argc != 4 || (!search && std::strcmp(argv[1], "bare") != 0)) {
        std::fprintf(stderr, "usage: eclipse_search search|bare FROM_TJD_UT TO_TJD_UT\n");
        return 2;
    }
    const double from = std::strtod(argv[2], nullptr);
    const double to = std::strtod(argv[3], nullptr);
    const int eclipses = search ? Search(from, to) : BareLoop(from, to);
    if (eclipses < 0) {
        std::fprintf(stderr, "eclipse_search: a library eclipse call failed\n");
        return 1;
    }
    std::printf("eclipses %d\n", eclipses);
    return 0;
}
