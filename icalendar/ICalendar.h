// RFC 5545 iCalendar text: a VCALENDAR of VEVENTs in UT, with CRLF line ends,
// lines folded at 75 octets between UTF-8 characters, and TEXT escaped. The
// writer makes strings, so that a run can make events on several threads and
// write them in order.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qsez::ical {

// A moment in UT to the second, in the proleptic Gregorian calendar.
struct UtcTime {
    std::int64_t year = 0;  // 0 to 9999
    int month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool operator==(const UtcTime&) const = default;
};

// iCalendar writes the years 0000 to 9999 only: a caller refuses a span
// whose first or last moment lies outside them.
inline constexpr std::int64_t kFirstWritableYear = 0;
inline constexpr std::int64_t kLastWritableYear = 9999;
bool WritableYear(std::int64_t year);

// A DATE-TIME in UTC: 20270320T140000Z.
std::string DateTimeText(const UtcTime& time);

// The UT moment of a count of seconds since 1970-01-01T00:00:00Z.
UtcTime UtcTimeOfUnixSeconds(std::int64_t seconds);

// TEXT escaped: backslash, semicolon and comma get a backslash, a line break
// (LF, CR LF or CR) becomes \n; other control characters, which TEXT cannot
// hold, are left out.
std::string EscapeText(std::string_view text);

// One content line as written: folded so that no line exceeds 75 octets
// (a continuation line starts with a space), never inside a UTF-8 character,
// each line ending with CRLF.
std::string FoldedLine(std::string_view contentLine);

// An event with no end is an instant: it is written with a duration of
// zero, so that a calendar shows it at its minute rather than as an hour.
// Every event is transparent: an almanac's events never make the user busy.
struct Event {
    std::string uid;
    UtcTime start;
    std::optional<UtcTime> end;
    std::string summary;  // plain text, escaped when written
    std::optional<std::string> description;
    std::vector<std::string> categories;  // plain text each, "lunation"
};

// "-//Quorvane SEZ//sez-report <version>//EN"
std::string ProductId();

// BEGIN:VCALENDAR with VERSION:2.0, PRODID and CALSCALE:GREGORIAN.
std::string CalendarBegin(std::string_view productId = ProductId());
// One VEVENT; `stamp` is its DTSTAMP (RunStamp() for a run).
std::string EventText(const Event& event, const UtcTime& stamp);
std::string CalendarEnd();

// The DTSTAMP of a run: SOURCE_DATE_EPOCH (seconds since the epoch) when it
// is set, so that the output can be reproduced, else the run's start.
struct Stamp {
    UtcTime time;
    std::string notice;  // why SOURCE_DATE_EPOCH was not taken, when it was set but unusable
};
// From SOURCE_DATE_EPOCH's value (nullptr when unset) or else `now`.
Stamp StampFrom(const char* sourceDateEpoch, std::chrono::system_clock::time_point now);
// Read once, on the first call, from the environment and the clock: the same
// for every event of the run, whatever thread asks. Call it as the run starts.
const Stamp& RunStamp();

// What makes an event itself, for its UID: the same event found again (with
// data files that move it by seconds) gets the same UID, so that a calendar
// that imports it again updates it rather than adding a second.
struct EventIdentity {
    std::string_view kind;                // "lunation", "station", "ingress"
    std::vector<std::string_view> bodies;  // "Moon", or "Moon", "Sun"
    std::string_view happening;           // "full", "retrograde", "enters Aries"
    std::string_view zodiac;              // "tropical", "sidereal Lahiri"
    UtcTime moment;                       // counted to the minute
};

// The domain that ends every UID: the project's web address without "www.".
std::string_view UidDomain();

// "20270320T1400Z-lunation-moon-full-tropical@quorvane.example": each word in
// lower-case letters and digits, other characters as '-'.
std::string EventUid(const EventIdentity& identity, std::string_view domain = UidDomain());

}  // namespace qsez::ical
