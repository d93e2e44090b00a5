// sez-report's strict moments against the rules of the two calendars and the
// library's own day numbers (swe_julday, swe_revjul, swe_date_conversion).
#include <gtest/gtest.h>
#include <swephexp.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "MomentInput.h"
#include "StrictMoment.h"

namespace {

using qsez::DateCalendar;
using qsez::MomentReading;

// One row of the six-field table. The fields stay text, so a row can also hold what no integer
// could, such as "x", "1.5" or an empty field.
struct FieldsCase {
    const char* month;
    const char* day;
    const char* year;
    const char* hour;
    const char* minute;
    const char* second;
    const char* refusedField;  // empty when the moment is accepted
};

MomentReading ReadFields(const FieldsCase& c)
{
    // The order month, day, year matters: all six are plain strings, so two swapped ones would
    // compile and only show up as the wrong field being refused.
    return qsez::ReadSixFields({c.month, c.day, c.year, c.hour, c.minute, c.second});
}

std::string Shown(const FieldsCase& c)
{
    return std::string(c.month) + " " + c.day + " " + c.year + " " + c.hour + " " + c.minute + " " + c.second;
}

// A refusal names its field in the reading and in the message's first word.
void ExpectRefusedNaming(const MomentReading& reading, const std::string& field)
{
    // All three checks use EXPECT, so one wrong refusal shows every mismatch at once. The
    // comparison with the field also keeps the last check meaningful, since starts_with holds for
    // an empty text.
    EXPECT_FALSE(reading.moment.has_value());
    EXPECT_EQ(reading.field, field) << reading.message;
    EXPECT_TRUE(reading.message.starts_with(field)) << reading.message;
}

TEST(StrictMoment, SixFieldsExistInTheirCalendarAndRange)
{
    // In each refused row only the named field is wrong, so no other field can be the cause. The
    // leap days show the change of rule: 1500 is divisible by 4 and so leap in the Julian
    // calendar, while 1700, after the change, is divisible by 100 but not by 400 and has no 29
    // February. Before year 1 the count is astronomical: 0 and -100 are leap, -1 is not.
    for (const FieldsCase& c : {
             FieldsCase{"2", "29", "1500", "0", "0", "0", ""},  // Julian leap day
             FieldsCase{"2", "29", "1700", "0", "0", "0", "day"},
             FieldsCase{"2", "29", "1600", "0", "0", "0", ""},
             FieldsCase{"2", "29", "1900", "0", "0", "0", "day"},
             FieldsCase{"2", "29", "2000", "0", "0", "0", ""},
             FieldsCase{"2", "29", "0", "0", "0", "0", ""},  // 1 BC, a Julian leap year
             FieldsCase{"2", "29", "-1", "0", "0", "0", "day"},
             FieldsCase{"2", "29", "-100", "0", "0", "0", ""},
             FieldsCase{"10", "4", "1582", "23", "59", "59", ""},
             FieldsCase{"10", "5", "1582", "0", "0", "0", "day"},
             FieldsCase{"10", "10", "1582", "12", "0", "0", "day"},
             FieldsCase{"10", "14", "1582", "23", "59", "59", "day"},
             FieldsCase{"10", "15", "1582", "0", "0", "0", ""},
             FieldsCase{"10", "5", "1583", "0", "0", "0", ""},
             FieldsCase{"4", "31", "2027", "0", "0", "0", "day"},
             FieldsCase{"12", "31", "9999", "23", "59", "59", ""},
             FieldsCase{"1", "1", "-9999", "0", "0", "0", ""},
             FieldsCase{"1", "1", "10000", "0", "0", "0", "year"},
             FieldsCase{"1", "1", "-10000", "0", "0", "0", "year"},
             FieldsCase{"13", "1", "2027", "0", "0", "0", "month"},
             FieldsCase{"0", "1", "2027", "0", "0", "0", "month"},
             FieldsCase{"1", "0", "2027", "0", "0", "0", "day"},
             FieldsCase{"1", "1", "2027", "24", "0", "0", "hour"},
             FieldsCase{"1", "1", "2027", "-1", "0", "0", "hour"},
             FieldsCase{"1", "1", "2027", "0", "60", "0", "minute"},
             FieldsCase{"1", "1", "2027", "0", "0", "60", "second"},
             FieldsCase{"1", "1", "2027", "23", "0", "99999", "second"},
             // No 16-bit wrap: 65537 is 1 in 16 bits.
             FieldsCase{"65537", "1", "2027", "0", "0", "0", "month"},
             FieldsCase{"1", "65537", "2027", "0", "0", "0", "day"},
             FieldsCase{"1", "1", "65537", "0", "0", "0", "year"},
             FieldsCase{"1", "1", "2027", "65536", "0", "0", "hour"},
             FieldsCase{"1", "1", "2027", "0", "-65536", "0", "minute"},
             // Texts that are no integers name their field too.
             FieldsCase{"x", "1", "2027", "0", "0", "0", "month"},
             FieldsCase{"1", "", "2027", "0", "0", "0", "day"},
             FieldsCase{"1", "1", "2027", "0", "0", "1.5", "second"},
             FieldsCase{"1", "1", "99999999999", "0", "0", "0", "year"},
         }) {
        // The trace names the row in each failure below, including those raised inside
        // ExpectRefusedNaming, whose own lines are the same for every row.
        SCOPED_TRACE(Shown(c));
        const MomentReading reading = ReadFields(c);
        if (*c.refusedField == '\0') {
            // This must be an ASSERT: the lines after it dereference the optional, which is
            // undefined when it is empty.
            ASSERT_TRUE(reading.moment.has_value()) << reading.message;
            EXPECT_EQ(reading.moment->calendar, DateCalendar::OfDayNumbers);
            // Six fields have no place for an offset, so the moment must leave it unset rather
            // than at 0, which would mean that UT had been typed.
            EXPECT_FALSE(reading.moment->utOffsetSeconds.has_value());
            // The year must come through as typed, with no shift for years before 1: "0" stays 0
            // and "-100" stays -100.
            EXPECT_EQ(reading.moment->year, std::atoi(c.year));
        } else {
            ExpectRefusedNaming(reading, c.refusedField);
        }
    }
}

// The strict rules hand any reader's notices the refused field as a value
// beside the message, the same field the reading names.
TEST(StrictMoment, RulesTellTheNoticesWhichFieldTheyRefuse)
{
    // Keeps what the rules report. A field refusal goes into both lists, the other two kinds only
    // into texts, so a refusal without its field leaves fields empty and any extra notice makes
    // texts longer than one.
    class FieldNotices final : public qsez::Notices {
    public:
        void ShowError(const std::string& text) override { texts.push_back(text); }
        void ShowFieldError(qsez::MomentField field, const std::string& text) override
        {
            fields.push_back(field);
            texts.push_back(text);
        }
        void ShowMessage(const std::string& text) override { texts.push_back(text); }
        std::vector<qsez::MomentField> fields;
        std::vector<std::string> texts;
    };
    struct Case {
        qsez::MomentTexts texts;  // month, day, year, hour, minute, second
        qsez::MomentField field;
    };
    // The hour row has two faults, hour 24 and minute "x". Only the hour may be reported, so
    // reading has to stop at the first refusal and not collect them all.
    for (const Case& c : {
             Case{{"1", "1", "10000", "0", "0", "0"}, qsez::MomentField::Year},
             Case{{"13", "1", "2027", "0", "0", "0"}, qsez::MomentField::Month},
             Case{{"10", "10", "1582", "0", "0", "0"}, qsez::MomentField::Day},
             Case{{"2", "29", "1700", "0", "0", "0"}, qsez::MomentField::Day},
             Case{{"1", "1", "2027", "24", "x", "0"}, qsez::MomentField::Hour},
             Case{{"1", "1", "2027", "0", "60", "0"}, qsez::MomentField::Minute},
             Case{{"1", "1", "2027", "0", "0", "60"}, qsez::MomentField::Second},
         }) {
        FieldNotices notices;
        EXPECT_FALSE(qsez::ReadMomentFields(c.texts, qsez::kStrictMomentRules, notices).has_value());
        // An ASSERT, because front() on an empty vector is undefined.
        ASSERT_EQ(notices.fields.size(), 1u) << c.texts.month << " " << c.texts.day << " " << c.texts.year;
        EXPECT_EQ(notices.fields.front(), c.field) << notices.texts.front();
        EXPECT_EQ(notices.texts.size(), 1u);
        // The same texts again through ReadSixFields: its message must be the very one the notices
        // received, so the two ways in cannot drift apart in wording.
        const MomentReading reading = qsez::ReadSixFields(
            {c.texts.month, c.texts.day, c.texts.year, c.texts.hour, c.texts.minute, c.texts.second});
        EXPECT_EQ(reading.message, notices.texts.front());
    }
}

// The calendar of the six fields at a date: Julian before 15 October 1582.
int CalendarOfSixFields(int year, int month, int day)
{
    // 14 October 1582 fails each part of the condition and counts as Julian; 15 October passes by
    // its day, 1 November by its month. The ten skipped days therefore come out as Julian here and
    // need InTheSkippedDays to rule them out.
    const bool gregorian = year > 1582 || (year == 1582 && (month > 10 || (month == 10 && day >= 15)));
    return gregorian ? SE_GREG_CAL : SE_JUL_CAL;
}

bool InTheSkippedDays(int year, int month, int day)
{
    // The library accepts these dates when asked in the Julian calendar, where 10 October 1582 is
    // an ordinary day, so the expected answer for the six fields has to exclude them separately.
    return year == 1582 && month == 10 && day >= 5 && day <= 14;
}

// Every date of a spread of years, valid ones and not, as the library judges
// it in the calendar of each form; the accepted ones at the library's day
// number. The library counts years astronomically, as both forms do.
TEST(StrictMoment, DatesAgreeWithTheLibraryInBothCalendars)
{
    // The years sit around the places where leap rules part: -100 is leap only in the Julian
    // calendar, -400 in both. Year -9999 lies before Julian day 0, so negative day numbers are
    // compared too.
    for (const int year : {-9999, -4713, -401, -400, -101, -100, -5, -4, -1, 0, 1, 4, 100, 1500, 1581, 1582,
                           1583, 1600, 1700, 1900, 2000, 2024, 2027, 2100, 9999}) {
        // Months and days run one step or more past both ends, so 0, 13 and 32 are tried in every
        // year along with dates such as 31 April.
        for (int month = 0; month <= 13; ++month) {
            for (int day = 0; day <= 32; ++day) {
                const std::string trace = std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day);
                SCOPED_TRACE(trace);
                double libraryDay = 0;
                const MomentReading fields = qsez::ReadSixFields({std::to_string(month), std::to_string(day),
                                                                  std::to_string(year), "6", "0", "0"});
                const int calendar = CalendarOfSixFields(year, month, day);
                // The library returns OK only for a date that exists in the given calendar. Its
                // day number is compared below only in that case.
                const bool fieldsExist =
                    swe_date_conversion(year, month, day, 6.0, calendar == SE_GREG_CAL ? 'g' : 'j', &libraryDay) ==
                        OK &&
                    !InTheSkippedDays(year, month, day);
                ASSERT_EQ(fields.moment.has_value(), fieldsExist) << fields.message;
                if (fieldsExist) {
                    // Exact equality is fair here: 06:00 is a quarter of a day, so the day number
                    // ends in .75, which a double holds without rounding.
                    ASSERT_EQ(qsez::JulianDayUt(*fields.moment, 0), libraryDay);
                }

                char iso[32];
                // The sign is written apart from the digits because %04d counts a minus in its
                // width: -5 would become -005, one digit short of the form. Months 0 and 13 still
                // take two digits, so such texts have the right shape and are refused for their
                // values.
                std::snprintf(iso, sizeof iso, "%s%04d-%02d-%02dT06:00", year < 0 ? "-" : "", std::abs(year), month,
                              day);
                const MomentReading isoReading = qsez::ReadIso8601(iso);
                // Asked as Gregorian for every year, so 10 October 1582 exists here though the six
                // fields refuse it. The call overwrites libraryDay, so it must come after the
                // comparison for the six fields.
                const bool isoExists = swe_date_conversion(year, month, day, 6.0, 'g', &libraryDay) == OK;
                ASSERT_EQ(isoReading.moment.has_value(), isoExists) << iso << ": " << isoReading.message;
                if (isoExists) {
                    ASSERT_EQ(isoReading.moment->calendar, DateCalendar::ProlepticGregorian);
                    ASSERT_EQ(qsez::JulianDayUt(*isoReading.moment, 0), libraryDay);
                    // The day number is the Julian day at the date's noon. For 2000-01-01 the
                    // library gives 2451544.75 at 06:00, and adding 0.25 makes 2451545.
                    ASSERT_EQ(qsez::DayNumberOf(year, month, day, DateCalendar::ProlepticGregorian),
                              std::llround(libraryDay + 0.25));  // 06:00 is a quarter day past the start
                }
            }
        }
    }
}

// The same instants typed both ways: the six fields in the date the library
// gives for the instant in their calendar, ISO 8601 in its Gregorian date.
TEST(StrictMoment, IsoAndSixFieldsMeetAtTheSameInstants)
{
    // The instants include both edges of the calendar change: 23:59 on 4 October and 00:00 on 15
    // October 1582 are one minute apart. 29 February 1500 has to be typed as 10 March in the ISO
    // form.
    for (const double instant : {
             swe_julday(-500, 3, 1, 12.5, SE_GREG_CAL),
             swe_julday(0, 2, 29, 23.0, SE_JUL_CAL),
             swe_julday(1500, 2, 29, 0.0, SE_JUL_CAL),
             swe_julday(1582, 10, 4, 23.0 + 59.0 / 60.0, SE_JUL_CAL),
             swe_julday(1582, 10, 15, 0.0, SE_GREG_CAL),
             swe_julday(1700, 2, 28, 14.0, SE_GREG_CAL),
             swe_julday(2027, 3, 20, 14.0 + 1.0 / 60.0 + 2.0 / 3600.0, SE_GREG_CAL),
             swe_julday(9999, 12, 31, 23.5, SE_GREG_CAL),
         }) {
        int year = 0, month = 0, day = 0;
        double hours = 0;
        // 2299160.5 is the start of 15 October 1582, and that instant itself already counts as
        // Gregorian.
        swe_revjul(instant, instant < 2299160.5 ? SE_JUL_CAL : SE_GREG_CAL, &year, &month, &day, &hours);
        // A day number near 2.4 million resolves only some tens of microseconds, so 14:01:02 can
        // come back as slightly less than 50462 seconds. Without the added half, truncation would
        // make it 14:01:01.
        const int seconds = static_cast<int>(hours * 3600 + 0.5);
        const MomentReading fields =
            qsez::ReadSixFields({std::to_string(month), std::to_string(day), std::to_string(year),
                                 std::to_string(seconds / 3600), std::to_string(seconds / 60 % 60),
                                 std::to_string(seconds % 60)});
        // Overwrites the date with the Gregorian one, so the six fields must be read before it.
        // The seconds are kept, as the time of day is the same in both calendars.
        swe_revjul(instant, SE_GREG_CAL, &year, &month, &day, &hours);
        char iso[40];
        std::snprintf(iso, sizeof iso, "%s%04d-%02d-%02dT%02d:%02d:%02dZ", year < 0 ? "-" : "", std::abs(year), month,
                      day, seconds / 3600, seconds / 60 % 60, seconds % 60);
        SCOPED_TRACE(iso);
        const MomentReading isoReading = qsez::ReadIso8601(iso);
        ASSERT_TRUE(fields.moment.has_value()) << fields.message;
        ASSERT_TRUE(isoReading.moment.has_value()) << isoReading.message;
        // The tolerance of 1e-8 day is just under a millisecond: wide enough for rounding, far too
        // narrow to hide an error of one second.
        EXPECT_NEAR(qsez::JulianDayUt(*fields.moment, 0), instant, 1e-8);
        EXPECT_NEAR(qsez::JulianDayUt(*isoReading.moment, 3600), instant, 1e-8);  // its Z beats the zone
    }
}

struct IsoCase {
    const char* text;
    const char* refusedField;  // empty when accepted
    int offsetSeconds = 0;     // when accepted: the offset the text gives, kNone for none
};
// An offset stays below 24 hours, or 86400 seconds, so this value cannot be a real one. It tells a
// text without an offset from one with "Z", whose offset is 0.
constexpr int kNone = 1 << 30;

TEST(StrictMoment, IsoFormsAreExactlyThese)
{
    // A text of the wrong shape is refused as "moment", one of the right shape with a value out of
    // range by its field: "2027-3-20" against "2027-13-01". A year of five digits is the
    // exception, as it names the year.
    for (const IsoCase& c : {
             IsoCase{"2027-03-20", "", kNone},
             IsoCase{"2027-03-20T14:00", "", kNone},
             IsoCase{"2027-03-20T14:00:59", "", kNone},
             IsoCase{"2027-03-20Z", "", 0},
             IsoCase{"2027-03-20T14:00Z", "", 0},
             IsoCase{"2027-03-20T14:00:05+05:30", "", 5 * 3600 + 30 * 60},
             IsoCase{"2027-03-20T14:00-03:00", "", -3 * 3600},
             IsoCase{"2027-03-20T14:00-00:00", "", 0},
             IsoCase{"+2027-03-20", "", kNone},
             IsoCase{"-0500-03-01", "", kNone},
             IsoCase{"-0400-02-29", "", kNone},
             IsoCase{"-0500-02-29", "day", 0},  // not leap in the proleptic Gregorian calendar
             IsoCase{"1500-02-29", "day", 0},   // a leap day only in the Julian calendar
             IsoCase{"1582-10-10", "", kNone},  // no gap in the proleptic Gregorian calendar
             IsoCase{"2027-03-20T24:00", "hour", 0},
             IsoCase{"2027-03-20T14:60", "minute", 0},
             IsoCase{"2027-03-20T14:00:60", "second", 0},
             IsoCase{"2027-13-01", "month", 0},
             IsoCase{"2027-00-01", "month", 0},
             IsoCase{"2027-02-29", "day", 0},
             IsoCase{"2027-04-00", "day", 0},
             IsoCase{"2027-03-20T14:00+24:00", "offset", 0},
             IsoCase{"2027-03-20T14:00+02:60", "offset", 0},
             IsoCase{"2027-3-20", "moment", 0},
             IsoCase{"27-03-20", "moment", 0},
             IsoCase{"12027-03-20", "year", 0},
             IsoCase{"2027-03-20T14", "moment", 0},
             IsoCase{"2027-03-20T14:0", "moment", 0},
             IsoCase{"2027-03-20 14:00", "moment", 0},
             IsoCase{"2027-03-20t14:00", "moment", 0},
             IsoCase{"2027-03-20T14:00z", "moment", 0},
             IsoCase{"2027-03-20T14:00+0200", "moment", 0},
             IsoCase{"2027-03-20T14:00+02", "moment", 0},
             IsoCase{"2027-03-20T14:00Z ", "moment", 0},
             IsoCase{"2027-03-20T14:00:00.5", "moment", 0},
             IsoCase{"20270320", "moment", 0},
             IsoCase{"", "moment", 0},
         }) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        const MomentReading reading = qsez::ReadIso8601(c.text);
        if (*c.refusedField == '\0') {
            ASSERT_TRUE(reading.moment.has_value()) << reading.message;
            EXPECT_EQ(reading.moment->utOffsetSeconds.value_or(kNone), c.offsetSeconds);
        } else {
            ExpectRefusedNaming(reading, c.refusedField);
        }
    }
}

TEST(StrictMoment, OffsetsAndZonesShiftTheInstant)
{
    // Every text below means this one noon. The zone offsets beside typed offsets are chosen to do
    // harm if used: 12:00Z read with 7200 would land at 10:00. Where none is typed, seconds east
    // of UT are subtracted, so 08:00 with -14400 becomes 12:00.
    const double noonUt = swe_julday(2027, 3, 20, 12.0, SE_GREG_CAL);
    for (const auto& [text, zoneOffset] : std::initializer_list<std::pair<const char*, int>>{
             {"2027-03-20T12:00Z", 7200},
             {"2027-03-20T14:00+02:00", -7200},
             {"2027-03-20T06:30-05:30", 0},
             {"2027-03-20T13:00", 3600},    // no offset typed: the zone's
             {"2027-03-20T08:00", -14400},  // no offset typed: the zone's
         }) {
        const MomentReading reading = qsez::ReadIso8601(text);
        ASSERT_TRUE(reading.moment.has_value()) << text;
        EXPECT_NEAR(qsez::JulianDayUt(*reading.moment, zoneOffset), noonUt, 1e-8) << text;
    }
}

TEST(StrictMoment, OneArgumentIsIsoShapedOrNow)
{
    // This is a test of shape only: "2027-xx" counts as ISO, which leaves it to ReadIso8601 to
    // refuse it with a reason. A leading hyphen is just a sign, so "-0500" alone does not count.
    for (const auto& [text, isoShaped] : std::initializer_list<std::pair<const char*, bool>>{
             {"2027-03-20", true}, {"-0500-01-01", true}, {"+2027-1", true}, {"2027-xx", true},
             {"2027", false}, {"-500", false}, {"-0500", false}, {"now", false}, {"12", false}, {"", false}}) {
        EXPECT_EQ(qsez::LooksLikeIso8601(text), isoShaped) << text;
    }
    // The word must match exactly, with no folding of case and no trimming.
    EXPECT_TRUE(qsez::IsNow("now"));
    EXPECT_FALSE(qsez::IsNow("Now"));
    EXPECT_FALSE(qsez::IsNow("now "));
}

std::chrono::system_clock::time_point UnixSeconds(std::int64_t seconds)
{
    // The system clock counts from the Unix epoch, so the seconds serve directly as its time since
    // epoch.
    return std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
}

TEST(StrictMoment, NowIsTheClocksInstantInUt)
{
    // Facts: the Unix epoch began at JD 2440587.5, J2000.0 (2000-01-01T12:00Z,
    // Unix time 946728000) is JD 2451545.0.
    EXPECT_EQ(qsez::NowJulianDayUt([] { return UnixSeconds(0); }), 2440587.5);
    // 946728000 / 86400 is 10957.5 days, and 2440587.5 + 10957.5 = 2451545. Whole and half days
    // are exact in a double, so equality can be asked for.
    EXPECT_EQ(qsez::NowJulianDayUt([] { return UnixSeconds(946728000); }), 2451545.0);
    // A clock before the epoch counts backwards: -86400 seconds is exactly one day less.
    EXPECT_EQ(qsez::NowJulianDayUt([] { return UnixSeconds(-86400); }), 2440586.5);
}

// The library's day number of the UT or the local clock reading of a time_t.
double LibraryDayOf(std::time_t t, bool local)
{
    // A tm counts years from 1900 and months from 0, hence the two additions below. Only the local
    // branch depends on TZ; the other gives the same result whatever the zone.
    std::tm fields{};
    if (local)
        localtime_r(&t, &fields);
    else
        gmtime_r(&t, &fields);
    return swe_julday(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
                      fields.tm_hour + fields.tm_min / 60.0 + fields.tm_sec / 3600.0, SE_GREG_CAL);
}

TEST(StrictMoment, NowWithTheSystemClockIsUtInAnyZone)
{
    const char* oldTz = std::getenv("TZ");
    // Copied at once, since setenv may invalidate the text getenv points to. An empty copy cannot
    // tell an unset TZ from an empty one, so the restoring line tests the pointer for null
    // instead.
    const std::string kept = oldTz ? oldTz : "";
    setenv("TZ", "Asia/Tokyo", 1);
    // localtime_r is not required to look at TZ again by itself, so the change takes effect for
    // certain only through tzset.
    tzset();
    // The clock is read on both sides of the call, so the result can be bounded however long the
    // call takes.
    const std::time_t before = std::time(nullptr);
    const double now = qsez::NowJulianDayUt();
    const std::time_t after = std::time(nullptr);
    // Has to be worked out while TZ still says Tokyo.
    const double localBefore = LibraryDayOf(before, true);
    // TZ belongs to the whole process, so it is put back before any check is made; an assertion
    // that returned early would leave later tests in Tokyo's time.
    if (oldTz) setenv("TZ", kept.c_str(), 1); else unsetenv("TZ");
    tzset();
    EXPECT_GE(now, LibraryDayOf(before, false));
    // std::time drops the fraction of a second: with the clock at 10.7 it gives 10, while the call
    // may have seen 10.6. One second more makes the upper bound hold.
    EXPECT_LT(now, LibraryDayOf(after, false) + 1.0 / 86400);
    // Tokyo's clock reads nine hours ahead: the local reading is not UT.
    EXPECT_NEAR(localBefore - LibraryDayOf(before, false), 9.0 / 24, 1e-9);
}

}  // namespace
