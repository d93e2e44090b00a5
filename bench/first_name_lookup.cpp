// Times the library's first name look-up of body 1009001 in a fresh process,
// made as a calculation makes it: data path, position call, then the name.
// Without the body's own data file the library finds the name by reading its
// asteroid name list; every window start and every sez-report run pays this
// once. Prints "lookup <wall ns> <CPU ns>".
#include <swephexp.h>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

long long CpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

}  // namespace

int main()
{
    char path[81] = {};
    char serr[AS_MAXCH];
    char name[AS_MAXCH];
    double xx[6];
    swe_set_ephe_path(path);
    swe_calc(2451482.45, 1009001, SEFLG_SPEED, xx, serr);

    const long long cpuStart = CpuNanoseconds();
    const auto start = std::chrono::steady_clock::now();
    swe_get_planet_name(1009001, name);
    const auto took = std::chrono::steady_clock::now() - start;
    const long long cpuTook = CpuNanoseconds() - cpuStart;

    std::printf("lookup %lld %lld\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(took).count()),
                cpuTook);
    swe_close();
    return 0;
}
