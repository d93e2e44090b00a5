// The window program's start, from the display check to the end of the
// event loop, around whichever ephemeris main() hands in: QuorvaneSEZ's
// binding to the library, or the start-up benchmark's stand-in.
#pragma once

#include "sample2.h"

namespace qsez {

class Ephemeris;

// True when a window system is named (DISPLAY, WAYLAND_DISPLAY or
// QT_QPA_PLATFORM); otherwise says how to run the window without one.
bool DisplayNamed(int argc, char** argv);

// Makes the application under its title, creates TForm1 over ephemeris
// (which it runs beforeFirstCalculation for), shows it and runs the event
// loop; returns its exit status. A window system that cannot be started
// ends the program with status 1 and the how-to-run hint.
int RunWindow(int& argc, char** argv, Ephemeris& ephemeris,
              const TForm1::BeforeFirstCalculation& beforeFirstCalculation);

}  // namespace qsez
