// sez-report: the ephemeris table for one moment or a series of moments, or
// the events over a span, on standard output, without a window.
#include "SezReport.h"

int main(int argc, char** argv)
{
    return qsez::RunSezReport(argc, argv);
}
