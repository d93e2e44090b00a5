// The sez-report program: its commands, picked by the first argument.
#pragma once

#include "OutputStreams.h"

namespace qsez {

// The whole program: argv[0] is its name. Returns the exit status.
int RunSezReport(int argc, char** argv);

// The single report and the series; argv[0] is the program's name.
int RunReportCommand(int argc, char** argv, char decimalSeparator);

// `sez-report events`; argv[0] is "events". Writes the events or the reason
// they cannot be, and returns the exit status: 0 written, 1 a date rejected
// or a field not an integer, 2 a usage error, 3 the output could not be
// written, 4 nothing could be computed.
int RunEventsCommand(int argc, char** argv, char decimalSeparator);

}  // namespace qsez
