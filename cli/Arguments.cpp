/*
 * Reads the command line word by word and turns option text into typed values, or into a
 * UsageError whose text is a finished one-line reason. ArgumentReader walks argv with a single
 * cursor: Next classifies an argument, and ValueOf or Take may then move past the following one,
 * so a caller asks for a value before it calls Next again. The Parse functions are independent of
 * one another, but CheckSpan needs the Step that ParseStep gives, together with the count. The
 * status functions turn the way a run ended into a message and an exit status: 1 for a refused
 * moment, 2 for usage, 3 for a stopped run, 4 when nothing was computed.
 */
#include "Arguments.h"

#include <algorithm>
#include <cstdlib>

#include "BodyTexts.h"
#include "ComputedWatch.h"
#include "FieldConversion.h"
#include "OutputStreams.h"
#include "ReportLayout.h"
#include "RunInOrder.h"
#include "SwissEphemeris.h"

namespace qsez {

namespace {

// Decimal digits only, at most `limit`; false for anything else.
bool ParseWhole(std::string_view text, std::int64_t limit, std::int64_t& value)
{
    // The loop would accept an empty text as 0.
    if (text.empty()) return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        // The limit is tested after each digit, so the value never grows past limit * 10 + 9
        // however long the text is. On false it holds a partial number that callers must not use.
        // Leading zeros are accepted: "007" gives 7.
        value = value * 10 + (c - '0');
        if (value > limit) return false;
    }
    return true;
}

std::string Quoted(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    return quoted.append(1, '\'').append(text).append(1, '\'');
}

}  // namespace

bool IsIntegerText(std::string_view text)
{
    // The number itself is dropped; only whether StrToInt throws matters. An exception other than
    // ConversionError passes through to the caller.
    try {
        StrToInt(text, std::nullopt);
        return true;
    } catch (const ConversionError&) {
        return false;
    }
}

bool IsShortOption(std::string_view text)
{
    // The size test comes first so that text[1] exists. "-x1F" passes the letter test too, and
    // only the number test below keeps it from being an option.
    const bool letter = text.size() >= 2 && text[0] == '-' &&
                        ((text[1] >= 'a' && text[1] <= 'z') || (text[1] >= 'A' && text[1] <= 'Z'));
    return letter && !IsIntegerText(text);
}

// The cursor moves without a bounds check, so call this only while Done() is false. After
// EndOptions even "--help" comes back as a positional argument.
ArgumentReader::Argument ArgumentReader::Next()
{
    Argument argument;
    argument.text = argv_[next_++];
    const std::string& text = argument.text;
    if (optionsEnded_) return argument;
    if (text == "-h" || text == "--help") {
        argument.kind = Kind::Help;
    } else if (text == "--") {
        // The reader only reports the "--"; it goes on recognising options until the caller calls
        // EndOptions.
        argument.kind = Kind::OptionsEnd;
    } else if (IsShortOption(text)) {
        argument.kind = Kind::Option;
        // The whole text is the name, so "-f=x" is an option named "-f=x" and not "-f" with a
        // value.
        argument.name = text;
    } else if (text.size() > 2 && text.starts_with("--")) {
        argument.kind = Kind::Option;
        const std::size_t equals = text.find('=');
        // "--step=1d" gives the name "--step" and an inline value. Without a '=', find returns
        // npos and substr takes the whole text as the name.
        argument.name = text.substr(0, equals);
        argument.inlineValue = equals != std::string::npos;
    }
    return argument;
}

std::string ArgumentReader::ValueOf(const Argument& option)
{
    // The 1 skips the '=': "--step" has 6 characters, so the value of "--step=1d" starts at index
    // 7. "--step=" gives an empty value and does not reach for the next argument.
    if (option.inlineValue) return option.text.substr(option.name.size() + 1);
    if (Done()) throw UsageError(option.name + " needs a value");
    return Take();
}

// Like Next, it does not check the end; ValueOf asks Done() first.
std::string ArgumentReader::Take()
{
    return argv_[next_++];
}

void UnknownOption(const ArgumentReader::Argument& argument)
{
    throw UsageError("unknown option " + argument.text);
}

int UsageFailure(StandardStreams& streams, std::string_view command, const UsageError& error)
{
    streams.Err(std::string(command) + ": " + error.what() + "\n" + "Run '" + std::string(command) +
                " --help' for the usage.\n");
    return 2;
}

int HelpShown(StandardStreams& streams, std::string_view usage)
{
    return streams.Out(usage) ? 0 : StoppedRunStatus(streams, streams.Failure());
}

int StoppedRunStatus(StandardStreams& streams, const std::string& why)
{
    // Comes before the message, so that a run whose reader has gone leaves nothing on standard
    // error.
    if (streams.ReaderGone()) EndForGoneReader();
    streams.Err("sez-report: " + why + "\n");
    return 3;
}

int MomentRefused(StandardStreams& streams, const std::string& why)
{
    streams.Err("sez-report: " + why + "\n");
    return 1;
}

EphemerisFactory WatchedLibrary::Factory()
{
    // Each call makes a new binding with its own watch, and all of them report to the one atomic
    // flag. The factory holds a pointer to this object, which therefore must outlive it and must
    // not be moved.
    return [this] { return std::make_unique<ComputedWatch>(std::make_unique<SwissEphemeris>(), anyComputed_); };
}

int RunEndStatus(StandardStreams& streams, const RunOutcome& outcome, const WatchedLibrary& library)
{
    // An incomplete run is reported first: its failure takes precedence over status 4, even when
    // nothing was computed.
    if (!outcome.complete) return StoppedRunStatus(streams, outcome.failure);
    if (library.AnyComputed()) return 0;
    streams.Err("sez-report: nothing could be computed: every call to the ephemeris library failed\n");
    return 4;
}

// False means that the argument is neither option and that nothing was consumed, so the caller can
// go on to compare it with its own options. A repeated option replaces the earlier value.
// ZoneUsageError is turned into UsageError so that callers have one type to catch.
bool ZoneOptions::Take(const ArgumentReader::Argument& argument, ArgumentReader& arguments)
{
    try {
        if (argument.name == kZoneOption) {
            zone = arguments.ValueOf(argument);
        } else if (argument.name == kFoldOption) {
            fold = ParseFold(arguments.ValueOf(argument));
        } else {
            return false;
        }
    } catch (const ZoneUsageError& error) {
        throw UsageError(error.what());
    }
    return true;
}

TimeZone SelectZone(const ZoneOptions& options)
{
    try {
        // std::getenv gives null when TZ is not set, and that null is passed on as it is.
        return TimeZone::Select(options.zone.value_or("UTC"), std::getenv("TZ"));
    } catch (const ZoneUsageError& error) {
        throw UsageError(error.what());
    }
}

std::string LocalMeanTimeNotice(const TimeZone& zone)
{
    return "before its standard time, " + zone.Name() + " keeps the local mean time of its city (LMT)";
}

int DefaultThreads()
{
    return std::min(AvailableCores(), kMaxThreads);
}

Step ParseStep(std::string_view text)
{
    const std::string reason = "--step " + Quoted(text) +
                               ": expected a whole number of at least 1 followed by y, mo, w, d, h, m or s "
                               "(for example 1d or 6h)";
    // Each unit: its suffix, what it counts and how many of those it is.
    struct Unit {
        std::string_view suffix;
        StepCalendar calendar;
        std::int64_t unitsPerDay, size;
    };
    // No suffix is the end of another ("1mo" does not end with "m"), so the order of the rows does
    // not affect the match. "2w" becomes 14 calendar days, "1y" 12 calendar months, and "6h" 6
    // units of which 24 make a day.
    static constexpr Unit kUnits[] = {
        {"y", StepCalendar::Months, 1, 12}, {"mo", StepCalendar::Months, 1, 1},
        {"w", StepCalendar::Days, 1, 7},    {"d", StepCalendar::Days, 1, 1},
        {"h", StepCalendar::None, 24, 1},   {"m", StepCalendar::None, 24 * 60, 1},
        {"s", StepCalendar::None, 24 * 60 * 60, 1},
    };
    const Unit* unit = nullptr;
    for (const Unit& candidate : kUnits)
        if (text.ends_with(candidate.suffix)) {
            unit = &candidate;
            break;
        }
    if (!unit) throw UsageError(reason);
    Step step;
    step.unitsPerDay = unit->unitsPerDay;
    step.calendar = unit->calendar;
    const std::string_view digits = text.substr(0, text.size() - unit->suffix.size());
    // Larger amounts fail the span check; this bound only keeps the digits
    // (and the weeks' or years' multiple of them) from overflowing.
    if (!ParseWhole(digits, kMaxSpanDays * 86400 + 1, step.amount)) {
        // ParseWhole fails both for text that is no number and for a number that is too large.
        // Digits alone mean the second, which gets the message about length; "-1d", "1.5h" and a
        // bare "d" get the general reason.
        if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos)
            throw UsageError("--step " + Quoted(text) + " is longer than " + std::to_string(kMaxSpanDays) +
                             " days");
        throw UsageError(reason);
    }
    if (step.amount == 0) throw UsageError("--step " + Quoted(text) + ": the step must be at least 1");
    // Multiplied only after the zero test and the bound on the digits. From here on the amount
    // counts months, days or fractions of a day, never weeks or years.
    step.amount *= unit->size;
    return step;
}

std::int64_t ParseCount(std::string_view text)
{
    std::int64_t count = 0;
    // ParseWhole caps the top of the range and lets 0 through, so the lower end needs its own
    // test.
    if (!ParseWhole(text, kMaxCount, count) || count < 1)
        throw UsageError("--count " + Quoted(text) + ": expected a whole number from 1 to " +
                         std::to_string(kMaxCount));
    return count;
}

int ParseThreads(std::string_view text)
{
    std::int64_t threads = 0;
    if (!ParseWhole(text, kMaxThreads, threads) || threads < 1)
        throw UsageError("--threads " + Quoted(text) + ": expected a whole number from 1 to " +
                         std::to_string(kMaxThreads));
    // The value is at most kMaxThreads here, so the narrowing loses nothing.
    return static_cast<int>(threads);
}

void CheckSpan(std::string_view stepText, const Step& step, std::int64_t count)
{
    // amount <= kMaxSpanDays * 86400 + 1 and count <= kMaxCount: the product
    // stays far below 2^63.
    const std::int64_t limit =
        step.calendar == StepCalendar::Months ? kMaxSpanDays / kMaxDaysPerMonth : kMaxSpanDays * step.unitsPerDay;
    // The limit is in the step's own unit: months for a month step, otherwise kMaxSpanDays times
    // the units in a day. The step is tested alone first because with a count of 1 the next test
    // does not run.
    if (step.amount > limit)
        throw UsageError("--step " + Quoted(stepText) + " is longer than " + std::to_string(kMaxSpanDays) +
                         " days");
    // A series of count moments spans count - 1 steps. Dividing the limit avoids the product and
    // refuses the same steps: with a limit of 100 and a count of 11, a step of 10 passes and 11
    // does not. The count > 1 test also prevents a division by zero.
    if (count > 1 && step.amount > limit / (count - 1))
        throw UsageError("--step " + Quoted(stepText) + " with --count " + std::to_string(count) +
                         " spans more than " + std::to_string(kMaxSpanDays) + " days");
}

// Returns the error instead of throwing it, so the caller writes the throw.
UsageError StepBeyondClockYears(std::string_view stepText, std::int64_t count)
{
    return UsageError("--step " + Quoted(stepText) + " with --count " + std::to_string(count) +
                      " reaches beyond the years -9999 to 9999");
}

OutputFormat ParseFormat(std::string_view text, FormatsOf command)
{
    const bool events = command == FormatsOf::Events;
    // The names are compared as typed, without Lower, so "CSV" is refused.
    if (text == "text") return OutputFormat::Text;
    if (text == "csv") return OutputFormat::Csv;
    if (text == "json") return OutputFormat::Json;
    if (text == "ics") {
        if (events) return OutputFormat::Ics;
        throw UsageError("--format ics: a calendar file holds events, and a report has none "
                         "(sez-report events --format ics writes them)");
    }
    throw UsageError("--format " + Quoted(text) + ": expected text, csv" + (events ? ", json or ics" : " or json"));
}

ZodiacMode ParseZodiac(std::string_view text)
{
    const std::string name = Lower(text);
    if (name == "tropical") return ZodiacMode::Tropical;
    if (name == "sidereal") return ZodiacMode::Sidereal;
    throw UsageError("--zodiac '" + std::string(text) + "': expected tropical or sidereal");
}

std::string Lower(std::string_view text)
{
    std::string lower(text);
    // Changes A to Z alone, whatever the locale, so the bytes of a UTF-8 letter outside ASCII stay
    // as they are.
    std::ranges::transform(lower, lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; });
    return lower;
}

namespace {

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    // A text of nothing but spaces has no last character to find, so it ends here. For "  sun "
    // the first index is 2 and the last is 4, which gives a length of 3.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::size_t BodyIndex(std::int32_t body)
{
    // Gives std::size(kBodies) when the number is not in the table; ParseBodies tests for exactly
    // that.
    return static_cast<std::size_t>(std::ranges::find(kBodies, body) - std::begin(kBodies));
}

}  // namespace

// The items are views into `text`, so its characters must outlive the result. Items keep their
// order and duplicates; removing those is left to the callers.
std::vector<std::string_view> ListItems(std::string_view option, std::string_view text)
{
    std::vector<std::string_view> items;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        // For the last item comma is npos, and the oversized length makes substr take the rest.
        // After a trailing comma start equals the size, which substr allows, and the empty item is
        // refused below.
        const std::string_view item = Trimmed(text.substr(start, comma - start));
        if (item.empty()) throw UsageError(std::string(option) + " '" + std::string(text) + "': an empty item");
        items.push_back(item);
        if (comma == std::string_view::npos) return items;
        start = comma + 1;
    }
}

std::vector<std::size_t> ParseBodies(std::string_view text)
{
    std::vector<std::size_t> bodies;
    for (const std::string_view item : ListItems("--bodies", text)) {
        const std::string name = Lower(item);
        std::size_t index = std::size(kBodies);
        if (const std::optional<std::size_t> row = RowOfBodyName(name)) {
            // A name is tried before a number. At most 7 digits reach std::stoi, so the value
            // cannot exceed 9999999 and overflow an int; ListItems has already refused empty
            // items.
            index = *row;
        } else if (name.size() <= 7 && name.find_first_not_of("0123456789") == std::string::npos) {
            index = BodyIndex(std::stoi(name));
        }
        if (index == std::size(kBodies))
            throw UsageError("--bodies: unknown body '" + std::string(item) + "'; expected " + BodyNumbersText() +
                             " or " + BodyNamesText());
        // Compares indices and not text, so a body given once by name and once by number is kept
        // once.
        if (std::ranges::find(bodies, index) == bodies.end()) bodies.push_back(index);
    }
    // The result follows the order of kBodies, not the order typed.
    std::ranges::sort(bodies);
    return bodies;
}

std::vector<std::size_t> ParseStars(std::string_view text)
{
    std::vector<std::size_t> rows;
    // "none" counts only as the whole text. Inside a list, as in "none,spica", it is looked up as
    // a star's name like any other item.
    if (Lower(Trimmed(text)) == "none") return rows;
    for (const std::string_view item : ListItems("--stars", text)) {
        const std::optional<std::size_t> row = RowOfStarName(Lower(item));
        if (!row)
            throw UsageError("--stars: unknown star '" + std::string(item) + "'; expected " + StarNamesText() +
                             ", or none");
        // Two names of one star give the same row, which is kept once.
        if (std::ranges::find(rows, *row) == rows.end()) rows.push_back(*row);
    }
    std::ranges::sort(rows);
    return rows;
}

}  // namespace qsez
