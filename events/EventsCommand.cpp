/*
 * Turns the arguments of the events command into one search job, runs it and returns the process's
 * exit status. Parsing only gathers texts and choices; the six fields of each moment become UT day
 * numbers later, once a request for help has been answered. The selected bodies and kinds go into
 * the job's query first, then the checked span, zodiac, format and thread count, and the finished
 * job is handed to RunEvents. Usage errors, rejected dates and stopped runs each leave by their
 * own return, and one set of output streams serves them all.
 */
#include "EventsCommand.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "BodyTexts.h"
#include "EventOptions.h"
#include "EventRun.h"
#include "FieldConversion.h"
#include "MomentInput.h"
#include "SeriesMoments.h"
#include "SwissEphemeris.h"

namespace qsez {

namespace {

// A string built at start-up rather than a literal, because the paragraph on bodies is composed
// and wrapped from the body tables. It serves both as the answer to --help and as the text after a
// usage error.
const std::string kEventsUsage =
    "Usage: sez-report events --from MONTH DAY YEAR HOUR MINUTE SECOND\n"
    "                         --to MONTH DAY YEAR HOUR MINUTE SECOND\n"
    "                         [--bodies LIST] [--kinds LIST] [--zodiac tropical|sidereal]\n"
    "                         [--format text|csv|json] [--threads T]\n"
    "\n"
    "Prints, in time order, each moment from --from to --to (GMT, at most 1000\n"
    "years apart) when a body enters a sign (ingress), stands still and turns\n"
    "retrograde or direct (station), or the Moon is new or full (lunation),\n"
    "exact to the second, with the body's longitude and speed then. The six\n"
    "fields after --from and --to are integers, converted and checked as the\n"
    "report's fields.\n"
    "\n"
    "  --from M D Y h m s  the start of the span\n"
    "  --to M D Y h m s    its end\n"
    + Wrapped("bodies by number or name, apart by commas (the default: all): " + BodyNumbersText() + ", or " +
                  BodyNamesText(),
              "  --bodies LIST   ", "                  ", 77) +
    "  --kinds LIST    any of ingress, station, lunation (the default: all);\n"
    "                  the Sun, the Moon and the node have no stations, and\n"
    "                  lunations are the Moon's\n"
    "  --zodiac Z      tropical (the default) or sidereal (Fagan/Bradley)\n"
    "  --format text   one line per event (the default); numbers with the\n"
    "                  locale's decimal point\n"
    "  --format csv    one record per event, with a header row\n"
    "  --format json   JSON Lines: one object per event\n"
    "  --threads T     threads searching the span (1 to 256; the default is the\n"
    "                  number of processors); the output is the same\n"
    "\n"
    "Moments are in UT, in ISO 8601 (proleptic Gregorian calendar). Where the\n"
    "library has no positions for a body, one notice names the stretch whose\n"
    "events are missing.\n"
    "\n"
    "Exit status: 0 events written, 1 date rejected or a field not an integer,\n"
    "2 usage error, 3 the output could not be written (or the run could not go on).\n"
    "A reader that leaves early (... | head) ends the run quietly, killed by\n"
    "SIGPIPE as other filters are (status 141 in a shell).\n";

// 1000 years of 365.25 days.
constexpr double kMaxSpanDays = 365250.0;

// Notices as "Error: <text>" lines on standard error, whole (a field's text
// may hold zero characters).
class ErrorLines final : public Notices {
public:
    // Keeps a reference only, so the streams must outlive this object.
    explicit ErrorLines(OutputStreams& streams) : streams_(streams) {}

    // Errors and messages alike go out through Say with the same prefix, which keeps standard
    // output for the events.
    void ShowError(const std::string& text) override { Say(text); }
    void ShowMessage(const std::string& text) override { Say(text); }

    void Say(const std::string& text) { streams_.Err("Error: " + text + "\n"); }

private:
    OutputStreams& streams_;
};

struct EventsOptions {
    // When set, parsing stopped at once: from and to may be empty and must not be dereferenced.
    bool help = false;
    std::optional<ChartInput> from;
    std::optional<ChartInput> to;
    // Empty until ParseEventsArguments fills in every body as the default.
    std::vector<std::size_t> bodies;
    std::vector<EventKind> kinds{EventKind::Ingress, EventKind::Station, EventKind::Lunation};
    ZodiacMode zodiac = ZodiacMode::Tropical;
    SeriesFormatKind format = SeriesFormatKind::Text;
    int threads = std::min(AvailableCores(), kMaxThreads);
};

// argv[0] is "events"; throws UsageError.
EventsOptions ParseEventsArguments(int argc, char** argv)
{
    EventsOptions options;
    // The default selection, all bodies; a --bodies option replaces the list rather than adding to
    // it.
    for (std::size_t i = 0; i < kEventBodyCount; ++i) options.bodies.push_back(i);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return options;
        }
        // Only the bare names match here, so --from=1 ends as an unknown option below. The count
        // needed is that of the arguments still left: with "events --from 1 2 2000 0 0 0", argc is
        // 8 and i is 1, so 8 - 1 - 1 = 6 just suffices. Given twice, the later moment wins.
        if (arg == "--from" || arg == "--to") {
            // Six fields, taken as they are: a field may start with '-'.
            if (argc - 1 - i < 6) throw UsageError(arg + " needs six fields: MONTH DAY YEAR HOUR MINUTE SECOND");
            ChartInput input;
            for (std::string* field : {&input.month, &input.day, &input.year, &input.hour, &input.minute,
                                       &input.second})
                *field = argv[++i];
            (arg == "--from" ? options.from : options.to) = input;
            continue;
        }
        if (!arg.starts_with("--")) throw UsageError("unexpected argument '" + arg + "'");
        // --name value or --name=value.
        const std::size_t equals = arg.find('=');
        // Without an equals sign the position is npos and substr yields the whole argument. The
        // name is checked before a value is fetched, so an unknown option in last place is
        // reported as unknown, not as lacking a value.
        const std::string name = arg.substr(0, equals);
        if (name != "--bodies" && name != "--kinds" && name != "--zodiac" && name != "--format" &&
            name != "--threads")
            throw UsageError("unknown option " + arg);
        std::string value;
        if (equals != std::string::npos) {
            // Cut at the first equals sign: later ones stay in the value, and nothing after it
            // gives an empty value.
            value = arg.substr(equals + 1);
        } else if (i + 1 < argc) {
            // The next argument is taken whatever it looks like, even when it starts with "--";
            // advancing i keeps the loop from reading it again as an option.
            value = argv[++i];
        } else {
            throw UsageError(name + " needs a value");
        }
        if (name == "--bodies") {
            options.bodies = ParseBodies(value);
        } else if (name == "--kinds") {
            options.kinds = ParseKinds(value);
        } else if (name == "--zodiac") {
            options.zodiac = ParseZodiac(value);
        } else if (name == "--format") {
            options.format = ParseSeriesFormat(value);
        } else {
            options.threads = ParseThreads(value);
        }
    }
    // Tested after the loop, so the options may come in any order.
    if (!options.from || !options.to) throw UsageError("events needs --from and --to");
    return options;
}

// The UT day number of six field texts, or nothing when the date is
// rejected. Throws ConversionError.
std::optional<double> MomentOf(const ChartInput& input, Notices& notices, MomentFields& fields)
{
    // A rejected date ends here, before the time fields are converted.
    if (!ConvertDate(input, notices, fields)) return std::nullopt;
    ConvertTime(input, notices, fields);
    return TjdUtOf(fields);
}

// Expects UT day numbers. The limit itself is allowed: 1000 Julian years are exactly 365250 days
// and pass, while 1000 Gregorian years, 365242.5 days, leave 7.5 to spare.
void CheckSpan(double from, double to)
{
    if (to < from) throw UsageError("--to lies before --from");
    if (!(to > from)) throw UsageError("--from and --to are the same moment: the span is empty");
    if (to - from > kMaxSpanDays) throw UsageError("--from and --to are more than 1000 years apart");
}

// Takes the year from the day number, not from the typed field; the two can differ, so the caller
// tests both.
bool OutsideAccurateDates(double tjdUt)
{
    return OutsideAccurateYears(DateTimeOfTjd(tjdUt, DateCalendar::ProlepticGregorian).year);
}

}  // namespace

int RunEventsCommand(int argc, char** argv, char decimalSeparator)
{
    StandardStreams streams;
    // Returns the status as well as printing, so that both try blocks below can end with the same
    // text and the same 2.
    const auto usageError = [&streams](const UsageError& error) {
        streams.Err(std::string("sez-report events: ") + error.what() + "\n\n" + kEventsUsage);
        return 2;
    };
    EventsJob job;
    EventsOptions options;
    try {
        options = ParseEventsArguments(argc, argv);
        // Inside the try, so that a UsageError from the selection is answered like one from
        // parsing. It fills the query's wanted table, which the later assignments to the query
        // leave alone.
        if (!options.help) SelectEvents(options.bodies, options.kinds, job.query);
    } catch (const UsageError& error) {
        return usageError(error);
    }
    // Must come before the moments are read, since help may leave them unset. A failed write of
    // the help text is judged as a stopped run is.
    if (options.help) return streams.Out(kEventsUsage) ? 0 : StoppedRunStatus(streams, streams.Failure());

    ErrorLines notices(streams);
    try {
        MomentFields fromFields;
        MomentFields toFields;
        // Both optionals are set by now, or parsing would have thrown. The start is converted
        // completely first, so a rejected start ends the run with 1 before the end is looked at.
        const std::optional<double> from = MomentOf(*options.from, notices, fromFields);
        if (!from) return 1;
        const std::optional<double> to = MomentOf(*options.to, notices, toFields);
        if (!to) return 1;
        // Comes ahead of the accuracy notice, so a reversed, empty or overlong span gives the
        // usage error alone.
        CheckSpan(*from, *to);
        // Once, for the fields' years or the moments' dates; the span lies
        // between the two.
        if (OutsideAccurateYears(fromFields.year) || OutsideAccurateYears(toFields.year) ||
            OutsideAccurateDates(*from) || OutsideAccurateDates(*to))
            notices.ShowError(kAccuracyNotice);

        job.query.fromTjdUt = *from;
        job.query.toTjdUt = *to;
        job.query.zodiac = options.zodiac;
        job.format = options.format;
        job.decimalSeparator = decimalSeparator;
        job.threads = options.threads;
        // Passes a way to make bindings instead of one binding, because SearchSlice needs a
        // binding that its own thread alone uses.
        const SeriesOutcome outcome =
            RunEvents(job, [] { return std::make_unique<SwissEphemeris>(); }, streams);
        return outcome.complete ? 0 : StoppedRunStatus(streams, outcome.failure);
    } catch (const UsageError& error) {
        // Handlers are tried in order, so this one stands before the general one, which would
        // otherwise be able to take a usage error and return 1 instead of 2.
        return usageError(error);
    } catch (const std::exception& failure) {
        notices.Say(WithFullStop(FailureMessage(failure)));
        return 1;
    }
}

}  // namespace qsez
