// The time zone of a run, on glibc's own zone code and the system's zone
// database: no zone rules of our own. glibc reads the zone named by TZ, so
// the zone is process-wide: TimeZone::Select sets TZ and calls tzset() once,
// before the program starts any thread; after that every thread may call
// localtime_r, which only reads it. Nothing changes TZ while threads run.
//
// Instants are Unix seconds (UT, no leap seconds); local times are dates of
// the proleptic Gregorian calendar with astronomical years (0 is 1 BC),
// from -9999 to 9999 in UT.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "UnixSeconds.h"

namespace qsez {

// The options these values come from, for the messages.
inline constexpr std::string_view kZoneOption = "--tz";
inline constexpr std::string_view kFoldOption = "--fold";

// A value of --tz or --fold that cannot be used; the message names the
// option and says why.
class ZoneUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The instants with a local time: UT from -9999-01-01T00:00:00 to
// 9999-12-31T23:59:59.
inline constexpr std::int64_t kFirstZoneSecond = kFirstUnixSecondOfTypedYears;
inline constexpr std::int64_t kLastZoneSecond = kLastUnixSecondOfTypedYears;

// How far past those years an offset is still looked up, for the readings
// of local times near their ends and the search for an offset's end.
inline constexpr std::int64_t kZoneLookUpMargin = 4 * 86'400;

// Local time's offset from UT at an instant.
struct ZoneOffset {
    std::int32_t seconds = 0;  // local time minus UT
    std::string abbreviation;  // "CEST", "LMT", "+0530", "UTC"
    // The database gives the city's local mean time here, before the zone
    // had a standard time (Berlin before 1893: +00:53:28).
    bool localMeanTime = false;
    bool operator==(const ZoneOffset&) const = default;
};

// A date and time of day on a clock.
struct CivilTime {
    std::int64_t year = 1970;  // astronomical: 0 is 1 BC
    int month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool operator==(const CivilTime&) const = default;
};

// The UT date and time of an instant (or a local one, given the instant plus
// its offset).
CivilTime CivilOfUnixSeconds(std::int64_t unixSeconds);

// "+02:00", "-09:30", or "+00:53:28" when the offset has seconds.
std::string OffsetText(std::int32_t seconds);
// ISO 8601 without an offset: 2027-07-01T14:00:00.
std::string ClockText(const CivilTime& time);
// ISO 8601 with the offset: 2027-07-01T14:00:00+02:00. Years 0 to 9999 take
// four digits; others a sign and at least four (-0500-03-01T...).
std::string IsoText(const CivilTime& time, std::int32_t offsetSeconds);
// ISO 8601 in UT: 2027-07-01T12:00:00Z.
std::string IsoUtText(std::int64_t unixSeconds);

// Which of a local time's two UT readings --fold takes.
enum class Fold { Earlier, Later };
// "earlier" or "later"; else ZoneUsageError naming --fold.
Fold ParseFold(std::string_view text);

// The UT readings of a local time. Near a transition a local time has two:
// with the offset before it and with the offset after. In a skipped span
// (clocks put forward) both are instants, but neither shows that clock time;
// in a repeated span (clocks put back) both show it.
struct LocalReadings {
    enum class Kind { Unique, Skipped, Repeated };
    Kind kind = Kind::Unique;
    std::int64_t earlier = 0;  // Unix seconds; the same as later when Unique
    std::int64_t later = 0;
    // The instant a fold choice takes: the earlier or the later UT reading
    // (the one reading when Unique).
    std::int64_t Pick(Fold fold) const { return fold == Fold::Earlier ? earlier : later; }
};

// The distance between two look-ups that agree, within which no other
// offset is taken to lie: shorter than any span of one offset in the
// database (the shortest from 1800 to 2200, in tzdata 2025b by zdump, is
// 3.99 days: Africa/Freetown in 1939; Gaza and Hebron have spans of 7 days).
inline constexpr std::int64_t kZoneProbeStep = 86'400;

// One stretch of time with one offset: [from, to).
struct ZoneSpan {
    std::int64_t from = 0;
    std::int64_t to = 0;
    ZoneOffset offset;
};

class TimeZone;

// Why a local time with two readings is refused without --fold, both
// readings in UT: "2027-03-28T02:30:00 is skipped in Europe/Berlin (its
// clocks were put forward): it reads as 2027-03-28T00:30:00Z or
// 2027-03-28T01:30:00Z; --fold earlier or --fold later takes one". Empty
// for a local time with one reading.
std::string TwoReadingsMessage(const TimeZone& zone, const CivilTime& local, const LocalReadings& readings);

class TimeZone {
public:
    // The zone --tz's text names, chosen for the whole process:
    //   "UTC" (the default), a fixed offset "+hh:mm[:ss]" or "-hh:mm[:ss]"
    //   (a place's own mean time), a name the database lists
    //   ("Europe/Berlin"), or "local": the zone of tzVariable (the value of
    //   $TZ, null when unset; a database name, optionally after ':'), else
    //   /etc/localtime.
    // Anything else is a ZoneUsageError naming --tz. A zone of the database
    // is handed to glibc by setting TZ to its file and calling tzset().
    // Call it while the process has one thread only (else std::logic_error);
    // a TimeZone selected before is not to be used after (std::logic_error).
    static TimeZone Select(std::string_view optionText, const char* tzVariable);

    // "UTC", "+05:30", "Europe/Berlin", or for local time without a name,
    // "/etc/localtime".
    const std::string& Name() const { return name_; }

    // Local time's offset at an instant: one localtime_r call. Thread-safe.
    // Throws std::out_of_range for an instant beyond the years -9999 to 9999
    // and kZoneLookUpMargin.
    ZoneOffset OffsetAt(std::int64_t unixSeconds) const;

    // The UT readings of a local time: its clock time in this zone. Throws
    // std::invalid_argument for a date that is not in the calendar (month
    // 13, 30 February, hour 24, second 60) and std::out_of_range when a
    // reading lies outside the years -9999 to 9999 in UT. Thread-safe.
    LocalReadings Readings(const CivilTime& local) const;

    // The span of one offset that holds the instant, as far as it is known
    // from the one look-up: [unixSeconds, unixSeconds + 1) for a zone of the
    // database, every instant with a local time for a fixed offset.
    ZoneSpan SpanAt(std::int64_t unixSeconds) const;
    // Makes `span` longer by up to kZoneProbeStep, looking up one more instant. When
    // its offset ends within that step, span.to becomes the first instant of
    // the next offset and the span starting there is returned.
    std::optional<ZoneSpan> Extend(ZoneSpan& span) const;

private:
    TimeZone() = default;
    void CheckSelected() const;

    std::string name_;
    std::optional<ZoneOffset> fixed_;  // set for UTC and fixed offsets
    unsigned selection_ = 0;
};

}  // namespace qsez
