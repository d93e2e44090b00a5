/*
 * Copies a phase's sample into a quarter record.
 */
#include "Quarters.h"

#include "Phases.h"

namespace qsez {

Quarter QuarterOf(const Phase& phase)
{
    const Sample& at = phase.sample;
    // Any quarter but 3 counts as first.
    return {at.t, phase.quarter == 3, at.longitude, at.referenceLongitude};
}

}  // namespace qsez
