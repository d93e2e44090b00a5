/*
 * Makes one report's library calls in sequence and drops the positions and names they return.
 */
#include "BareCalls.h"

#include <swephexp.h>

#include <cstring>

namespace bench {

void BareReportCalls(double tjdUt, const BareCallsOptions& options,
                     std::span<const std::int32_t> bodies, std::span<const char* const> stars)
{
    const int32 bodyFlags = options.sidereal ? SEFLG_SPEED | SEFLG_SIDEREAL : SEFLG_SPEED;
    const int32 starFlags = options.sidereal ? SEFLG_SIDEREAL : 0;
    char path[81] = {};
    char serr[AS_MAXCH];
    char name[AS_MAXCH];
    char star[2 * SE_MAX_STNAME];
    double xx[6];

    if (options.setPath) swe_set_ephe_path(path);
    // swe_calc and swe_fixstar take ephemeris time, so UT is converted once for all of them.
    const double tjdEt = tjdUt + swe_deltat(tjdUt);
    for (const int32 body : bodies) {
        swe_calc(tjdEt, body, bodyFlags, xx, serr);
        if (options.lookUpNames) swe_get_planet_name(body, name);
    }
    for (const char* starName : stars) {
        // swe_fixstar writes the found name back into its buffer, so each name is copied first;
        // strncpy leaves a name that fills the space unterminated.
        std::strncpy(star, starName, sizeof star - 1);
        star[sizeof star - 1] = '\0';
        swe_fixstar(star, tjdEt, starFlags, xx, serr);
    }
}

void CloseLibrary()
{
    swe_close();
}

}  // namespace bench
