// Where a run's output goes: standard output for its records, standard error
// for its notices, in the order they were made.
#pragma once

#include <string>
#include <string_view>

#include "WholeRecords.h"

namespace qsez {

class OutputStreams {
public:
    virtual ~OutputStreams() = default;
    // False when the bytes could not all be written; Failure() says why.
    virtual bool Out(std::string_view bytes) = 0;
    // Standard error: a failure there cannot be reported anywhere.
    virtual void Err(std::string_view bytes) = 0;
    virtual std::string Failure() const = 0;
};

// Standard output and standard error as file descriptors 1 and 2, written
// without buffering of our own, so that the two stay in order.
class StandardStreams final : public OutputStreams {
public:
    bool Out(std::string_view bytes) override;
    void Err(std::string_view bytes) override;
    std::string Failure() const override { return failure_; }
    // Whether a write to standard output failed because its reader has gone
    // (EPIPE: sez-report ... | head).
    bool ReaderGone() const { return readerGone_; }

private:
    std::string failure_;
    bool readerGone_ = false;
    WholeRecords records_;
};

// Whether standard error is a terminal, someone watching it: where a long
// run shows its progress.
bool StandardErrorIsTerminal();

// Ends the process without a word, killed by SIGPIPE as a filter is whose
// reader has gone (a shell shows status 141), whether SIGPIPE was ignored or
// blocked until then. Call it when no other thread runs.
[[noreturn]] void EndForGoneReader();

}  // namespace qsez
