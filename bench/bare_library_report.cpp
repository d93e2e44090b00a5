// The baseline process for sez-report: the same library calls for the same
// moment, each raw result printed with printf and nothing else done. No
// conversion, no checks, no formatting of our own.
#include <swephexp.h>

#include <cstdio>
#include <cstring>

int main()
{
    // 10/30/1999 22:45:00 UT, the moment the benchmark script asks sez-report
    // for: 1999-10-30 0h UT is Julian day 2451481.5.
    const double tjdUt = 2451481.5 + (22.0 + 45.0 / 60.0) / 24.0;
    const int32 bodies[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 16, 17, 1009001};
    const char* const stars[] = {"Arcturus", "Spica", "Aldebaran  ", "Antares    ", "Gal. Center"};

    char path[81] = {};
    char serr[AS_MAXCH];
    char name[AS_MAXCH];
    char star[2 * SE_MAX_STNAME];
    double xx[6];

    swe_set_ephe_path(path);
    const double tjdEt = tjdUt + swe_deltat(tjdUt);
    std::printf("%.17g %.17g\n", tjdUt, tjdEt);
    for (const int32 body : bodies) {
        const int32 status = swe_calc(tjdEt, body, SEFLG_SPEED, xx, serr);
        swe_get_planet_name(body, name);
        std::printf("%s %d %.17g %.17g %.17g %.17g\n", name, status, xx[0], xx[1], xx[2], xx[3]);
    }
    for (const char* starName : stars) {
        std::strncpy(star, starName, sizeof star - 1);
        star[sizeof star - 1] = '\0';
        const int32 status = swe_fixstar(star, tjdEt, 0, xx, serr);
        std::printf("%s %d %.17g %.17g\n", star, status, xx[0], xx[1]);
    }
    swe_close();
    return 0;
}
