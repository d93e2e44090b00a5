/*
 * Builds iCalendar output as strings, from single escaped values up to whole events. A calendar is
 * CalendarBegin, then one EventText per event, then CalendarEnd, joined by the caller in that
 * order. Each content line passes through FoldedLine, which also adds the line end, so the pieces
 * can be concatenated as they are. Apart from the stamp that RunStamp keeps for the whole run, the
 * functions share no changing state.
 */
#include "ICalendar.h"

#include <cstdio>
#include <cstdlib>

#include "Calendar.h"
#include "UnixSeconds.h"

namespace qsez::ical {

namespace {

// Counts the octets before the line end; the CRLF comes on top.
constexpr std::size_t kMaxLineOctets = 75;
constexpr std::string_view kLineEnd = "\r\n";
// 9999-12-31T23:59:59Z, the last second iCalendar can write.
constexpr std::int64_t kLastWritableUnixSecond = kLastUnixSecondOfTypedYears;

// UTF-8 continuation bytes have the form 10xxxxxx. In the two bytes C3 A9 of é, C3 masks to C0 and
// starts the character, while A9 masks to 80 and continues it.
bool IsUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The cast matters where char is signed: bytes from 0x80 up would be negative, fall below 0x20 and
// be dropped from UTF-8 text. Tab is kept.
bool IsControl(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t') || u == 0x7F;
}

// Rounds down where C++ division rounds toward zero: -1 / 86400 is 0 with remainder -1, the signs
// differ, so the result is -1. b must not be zero.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

// A property line, folded: NAME:value.
std::string Property(std::string_view name, std::string_view value)
{
    // The value is written as given. Callers escape free text first, because escaping here would
    // also spoil the commas that separate categories.
    std::string line(name);
    line.append(":").append(value);
    return FoldedLine(line);
}

// One word of a UID: lower-case letters and digits, a run of anything else
// as one '-', none at either end.
void AppendUidWord(std::string& uid, std::string_view word)
{
    // A dash is only noted here and written before the next kept character, so none trails and a
    // word without letters or digits adds nothing. "enters Aries" after a non-empty uid adds
    // "-enters-aries". Bytes outside ASCII count as other characters.
    bool pendingDash = !uid.empty();
    bool wroteAny = false;
    for (const char c : word) {
        const bool digit = c >= '0' && c <= '9';
        const bool upper = c >= 'A' && c <= 'Z';
        const bool lower = c >= 'a' && c <= 'z';
        if (!digit && !upper && !lower) {
            pendingDash = pendingDash || wroteAny;
            continue;
        }
        if (pendingDash) uid.push_back('-');
        pendingDash = false;
        wroteAny = true;
        uid.push_back(upper ? static_cast<char>(c - 'A' + 'a') : c);
    }
}

}  // namespace

bool WritableYear(std::int64_t year)
{
    return year >= kFirstWritableYear && year <= kLastWritableYear;
}

// Expects a year that WritableYear accepts: 800 is padded to 0800, but 10000 would take five
// digits and break the fixed layout.
std::string DateTimeText(const UtcTime& time)
{
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%04lld%02d%02dT%02d%02d%02dZ",
                                     static_cast<long long>(time.year), time.month, time.day, time.hour,
                                     time.minute, time.second);
    return {text, static_cast<std::size_t>(length)};
}

UtcTime UtcTimeOfUnixSeconds(std::int64_t seconds)
{
    // Flooring keeps ofDay within 0 to 86399 before 1970 too. For -1, days is -1 and ofDay 86399,
    // which gives 23:59:59 on 1969-12-31.
    const std::int64_t days = FloorDiv(seconds, kSecondsPerDay);
    const std::int64_t ofDay = seconds - days * kSecondsPerDay;
    const CalendarDate date = GregorianDateOfDayNumber(kUnixEpochDayNumber + days);
    return {date.year, date.month, date.day, static_cast<int>(ofDay / 3600), static_cast<int>(ofDay / 60 % 60),
            static_cast<int>(ofDay % 60)};
}

std::string EscapeText(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size() + text.size() / 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Works in a single pass over the input, so the backslashes it adds are not escaped again.
        if (c == '\\' || c == ';' || c == ',') {
            escaped.push_back('\\');
            escaped.push_back(c);
        } else if (c == '\r' || c == '\n') {
            escaped.append("\\n");
            // Skips the LF of a CR LF pair, which would otherwise give a second break.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (!IsControl(c)) {
            escaped.push_back(c);
        }
    }
    return escaped;
}

std::string FoldedLine(std::string_view contentLine)
{
    std::string folded;
    bool first = true;
    // The body runs at least once, so an empty line still gets its CRLF. With 160 ASCII octets the
    // pieces are 75, 74 and 11.
    do {
        // A continuation line's leading space is one of its 75 octets.
        const std::size_t room = first ? kMaxLineOctets : kMaxLineOctets - 1;
        // The byte at take would open the next line, so take moves back while that is a
        // continuation byte. A two-byte character at offsets 74 and 75 thus moves whole to the
        // next line and take becomes 74.
        std::size_t take = std::min(room, contentLine.size());
        // Break before a character's first byte, never after it.
        while (take > 0 && take < contentLine.size() && IsUtf8Continuation(contentLine[take])) --take;
        // Also keeps the loop moving: with take left at 0, nothing would be removed and it would
        // not end.
        if (take == 0) take = std::min(room, contentLine.size());  // not UTF-8: any break will do
        if (!first) folded.push_back(' ');
        folded.append(contentLine.substr(0, take)).append(kLineEnd);
        contentLine.remove_prefix(take);
        first = false;
    } while (!contentLine.empty());
    return folded;
}

std::string ProductId()
{
    // QSEZ_VERSION has to be a string literal, since it is joined with its neighbours at compile
    // time.
    return "-//Quorvane SEZ//sez-report " QSEZ_VERSION "//EN";
}

// Leaves the VCALENDAR open; CalendarEnd has to follow the last event.
std::string CalendarBegin(std::string_view productId)
{
    return FoldedLine("BEGIN:VCALENDAR") + Property("VERSION", "2.0") + Property("PRODID", EscapeText(productId)) +
           Property("CALSCALE", "GREGORIAN");
}

std::string EventText(const Event& event, const UtcTime& stamp)
{
    std::string text = FoldedLine("BEGIN:VEVENT");
    text += Property("UID", EscapeText(event.uid));
    text += Property("DTSTAMP", DateTimeText(stamp));
    text += Property("DTSTART", DateTimeText(event.start));
    // Exactly one of DTEND and DURATION is written, as the standard forbids both in one event.
    if (event.end) {
        text += Property("DTEND", DateTimeText(*event.end));
    } else {
        text += Property("DURATION", "PT0S");
    }
    text += Property("TRANSP", "TRANSPARENT");
    text += Property("SUMMARY", EscapeText(event.summary));
    if (event.description) text += Property("DESCRIPTION", EscapeText(*event.description));
    if (!event.categories.empty()) {
        std::string categories;
        // Each category is escaped by itself and the separating commas stay bare: "a,b" and "c"
        // become a\,b,c. Escaping the joined list would merge them into one category.
        for (const std::string& category : event.categories) {
            if (!categories.empty()) categories.push_back(',');
            categories += EscapeText(category);
        }
        text += Property("CATEGORIES", categories);
    }
    text += FoldedLine("END:VEVENT");
    return text;
}

std::string CalendarEnd()
{
    return FoldedLine("END:VCALENDAR");
}

Stamp StampFrom(const char* sourceDateEpoch, std::chrono::system_clock::time_point now)
{
    const std::int64_t nowSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    // The run's start is the fallback; it stays in place, with a notice, when the variable is set
    // but unusable.
    Stamp stamp{UtcTimeOfUnixSeconds(nowSeconds), ""};
    if (sourceDateEpoch == nullptr) return stamp;
    // Decimal digits only, as `date +%s` writes them, up to the last
    // second iCalendar can write.
    const std::string_view text = sourceDateEpoch;
    std::int64_t seconds = 0;
    // Twelve digits are enough for the last writable second, 253402300799, and keep the sum far
    // from overflowing. An empty value is refused as well.
    bool usable = !text.empty() && text.size() <= 12;
    for (const char c : text) {
        // Once false, usable stays false, so a sign, space or letter anywhere rejects the whole
        // value and the adding stops.
        usable = usable && c >= '0' && c <= '9';
        if (usable) seconds = seconds * 10 + (c - '0');
    }
    if (usable && seconds <= kLastWritableUnixSecond) {
        stamp.time = UtcTimeOfUnixSeconds(seconds);
    } else {
        stamp.notice = "SOURCE_DATE_EPOCH '" + std::string(text) +
                       "' is not a count of seconds from 1970 to 9999; DTSTAMP is the run's start";
    }
    return stamp;
}

const Stamp& RunStamp()
{
    // The language runs a local static's initialisation once even when threads arrive together;
    // the others wait for it. The reference stays good until the program ends.
    static const Stamp stamp = StampFrom(std::getenv("SOURCE_DATE_EPOCH"), std::chrono::system_clock::now());
    return stamp;
}

std::string_view UidDomain()
{
    // The view refers to a string literal, so it remains valid after the return.
    constexpr std::string_view address = QSEZ_WEB_ADDRESS;
    return address.starts_with("www.") ? address.substr(4) : address;
}

std::string EventUid(const EventIdentity& identity, std::string_view domain)
{
    char minute[24];
    // Seconds are left out: 14:00:05 and 14:00:40 both give T1400Z.
    std::snprintf(minute, sizeof minute, "%04lld%02d%02dT%02d%02dZ", static_cast<long long>(identity.moment.year),
                  identity.moment.month, identity.moment.day, identity.moment.hour, identity.moment.minute);
    std::string uid = minute;
    // As uid already holds the minute, each word that adds anything starts with a dash. The order
    // of words and bodies is part of the UID: changing it gives known events new ones, and
    // calendars would import them again as duplicates.
    AppendUidWord(uid, identity.kind);
    for (const std::string_view body : identity.bodies) AppendUidWord(uid, body);
    AppendUidWord(uid, identity.happening);
    AppendUidWord(uid, identity.zodiac);
    uid.push_back('@');
    uid.append(domain);
    return uid;
}

}  // namespace qsez::ical
