#include "TimeZone.h"

#include <dirent.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "ZoneNames.h"

namespace qsez {

namespace {

constexpr std::int64_t kFirstLookUp = kFirstZoneSecond - kZoneLookUpMargin;
constexpr std::int64_t kLastLookUp = kLastZoneSecond + kZoneLookUpMargin;
// Every offset of the database is well within a day of UT (the farthest are
// local mean times near the date line, under 16 hours), so the readings of
// a local time lie within this of it.
constexpr std::int64_t kReadingWindow = 2 * kSecondsPerDay;

// Counts the selections; a TimeZone remembers its own, and a zone of the
// database checks it is still the one in TZ. Written only by Select, while
// the process has one thread.
unsigned gSelection = 0;

std::size_t ThreadCount()
{
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return 1;  // cannot tell: no /proc
    std::size_t count = 0;
    while (const dirent* entry = readdir(tasks))
        if (entry->d_name[0] != '.') ++count;
    closedir(tasks);
    return count;
}

// "+hh:mm" or "+hh:mm:ss" (or '-'), up to 23:59:59, in seconds.
std::optional<std::int32_t> ParseFixedOffset(std::string_view text)
{
    if (text.size() != 6 && text.size() != 9) return std::nullopt;
    if (text[0] != '+' && text[0] != '-') return std::nullopt;
    int parts[3] = {0, 0, 0};
    for (std::size_t i = 0; i * 3 + 1 < text.size(); ++i) {
        const std::size_t at = i * 3 + 1;
        if (at + 2 < text.size() && text[at + 2] != ':') return std::nullopt;
        const char high = text[at], low = text[at + 1];
        if (high < '0' || high > '9' || low < '0' || low > '9') return std::nullopt;
        parts[i] = (high - '0') * 10 + (low - '0');
    }
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
    const std::int32_t seconds = parts[0] * 3600 + parts[1] * 60 + parts[2];
    return text[0] == '-' ? -seconds : seconds;
}

// Appends `value` (at least 0) with at least `width` digits. By hand: a
// series may write a local time on every row.
void AppendDigits(std::string& text, std::int64_t value, int width)
{
    char digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = count; i < width; ++i) text += '0';
    while (count > 0) text += digits[--count];
}

// Sign, hours, minutes, and seconds when there are any, joined by
// `separator`; with `shortest`, minutes only when there are any too.
void AppendOffset(std::string& text, std::int32_t seconds, const char* separator, bool shortest)
{
    const std::int32_t magnitude = seconds < 0 ? -seconds : seconds;
    text += seconds < 0 ? '-' : '+';
    AppendDigits(text, magnitude / 3600, 2);
    if (shortest && magnitude % 3600 == 0) return;
    text += separator;
    AppendDigits(text, magnitude / 60 % 60, 2);
    if (magnitude % 60 == 0) return;
    text += separator;
    AppendDigits(text, magnitude % 60, 2);
}

// 2027-07-01T14:00:00; years outside 0 to 9999 with a sign.
void AppendClock(std::string& text, const CivilTime& time)
{
    if (time.year < 0 || time.year > 9999) text += time.year < 0 ? '-' : '+';
    AppendDigits(text, time.year < 0 ? -time.year : time.year, 4);
    text += '-';
    AppendDigits(text, time.month, 2);
    text += '-';
    AppendDigits(text, time.day, 2);
    text += 'T';
    AppendDigits(text, time.hour, 2);
    text += ':';
    AppendDigits(text, time.minute, 2);
    text += ':';
    AppendDigits(text, time.second, 2);
}

// The database's way of naming an offset without a name: +05, +0530,
// +005328.
std::string NumericAbbreviation(std::int32_t seconds)
{
    std::string text;
    AppendOffset(text, seconds, "", true);
    return text;
}

ZoneOffset FixedOffset(std::int32_t seconds, std::string abbreviation)
{
    return {seconds, std::move(abbreviation), false};
}

// The local clock time as seconds since 1970-01-01T00:00 on that clock, by
// libc's calendar (timegm, the proleptic Gregorian calendar); nothing when
// the fields are not a date and time of it.
std::optional<std::int64_t> ClockSeconds(const CivilTime& time)
{
    // Years within the range of tm_year, and a second past the last one.
    if (time.year < -10'000 || time.year > 10'000) return std::nullopt;
    std::tm fields{};
    fields.tm_year = static_cast<int>(time.year - 1900);
    fields.tm_mon = time.month - 1;
    fields.tm_mday = time.day;
    fields.tm_hour = time.hour;
    fields.tm_min = time.minute;
    fields.tm_sec = time.second;
    const std::time_t seconds = timegm(&fields);
    // timegm carries fields over (30 February is 2 March); a date of the
    // calendar comes back as it went in.
    if (CivilOfUnixSeconds(seconds) != time) return std::nullopt;
    return seconds;
}

}  // namespace

CivilTime CivilOfUnixSeconds(std::int64_t unixSeconds)
{
    const std::time_t seconds = unixSeconds;
    std::tm fields{};
    gmtime_r(&seconds, &fields);
    return {std::int64_t{fields.tm_year} + 1900, fields.tm_mon + 1, fields.tm_mday,
            fields.tm_hour,                      fields.tm_min,      fields.tm_sec};
}

std::string OffsetText(std::int32_t seconds)
{
    std::string text;
    AppendOffset(text, seconds, ":", false);
    return text;
}

std::string ClockText(const CivilTime& time)
{
    std::string text;
    AppendClock(text, time);
    return text;
}

std::string IsoText(const CivilTime& time, std::int32_t offsetSeconds)
{
    std::string text;
    text.reserve(32);
    AppendClock(text, time);
    AppendOffset(text, offsetSeconds, ":", false);
    return text;
}

std::string IsoUtText(std::int64_t unixSeconds)
{
    return ClockText(CivilOfUnixSeconds(unixSeconds)) + "Z";
}

Fold ParseFold(std::string_view text)
{
    if (text == "earlier") return Fold::Earlier;
    if (text == "later") return Fold::Later;
    throw ZoneUsageError(std::string(kFoldOption) + " " + QuotedForMessage(text) + ": expected earlier or later");
}

std::string TwoReadingsMessage(const TimeZone& zone, const CivilTime& local, const LocalReadings& readings)
{
    if (readings.kind == LocalReadings::Kind::Unique) return {};
    const bool skipped = readings.kind == LocalReadings::Kind::Skipped;
    const std::string fold(kFoldOption);
    return ClockText(local) + (skipped ? " is skipped in " : " comes twice in ") + zone.Name() +
           (skipped ? " (its clocks were put forward)" : " (its clocks were put back)") + ": it reads as " +
           IsoUtText(readings.earlier) + " or " + IsoUtText(readings.later) + "; " + fold + " earlier or " + fold +
           " later takes one";
}

TimeZone TimeZone::Select(std::string_view optionText, const char* tzVariable)
{
    if (ThreadCount() > 1)
        throw std::logic_error("the time zone is chosen before any thread starts: TZ is read by every thread");
    const std::string option(kZoneOption);
    TimeZone zone;
    std::optional<std::string> databaseName;
    std::string tzValue;  // what TZ is set to for glibc
    if (optionText == "UTC") {
        zone.name_ = "UTC";
        zone.fixed_ = FixedOffset(0, "UTC");
    } else if (const std::optional<std::int32_t> offset = ParseFixedOffset(optionText)) {
        zone.name_ = OffsetText(*offset);
        zone.fixed_ = FixedOffset(*offset, NumericAbbreviation(*offset));
    } else if (optionText == "local" && tzVariable != nullptr) {
        // glibc's form ":NAME" names a file of the database as NAME does.
        std::string_view name = tzVariable;
        if (name.starts_with(':')) name.remove_prefix(1);
        if (!IsDatabaseZoneName(name))
            throw ZoneUsageError(option + " local: TZ " + QuotedForMessage(tzVariable) +
                                 " is not a zone the zone database lists (expected a name such as Europe/Berlin, "
                                 "optionally after ':'; without TZ, local time is /etc/localtime's)");
        databaseName = name;
    } else if (optionText == "local") {
        // The machine's zone: a link into the database names it; a file of
        // its own is read as it is; without one, glibc takes UT.
        char resolved[PATH_MAX];
        const std::string folder = std::string(kZoneFolder) + "/";
        if (realpath("/etc/localtime", resolved) == nullptr) {
            zone.name_ = "UTC";
            zone.fixed_ = FixedOffset(0, "UTC");
        } else if (std::string_view path = resolved;
                   path.starts_with(folder) && IsDatabaseZoneName(path.substr(folder.size()))) {
            databaseName = path.substr(folder.size());
        } else if (IsZoneFile(resolved)) {
            zone.name_ = "/etc/localtime";
            tzValue = ":/etc/localtime";
        } else {
            throw ZoneUsageError(option + " local: /etc/localtime is not a zone file");
        }
    } else if (IsDatabaseZoneName(optionText)) {
        databaseName = optionText;
    } else {
        throw ZoneUsageError(option + " " + QuotedForMessage(optionText) +
                             ": expected UTC, local, an offset such as +05:30 or -00:53:28, or a zone the zone "
                             "database lists, such as Europe/Berlin");
    }
    if (databaseName) {
        zone.name_ = *databaseName;
        // The file itself, not the name: glibc would look the name up in
        // $TZDIR, which need not be the folder it was checked against.
        tzValue = std::string(":").append(ZoneFilePath(*databaseName));
    }
    if (!tzValue.empty()) {
        setenv("TZ", tzValue.c_str(), 1);
        tzset();
    }
    zone.selection_ = ++gSelection;
    return zone;
}

void TimeZone::CheckSelected() const
{
    if (selection_ != gSelection) throw std::logic_error("time zone " + name_ + " is no longer the one in TZ");
}

ZoneOffset TimeZone::OffsetAt(std::int64_t unixSeconds) const
{
    if (unixSeconds < kFirstLookUp || unixSeconds > kLastLookUp)
        throw std::out_of_range("an instant beyond the years -9999 to 9999: " + std::to_string(unixSeconds));
    if (fixed_) return *fixed_;
    CheckSelected();
    const std::time_t seconds = unixSeconds;
    std::tm fields{};
    if (localtime_r(&seconds, &fields) == nullptr)
        throw std::runtime_error("localtime_r has no local time for " + std::to_string(unixSeconds));
    std::string abbreviation = fields.tm_zone != nullptr ? fields.tm_zone : "";
    // The database's abbreviation of local mean time, its only use.
    const bool localMeanTime = abbreviation == "LMT";
    return {static_cast<std::int32_t>(fields.tm_gmtoff), std::move(abbreviation), localMeanTime};
}

ZoneSpan TimeZone::SpanAt(std::int64_t unixSeconds) const
{
    if (fixed_) return {kFirstLookUp, kLastLookUp + 1, *fixed_};
    return {unixSeconds, unixSeconds + 1, OffsetAt(unixSeconds)};
}

std::optional<ZoneSpan> TimeZone::Extend(ZoneSpan& span) const
{
    const std::int64_t known = span.to - 1;
    const std::int64_t probe = std::min(known + kZoneProbeStep, kLastLookUp);
    if (probe <= known)
        throw std::out_of_range("an instant beyond the years -9999 to 9999: " + std::to_string(known + 1));
    ZoneOffset probed = OffsetAt(probe);
    if (probed == span.offset) {
        span.to = probe + 1;
        return std::nullopt;
    }
    // Less than the shortest span apart, `known` and `probe` have exactly one
    // change of offset between them: find its first second.
    std::int64_t same = known, changed = probe;
    while (changed - same > 1) {
        const std::int64_t middle = same + (changed - same) / 2;
        ZoneOffset atMiddle = OffsetAt(middle);
        if (atMiddle == span.offset) {
            same = middle;
        } else {
            changed = middle;
            probed = std::move(atMiddle);
        }
    }
    span.to = changed;
    return ZoneSpan{changed, changed + 1, std::move(probed)};
}

LocalReadings TimeZone::Readings(const CivilTime& local) const
{
    const std::optional<std::int64_t> clock = ClockSeconds(local);
    if (!clock) throw std::invalid_argument("not a date and time of the calendar");
    const std::int64_t wanted = *clock;
    if (wanted - kReadingWindow < kFirstLookUp || wanted + kReadingWindow > kLastLookUp)
        throw std::out_of_range(ClockText(local) + " lies beyond the years -9999 to 9999");

    // The spans of one offset around the clock time; a reading is the
    // clock time less a span's offset, when that instant lies in the span.
    std::vector<ZoneSpan> spans{SpanAt(wanted - kReadingWindow)};
    while (spans.back().to <= wanted + kReadingWindow)
        if (std::optional<ZoneSpan> next = Extend(spans.back())) spans.push_back(std::move(*next));

    std::vector<std::int64_t> readings;
    for (const ZoneSpan& span : spans) {
        const std::int64_t reading = wanted - span.offset.seconds;
        if (reading >= span.from && reading < span.to) readings.push_back(reading);
    }
    LocalReadings result;
    if (readings.size() == 1) {
        result = {LocalReadings::Kind::Unique, readings.front(), readings.front()};
    } else if (readings.size() > 1) {
        result = {LocalReadings::Kind::Repeated, readings.front(), readings.back()};
    } else {
        // Skipped: the clock jumped over it where one span meets the next.
        for (std::size_t i = 1; i < spans.size(); ++i) {
            const std::int64_t change = spans[i].from;
            const std::int32_t before = spans[i - 1].offset.seconds, after = spans[i].offset.seconds;
            if (change + before <= wanted && wanted < change + after) {
                result = {LocalReadings::Kind::Skipped, wanted - after, wanted - before};
                break;
            }
        }
        if (result.kind != LocalReadings::Kind::Skipped)
            throw std::logic_error("no reading of " + ClockText(local) + " in " + name_);
    }
    if (result.earlier < kFirstZoneSecond || result.later > kLastZoneSecond)
        throw std::out_of_range(ClockText(local) + " in " + name_ + " lies beyond the years -9999 to 9999 in UT");
    return result;
}

}  // namespace qsez
