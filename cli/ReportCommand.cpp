// sez-report's single report and series: the ephemeris table for one moment
// or a series of moments from a moment given as `now`, ISO 8601 or six fields.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Arguments.h"
#include "BodyTexts.h"
#include "DateTime.h"
#include "FieldConversion.h"
#include "LocalTimes.h"
#include "MomentArguments.h"
#include "MomentInput.h"
#include "ProgressLine.h"
#include "SeriesRun.h"
#include "SezReport.h"
#include "StderrNotices.h"
#include "kinds/Registry.h"

namespace qsez {

namespace {

// CountWord, BodyNumbersText, BodyNamesText, StarNamesText and KindPluralsText fill in counts and
// names, so these follow the program's own lists. The ranges, such as 1 to 10000000 for --count
// and 1 to 256 for --threads, are typed in and have to be changed together with the parsers'
// limits.
const std::string kUsage =
    "Usage: sez-report [--sidereal] [--format text|csv|json] [--step N(y|mo|w|d|h|m|s) --count K]\n"
    "                  [--threads T] [--tz ZONE] [--fold earlier|later]\n"
    "                  [--bodies LIST] [--stars LIST] [--heading] [--quiet]\n"
    "                  [--] [now | ISO-8601 | MONTH DAY YEAR HOUR MINUTE SECOND]\n"
    "\n" +
    WordWrapped("Prints the geocentric positions of " + CountWord(kBodyCount) + " bodies and " +
                CountWord(kStarCount) +
                " fixed stars for one moment (in UT unless --tz names a zone), or for a series of moments "
                "from it, in the tropical "
                "zodiac or, with --sidereal, in the sidereal zodiac (Fagan/Bradley).",
            "", "", 76) +
    "The moment is `now` (the current instant in UT, also when none is given),\n"
    "one ISO 8601 argument (YYYY-MM-DD, YYYY-MM-DDThh:mm or YYYY-MM-DDThh:mm:ss,\n"
    "optionally followed by Z or +hh:mm/-hh:mm; proleptic Gregorian calendar)\n"
    "or six integer fields in UT, or in the zone of --tz (decimal, or\n"
    "hexadecimal after $, x or 0x; the Julian calendar before 15 October 1582).\n"
    "Years run from -9999 to 9999, 0 being 1 BC. Dates that do not exist, hour\n"
    "24, minute or second 60 are refused. A negative number is a value, not an\n"
    "option.\n"
    "\n"
    "  -V, --version   the program's name and version\n"
    "  --zodiac Z      tropical (the default) or sidereal: --sidereal is\n"
    "                  --zodiac sidereal\n"
    "  --format text   the report of each moment, reports apart by an empty line\n"
    "                  (the default); numbers with the locale's decimal point;\n"
    "                  a series heads each report with its moment and zodiac\n"
    "                  and gives each of the library's messages once; so does\n"
    "                  one report under --tz or --fold (with the reading --fold\n"
    "                  took), of now or of no moment given\n"
    "  --heading       the heading also for one report of a typed UT moment\n"
    "  --format csv    one record per body or star and moment, with a header row\n"
    "  --format json   JSON Lines: one object per moment\n"
    "                  In both, the moment is ISO 8601 (proleptic Gregorian),\n"
    "                  source says where a row's numbers come from (files, or\n"
    "                  analytic: the library's less exact fallback) and error\n"
    "                  why a call failed\n"
    "  --step N(y|mo|w|d|h|m|s)  N years, months, weeks, days, hours, minutes\n"
    "                  or seconds between moments. Hours and smaller are exact\n"
    "                  intervals of UT. Under --tz, days and longer keep the\n"
    "                  clock time of the first moment in the zone; where the\n"
    "                  zone skips or repeats that time, --fold takes a reading\n"
    "                  (the earlier by default) and a notice names the moments.\n"
    "                  Without --tz a day is 24 hours of UT. Months and years\n"
    "                  go by the calendar, from the first moment's day: a month\n"
    "                  without that day takes its last (31 Jan + 1mo: 28 Feb)\n"
    "  --count K       K moments from the given one (1 to 10000000); above 1\n"
    "                  needs --step\n"
    "  --threads T     threads computing the moments (1 to 256; the default is\n"
    "                  the number of processors); the output is the same\n"
    "  --quiet         no progress line on a terminal and no notice of the size\n"
    "                  of a series above 1 GiB (both on standard error)\n" +
    WordWrapped("bodies by number or name, apart by commas (the default: all, in the window's report): " +
                BodyNumbersText() + ", or " + BodyNamesText() + "; the report lists just those",
            "  --bodies LIST   ", "                  ", 77) +
    WordWrapped("stars by name, apart by commas, or none (the default: all): " + StarNamesText(),
            "  --stars LIST    ", "                  ", 77) +
    "                  A body or star whose data file is not installed has no\n"
    "                  data and one notice naming the file, not an error\n" +
    std::string(kZoneOptionsHelp) +
    "\n" +
    WordWrapped("sez-report events --help tells how to list the moments of events over a span: " +
                KindPluralsText() + ".",
            "", "", 76) +
    "\n"
    "Exit status: 0 report written, 1 moment refused (the message names the field),\n"
    "2 usage error, 3 the output could not be written (or the run could not go on),\n"
    "4 nothing could be computed (every call to the ephemeris library failed).\n"
    "A reader that leaves early (... | head) ends the run quietly, killed by\n"
    "SIGPIPE as other filters are (status 141 in a shell).\n";

// The command line as parsed, with defaults for what was not given. step and count are optional
// because ParseArguments has to tell an absent one from any value.
struct Options {
    bool help = false;
    ZodiacMode zodiac = ZodiacMode::Tropical;
    OutputFormat format = OutputFormat::Text;
    // Kept as typed, because refusals and the notice about two readings quote it; ParseStep turns
    // it into a Step later.
    std::optional<std::string> step;
    std::optional<std::int64_t> count;
    int threads = DefaultThreads();
    std::vector<std::string> fields;
    ZoneOptions zone;
    // --bodies and --stars each replace one half, so --bodies alone keeps every star row.
    RowSelection rows = RowSelection::All();
    bool heading = false;
    bool quiet = false;
};

// The options and fields of the command line; throws UsageError.
Options ParseArguments(int argc, char** argv)
{
    Options options;
    ArgumentReader arguments(argc, argv);
    while (!arguments.Done()) {
        const ArgumentReader::Argument argument = arguments.Next();
        // Only an option gets past the switch: the continue statements belong to the loop and
        // fetch the next argument, while the break goes on to the option names below.
        switch (argument.kind) {
        case ArgumentReader::Kind::Help: options.help = true; return options;
        // Past -- the rest are fields, even a text that looks like an option.
        case ArgumentReader::Kind::OptionsEnd: arguments.EndOptions(); continue;
        case ArgumentReader::Kind::Positional: options.fields.push_back(argument.text); continue;
        case ArgumentReader::Kind::Option: break;
        }
        const std::string& name = argument.name;
        if (ArgumentReader::IsFlag(argument, "--sidereal")) {
            options.zodiac = ZodiacMode::Sidereal;
        } else if (ArgumentReader::IsFlag(argument, "--heading")) {
            options.heading = true;
        } else if (ArgumentReader::IsFlag(argument, "--quiet")) {
            options.quiet = true;
        } else if (options.zone.Take(argument, arguments)) {
        } else if (name == "--zodiac") {
            options.zodiac = ParseZodiac(arguments.ValueOf(argument));
        } else if (name == "--format") {
            options.format = ParseFormat(arguments.ValueOf(argument), FormatsOf::Report);
        } else if (name == "--step") {
            options.step = arguments.ValueOf(argument);
        } else if (name == "--count") {
            options.count = ParseCount(arguments.ValueOf(argument));
        } else if (name == "--threads") {
            options.threads = ParseThreads(arguments.ValueOf(argument));
        } else if (name == "--bodies") {
            options.rows.bodyRows = ParseBodies(arguments.ValueOf(argument));
        } else if (name == "--stars") {
            options.rows.starRows = ParseStars(arguments.ValueOf(argument));
        } else {
            UnknownOption(argument);
        }
    }
    // No field, one and six pass. A date and a time given apart, as 2027-03-28 12:00, are two and
    // are refused here; whether a single text is a moment is left to ReadMomentArgument.
    if (options.fields.size() > 1 && options.fields.size() != 6)
        throw UsageError("expected now, one ISO 8601 moment or six fields, got " +
                         std::to_string(options.fields.size()) + " arguments");
    // The two options depend on each other unevenly: --step needs a --count of any size, while
    // --count 1 is fine alone and --count 5 is not, having no interval between its moments.
    if (options.step && !options.count) throw UsageError("--step needs --count");
    if (options.count.value_or(1) > 1 && !options.step)
        throw UsageError("--count " + std::to_string(*options.count) + " needs --step");
    return options;
}

}  // namespace

// Parses and checks the command line, reads the starting moment, lays out the series from it,
// decides on the heading and runs the job. A single report is a series of one moment, so both take
// this same path. The refusals made here all stand before RunSeries, so that none of them comes
// after part of a report.
int RunReportCommand(int argc, char** argv, char decimalSeparator)
{
    // Both streams are written without buffering of our own, so that they
    // stay in order; no C++ streams, which would load the locale machinery.
    StandardStreams streams;
    Options options;
    // Keeps its initial value without --step; the series then has one moment and needs no
    // interval.
    Step step;
    std::optional<TimeZone> zone;
    try {
        options = ParseArguments(argc, argv);
        if (options.step) {
            step = ParseStep(*options.step);
            CheckSpan(*options.step, step, *options.count);
        }
        if (!options.help) zone = SelectZone(options.zone);
    } catch (const UsageError& error) {
        return UsageFailure(streams, "sez-report", error);
    }
    if (options.help) return HelpShown(streams, kUsage);

    StderrNotices notices(streams);
    try {
        // No moment given: now, in UT.
        const MomentArgument moment =
            ReadMomentArgument(options.fields.empty() ? std::vector<std::string>{"now"} : options.fields, *zone,
                               options.zone.fold);
        if (!moment.tjdUt) return MomentRefused(streams, moment.refusal);
        RunZone runZone(*zone);
        if (moment.localMeanTime) runZone.NoteLocalMeanTime();
        // The data's accuracy is said at the end of the run, from the files
        // the library used for its moments (RunSeries).
        // Days under --tz, and months and years always, step on the zone's
        // clock; the rest are exact intervals of UT.
        const bool onClock = step.calendar == StepCalendar::Months ||
                             (step.calendar == StepCalendar::Days && options.zone.zone.has_value());
        // Left empty, the series steps by exact intervals of UT; filled, it steps on the zone's
        // clock.
        std::optional<ClockSteps> clock;
        if (options.step && onClock) {
            // Clock steps start from whole Unix seconds, and a moment that has none is refused;
            // exact intervals need no such start and skip the test.
            const std::optional<std::int64_t> start = UnixSecondsOfTjd(*moment.tjdUt);
            if (!start)
                return MomentRefused(streams,
                                     "a step of " + *options.step + " needs a moment in the years -9999 to 9999");
            // The clock time to keep is the typed one where there is one. On 2027-03-28 in
            // Europe/Berlin a typed 02:30 is skipped and --fold later takes 01:30Z, when the clock
            // shows 03:30; the following days still aim at 02:30. For now, or a moment with its
            // own offset, it is worked out: 12:00Z at an offset of 7200 seconds gives 14:00. The
            // steps point to zone, which must outlive them.
            clock = ClockSteps{&*zone, options.zone.fold.value_or(Fold::Earlier),
                               moment.clockTyped.value_or(CivilOfUnixSeconds(*start + zone->OffsetAt(*start).seconds)),
                               *start};
        }
        const MomentSeries moments(*moment.tjdUt, step, options.count.value_or(1), clock);
        std::string twoReadingsNotice;
        if (clock) {
            try {
                // Asked before the run although it is printed after it: a step that leaves the
                // clock's years shows up here as out_of_range and is refused before the run
                // starts. The inner handler makes it a usage error; the outer one would return 1.
                twoReadingsNotice = moments.TwoReadingsNotice(*options.step);
            } catch (const std::out_of_range&) {
                return UsageFailure(streams, "sez-report", StepBeyondClockYears(*options.step, *options.count));
            }
        }

        // A report that does not say its moment otherwise names it: the
        // current one, a local time, a reading --fold took.
        const bool untyped = options.fields.empty() || (options.fields.size() == 1 && IsNow(options.fields[0]));
        // A single moment typed without --tz or --fold goes without a heading unless --heading
        // asks for one, since whoever typed it knows which moment the numbers are for.
        const bool heading = options.heading || options.zone.zone || options.zone.fold || untyped;
        // The values go in by position, so their order must match SeriesJob's. The job points to
        // runZone only under --tz, and runZone has to live until the run is over.
        SeriesJob job{moments,         options.zodiac, options.format, decimalSeparator,
                      options.threads, options.zone.zone ? &runZone : nullptr,
                      options.rows,    heading,        moment.foldTaken};
        // --quiet turns off two things, this notice of a large series and the progress line below;
        // the notices after the run still appear.
        job.sizeNotice = !options.quiet;
        // The progress line wraps the streams, so that it is cleared before
        // any notice of the run.
        ProgressLine progress(streams);
        // RunSeries is given progress in any case; the job's pointer is set only for a terminal,
        // so that a redirected standard error gets no progress line.
        if (!options.quiet && StandardErrorIsTerminal()) job.progress = &progress;
        WatchedLibrary library;
        const RunOutcome outcome = RunSeries(job, library.Factory(), progress);
        progress.Clear();
        if (!twoReadingsNotice.empty()) notices.Notice(twoReadingsNotice);
        // Asked after the run, because the job may hold runZone too and the starting moment is not
        // the only one that counts.
        if (runZone.LocalMeanTimeUsed()) notices.Notice(LocalMeanTimeNotice(*zone));
        return RunEndStatus(streams, outcome, library);
    } catch (const std::exception& failure) {
        // By now progress and library are destroyed, being locals of the try block; notices and
        // streams were made outside it and can still write.
        notices.Say(WithFullStop(FailureMessage(failure)));
        return 1;
    }
}

}  // namespace qsez
