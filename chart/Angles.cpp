/*
 * Wraps angles into one turn with fmod, whose remainder keeps the input's sign, so each function
 * then shifts it into range.
 */
#include "Angles.h"

#include <cmath>

namespace qsez {

double PositiveModulo(double value, double period)
{
    double remainder = std::fmod(value, period);
    if (remainder < 0.0) remainder += period;
    return remainder < period ? remainder : 0.0;
}

double Normalized(double degrees)
{
    return PositiveModulo(degrees, 360.0);
}

double SignedAngle(double degrees)
{
    double angle = std::fmod(degrees, 360.0);
    if (angle > 180.0) angle -= 360.0;
    // Includes -180 itself, so half a turn is 180 from either side; -190 becomes 170.
    if (angle <= -180.0) angle += 360.0;
    return angle;
}

}  // namespace qsez
