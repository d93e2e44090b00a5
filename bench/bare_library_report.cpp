// The baseline process for sez-report: the same library calls for the same
// moment, each raw result printed with printf and nothing else done. No
// conversion, no checks, no formatting of our own. The calls are the
// report's, in its order (test_cli.cpp holds the two alike): the names are
// looked up once, before the moment, and the moment sets the data path
// again.
#include <swephexp.h>

#include <cstdio>
#include <cstring>

#include "ReportLayout.h"

int main()
{
    // 10/30/1999 22:45:00 UT, the moment the benchmark script asks sez-report
    // for: 1999-10-30 0h UT is Julian day 2451481.5.
    const double tjdUt = 2451481.5 + (22.0 + 45.0 / 60.0) / 24.0;
    char path[81] = {};
    char serr[AS_MAXCH];
    char names[qsez::kBodyCount][AS_MAXCH];
    char star[2 * SE_MAX_STNAME];
    double xx[6];

    swe_set_ephe_path(path);
    for (std::size_t i = 0; i < qsez::kBodyCount; ++i) swe_get_planet_name(qsez::kBodies[i], names[i]);
    swe_set_ephe_path(path);
    const double tjdEt = tjdUt + swe_deltat(tjdUt);
    std::printf("%.17g %.17g\n", tjdUt, tjdEt);
    for (std::size_t i = 0; i < qsez::kBodyCount; ++i) {
        const int32 status = swe_calc(tjdEt, qsez::kBodies[i], SEFLG_SPEED, xx, serr);
        std::printf("%s %d %.17g %.17g %.17g %.17g\n", names[i], status, xx[0], xx[1], xx[2], xx[3]);
    }
    for (const char* starName : qsez::kStars) {
        std::strncpy(star, starName, sizeof star - 1);
        star[sizeof star - 1] = '\0';
        const int32 status = swe_fixstar(star, tjdEt, 0, xx, serr);
        std::printf("%s %d %.17g %.17g\n", star, status, xx[0], xx[1]);
    }
    // The files the positions came from: the planets' and the Moon's.
    double start = 0.0, end = 0.0;
    int denum = 0;
    for (const int file : {0, 1}) swe_get_current_file_data(file, &start, &end, &denum);
    swe_close();
    return 0;
}
