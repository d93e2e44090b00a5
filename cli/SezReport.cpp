#include "SezReport.h"

#include <clocale>
#include <csignal>
#include <string_view>

#include "Arguments.h"
#include "NumberFormat.h"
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
    if (argc >= 2 && std::string_view(argv[1]) == "--version") {
        StandardStreams streams;
        // Alone, as --help is: what follows it would otherwise go unread.
        if (argc > 2) return UsageFailure(streams, "sez-report", UsageError("--version takes no other arguments"));
        return HelpShown(streams, "sez-report " QSEZ_VERSION "\n");
    }
    if (argc > 1 && std::string_view(argv[1]) == "events")
        return RunEventsCommand(argc - 1, argv + 1, UserDecimalSeparator());
    return RunReportCommand(argc, argv, UserDecimalSeparator());
}

}  // namespace qsez
