// Shared by the long-run programs: whether AddressSanitizer is in the build
// (its quarantine makes resident memory meaningless), and the resident size.
#pragma once

#include <charconv>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#if defined(__SANITIZE_ADDRESS__)
#define QSEZ_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QSEZ_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef QSEZ_ADDRESS_SANITIZER
#define QSEZ_ADDRESS_SANITIZER 0
#endif

namespace qsez::test {

// Resident set size in KiB, from /proc/self/status; -1 when unknown.
inline long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    return -1;
}

// The run count from the first argument (default 10,000); prints the usage
// and returns -1 when the argument is not a whole number of at least 2.
inline long RunCount(int argc, char** argv)
{
    long count = 10000;
    if (argc > 1) {
        const std::string_view arg = argv[1];
        if (std::from_chars(arg.data(), arg.data() + arg.size(), count).ec != std::errc{} || count < 2) {
            std::fprintf(stderr, "usage: %s [COUNT >= 2]\n", argv[0]);
            return -1;
        }
    }
    return count;
}

}  // namespace qsez::test
