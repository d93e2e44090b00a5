// Preloaded, with bench/ExitWhenShown.cpp, into the window program: counts
// the library's name look-ups (swe_get_planet_name) on the main thread and
// on other threads, passing each call on to the library, and prints
// "name look-ups: main thread N, other threads M" on standard error when
// the program ends.
#include <swephexp.h>

#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace {

std::atomic<long> mainThreadCalls{0};
std::atomic<long> otherThreadCalls{0};

struct PrintAtExit {
    ~PrintAtExit()
    {
        std::fprintf(stderr, "name look-ups: main thread %ld, other threads %ld\n", mainThreadCalls.load(),
                     otherThreadCalls.load());
    }
} printAtExit;

}  // namespace

extern "C" char* swe_get_planet_name(int ipl, char* spname)
{
    using LookUp = char* (*)(int, char*);
    static const auto library = reinterpret_cast<LookUp>(dlsym(RTLD_NEXT, "swe_get_planet_name"));
    (syscall(SYS_gettid) == getpid() ? mainThreadCalls : otherThreadCalls)++;
    return library(ipl, spname);
}
