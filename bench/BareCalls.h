// The library calls of one report, made straight on the C interface with raw
// buffers and nothing formatted: the baseline a Calculate is measured against.
#pragma once

#include <cstdint>
#include <span>

namespace bench {

struct BareCallsOptions {
    bool sidereal = false;
    // The data path call that opens every calculation.
    bool setPath = true;
    // A name look-up after each body's position call. Calculate asks the
    // library for a body's name only the first time.
    bool lookUpNames = true;
};

// One report's calls in order: data path, delta T, a position (and a name
// look-up) per body, a position per star.
void BareReportCalls(double tjdUt, const BareCallsOptions& options,
                     std::span<const std::int32_t> bodies, std::span<const char* const> stars);

void CloseLibrary();

}  // namespace bench
