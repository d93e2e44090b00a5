// The baseline for the eclipse search: a plain one-thread loop of the
// library's own eclipse searches. It finds the next solar eclipse and its
// place and magnitude, and the next lunar eclipse and its magnitudes, from
// the start of the span to its end: what `sez-report events --kinds eclipse`
// gives, found by the library's searches instead of ours.
//
//     eclipse_search FROM_TJD_UT TO_TJD_UT
// prints "eclipses N".
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <swephexp.h>

namespace {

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
    if (argc != 3) {
        std::fprintf(stderr, "usage: eclipse_search FROM_TJD_UT TO_TJD_UT\n");
        return 2;
    }
    const int eclipses = BareLoop(std::strtod(argv[1], nullptr), std::strtod(argv[2], nullptr));
    if (eclipses < 0) {
        std::fprintf(stderr, "eclipse_search: a library eclipse call failed\n");
        return 1;
    }
    std::printf("eclipses %d\n", eclipses);
    return 0;
}
