// Shared by the long-run programs: whether AddressSanitizer is in the build
// (its quarantine makes resident memory meaningless), and the resident size.
#pragma once

#include <fstream>
#include <string>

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

}  // namespace qsez::test
