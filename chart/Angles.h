// Angles in degrees: the one normalisation of a longitude, used by the
// report's signs, the series' fields and the event search alike, and the
// signed difference of two.
#pragma once

namespace qsez {

// A value modulo a positive period, within [0, period). A tiny negative
// value, whose sum with the period rounds to the period, gives 0.
double PositiveModulo(double value, double period);

// An angle in degrees within [0, 360).
double Normalized(double degrees);

// An angle difference in degrees within (-180, 180].
double SignedAngle(double degrees);

}  // namespace qsez
