// The library's first name look-up can be slow: for a numbered asteroid
// without its data file it scans its whole asteroid-name file. NameWarmUp
// makes the look-ups on a thread of its own while the program starts; the
// binding then keeps the names it found (SwissEphemeris::KeepNames).
//
// The library keeps its state per thread, so the worker has a state of its
// own and releases it (closes the library on that thread) before it ends.
// Whoever takes the names makes no library call of its own before Take():
// the worker must have finished first.
#pragma once

#include <span>
#include <thread>

#include "SwissEphemeris.h"

namespace qsez {

class NameWarmUp {
public:
    // Starts the look-ups for these bodies. When no thread can be started
    // there are none, and Take() gives no names.
    explicit NameWarmUp(std::span<const std::int32_t> bodies);
    // Waits for the worker if Take() has not.
    ~NameWarmUp();
    NameWarmUp(const NameWarmUp&) = delete;
    NameWarmUp& operator=(const NameWarmUp&) = delete;

    // Waits for the worker to finish, then hands over the names it found:
    // every body's, or none when the thread did not start or a look-up
    // failed. A second call gives none.
    SwissEphemeris::Names Take();

    bool Started() const { return started_; }

private:
    // Written by the worker only; read after it has been joined.
    SwissEphemeris::Names names_;
    std::thread worker_;
    bool started_ = false;
};

}  // namespace qsez
