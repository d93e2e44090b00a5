// The steps of a calculation that turn the six field texts into a moment.
// Calculate runs them with its own work in between; the command-line series
// runs them once for its first moment.
#pragma once

#include <cstdint>

#include "Chart.h"

namespace qsez {

inline constexpr const char* kAccuracyNotice =
    "The Ephemeris used in this program is only accurate from 1800 AD to 2399 AD.";
inline constexpr const char* kHourNotice = "The GMT hour should be between 0 and 24.";

// Converts day, month and year, in this order, and checks the date. A
// rejected date gets its error notice and false. Throws ConversionError.
bool ConvertDate(const ChartInput& input, Notices& notices, MomentFields& fields);

// A year outside 1800 to 2399, for which the data are not accurate.
bool OutsideAccurateYears(std::int64_t year);

// Converts the hour (with its notice when out of range), minute and second.
// Throws ConversionError.
void ConvertTime(const ChartInput& input, Notices& notices, MomentFields& fields);

// The Universal Time day number of the converted fields.
double TjdUtOf(const MomentFields& fields);

}  // namespace qsez
