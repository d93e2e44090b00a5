#include "SezReport.h"

#include <cctype>
#include <clocale>
#include <csignal>
#include <string_view>

#include "Arguments.h"
#include "NumberFormat.h"
#include "StrictMoment.h"
#include "OutputStreams.h"

namespace qsez {

namespace {

// The decimal point of the user's numeric locale (LC_ALL, LC_NUMERIC, LANG),
// as any command-line program reads it. A locale that is not installed gives
// the C locale's '.'.
char UserDecimalSeparator()
{
    if (std::setlocale(LC_NUMERIC, "") == nullptr) return '.';
    return DecimalSeparatorFrom(std::localeconv()->decimal_point);
}

using Command = int (*)(int argc, char** argv, char decimalSeparator);

struct NamedCommand {
    std::string_view name;
    Command run;
};

// The commands named by the first argument; without one, the report.
constexpr NamedCommand kCommands[] = {{"events", RunEventsCommand}};

// A first argument that names a command rather than a moment: a word of
// letters (and '-' inside) that is neither `now` nor a number ("xA").
bool LooksLikeCommand(std::string_view text)
{
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text.front()))) return false;
    for (const char c : text)
        if (!std::isalpha(static_cast<unsigned char>(c)) && c != '-') return false;
    return !IsNow(text) && !IsIntegerText(text);
}

std::string CommandList()
{
    std::string list;
    for (const NamedCommand& command : kCommands) list.append(list.empty() ? "" : ", ").append(command.name);
    return list;
}

}  // namespace

int RunSezReport(int argc, char** argv)
{
    // A reader that goes away (sez-report ... | head -1) makes writes fail
    // with EPIPE rather than kill the process while threads run; the run
    // stops, and the process ends quietly as killed by SIGPIPE
    // (StoppedRunStatus).
    std::signal(SIGPIPE, SIG_IGN);
    // A file-size limit makes a write fail with EFBIG rather than kill the
    // process: the run ends with its reason and status 3, the file at its
    // last whole record (WholeRecords).
    std::signal(SIGXFSZ, SIG_IGN);
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (argc >= 2 && (first == "--version" || first == "-V")) {
        StandardStreams streams;
        // Alone, as --help is: what follows it would otherwise go unread.
        if (argc > 2) return UsageFailure(streams, "sez-report", UsageError(std::string(first) + " takes no other arguments"));
        return HelpShown(streams, "sez-report " QSEZ_VERSION "\n");
    }
    for (const NamedCommand& command : kCommands)
        if (first == command.name) return command.run(argc - 1, argv + 1, UserDecimalSeparator());
    if (LooksLikeCommand(first)) {
        StandardStreams streams;
        return UsageFailure(streams, "sez-report",
                            UsageError("unknown command '" + std::string(first) + "'; the commands are " +
                                       CommandList() + ", and without one, the report of a moment"));
    }
    return RunReportCommand(argc, argv, UserDecimalSeparator());
}

}  // namespace qsez
