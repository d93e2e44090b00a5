/*
 * Turns typed text into a checked civil moment, or into a refusal that carries a field and a
 * message, and turns checked moments into Julian days. Both readers end in the same three fault
 * checks: the six fields reach them through a rule table called back by the shared field reader,
 * the ISO 8601 text directly after its shape has been parsed. The calendar stored in the moment
 * decides leap years, the October 1582 gap and the day number formula, so it has to travel with
 * the date. The Julian day functions check nothing themselves and expect a moment that a reader
 * accepted.
 */
#include "StrictMoment.h"

#include <algorithm>
#include <array>

#include "Calendar.h"
#include "FieldConversion.h"
#include "MomentInput.h"
#include "UnixSeconds.h"

namespace qsez {

namespace {

constexpr std::array<const char*, 12> kMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                                                     "July",    "August",   "September", "October", "November", "December"};

// The Julian day of 1970-01-01T00:00Z, the system clock's epoch.
constexpr double kUnixEpochJulianDay = static_cast<double>(kUnixEpochDayNumber) - 0.5;

// The two calendars part at century years: 1500 is a leap year here with OfDayNumbers, since 1500
// % 4 is 0, but a common year in the proleptic Gregorian calendar. Years are astronomical, so the
// remainder test also holds for 0 and negative years such as -4.
bool IsLeapYearIn(std::int32_t year, DateCalendar calendar)
{
    // 1582 is a common year in both calendars, so the year alone decides.
    if (calendar == DateCalendar::OfDayNumbers && year < kReformYear) return year % 4 == 0;
    return IsLeapYear(year);
}

const char* CalendarName(DateCalendar calendar, std::int32_t year, std::int32_t month)
{
    if (calendar == DateCalendar::ProlepticGregorian) return "the proleptic Gregorian calendar";
    // The whole reform month counts as Gregorian, so a refused 32 October 1582 is reported against
    // the Gregorian calendar.
    const bool julian = year < kReformYear || (year == kReformYear && month < kReformMonth);
    return julian ? "the Julian calendar" : "the Gregorian calendar";
}

const char* FieldName(MomentField field)
{
    switch (field) {
    case MomentField::Day: return "day";
    case MomentField::Month: return "month";
    case MomentField::Year: return "year";
    case MomentField::Hour: return "hour";
    case MomentField::Minute: return "minute";
    case MomentField::Second: return "second";
    }
    // Reached only by a value without a case above; the word is the same one used when no field is
    // known.
    return "moment";
}

MomentReading Refused(std::string field, std::string message)
{
    // The empty optional is what marks a reading as refused; callers test it before using the
    // moment.
    return {std::nullopt, std::move(field), std::move(message)};
}

// A refused value of one of the six fields: the field and the message.
struct FieldFault {
    MomentField field;
    std::string message;
    MomentReading Reading() const { return Refused(FieldName(field), message); }
};

FieldFault OutsideRange(MomentField field, std::int32_t value, const char* range)
{
    // For month 13 this gives "month 13 does not exist (1 to 12)".
    return {field, std::string(FieldName(field)) + " " + std::to_string(value) + " does not exist (" + range + ")"};
}

// The first fault of a date in its calendar, in the order year, month, day.
std::optional<FieldFault> DateFault(std::int32_t year, std::int32_t month, std::int32_t day, DateCalendar calendar)
{
    if (year < kEarliestTypedYear || year > kLatestTypedYear)
        return FieldFault{MomentField::Year, "year " + std::to_string(year) + " is outside -9999 to 9999"};
    // Must come before the day check: the month indexes kMonthNames as month - 1 and selects the
    // length of the month, so from here on it has to lie in 1 to 12.
    if (month < 1 || month > 12) return OutsideRange(MomentField::Month, month, "1 to 12");
    const std::string monthAndYear =
        std::string(kMonthNames[static_cast<std::size_t>(month - 1)]) + " " + std::to_string(year);
    // The same day can pass in one calendar and fail in the other: 29 February 1500 is accepted
    // with OfDayNumbers and refused with ProlepticGregorian, which is why the message names the
    // calendar.
    if (day < 1 || day > DaysInMonth(month, IsLeapYearIn(year, calendar)))
        return FieldFault{MomentField::Day, "day " + std::to_string(day) + " does not exist in " + monthAndYear +
                                                " of " + CalendarName(calendar, year, month)};
    // The skipped days lie within October's ordinary length, so the check above lets them through;
    // 10 October 1582 is caught only here. The proleptic Gregorian calendar has no gap and keeps
    // these days.
    if (calendar == DateCalendar::OfDayNumbers && year == kReformYear && month == kReformMonth &&
        day > kLastJulianDayOfReform && day < kFirstGregorianDayOfReform)
        return FieldFault{MomentField::Day, "day " + std::to_string(day) +
                                                " does not exist in October 1582: the Gregorian calendar follows "
                                                "4 October with 15 October"};
    return std::nullopt;
}

std::optional<FieldFault> HourFault(std::int32_t hour)
{
    if (hour < 0 || hour > 23) return OutsideRange(MomentField::Hour, hour, "0 to 23");
    return std::nullopt;
}

std::optional<FieldFault> MinuteOrSecondFault(std::int32_t minute, std::int32_t second)
{
    if (minute < 0 || minute > 59) return OutsideRange(MomentField::Minute, minute, "0 to 59");
    // Second 60 is refused, so a leap second cannot be entered.
    if (second < 0 || second > 59) return OutsideRange(MomentField::Second, second, "0 to 59");
    return std::nullopt;
}

// The first fault of a whole moment's values; the moment when there is none.
MomentReading CheckedMoment(const TypedMoment& m)
{
    // The first fault wins, so a text with both a wrong month and a wrong hour is refused for its
    // month.
    if (auto fault = DateFault(m.year, m.month, m.day, m.calendar)) return fault->Reading();
    if (auto fault = HourFault(m.hour)) return fault->Reading();
    if (auto fault = MinuteOrSecondFault(m.minute, m.second)) return fault->Reading();
    return {m, "", ""};
}

// The strict rule set's checks speak through the reader's notices, each
// refusal with its field.
bool Noticed(const std::optional<FieldFault>& fault, Notices& notices)
{
    // The notice is the only way the reason gets out of a rule, as the return value says just
    // whether the values passed.
    if (fault) notices.ShowFieldError(fault->field, fault->message);
    return !fault;
}

bool StrictDate(const MomentFields& fields, Notices& notices)
{
    // A rule receives no calendar, so the one for the six fields is fixed here; ReadSixFields must
    // store the same one in its moment.
    return Noticed(DateFault(fields.year, fields.month, fields.day, DateCalendar::OfDayNumbers), notices);
}

bool StrictHour(std::int32_t hour, Notices& notices)
{
    return Noticed(HourFault(hour), notices);
}

bool StrictMinuteAndSecond(const MomentFields& fields, Notices& notices)
{
    return Noticed(MinuteOrSecondFault(fields.minute, fields.second), notices);
}

// Keeps the first refusal the reader gives, and its field when it names one.
class FirstRefusal final : public Notices {
public:
    void ShowError(const std::string& text) override { Keep(std::nullopt, text); }
    void ShowFieldError(MomentField field, const std::string& text) override { Keep(field, text); }
    void ShowMessage(const std::string& text) override { Keep(std::nullopt, text); }
    MomentReading Reading() const { return Refused(field_ ? FieldName(*field_) : "moment", text_); }

private:
    void Keep(std::optional<MomentField> field, const std::string& text)
    {
        // An empty text stands for nothing kept yet. Later notices are dropped, so the field and
        // the message come from the same refusal.
        if (!text_.empty()) return;
        text_ = text;
        field_ = field;
    }
    std::string text_;
    std::optional<MomentField> field_;
};

// ---------------------------------------------------------------- ISO 8601

// Reads exactly `count` decimal digits from the front of text.
bool TakeDigits(std::string_view& text, std::size_t count, std::int32_t& value)
{
    if (text.size() < count) return false;
    // Overwritten even when a later character fails, so callers must not use the value after a
    // false return. The callers ask for 2 or 4 digits, far below what 32 bits can hold.
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    // Done only after all the digits have matched, so a failure leaves the text where it was.
    text.remove_prefix(count);
    return true;
}

bool TakeChar(std::string_view& text, char c)
{
    // A mismatch consumes nothing, which lets callers probe for optional parts such as 'T', 'Z' or
    // the seconds' colon.
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
}

// A sign, if the text starts with one: +1 or -1, else 0.
int TakeSign(std::string_view& text)
{
    if (TakeChar(text, '+')) return 1;
    if (TakeChar(text, '-')) return -1;
    return 0;
}

// The decimal digits at the front of text.
std::string_view LeadingDigits(std::string_view text)
{
    // The search yields npos when the text is all digits or empty; the minimum turns that into the
    // full length.
    return text.substr(0, std::min(text.find_first_not_of("0123456789"), text.size()));
}

// A year of more than four digits, however many: the same refusal as the
// six fields give for a year out of range, with the year as typed.
std::optional<MomentReading> LongYearFault(int sign, std::string_view rest)
{
    const std::string_view digits = LeadingDigits(rest);
    // Without a '-' after the digits the text is not a date at all, and the caller's shape check
    // refuses it instead.
    if (digits.size() <= 4 || rest.substr(digits.size(), 1) != "-") return std::nullopt;
    // Leading zeros do not make a year large: 012345 is reported as year 12345, while 00001999 has
    // four significant digits and falls through to the shape refusal. The digits are never
    // converted to a number, so a year of any length cannot overflow.
    const std::string_view significant = digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
    if (significant.size() <= 4) return std::nullopt;
    return Refused("year", "year " + std::string(sign < 0 ? "-" : "") + std::string(significant) +
                               " is outside -9999 to 9999");
}

MomentReading NotIsoShaped(std::string_view text)
{
    return Refused("moment", "moment '" + std::string(text) +
                                 "' is not of the form YYYY-MM-DD, YYYY-MM-DDThh:mm or "
                                 "YYYY-MM-DDThh:mm:ss, optionally followed by Z, +hh:mm or -hh:mm");
}

}  // namespace

const MomentRules kStrictMomentRules{StrictDate, StrictHour, StrictMinuteAndSecond};

MomentReading ReadSixFields(const SixFieldTexts& texts)
{
    const MomentTexts input{std::string(texts.month), std::string(texts.day),    std::string(texts.year),
                           std::string(texts.hour),  std::string(texts.minute), std::string(texts.second)};
    FirstRefusal refusal;
    std::optional<MomentFields> fields;
    try {
        // A refusal arrives in one of two ways: text that does not convert throws ConversionError,
        // while values turned down by a rule leave the result empty and their message in refusal.
        fields = ReadMomentFields(input, kStrictMomentRules, refusal);
    } catch (const ConversionError& error) {
        const char* field = error.Field() ? FieldName(*error.Field()) : "moment";
        return Refused(field, std::string(field) + ": " + error.Message());
    }
    if (!fields) return refusal.Reading();
    TypedMoment moment;
    // utOffsetSeconds stays absent, so JulianDayUt will apply the zone offset its caller passes.
    moment.calendar = DateCalendar::OfDayNumbers;
    moment.year = fields->year;
    moment.month = fields->month;
    moment.day = fields->day;
    moment.hour = fields->hour;
    moment.minute = fields->minute;
    moment.second = fields->second;
    return {moment, "", ""};
}

MomentReading ReadIso8601(std::string_view text)
{
    std::string_view rest = text;
    TypedMoment moment;
    moment.calendar = DateCalendar::ProlepticGregorian;
    const int yearSign = TakeSign(rest);
    // Has to run before the four-digit read, which would take 1234 from 12345-01-01, miss the '-'
    // and report a wrong shape instead of a year out of range.
    if (std::optional<MomentReading> fault = LongYearFault(yearSign, rest)) return *std::move(fault);
    if (!TakeDigits(rest, 4, moment.year) || !TakeChar(rest, '-') || !TakeDigits(rest, 2, moment.month) ||
        !TakeChar(rest, '-') || !TakeDigits(rest, 2, moment.day))
        return NotIsoShaped(text);
    // Applied after the digits are read, as TakeDigits accepts no sign. -0044 becomes -44, and
    // -0000 is simply year 0.
    if (yearSign < 0) moment.year = -moment.year;
    if (TakeChar(rest, 'T')) {
        if (!TakeDigits(rest, 2, moment.hour) || !TakeChar(rest, ':') || !TakeDigits(rest, 2, moment.minute))
            return NotIsoShaped(text);
        // Seconds may be left out and then stay 0, but a colon commits the text to two more
        // digits.
        if (TakeChar(rest, ':') && !TakeDigits(rest, 2, moment.second)) return NotIsoShaped(text);
    }
    if (TakeChar(rest, 'Z')) {
        // Zero is not the same as absent: it fixes the moment to UT, whereas an absent offset
        // leaves it to the run's zone.
        moment.utOffsetSeconds = 0;
    } else if (const std::string_view offsetText = rest; const int offsetSign = TakeSign(rest)) {
        std::int32_t hours = 0, minutes = 0;
        // The end of the text is checked before the range, so +25:00x is refused for its shape and
        // +25:00 for its offset.
        if (!TakeDigits(rest, 2, hours) || !TakeChar(rest, ':') || !TakeDigits(rest, 2, minutes) || !rest.empty())
            return NotIsoShaped(text);
        if (hours > 23 || minutes > 59)
            return Refused("offset", "offset " + std::string(offsetText) +
                                         " does not exist (hours 00 to 23, minutes 00 to 59)");
        // Positive is east: -05:30 gives -(5 * 3600 + 30 * 60) = -19800.
        moment.utOffsetSeconds = offsetSign * (hours * 3600 + minutes * 60);
    }
    if (!rest.empty()) return NotIsoShaped(text);
    // Values are judged only once the whole text has the right shape, so month 13 followed by
    // stray characters is a shape refusal.
    return CheckedMoment(moment);
}

bool LooksLikeIso8601(std::string_view text)
{
    // Only the local view moves past the sign; the result does not matter here.
    TakeSign(text);
    const std::string_view digits = LeadingDigits(text);
    // A negative field such as -5 has too few digits, and a bare 1999 lacks the '-', so both
    // remain ordinary field texts.
    return digits.size() >= 4 && text.substr(digits.size(), 1) == "-";
}

bool IsNow(std::string_view text)
{
    return text == "now";
}

std::int64_t DayNumberOf(std::int32_t year, std::int32_t month, std::int32_t day, DateCalendar calendar)
{
    // JulDay counts years historically, without a year 0.
    if (calendar == DateCalendar::OfDayNumbers) return JulDay(month, day, year <= 0 ? year - 1 : year);
    return GregorianDayNumber(year, month, day);
}

double CivilJulianDay(const TypedMoment& moment)
{
    const std::int64_t seconds =
        std::int64_t{moment.hour} * 3600 + std::int64_t{moment.minute} * 60 + std::int64_t{moment.second};
    // The day number belongs to noon, so half a day is taken off to start from midnight.
    // 1970-01-01 at 12:00 gives 2440588 - 0.5 + 43200 / 86400 = 2440588.0.
    return static_cast<double>(DayNumberOf(moment.year, moment.month, moment.day, moment.calendar)) - 0.5 +
           static_cast<double>(seconds) / 86400.0;
}

double JulianDayUt(const TypedMoment& moment, std::int32_t zoneOffsetSeconds)
{
    const std::int32_t offset = moment.utOffsetSeconds.value_or(zoneOffsetSeconds);
    // A clock east of Greenwich runs ahead of UT, so its offset is subtracted: 01:00 at +02:00 is
    // 23:00 UT on the day before.
    return CivilJulianDay(moment) - static_cast<double>(offset) / 86400.0;
}

double JulianDayOfInstant(std::chrono::system_clock::time_point instant)
{
    // A floating-point count of days keeps the time of day as a fraction; an integer count would
    // drop it.
    const std::chrono::duration<double, std::ratio<86400>> days = instant.time_since_epoch();
    return kUnixEpochJulianDay + days.count();
}

double NowJulianDayUt(UtClock clock)
{
    return JulianDayOfInstant(clock());
}

}  // namespace qsez
