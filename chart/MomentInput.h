// The six date and time field texts and the steps that turn them into a
// moment. Calculate runs the steps with its own work in between; sez-report
// runs them once for its first moment.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Notices.h"
#include "ReportLayout.h"

namespace qsez {

struct ChartInput {
    std::string month;
    std::string day;
    std::string year;
    std::string hour;
    std::string minute;
    std::string second;
    ZodiacMode zodiac = ZodiacMode::Tropical;
};

// The six fields once converted.
struct MomentFields {
    std::int32_t day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
};

inline constexpr const char* kAccuracyNotice =
    "The Ephemeris used in this program is only accurate from 1800 AD to 2399 AD.";
inline constexpr const char* kHourNotice = "The GMT hour should be between 0 and 24.";

// Fills the six date and time fields from a clock reading formatted as
// "dd.mm.yyyy hh.nn.ss" (day, month, four-digit year, 24-hour time): the
// fields keep the leading zeros. The zodiac choice is left as it is.
void FillFromClockText(std::string_view clockText, ChartInput& input);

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
