// The start-up benchmark's same-form baseline: QuorvaneSEZ's start and its
// real window over an ephemeris that neither loads nor calls the library,
// with no warm-up thread. Our share of the window's start is the difference.
#include "EphemerisWithoutLibrary.h"
#include "WindowProgram.h"

int main(int argc, char** argv)
{
    if (!qsez::DisplayNamed(argc, argv)) return 1;
    qsez::EphemerisWithoutLibrary ephemeris;
    return qsez::RunWindow(argc, argv, ephemeris, {});
}
