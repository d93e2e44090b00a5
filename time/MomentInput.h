// The one reader of a moment's six date and time field texts, converted and
// checked by one of two named rule sets, the window's and sez-report's.
// Calculate runs the reader's two steps with its own work in between;
// sez-report's ReadSixFields (StrictMoment.h) runs both with the strict set.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Notices.h"

namespace qsez {

// The six date and time field texts of a moment, as typed.
struct MomentTexts {
    std::string month;
    std::string day;
    std::string year;
    std::string hour;
    std::string minute;
    std::string second;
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
// fields keep the leading zeros.
void FillFromClockText(std::string_view clockText, MomentTexts& input);

// What a moment's converted fields must satisfy. Each check runs as soon as
// its fields are converted, gives the notices of what it does not take and
// says whether the moment is read on.
struct MomentRules {
    bool (*dateTaken)(const MomentFields& fields, Notices& notices);
    bool (*hourTaken)(std::int32_t hour, Notices& notices);
    bool (*minuteAndSecondTaken)(const MomentFields& fields, Notices& notices);
};

// The window's: a date whose low 16 bits of year, month and day form a valid
// date (IsValidDate), and any time, an hour outside 0 to 24 with its notice.
extern const MomentRules kWindowMomentRules;
// sez-report's, for its single report, its series and its events: the date
// exists in the Julian calendar before 15 October 1582 and the Gregorian from
// then, the year within -9999 to 9999 (astronomical), hour 0 to 23, minute
// and second 0 to 59. Each refusal's notice starts with its field's name.
// Defined beside the strict checks in StrictMoment.cpp.
extern const MomentRules kStrictMomentRules;

// Converts day, month and year, in this order, and checks the date by the
// rules. A refused date gets its notice and false. Throws ConversionError.
bool ConvertDate(const MomentTexts& input, const MomentRules& rules, Notices& notices, MomentFields& fields);

// A year outside 1800 to 2399, for which the data are not accurate.
bool OutsideAccurateYears(std::int64_t year);

// Converts the hour, minute and second, in this order, and checks them by
// the rules. A refused time gets its notice and false. Throws
// ConversionError.
bool ConvertTime(const MomentTexts& input, const MomentRules& rules, Notices& notices, MomentFields& fields);

// Both steps in turn: the fields, or nothing when the moment is refused.
std::optional<MomentFields> ReadMomentFields(const MomentTexts& input, const MomentRules& rules, Notices& notices);

// The Universal Time day number of the converted fields.
double TjdUtOf(const MomentFields& fields);

}  // namespace qsez
