// The command line of every sez-report command: its arguments read in turn,
// the values of the options the commands share, and how a usage error or
// the help ends the command.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "RunContext.h"
#include "RunInOrder.h"
#include "SeriesMoments.h"
#include "TimeZone.h"

namespace qsez {

class OutputStreams;
class StandardStreams;

// An option that cannot be used, with the one-line reason.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether the text is a whole number as a moment's field reads one ("-5",
// "$A", "-x1F").
bool IsIntegerText(std::string_view text);
// A '-' and a letter that do not make a number ("-V", "-f", not "-x1F"): an
// option, never a field.
bool IsShortOption(std::string_view text);

// The arguments after the command's name, one at a time. An argument of more
// than two characters starting with "--" is an option, "--name value" or
// "--name=value", and so is a short one (IsShortOption), which takes no
// "="; "-h" and "--help" ask for help; "--" is the end of the options, after
// which every argument is a positional one, as is every other argument ("-5"
// included).
class ArgumentReader {
public:
    enum class Kind { Help, OptionsEnd, Option, Positional };
    struct Argument {
        Kind kind = Kind::Positional;
        std::string text;  // as given
        std::string name;  // an option's name, up to any '='
        bool inlineValue = false;
    };

    // argv[0] is the command's own name.
    ArgumentReader(int argc, char** argv) : argc_(argc), argv_(argv) {}

    bool Done() const { return next_ >= argc_; }
    int Remaining() const { return argc_ - next_; }
    Argument Next();
    // Every later argument is a positional one.
    void EndOptions() { optionsEnded_ = true; }

    // An option without a value: its name and no '='.
    static bool IsFlag(const Argument& argument, std::string_view name)
    {
        return argument.kind == Kind::Option && argument.name == name && !argument.inlineValue;
    }
    // The option's value: after its '=', else the next argument as it is.
    // Throws UsageError "NAME needs a value" when there is none.
    std::string ValueOf(const Argument& option);
    // The next argument as it is, whatever it looks like.
    std::string Take();
    // The next argument, left to be taken; not Done() only.
    const char* Peek() const { return argv_[next_]; }

private:
    int argc_;
    char** argv_;
    int next_ = 1;
    bool optionsEnded_ = false;
};

// Throws UsageError "unknown option ARG".
[[noreturn]] void UnknownOption(const ArgumentReader::Argument& argument);

// "COMMAND: REASON" and a line that points to "COMMAND --help" on standard
// error, not the whole usage; status 2.
int UsageFailure(StandardStreams& streams, std::string_view command, const UsageError& error);
// The usage on standard output for -h or --help; status 0, or that of a
// stopped run when it cannot be written.
int HelpShown(StandardStreams& streams, std::string_view usage);
// The end of a run that could not write all it had to: `why` on standard
// error as "sez-report: <why>" and status 3, or, when the reader of
// standard output has gone, a quiet end as a Unix filter's (EndForGoneReader).
int StoppedRunStatus(StandardStreams& streams, const std::string& why);

// A moment that is refused: "sez-report: <why>" on standard error; status 1.
int MomentRefused(StandardStreams& streams, const std::string& why);

// The library's binding of one run, on every thread, watched for any call
// that computes something.
class WatchedLibrary {
public:
    EphemerisFactory Factory();
    bool AnyComputed() const { return anyComputed_.load(); }

private:
    std::atomic<bool> anyComputed_{false};
};

// The status of a run that has ended: 0; the stopped run's (StoppedRunStatus);
// or 4, with a message, when the library computed nothing at all in it, so
// that every value is missing (finding no event is not that).
int RunEndStatus(StandardStreams& streams, const RunOutcome& outcome, const WatchedLibrary& library);

// The lines of --help on --tz and --fold.
inline constexpr const char* kZoneOptionsHelp =
    "  --tz ZONE       read a moment without an offset in ZONE: a name of the\n"
    "                  zone database (Europe/Berlin), UTC (the default), a\n"
    "                  fixed offset +hh:mm[:ss] or -hh:mm[:ss], or local;\n"
    "                  given, the output adds each moment's local time and zone\n"
    "                  abbreviation (CSV and JSON: local and zone) beside UT\n"
    "  --fold earlier|later  the earlier or the later UT reading of a local time\n"
    "                  that a transition skips or repeats (else it is refused)\n";

// --tz ZONE and --fold earlier|later, which every command takes.
struct ZoneOptions {
    // Given: outputs add the local time beside UT. Not given: UTC.
    std::optional<std::string> zone;
    std::optional<Fold> fold;
    // Takes the argument's value when it is one of the two; throws UsageError.
    bool Take(const ArgumentReader::Argument& argument, ArgumentReader& arguments);
};
// The run's zone, chosen once before any thread starts; a zone that is not
// taken is a UsageError naming --tz.
TimeZone SelectZone(const ZoneOptions& options);
// The notice, once per run, that a moment typed or written falls where the
// zone's offset is the city's local mean time.
std::string LocalMeanTimeNotice(const TimeZone& zone);

// The limit of --threads.
inline constexpr int kMaxThreads = 256;
// The number of threads when --threads is not given: one per processor.
int DefaultThreads();

// "N" followed by d, h, m or s, N a whole number of at least 1.
Step ParseStep(std::string_view text);
// A whole number from 1 to kMaxCount.
std::int64_t ParseCount(std::string_view text);
// A whole number from 1 to kMaxThreads.
int ParseThreads(std::string_view text);
// Throws when the step, or the whole series, spans more than kMaxSpanDays.
void CheckSpan(std::string_view stepText, const Step& step, std::int64_t count);
// The error of a calendar step whose series reaches a date beyond the years
// -9999 to 9999, which have no clock time.
UsageError StepBeyondClockYears(std::string_view stepText, std::int64_t count);
// Events alone write a calendar file (ics).
enum class FormatsOf { Report, Events };
// "text", "csv" or "json", and for events "ics".
OutputFormat ParseFormat(std::string_view text, FormatsOf command);
// tropical or sidereal, whatever the letter case: --zodiac of both commands.
ZodiacMode ParseZodiac(std::string_view text);

// The text with A to Z in lower case, for names given in any case.
std::string Lower(std::string_view text);

// The items of a comma-separated list, each without spaces around it;
// throws UsageError naming the option when one is empty.
std::vector<std::string_view> ListItems(std::string_view option, std::string_view text);

// A comma-separated list of the report's bodies: numbers or any of the
// names of their records (Bodies.h), whatever their letter case. Gives the
// indices in kBodies, in that order; throws UsageError.
std::vector<std::size_t> ParseBodies(std::string_view text);

// A comma-separated list of the report's stars by any of their command-line
// names (Bodies.h), whatever their letter case, or "none". Gives their rows
// (from kBodyCount) in report order; throws UsageError.
std::vector<std::size_t> ParseStars(std::string_view text);

}  // namespace qsez
