// The baseline of the event search: a brute-force scan that samples every
// body's longitude and speed, and the Moon's elongation from the Sun, at a
// fixed step and notes each change of sign, of direction or of half of the
// month. At a step of 2 seconds every event lies within a second of a
// sample, the exactness of the moments sez-report events writes. Prints the
// samples taken and the CPU time of the scan alone, from which the cost of
// a longer span follows.
//
//     brute_force_events FIRST_TJD_UT DAYS STEP_SECONDS
#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include <swephexp.h>

#include "Chart.h"

namespace {

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct State {
    int part = -1;  // the sign, or for the elongation the half of the month
    bool direct = true;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: brute_force_events FIRST_TJD_UT DAYS STEP_SECONDS\n");
        return 2;
    }
    const double first = std::strtod(argv[1], nullptr);
    const double days = std::strtod(argv[2], nullptr);
    const double step = std::strtod(argv[3], nullptr) / 86400;
    constexpr std::size_t kCount = std::size(qsez::kBodies);

    swe_set_ephe_path("");
    const double start = CpuSeconds();
    State states[kCount + 1];
    long samples = 0;
    long changes = 0;
    char serr[AS_MAXCH];
    double xx[6];
    double sunLongitude = 0;
    for (long i = 0; static_cast<double>(i) * step <= days; ++i) {
        const double tjdUt = first + static_cast<double>(i) * step;
        const double tjdEt = tjdUt + swe_deltat(tjdUt);
        for (std::size_t b = 0; b < kCount; ++b) {
            if (swe_calc(tjdEt, qsez::kBodies[b], SEFLG_SPEED, xx, serr) < 0) continue;
            const State now{static_cast<int>(xx[0] / 30), xx[3] >= 0};
            if (states[b].part >= 0) changes += (now.part != states[b].part) + (now.direct != states[b].direct);
            states[b] = now;
            if (b == 0) sunLongitude = xx[0];
            if (b == 1) {  // the elongation, from the Moon's and the Sun's samples
                const int half = std::fmod(xx[0] - sunLongitude + 360, 360) >= 180 ? 1 : 0;
                if (states[kCount].part >= 0) changes += half != states[kCount].part ? 1 : 0;
                states[kCount].part = half;
            }
        }
        ++samples;
    }
    const double cpu = CpuSeconds() - start;
    swe_close();
    std::printf("samples %ld changes %ld cpu_s %.6f\n", samples, changes, cpu);
    return 0;
}
