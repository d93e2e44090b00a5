// The command `sez-report events`: its arguments, checks, notices and run.
#pragma once

namespace qsez {

// argv[0] is "events". Writes the events or the reason they cannot be, and
// returns the exit status: 0 written, 1 a date rejected or a field not an
// integer, 2 a usage error, 3 the output could not be written.
int RunEventsCommand(int argc, char** argv, char decimalSeparator);

}  // namespace qsez
