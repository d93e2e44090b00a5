#include "Quarters.h"

#include "Phases.h"

namespace qsez {

Quarter QuarterOf(const Phase& phase)
{
    const Sample& at = phase.sample;
    return {at.t, phase.quarter == 3, at.longitude, at.referenceLongitude};
}

QuarterSearch FindQuarters(Ephemeris& ephemeris, double fromTjdUt, double toTjdUt, ZodiacMode zodiac)
{
    const PhaseSearch phases = FindPhases(ephemeris, fromTjdUt, toTjdUt, zodiac, {.quarters = true});
    QuarterSearch result;
    result.gaps = phases.gaps;
    for (const Phase& phase : phases.phases) result.quarters.push_back(QuarterOf(phase));
    return result;
}

}  // namespace qsez
