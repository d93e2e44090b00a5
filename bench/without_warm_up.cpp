// QuorvaneSEZ without its warm-up thread: the same start and window over the
// library binding, with the names looked up by the first calculation on the
// main thread. What the warm-up buys is the difference to QuorvaneSEZ.
#include "SwissEphemeris.h"
#include "WindowProgram.h"

int main(int argc, char** argv)
{
    if (!qsez::DisplayNamed(argc, argv)) return 1;
    qsez::SwissEphemeris ephemeris;
    return qsez::RunWindow(argc, argv, ephemeris, {});
}
