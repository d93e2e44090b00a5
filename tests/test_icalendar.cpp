// The iCalendar writer: folding and escaping by RFC 5545's rules, moments
// against glibc's gmtime, and whole calendars read back by Debian's
// python3-icalendar (tests/support/read_icalendar.py) as a calendar program reads them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ICalendar.h"
#include "ProcessRun.h"

namespace {

using qsez::ical::UtcTime;

// The physical lines of folded text, each without its CRLF; fails the test
// on a line end that is not CRLF.
std::vector<std::string> PhysicalLines(const std::string& folded)
{
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < folded.size()) {
        // The search resumes just past the previous CRLF, so two CRLFs in a row give an empty
        // string as a line. A tail with no CRLF is reported as a failure and left out of the
        // result.
        const std::size_t end = folded.find("\r\n", begin);
        if (end == std::string::npos) {
            ADD_FAILURE() << "text after the last CRLF: " << folded.substr(begin);
            break;
        }
        lines.push_back(folded.substr(begin, end - begin));
        begin = end + 2;
    }
    // The first line feed must sit one past the first carriage return and line feed pair. With no
    // CRLF at all, npos + 1 wraps to 0 and the check fails, so callers must pass text with at
    // least one ended line.
    EXPECT_EQ(folded.find('\n'), folded.find("\r\n") + 1) << "a bare line feed";
    return lines;
}

// Whether bytes are whole UTF-8 characters: each lead byte followed by
// exactly the continuation bytes it announces.
bool WholeUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // The top bits of the lead byte give the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is
        // 3, 11110xxx is 4. A continuation byte such as 0xB0 matches none and gives 0, so a line
        // that begins in the middle of a character is rejected here.
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        // The bounds test comes before the loop below reads bytes[i + k], and also catches a line
        // that ends before its last character is complete.
        if (length == 0 || i + length > bytes.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

// RFC 5545's folding, checked from its rules: no line above 75 octets,
// every line after the first starts with a space, unfolding (removing each
// CRLF and the space after it) gives the content line back, and no line
// splits a UTF-8 character.
void ExpectFoldedByTheRules(const std::string& contentLine)
{
    const std::string folded = qsez::ical::FoldedLine(contentLine);
    const std::vector<std::string> lines = PhysicalLines(folded);
    // Even an empty content line must come out as one ended line, so an empty result is wrong for
    // every input.
    ASSERT_FALSE(lines.empty());
    std::string unfolded;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        // The length is measured before the leading space is removed, because that space counts
        // towards the 75 octets.
        EXPECT_LE(line.size(), 75u) << "line " << i;
        if (i > 0) {
            ASSERT_TRUE(line.starts_with(' ')) << "line " << i;
            line.remove_prefix(1);
            // A fold exactly at the end of the content would leave a line holding only its space.
            // Unfolding would still give the right text, so only this check notices it.
            EXPECT_FALSE(line.empty()) << "an empty continuation line " << i;
        }
        EXPECT_TRUE(WholeUtf8(line)) << "line " << i << " splits a character";
        unfolded += line;
    }
    EXPECT_EQ(unfolded, contentLine);
}

TEST(ICalendarText, FoldsAt75OctetsBetweenCharacters)
{
    const std::string degree = "\u00B0";     // 2 octets
    const std::string minute = "\u2032";     // 3 octets
    const std::string fullMoon = "\U0001F315";  // 4 octets
    struct Case {
        std::string line;
        std::size_t firstLineOctets;
    };
    // Each width of character is tried ending exactly on octet 75 and starting too late to fit.
    // For the 3-octet one, 72 + 3 = 75 stays on the first line, while 73 + 3 = 76 sends the whole
    // character to the next line and leaves 73 octets behind.
    for (const Case& c : {
             Case{"", 0},
             Case{std::string(74, 'a'), 74},
             Case{std::string(75, 'a'), 75},
             Case{std::string(76, 'a'), 75},
             Case{std::string(73, 'a') + degree, 75},  // octets 74-75: fits
             Case{std::string(74, 'a') + degree, 74},  // octets 75-76: moves on
             Case{std::string(72, 'a') + minute, 75},
             Case{std::string(73, 'a') + minute, 73},
             Case{std::string(74, 'a') + minute, 74},
             Case{std::string(71, 'a') + fullMoon, 75},
             Case{std::string(72, 'a') + fullMoon, 72},
             Case{std::string(74, 'a') + fullMoon + "b", 74},
         }) {
        SCOPED_TRACE(std::to_string(c.line.size()) + " octets");
        const std::vector<std::string> lines = PhysicalLines(qsez::ical::FoldedLine(c.line));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].size(), c.firstLineOctets);
        // The longest case is 74 + 4 + 1 = 79 octets, so whatever leaves the first line fits on a
        // second one.
        EXPECT_EQ(lines.size(), c.line.size() <= 75 ? 1u : 2u);
        ExpectFoldedByTheRules(c.line);
    }
    // Every position of each width of character, across the first fold and
    // the second (a continuation line holds 74 octets after its space).
    for (const std::string& wide : {degree, minute, fullMoon}) {
        // "SUMMARY:" adds 8 octets, so the first wide character starts at offsets 68 to 168. That
        // range covers the first fold at 75 and the second at 75 + 74 = 149, with room on both
        // sides for folds that come early to keep a character whole.
        for (std::size_t before = 60; before <= 160; ++before) {
            SCOPED_TRACE(std::to_string(before) + " octets before a character of " + std::to_string(wide.size()));
            ExpectFoldedByTheRules("SUMMARY:" + std::string(before, 'x') + wide + wide + wide + "y");
        }
    }
    // A text of nothing but wide characters.
    std::string moons;
    // Each round adds 4 + 2 octets, 600 in all, so the text folds many times with no single-octet
    // characters to fall back on after the property name.
    for (int i = 0; i < 100; ++i) moons += fullMoon + degree;
    ExpectFoldedByTheRules("DESCRIPTION:" + moons);
}

TEST(ICalendarText, EscapesText)
{
    // The C++ literals double each backslash: "a\\,b" is the four characters a, backslash, comma,
    // b. CRLF, a lone CR and a lone LF each become one escaped n, while control characters other
    // than tab disappear. The explicit length 17 keeps the NUL inside the string, which would
    // otherwise end at it.
    for (const auto& [text, escaped] : std::initializer_list<std::pair<std::string, std::string>>{
             {"Full Moon in Libra", "Full Moon in Libra"},
             {"a,b", "a\\,b"},
             {"a;b", "a\\;b"},
             {"back\\slash", "back\\\\slash"},
             {"\\n as typed", "\\\\n as typed"},
             {"two\nlines", "two\\nlines"},
             {"crlf\r\nend", "crlf\\nend"},
             {"cr\rend", "cr\\nend"},
             {"\n\n", "\\n\\n"},
             {"tab\tstays", "tab\tstays"},
             {std::string("bell\x07 and nul\0 go", 17), "bell and nul go"},
             {"del\x7Fgoes", "delgoes"},
             {"Mercury turns retrograde at 21\u00B051\u2032 Aries", "Mercury turns retrograde at 21\u00B051\u2032 Aries"},
             {"colon: and \"quotes\" stay", "colon: and \"quotes\" stay"},
         }) {
        EXPECT_EQ(qsez::ical::EscapeText(text), escaped) << text;
    }
}

std::string GmtimeText(std::int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm fields{};
    gmtime_r(&t, &fields);
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0. The LL suffix widens the year to the long long
    // that %lld reads, and %04 pads early years, so year 1 prints as 0001.
    std::snprintf(text, sizeof text, "%04lld%02d%02dT%02d%02d%02dZ", fields.tm_year + 1900LL, fields.tm_mon + 1,
                  fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
    return text;
}

TEST(ICalendarText, MomentsAgreeWithGmtimeFromYear0To9999)
{
    // glibc's gmtime counts the proleptic Gregorian calendar at every date.
    constexpr std::int64_t kYear0 = -62167219200;  // 0000-01-01T00:00:00Z
    constexpr std::int64_t kEnd = 253402300799;    // 9999-12-31T23:59:59Z
    // The step is 37 days plus 1 hour, 1 minute and 11 seconds, so the time of day shifts along
    // with the date. It gives about 98,600 samples over the ten thousand years.
    for (std::int64_t seconds = kYear0; seconds <= kEnd; seconds += 86400 * 37 + 3671) {
        const UtcTime time = qsez::ical::UtcTimeOfUnixSeconds(seconds);
        ASSERT_EQ(qsez::ical::DateTimeText(time), GmtimeText(seconds)) << seconds;
        ASSERT_TRUE(qsez::ical::WritableYear(time.year));
    }
    // Both sides of each limit and of the epoch are tried. Second -1 is 1969-12-31T23:59:59Z; a
    // conversion that rounds towards zero would put it on the wrong day.
    for (const std::int64_t seconds : {kYear0, kYear0 - 1, kEnd, kEnd + 1, std::int64_t{0}, std::int64_t{-1}})
        EXPECT_EQ(qsez::ical::DateTimeText(qsez::ical::UtcTimeOfUnixSeconds(seconds)), GmtimeText(seconds));
    // Moments just outside the range still convert and print as gmtime has them; it is
    // WritableYear that refuses them, here for the years -1 and 10000.
    EXPECT_FALSE(qsez::ical::WritableYear(qsez::ical::UtcTimeOfUnixSeconds(kYear0 - 1).year));
    EXPECT_FALSE(qsez::ical::WritableYear(qsez::ical::UtcTimeOfUnixSeconds(kEnd + 1).year));
}

std::chrono::system_clock::time_point UnixSeconds(std::int64_t seconds)
{
    // The seconds convert implicitly to the clock's own tick. Where that is a nanosecond, as in
    // libstdc++, 64 bits reach only about 292 years either side of 1970, so this suits moments
    // like J2000 but not kEnd above.
    return std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
}

TEST(ICalendarText, StampFromSourceDateEpochOrTheRunsStart)
{
    const auto j2000 = UnixSeconds(946728000);  // 2000-01-01T12:00:00Z
    const UtcTime j2000Time{2000, 1, 1, 12, 0, 0};
    // An unset variable quietly gives the run's start, while an empty one counts as a bad value
    // and brings a notice. 253402300799 is the last second of year 9999, and one more is refused.
    // 9223372036854775808 is 2^63, one past the largest signed 64-bit number.
    for (const auto& [value, expected, noticed] : std::initializer_list<std::tuple<const char*, UtcTime, bool>>{
             {nullptr, j2000Time, false},
             {"1700000000", {2023, 11, 14, 22, 13, 20}, false},
             {"0", {1970, 1, 1, 0, 0, 0}, false},
             {"253402300799", {9999, 12, 31, 23, 59, 59}, false},
             {"253402300800", j2000Time, true},
             {"99999999999999999999", j2000Time, true},
             // 2^64 + 1, which 64 bits would wrap to 1.
             {"18446744073709551617", j2000Time, true},
             {"9223372036854775808", j2000Time, true},
             {"", j2000Time, true},
             {"-1", j2000Time, true},
             {"1.5", j2000Time, true},
             {" 1700000000", j2000Time, true},
             {"yesterday", j2000Time, true},
         }) {
        // The null check must come first, since building a std::string from a null pointer is
        // undefined.
        SCOPED_TRACE(value ? std::string("'") + value + "'" : "unset");
        const qsez::ical::Stamp stamp = qsez::ical::StampFrom(value, j2000);
        EXPECT_EQ(qsez::ical::DateTimeText(stamp.time), qsez::ical::DateTimeText(expected));
        EXPECT_EQ(!stamp.notice.empty(), noticed) << stamp.notice;
        if (noticed) {
            EXPECT_NE(stamp.notice.find("SOURCE_DATE_EPOCH"), std::string::npos);
        }
    }
}

TEST(ICalendarText, RunStampIsReadOnce)
{
    // No other test of this program asks for the run's stamp.
    setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    const qsez::ical::Stamp& first = qsez::ical::RunStamp();
    // A second reading of the environment would now give 1970-01-01, so the unchanged stamp below
    // shows that the first value was kept.
    setenv("SOURCE_DATE_EPOCH", "0", 1);
    const qsez::ical::Stamp& again = qsez::ical::RunStamp();
    // The variable is removed before the checks, so that it does not stay set for later tests in
    // this process.
    unsetenv("SOURCE_DATE_EPOCH");
    EXPECT_EQ(qsez::ical::DateTimeText(first.time), "20231114T221320Z");
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(again.time, first.time);
}

qsez::ical::EventIdentity FullMoon(UtcTime moment)
{
    // The moment comes last here, although EventUid puts it first in the text.
    return {"lunation", {"Moon", "Sun"}, "full", "tropical", moment};
}

TEST(ICalendarText, UidIsTheEventToTheMinute)
{
    const UtcTime at{2027, 3, 20, 14, 0, 5};
    const std::string uid = qsez::ical::EventUid(FullMoon(at));
    EXPECT_EQ(uid, "20270320T1400Z-lunation-moon-sun-full-tropical@quorvane.example");
    // The same minute, whatever the second: the same event found again.
    EXPECT_EQ(qsez::ical::EventUid(FullMoon({2027, 3, 20, 14, 0, 59})), uid);
    // Anything else that makes the event another.
    for (const qsez::ical::EventIdentity& other : {
             // Each entry differs from the event above in one respect: minute, hour, year, then
             // the phase, zodiac, kind and bodies.
             FullMoon({2027, 3, 20, 14, 1, 5}),
             FullMoon({2027, 3, 20, 15, 0, 5}),
             FullMoon({2028, 3, 20, 14, 0, 5}),
             qsez::ical::EventIdentity{"lunation", {"Moon", "Sun"}, "new", "tropical", at},
             qsez::ical::EventIdentity{"lunation", {"Moon", "Sun"}, "full", "sidereal Lahiri", at},
             qsez::ical::EventIdentity{"station", {"Moon", "Sun"}, "full", "tropical", at},
             qsez::ical::EventIdentity{"lunation", {"Moon"}, "full", "tropical", at},
         }) {
        EXPECT_NE(qsez::ical::EventUid(other), uid) << qsez::ical::EventUid(other);
    }
    // Letters are lowered and each run of other characters becomes one hyphen, with none left at
    // the end: the two spaces in "enters  Aries!" give one hyphen and the exclamation mark gives
    // nothing. The second argument replaces the default domain.
    EXPECT_EQ(qsez::ical::EventUid({"ingress", {"Mercury"}, "enters  Aries!", "Sidereal (Lahiri)", at}, "example.org"),
              "20270320T1400Z-ingress-mercury-enters-aries-sidereal-lahiri@example.org");
    EXPECT_EQ(qsez::ical::UidDomain(), "quorvane.example");
}

// What python3-icalendar makes of a whole calendar.
nlohmann::json ReadWithPython(const std::string& calendar)
{
    // mkstemp writes the name it chose over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char path[] = "/tmp/qsez-icalendar-XXXXXX";
    const int fd = mkstemp(path);
    const bool written = fd >= 0 && write(fd, calendar.data(), calendar.size()) ==
                                        static_cast<ssize_t>(calendar.size());
    if (fd >= 0) close(fd);
    const qsez::test::ProcessRun run = qsez::test::RunProgram(PYTHON3, {READ_ICALENDAR, path}, {});
    unlink(path);
    // The write is checked only after the reader has run and the file is unlinked, so a failed
    // write leaves no file behind.
    EXPECT_TRUE(written);
    EXPECT_EQ(run.status, 0) << run.err;
    // With exceptions turned off, unreadable output gives a discarded value instead of a throw;
    // the caller's is_object() check catches it.
    return nlohmann::json::parse(run.out, nullptr, false);
}

TEST(ICalendarText, PythonIcalendarReadsWhatIsWritten)
{
    const UtcTime stamp{2023, 11, 14, 22, 13, 20};
    const std::string longSummary =
        "Mercury turns retrograde at 21\u00B051\u2032 Aries; Venus, Mars and Jupiter \u2014 "
        "all of them \U0001F315 \u2014 stand by, with a backslash \\ and a comma, for good measure";
    // The first event has neither end nor description, so the optional parts are seen absent. The
    // second has both, a summary long enough to fold, and a start in year 1 that needs its zeros.
    const std::vector<qsez::ical::Event> events = {
        {qsez::ical::EventUid(FullMoon({2027, 3, 22, 10, 43, 31})), {2027, 3, 22, 10, 43, 31}, std::nullopt,
         "Full Moon in Libra", std::nullopt, {"lunation"}},
        {"20270320T1400Z-ingress-sun-enters-aries-tropical@quorvane.example",
         {1, 1, 1, 0, 0, 0},
         UtcTime{1, 1, 1, 0, 1, 0},
         longSummary,
         // Not a backslash before an n: python3-icalendar 4.0.3 reads an
         // escaped backslash and an n as a line break; EscapesText checks it.
         std::string("First line;\nsecond, with \"quotes\"\r\nthird: C:\\path\\to\\"),
         {"ingress", "Sun"}},
    };
    std::string calendar = qsez::ical::CalendarBegin();
    for (const qsez::ical::Event& event : events) calendar += qsez::ical::EventText(event, stamp);
    calendar += qsez::ical::CalendarEnd();

    for (const std::string& line : PhysicalLines(calendar)) EXPECT_LE(line.size(), 75u) << line;
    ASSERT_TRUE(calendar.starts_with("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:")) << calendar;
    ASSERT_TRUE(calendar.ends_with("END:VEVENT\r\nEND:VCALENDAR\r\n"));

    const nlohmann::json read = ReadWithPython(calendar);
    // The lookups below go through a const json, where operator[] requires the key to exist. The
    // reading script must therefore supply every key named here, with null for a property the
    // event lacks.
    ASSERT_TRUE(read.is_object()) << calendar;
    EXPECT_EQ(read["errors"], nlohmann::json::array());
    EXPECT_EQ(read["version"], "2.0");
    EXPECT_EQ(read["prodid"], qsez::ical::ProductId());
    // This has to stop the test on a mismatch, because the lines below index events 0 and 1.
    ASSERT_EQ(read["events"].size(), events.size());
    const nlohmann::json& full = read["events"][0];
    EXPECT_EQ(full["uid"], "20270322T1043Z-lunation-moon-sun-full-tropical@quorvane.example");
    EXPECT_EQ(full["summary"], "Full Moon in Libra");
    EXPECT_EQ(full["description"], nullptr);
    EXPECT_EQ(full["dtstart"], "2027-03-22T10:43:31Z");
    // An instant lasts no time, and no event makes its calendar busy.
    EXPECT_EQ(full["dtend"], nullptr);
    EXPECT_EQ(full["duration"], 0.0);
    EXPECT_EQ(full["transp"], "TRANSPARENT");
    EXPECT_EQ(full["categories"], nlohmann::json::array({"lunation"}));
    EXPECT_EQ(full["dtstamp"], "2023-11-14T22:13:20Z");
    const nlohmann::json& ingress = read["events"][1];
    EXPECT_EQ(ingress["summary"], longSummary);
    // The CRLF in the original description comes back as a single line feed, since escaping turns
    // either line end into the same escaped n.
    EXPECT_EQ(ingress["description"], "First line;\nsecond, with \"quotes\"\nthird: C:\\path\\to\\");
    EXPECT_EQ(ingress["dtstart"], "0001-01-01T00:00:00Z");
    EXPECT_EQ(ingress["dtend"], "0001-01-01T00:01:00Z");
    EXPECT_EQ(ingress["duration"], nullptr);  // RFC 5545: DTEND or DURATION, never both
    EXPECT_EQ(ingress["transp"], "TRANSPARENT");
    EXPECT_EQ(ingress["categories"], nlohmann::json::array({"ingress", "Sun"}));
}

}  // namespace
