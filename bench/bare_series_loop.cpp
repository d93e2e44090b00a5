// The baseline for a series: the library calls of N moments in a bare loop,
// one thread, raw buffers, nothing formatted or written. The names are
// looked up once, as sez-report does.
//
//     bare_series_loop COUNT STEP_DAYS FIRST_TJD_UT
#include <swephexp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: bare_series_loop COUNT STEP_DAYS FIRST_TJD_UT\n");
        return 2;
    }
    const long count = std::strtol(argv[1], nullptr, 10);
    const double stepDays = std::strtod(argv[2], nullptr);
    const double firstTjdUt = std::strtod(argv[3], nullptr);
    const int32 bodies[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 16, 17, 1009001};
    const char* const stars[] = {"Arcturus", "Spica", "Aldebaran  ", "Antares    ", "Gal. Center"};

    char path[81] = {};
    char serr[AS_MAXCH];
    char name[AS_MAXCH];
    char star[2 * SE_MAX_STNAME];
    double xx[6];
    double checksum = 0.0;  // keeps the results alive

    swe_set_ephe_path(path);
    for (const int32 body : bodies) swe_get_planet_name(body, name);
    for (long i = 0; i < count; ++i) {
        const double tjdUt = firstTjdUt + static_cast<double>(i) * stepDays;
        const double tjdEt = tjdUt + swe_deltat(tjdUt);
        for (const int32 body : bodies) {
            if (swe_calc(tjdEt, body, SEFLG_SPEED, xx, serr) >= 0) checksum += xx[0];
        }
        for (const char* starName : stars) {
            std::strncpy(star, starName, sizeof star - 1);
            star[sizeof star - 1] = '\0';
            if (swe_fixstar(star, tjdEt, 0, xx, serr) >= 0) checksum += xx[0];
        }
    }
    swe_close();
    std::printf("%.6f\n", checksum);
    return 0;
}
