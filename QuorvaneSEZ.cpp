// QuorvaneSEZ: the program entry. Starts the library's slow first name
// look-ups on a thread of their own, then the application under its title
// and the main window (which shows the report for the clock's moment), and
// runs the event loop until the window closes.
#include "Chart.h"
#include "NameWarmUp.h"
#include "SwissEphemeris.h"
#include "WindowProgram.h"

int main(int argc, char** argv)
{
    if (!qsez::DisplayNamed(argc, argv)) return 1;

    // The library's first name look-ups run beside Qt's start; the binding
    // takes their names before the window's first calculation. Take() returns
    // once the warm-up's thread has ended: from then on this thread may call
    // the library.
    qsez::NameWarmUp names(qsez::kBodies);
    qsez::SwissEphemeris ephemeris;
    return qsez::RunWindow(argc, argv, ephemeris, [&] { ephemeris.KeepNames(names.Take()); });
}
