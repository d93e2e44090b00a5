// sez-report's single report and series: the ephemeris table for one moment
// or a series of moments. The six field texts go through the same
// conversion and checks as the window's fields.
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Arguments.h"
#include "BodyTexts.h"
#include "EventOptions.h"
#include "FieldConversion.h"
#include "MomentInput.h"
#include "SeriesRun.h"
#include "SezReport.h"
#include "StderrNotices.h"
#include "SwissEphemeris.h"

namespace qsez {

namespace {

const std::string kUsage =
    "Usage: sez-report [--sidereal] [--format text|csv|json] [--step N(d|h|m|s) --count K]\n"
    "                  [--threads T] [--] [MONTH DAY YEAR HOUR MINUTE SECOND]\n"
    "\n" +
    Wrapped("Prints the geocentric positions of " + CountWord(kBodyCount) + " bodies and " +
                CountWord(kStarCount) +
                " fixed stars for one moment in GMT, or for a series of moments from it, in the tropical "
                "zodiac or, with --sidereal, in the sidereal zodiac (Fagan/Bradley).",
            "", "", 76) +
    "Without the six fields the current local date and time are used. Fields\n"
    "are integers: decimal, or hexadecimal after $, x or 0x. Use -- before a\n"
    "first field that starts with '-'.\n"
    "\n"
    "  --version       the program's name and version\n"
    "  --zodiac Z      tropical (the default) or sidereal: --sidereal is\n"
    "                  --zodiac sidereal\n"
    "  --format text   the report of each moment, reports apart by an empty line\n"
    "                  (the default); numbers with the locale's decimal point;\n"
    "                  a series gives each of the library's messages once\n"
    "  --format csv    one record per body or star and moment, with a header row\n"
    "  --format json   JSON Lines: one object per moment\n"
    "                  In both, the moment is ISO 8601 (proleptic Gregorian),\n"
    "                  source says where a row's numbers come from (files, or\n"
    "                  analytic: the library's less exact fallback) and error\n"
    "                  why a call failed\n"
    "  --step N(d|h|m|s)  N days, hours, minutes or seconds between moments\n"
    "  --count K       K moments from the given one (1 to 10000000); above 1\n"
    "                  needs --step\n"
    "  --threads T     threads computing the moments (1 to 256; the default is\n"
    "                  the number of processors); the output is the same\n"
    "\n"
    "sez-report events --help tells how to list the moments of ingresses,\n"
    "stations and lunations over a span.\n"
    "\n"
    "Exit status: 0 report written, 1 date rejected or a field not an integer,\n"
    "2 usage error, 3 the output could not be written (or the run could not go on).\n"
    "A reader that leaves early (... | head) ends the run quietly, killed by\n"
    "SIGPIPE as other filters are (status 141 in a shell).\n";

std::string LocalClockText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%d.%m.%Y %H.%M.%S", &local);
    return text;
}

struct Options {
    bool help = false;
    ZodiacMode zodiac = ZodiacMode::Tropical;
    OutputFormat format = OutputFormat::Text;
    std::optional<std::string> step;
    std::optional<std::int64_t> count;
    int threads = DefaultThreads();
    std::vector<std::string> fields;
};

// The options and fields of the command line; throws UsageError.
Options ParseArguments(int argc, char** argv)
{
    Options options;
    ArgumentReader arguments(argc, argv);
    while (!arguments.Done()) {
        const ArgumentReader::Argument argument = arguments.Next();
        switch (argument.kind) {
        case ArgumentReader::Kind::Help: options.help = true; return options;
        case ArgumentReader::Kind::OptionsEnd: arguments.EndOptions(); continue;
        case ArgumentReader::Kind::Positional: options.fields.push_back(argument.text); continue;
        case ArgumentReader::Kind::Option: break;
        }
        const std::string& name = argument.name;
        if (ArgumentReader::IsFlag(argument, "--sidereal")) {
            options.zodiac = ZodiacMode::Sidereal;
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
        } else {
            UnknownOption(argument);
        }
    }
    if (options.fields.size() != 0 && options.fields.size() != 6)
        throw UsageError("expected six fields, got " + std::to_string(options.fields.size()));
    if (options.step && !options.count) throw UsageError("--step needs --count");
    if (options.count.value_or(1) > 1 && !options.step)
        throw UsageError("--count " + std::to_string(*options.count) + " needs --step");
    return options;
}

ChartInput InputOf(const Options& options)
{
    ChartInput input;
    input.zodiac = options.zodiac;
    if (options.fields.empty()) {
        FillFromClockText(LocalClockText(), input);
    } else {
        input.month = options.fields[0];
        input.day = options.fields[1];
        input.year = options.fields[2];
        input.hour = options.fields[3];
        input.minute = options.fields[4];
        input.second = options.fields[5];
    }
    return input;
}

}  // namespace

int RunReportCommand(int argc, char** argv, char decimalSeparator)
{
    // Both streams are written without buffering of our own, so that they
    // stay in order; no C++ streams, which would load the locale machinery.
    StandardStreams streams;
    Options options;
    Step step;
    try {
        options = ParseArguments(argc, argv);
        if (options.step) {
            step = ParseStep(*options.step);
            CheckSpan(*options.step, step, *options.count);
        }
    } catch (const UsageError& error) {
        return UsageFailure(streams, "sez-report", error);
    }
    if (options.help) return HelpShown(streams, kUsage);

    const ChartInput input = InputOf(options);
    StderrNotices notices(streams);
    try {
        MomentFields fields;
        if (!ConvertDate(input, kStrictMomentRules, notices, fields)) return 1;
        const bool outsideYears = OutsideAccurateYears(fields.year);
        if (outsideYears) notices.ShowError(kAccuracyNotice);
        if (!ConvertTime(input, kStrictMomentRules, notices, fields)) return 1;

        const MomentSeries moments(TjdUtOf(fields), step, options.count.value_or(1));
        // One moment is judged by its year field alone, as in the window; the
        // moments of a series by their dates as well.
        if (!outsideYears && moments.Count() > 1 && moments.LeavesAccurateYears())
            notices.ShowError(kAccuracyNotice);

        const SeriesJob job{moments, input.zodiac, options.format, decimalSeparator, options.threads};
        const RunOutcome outcome = RunSeries(job, [] { return std::make_unique<SwissEphemeris>(); }, streams);
        return outcome.complete ? 0 : StoppedRunStatus(streams, outcome.failure);
    } catch (const std::exception& failure) {
        notices.Say(WithFullStop(FailureMessage(failure)));
        return 1;
    }
}

}  // namespace qsez
