/*
 * Cuts a clock text into six field texts, and turns such texts into checked numbers and a day
 * number. ReadMomentFields runs ConvertDate, then ConvertTime, on the same MomentFields; both
 * convert through StrToInt and ask the functions of the given MomentRules whether to go on. A
 * refusal comes back as false, or as nothing from ReadMomentFields, while text that is no integer
 * leaves as a ConversionError.
 */
#include "MomentInput.h"

#include <algorithm>
#include <string>

#include "Calendar.h"
#include "FieldConversion.h"

namespace qsez {

void FillFromClockText(std::string_view clockText, MomentTexts& input)
{
    // Character ranges counted from 1: day 1-2, month 4-5, year 7-10,
    // hour 12-13, minute 15-16, second 18-19. A shorter text gives what it has.
    const auto range = [clockText](std::size_t first, std::size_t last) {
        // substr throws when its start lies past the end, so the start is held to the text's size;
        // a length that runs over is clipped.
        return std::string(clockText.substr(std::min(first - 1, clockText.size()), last - first + 1));
    };
    input.year = range(7, 10);
    input.month = range(4, 5);
    input.day = range(1, 2);
    input.hour = range(12, 13);
    input.minute = range(15, 16);
    input.second = range(18, 19);
}

namespace {

bool DateInCalendar(const MomentFields& fields, Notices& notices)
{
    if (IsValidDate(fields.year, fields.month, fields.day)) return true;
    notices.ShowError("The date entered:" + std::to_string(fields.month) + "/" + std::to_string(fields.day) +
                      "/" + std::to_string(fields.year) + " is not a valid date, cannot proceed.");
    return false;
}

bool AnyHourNoticed(std::int32_t hour, Notices& notices)
{
    // The notice does not stop the reading: hour 25 is taken, and TjdUtOf carries it to 01:00 of
    // the next day.
    if (hour < 0 || hour > 24) notices.ShowError(kHourNotice);
    return true;
}

bool AnyMinuteAndSecond(const MomentFields& /*fields*/, Notices& /*notices*/)
{
    return true;
}

}  // namespace

const MomentRules kWindowMomentRules{DateInCalendar, AnyHourNoticed, AnyMinuteAndSecond};

bool ConvertDate(const MomentTexts& input, const MomentRules& rules, Notices& notices, MomentFields& fields)
{
    fields.day = StrToInt(input.day, MomentField::Day);
    fields.month = StrToInt(input.month, MomentField::Month);
    fields.year = StrToInt(input.year, MomentField::Year);
    return rules.dateTaken(fields, notices);
}

bool OutsideAccurateYears(std::int64_t year)
{
    return year < 1800 || year > 2399;
}

bool ConvertTime(const MomentTexts& input, const MomentRules& rules, Notices& notices, MomentFields& fields)
{
    // The hour is checked before the minute is converted: a minute that is
    // no integer comes after the hour's notice.
    fields.hour = StrToInt(input.hour, MomentField::Hour);
    if (!rules.hourTaken(fields.hour, notices)) return false;
    fields.minute = StrToInt(input.minute, MomentField::Minute);
    fields.second = StrToInt(input.second, MomentField::Second);
    return rules.minuteAndSecondTaken(fields, notices);
}

std::optional<MomentFields> ReadMomentFields(const MomentTexts& input, const MomentRules& rules, Notices& notices)
{
    MomentFields fields;
    // A refused date ends the reading before the time texts are converted, so a bad hour then
    // raises no ConversionError.
    if (!ConvertDate(input, rules, notices, fields)) return std::nullopt;
    if (!ConvertTime(input, rules, notices, fields)) return std::nullopt;
    return fields;
}

double TjdUtOf(const MomentFields& fields)
{
    const std::int64_t jdn = JulDay(fields.month, fields.day, fields.year);
    // Day numbers begin at noon, so the civil day starts half a day earlier: 06:00 on 15 October
    // 1582 gives 0.25 + 2299160.5 = 2299160.75.
    return (fields.hour + fields.minute / 60.0 + fields.second / 3600.0) / 24.0 +
           (static_cast<double>(jdn) - 0.5);
}

}  // namespace qsez
