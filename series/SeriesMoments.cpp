#include "SeriesMoments.h"

#include "DateTime.h"
#include "MomentInput.h"

namespace qsez {

bool MomentSeries::LeavesAccurateYears() const
{
    // The moments only grow, so the first and the last bound all years.
    return OutsideAccurateYears(DateTimeOfTjd(TjdUt(0)).year) ||
           OutsideAccurateYears(DateTimeOfTjd(TjdUt(count_ - 1)).year);
}

}  // namespace qsez
