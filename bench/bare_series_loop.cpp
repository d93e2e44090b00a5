// The baseline for a series: the library calls of N moments in a bare loop,
// one thread, raw buffers, nothing formatted or written. The data path is set
// and the names looked up with the first moment only, as sez-report does.
//
//     bare_series_loop COUNT STEP_DAYS FIRST_TJD_UT
#include <cstdio>
#include <cstdlib>

#include "BareCalls.h"
#include "Chart.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: bare_series_loop COUNT STEP_DAYS FIRST_TJD_UT\n");
        return 2;
    }
    const long count = std::strtol(argv[1], nullptr, 10);
    const double stepDays = std::strtod(argv[2], nullptr);
    const double firstTjdUt = std::strtod(argv[3], nullptr);

    bench::BareCallsOptions options;
    for (long i = 0; i < count; ++i) {
        bench::BareReportCalls(firstTjdUt + static_cast<double>(i) * stepDays, options, qsez::kBodies,
                               qsez::kStars);
        options.setPath = false;
        options.lookUpNames = false;
    }
    bench::CloseLibrary();
    return 0;
}
