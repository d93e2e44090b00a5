// sez-report: the ephemeris table for one moment or a series of moments on
// standard output, without a window. The six field texts go through the same
// conversion and checks as the window's fields.
#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BodyTexts.h"
#include "EventsCommand.h"
#include "FieldConversion.h"
#include "MomentInput.h"
#include "NumberFormat.h"
#include "ReportLayout.h"
#include "SeriesRun.h"
#include "SwissEphemeris.h"

namespace {

const std::string kUsage =
    "Usage: sez-report [--sidereal] [--format text|csv|json] [--step N(d|h|m|s) --count K]\n"
    "                  [--threads T] [--] [MONTH DAY YEAR HOUR MINUTE SECOND]\n"
    "\n" +
    qsez::Wrapped("Prints the geocentric positions of " + qsez::CountWord(qsez::kBodyCount) + " bodies and " +
                      qsez::CountWord(qsez::kStarCount) +
                      " fixed stars for one moment in GMT, or for a series of moments from it, in the tropical "
                      "zodiac or, with --sidereal, in the sidereal zodiac (Fagan/Bradley).",
                  "", "", 76) +
    "Without the six fields the current local date and time are used. Fields\n"
    "are integers: decimal, or hexadecimal after $, x or 0x. Use -- before a\n"
    "first field that starts with '-'.\n"
    "\n"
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

// Notices as "Error: <text>" lines on standard error, whole (a field's text
// may hold zero characters).
class StderrNotices final : public qsez::Notices {
public:
    explicit StderrNotices(qsez::OutputStreams& streams) : streams_(streams) {}

    void ShowError(const std::string& text) override { Say(text); }
    void ShowMessage(const std::string& text) override { Say(text); }

    void Say(const std::string& text) { streams_.Err("Error: " + text + "\n"); }

private:
    qsez::OutputStreams& streams_;
};

// The decimal point of the user's numeric locale (LC_ALL, LC_NUMERIC, LANG),
// as any command-line program reads it. A locale that is not installed gives
// the C locale's '.'.
char UserDecimalSeparator()
{
    if (std::setlocale(LC_NUMERIC, "") == nullptr) return '.';
    return qsez::DecimalSeparatorFrom(std::localeconv()->decimal_point);
}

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
    qsez::ZodiacMode zodiac = qsez::ZodiacMode::Tropical;
    qsez::SeriesFormatKind format = qsez::SeriesFormatKind::Text;
    std::optional<std::string> step;
    std::optional<std::int64_t> count;
    int threads = std::min(qsez::AvailableCores(), qsez::kMaxThreads);
    std::vector<std::string> fields;
};

// The options and fields of the command line; throws UsageError.
Options ParseArguments(int argc, char** argv)
{
    Options options;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (optionsEnded || arg.size() <= 2 || !arg.starts_with("--")) {
            if (!optionsEnded && arg == "-h") {
                options.help = true;
                return options;
            }
            if (!optionsEnded && arg == "--") {
                optionsEnded = true;
            } else {
                options.fields.push_back(arg);
            }
            continue;
        }
        // --name value or --name=value.
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const auto value = [&]() -> std::string {
            if (equals != std::string::npos) return arg.substr(equals + 1);
            if (i + 1 >= argc) throw qsez::UsageError(name + " needs a value");
            return argv[++i];
        };
        if (name == "--help" && equals == std::string::npos) {
            options.help = true;
            return options;
        } else if (name == "--sidereal" && equals == std::string::npos) {
            options.zodiac = qsez::ZodiacMode::Sidereal;
        } else if (name == "--format") {
            options.format = qsez::ParseSeriesFormat(value());
        } else if (name == "--step") {
            options.step = value();
        } else if (name == "--count") {
            options.count = qsez::ParseCount(value());
        } else if (name == "--threads") {
            options.threads = qsez::ParseThreads(value());
        } else {
            throw qsez::UsageError("unknown option " + arg);
        }
    }
    if (options.fields.size() != 0 && options.fields.size() != 6)
        throw qsez::UsageError("expected six fields, got " + std::to_string(options.fields.size()));
    if (options.step && !options.count) throw qsez::UsageError("--step needs --count");
    if (options.count.value_or(1) > 1 && !options.step)
        throw qsez::UsageError("--count " + std::to_string(*options.count) + " needs --step");
    return options;
}

qsez::ChartInput InputOf(const Options& options)
{
    qsez::ChartInput input;
    input.zodiac = options.zodiac;
    if (options.fields.empty()) {
        qsez::FillFromClockText(LocalClockText(), input);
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

int main(int argc, char** argv)
{
    // A reader that goes away (sez-report ... | head -1) makes writes fail
    // with EPIPE rather than kill the process while threads run; the run
    // stops, and the process ends quietly as killed by SIGPIPE
    // (StoppedRunStatus).
    std::signal(SIGPIPE, SIG_IGN);
    if (argc > 1 && std::string_view(argv[1]) == "events")
        return qsez::RunEventsCommand(argc - 1, argv + 1, UserDecimalSeparator());

    // Both streams are written without buffering of our own, so that they
    // stay in order; no C++ streams, which would load the locale machinery.
    qsez::StandardStreams streams;
    Options options;
    qsez::Step step;
    try {
        options = ParseArguments(argc, argv);
        if (options.step) {
            step = qsez::ParseStep(*options.step);
            qsez::CheckSpan(*options.step, step, *options.count);
        }
    } catch (const qsez::UsageError& error) {
        streams.Err(std::string("sez-report: ") + error.what() + "\n\n" + kUsage);
        return 2;
    }
    if (options.help) return streams.Out(kUsage) ? 0 : qsez::StoppedRunStatus(streams, streams.Failure());

    const qsez::ChartInput input = InputOf(options);
    const char decimalSeparator = UserDecimalSeparator();
    StderrNotices notices(streams);
    try {
        qsez::MomentFields fields;
        if (!qsez::ConvertDate(input, notices, fields)) return 1;
        const bool outsideYears = qsez::OutsideAccurateYears(fields.year);
        if (outsideYears) notices.ShowError(qsez::kAccuracyNotice);
        qsez::ConvertTime(input, notices, fields);

        const qsez::MomentSeries moments(qsez::TjdUtOf(fields), step, options.count.value_or(1));
        // One moment is judged by its year field alone, as in the window; the
        // moments of a series by their dates as well.
        if (!outsideYears && moments.Count() > 1 && moments.LeavesAccurateYears())
            notices.ShowError(qsez::kAccuracyNotice);

        const qsez::SeriesJob job{moments, input.zodiac, options.format, decimalSeparator, options.threads};
        const qsez::SeriesOutcome outcome =
            qsez::RunSeries(job, [] { return std::make_unique<qsez::SwissEphemeris>(); }, streams);
        return outcome.complete ? 0 : qsez::StoppedRunStatus(streams, outcome.failure);
    } catch (const std::exception& failure) {
        notices.Say(qsez::WithFullStop(qsez::FailureMessage(failure)));
        return 1;
    }
}
