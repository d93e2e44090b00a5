// The command `sez-report events`: its arguments, checks, notices and run.
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "Arguments.h"
#include "BodyTexts.h"
#include "DateTime.h"
#include "EventOptions.h"
#include "EventRun.h"
#include "FieldConversion.h"
#include "MomentArguments.h"
#include "ICalendar.h"
#include "LocalTimes.h"
#include "MomentInput.h"
#include "SezReport.h"
#include "StderrNotices.h"
#include "kinds/Registry.h"

namespace qsez {

namespace {

// "ingress (a body enters a sign), station (...)" of the kinds searched by
// default, or of the others.
std::string KindsWithWhat(bool byDefault)
{
    std::string text;
    for (const KindRecord* record : EventKinds()) {
        if (record->byDefault != byDefault) continue;
        // The text is empty only before the first entry, so each later one puts its comma first.
        // Called with true and then with false, the function covers each kind once.
        text.append(text.empty() ? "" : ", ").append(record->name).append(" (").append(record->what).append(")");
    }
    return text;
}

// Joins the names as in a sentence: three come out as "a, b and c", two as "a and b", and one
// stands alone. They are collected first, because the " and " before the last needs their number.
std::string KindNames(bool byDefault)
{
    std::vector<std::string> names;
    for (const KindRecord* record : EventKinds())
        if (record->byDefault == byDefault) names.emplace_back(record->name);
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

// KindValues ends with all, which is why the help can put "(every kind)" right after this list; a
// value added behind all would take that remark for itself.
std::string AllKindValues()
{
    std::string text;
    for (const std::string& name : KindValues()) text.append(text.empty() ? "" : ", ").append(name);
    return text;
}

// Joined while the program's globals are initialised, also in runs that never show it, so the
// functions called here cannot count on non-constant globals of other source files being ready.
// The limits are typed in by hand: the 1000 years repeat kMaxEventSpanDays, and the years 0000 to
// 9999 repeat what CheckCalendarYears enforces.
const std::string kEventsUsage =
    "Usage: sez-report events --from MOMENT --to MOMENT\n"
    "                         [--bodies LIST] [--kinds LIST] [--zodiac tropical|sidereal]\n"
    "                         [--aspects LIST] [--orb D] [--void-bodies]\n"
    "                         [--format text|csv|json|ics] [--threads T]\n"
    "                         [--tz ZONE] [--fold earlier|later] [--quiet]\n"
    "\n" +
    WordWrapped("Prints, in time order, each event from --from to --to (at most 1000 years apart), exact to the "
            "second, with the body's longitude and speed where the kind has them: " + KindsWithWhat(true) +
                "; asked with --kinds, also " + KindsWithWhat(false) +
                ". A MOMENT is `now`, one ISO 8601 argument or six fields (MONTH DAY YEAR HOUR MINUTE SECOND), "
                "read and checked as the report's moment, in UT unless --tz names a zone.",
            "", "", 76) +
    "\n"
    "  --from MOMENT   the start of the span\n"
    "  --to MOMENT     its end\n"
    + WordWrapped("bodies by number or name, apart by commas (the default: all): " + BodyNumbersText() + ", or " +
                  BodyNamesText(),
              "  --bodies LIST   ", "                  ", 77) +
    WordWrapped("any of " + AllKindValues() + " (every kind), apart by commas; the default: " + KindNames(true) + "; " +
                KindBodiesText() + "; " + KindsIgnoringBodiesText() + "; without --bodies, aspects are between the bodies whose data is installed",
            "  --kinds LIST    ", "                  ", 77) +
    "  --aspects LIST  with aspect: any of conjunction, sextile, square, trine,\n"
    "                  opposition (the default: all)\n"
    "  --orb D         with aspect: also each aspect's period within D degrees\n"
    "                  (0 to 15)\n"
    "  --void-bodies   with void: Uranus, Neptune and Pluto's aspects count too\n"
    "  --zodiac Z      tropical (the default) or sidereal (Fagan/Bradley);\n"
    "                  --sidereal is --zodiac sidereal\n"
    "  --format text   one line per event (the default); numbers with the\n"
    "                  locale's decimal point\n"
    "  --format csv    one record per event, with a header row\n"
    "  --format json   JSON Lines: one object per event\n"
    "  --format ics    an iCalendar file (RFC 5545) for a calendar program: one\n"
    "                  event each, at its moment in UT; the span lies within\n"
    "                  the years 0000 to 9999\n"
    "  --threads T     threads searching the span (1 to 256; the default is the\n"
    "                  number of processors); the output is the same\n"
    "  --quiet         no progress line on a terminal (on standard error)\n" +
    std::string(kZoneOptionsHelp) +
    "\n"
    "Moments are written in UT, in ISO 8601 (proleptic Gregorian calendar), and\n"
    "under --tz in local time beside them. Where the library has no positions\n"
    "for a body, one notice names the stretch whose events are missing.\n"
    "\n"
    "Exit status: 0 events written, 1 moment refused (the message names the field),\n"
    "2 usage error, 3 the output could not be written (or the run could not go on),\n"
    "4 nothing could be computed (every call to the ephemeris library failed).\n"
    "A reader that leaves early (... | head) ends the run quietly, killed by\n"
    "SIGPIPE as other filters are (status 141 in a shell).\n";

// 1000 years of 365.25 days.
constexpr double kMaxEventSpanDays = 365250.0;

struct EventsOptions {
    bool help = false;
    std::vector<std::string> from;  // `now`, one ISO 8601 text or six fields
    std::vector<std::string> to;
    std::vector<std::size_t> bodies;
    // Kept apart from bodies, since --bodies can name every body and the list then looks like the
    // default, yet aspects must not be limited to bodies with installed data.
    bool bodiesNamed = false;
    std::vector<EventKind> kinds = DefaultKinds();
    // Checked against the kinds only in SelectEvents, because --aspects or --orb may stand before
    // the --kinds they belong to.
    AlmanacOptions almanac;
    ZodiacMode zodiac = ZodiacMode::Tropical;
    OutputFormat format = OutputFormat::Text;
    int threads = DefaultThreads();
    ZoneOptions zone;
    bool quiet = false;
};

// argv[0] is "events"; throws UsageError.
EventsOptions ParseEventsArguments(int argc, char** argv)
{
    EventsOptions options;
    for (std::size_t i = 0; i < kEventBodyCount; ++i) options.bodies.push_back(i);
    ArgumentReader arguments(argc, argv);
    while (!arguments.Done()) {
        const ArgumentReader::Argument argument = arguments.Next();
        if (argument.kind == ArgumentReader::Kind::Help) {
            // Help wins over whatever follows it, and a missing --from or --to is not complained
            // of; an error in an argument before it has been thrown already.
            options.help = true;
            return options;
        }
        if (argument.kind == ArgumentReader::Kind::Option && (argument.name == "--from" || argument.name == "--to")) {
            // `now` or ISO 8601 alone, else six fields taken as they are: a
            // field may start with '-'.
            std::vector<std::string>& texts = argument.name == "--from" ? options.from : options.to;
            // A repeated --from or --to replaces the earlier one. Without the clear, two single
            // moments would pile up to two texts, a number ReadMomentArgument cannot take.
            texts.clear();
            // An inline value, as in --from=now, is one text whatever it says, and a malformed one
            // is left for ReadMomentArgument to refuse. Peek is asked only when an argument is
            // left.
            if (argument.inlineValue || (!arguments.Done() && IsSingleMomentText(arguments.Peek()))) {
                texts.push_back(arguments.ValueOf(argument));
                continue;
            }
            // Counted before any field is taken: --from 3 28 2027 --to now leaves five arguments
            // after --from and is refused here. What the six texts hold is judged later, by
            // ReadMomentArgument.
            if (arguments.Remaining() < 6)
                throw UsageError(argument.name +
                                 " needs now, one ISO 8601 moment or six fields: MONTH DAY YEAR HOUR MINUTE SECOND");
            for (int i = 0; i < 6; ++i) texts.push_back(arguments.Take());
            continue;
        }
        if (argument.kind == ArgumentReader::Kind::Positional)
            throw UsageError("unexpected argument '" + argument.text + "'");
        const std::string& name = argument.name;
        // Take both recognises a zone option and consumes it, so the branch has nothing left to
        // do.
        if (options.zone.Take(argument, arguments)) {
        } else if (name == "--bodies") {
            options.bodies = ParseBodies(arguments.ValueOf(argument));
            options.bodiesNamed = true;
        } else if (name == "--kinds") {
            options.kinds = ParseKinds(arguments.ValueOf(argument));
        } else if (name == "--aspects") {
            options.almanac.aspects = ParseAspects(arguments.ValueOf(argument));
        } else if (name == "--orb") {
            options.almanac.orbDegrees = ParseOrb(arguments.ValueOf(argument));
        } else if (ArgumentReader::IsFlag(argument, "--void-bodies")) {
            options.almanac.voidOuterBodies = true;
        } else if (ArgumentReader::IsFlag(argument, "--quiet")) {
            options.quiet = true;
        } else if (ArgumentReader::IsFlag(argument, "--sidereal")) {
            // --sidereal and --zodiac set the same field, so the last on the line wins: --sidereal
            // --zodiac tropical searches in the tropical zodiac.
            options.zodiac = ZodiacMode::Sidereal;
        } else if (name == "--zodiac") {
            options.zodiac = ParseZodiac(arguments.ValueOf(argument));
        } else if (name == "--format") {
            options.format = ParseFormat(arguments.ValueOf(argument), FormatsOf::Events);
        } else if (name == "--threads") {
            options.threads = ParseThreads(arguments.ValueOf(argument));
        } else {
            // "--" included: events takes no positional arguments to end the options for.
            UnknownOption(argument);
        }
    }
    if (options.from.empty() || options.to.empty()) throw UsageError("events needs --from and --to");
    return options;
}

// Takes UT day numbers. A span of exactly the limit is allowed, and its 365250 days leave room for
// calendar years: 1 January 2000 to 1 January 3000 is 365243 days and passes.
void CheckSpan(double from, double to)
{
    if (to < from) throw UsageError("--to lies before --from");
    if (!(to > from)) throw UsageError("--from and --to are the same moment: the span is empty");
    if (to - from > kMaxEventSpanDays) throw UsageError("--from and --to are more than 1000 years apart");
}

}  // namespace

// Works in two stages. The first needs only the arguments: it parses them, lets SelectEvents fill
// the query and finds the zone. The second reads the moments in that zone, checks the span,
// completes the job and runs it. A refused moment is reported before a bad span, and both before
// the search starts.
int RunEventsCommand(int argc, char** argv, char decimalSeparator)
{
    StandardStreams streams;
    // Shared by both try blocks, because the span checks of the second stage throw UsageError too.
    const auto usageError = [&streams](const UsageError& error) {
        return UsageFailure(streams, "sez-report events", error);
    };
    EventsJob job;
    EventsOptions options;
    // Stays empty only when help is asked or the first stage fails, and both return before it is
    // dereferenced.
    std::optional<TimeZone> zone;
    try {
        options = ParseEventsArguments(argc, argv);
        // Help leaves the options half read, perhaps with --orb seen and its --kinds not, so
        // checking them could turn a request for help into an error.
        if (!options.help) {
            SelectEvents(options.bodies, options.kinds, job.query, options.almanac);
            job.query.aspectsBetweenBodiesWithData = !options.bodiesNamed;
            zone = SelectZone(options.zone);
        }
    } catch (const UsageError& error) {
        return usageError(error);
    }
    if (options.help) return HelpShown(streams, kEventsUsage);

    StderrNotices notices(streams);
    try {
        const MomentArgument from = ReadMomentArgument(options.from, *zone, options.zone.fold);
        if (!from.tjdUt) return MomentRefused(streams, from.refusal);
        const MomentArgument to = ReadMomentArgument(options.to, *zone, options.zone.fold);
        if (!to.tjdUt) return MomentRefused(streams, to.refusal);
        RunZone runZone(*zone);
        // The typed moments count as uses of local mean time before the run begins; the notice
        // itself waits until the run is over.
        if (from.localMeanTime || to.localMeanTime) runZone.NoteLocalMeanTime();
        CheckSpan(*from.tjdUt, *to.tjdUt);
        if (options.format == OutputFormat::Ics) {
            CheckCalendarYears(*from.tjdUt, *to.tjdUt);
            // Read now, before any thread starts: every event's DTSTAMP.
            const std::string& stampNotice = ical::RunStamp().notice;
            if (!stampNotice.empty()) notices.Notice(stampNotice);
        }
        // Once, for the typed years or the moments' dates; the span lies
        // between the two.
        const auto outside = [](const MomentArgument& moment) {
            // Both years are tested because they can differ: 1800-01-01T00:00+01:00 is 23:00 on 31
            // December 1799 in UT, inside the accurate years as typed and outside them as a date.
            // A moment given as now has no typed year and rests on the date alone.
            return (moment.typed && OutsideAccurateYears(moment.typed->year)) || OutsideAccurateDates(*moment.tjdUt);
        };
        if (outside(from) || outside(to)) notices.Notice(kAccuracyNotice);

        job.query.fromTjdUt = *from.tjdUt;
        job.query.toTjdUt = *to.tjdUt;
        job.query.zodiac = options.zodiac;
        job.format = options.format;
        job.decimalSeparator = decimalSeparator;
        job.threads = options.threads;
        if (options.zone.zone) job.zone = &runZone;
        // The progress line wraps the streams, so that it is cleared before
        // any notice of the run.
        ProgressLine progress(streams);
        // RunEvents is given progress in any case; the job's own pointer is set only when a line
        // is to be shown.
        if (!options.quiet && StandardErrorIsTerminal()) job.progress = &progress;
        WatchedLibrary library;
        const RunOutcome outcome = RunEvents(job, library.Factory(), progress);
        progress.Clear();
        if (runZone.LocalMeanTimeUsed()) notices.Notice(LocalMeanTimeNotice(*zone));
        return RunEndStatus(streams, outcome, library);
    } catch (const UsageError& error) {
        // A bad span ends as a usage error through this handler; the general one below would
        // return 1.
        return usageError(error);
    } catch (const std::exception& failure) {
        notices.Say(WithFullStop(FailureMessage(failure)));
        return 1;
    }
}

}  // namespace qsez
