// Where a series goes: standard output for the table, standard error for the
// per-row library errors of the text report, in the order they were made.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
};

// The end of a run that could not write all it had to: `why` on standard
// error as "sez-report: <why>" and status 3, or, when the reader of
// standard output has gone, a quiet end as a Unix filter's (EndForGoneReader).
int StoppedRunStatus(StandardStreams& streams, const std::string& why);

// Ends the process without a word, killed by SIGPIPE as a filter is whose
// reader has gone (a shell shows status 141), whether SIGPIPE was ignored or
// blocked until then. Call it when no other thread runs.
[[noreturn]] void EndForGoneReader();


// The text of some moments: bytes for standard output, with lines for
// standard error between them.
class ChunkText {
public:
    std::string& Out() { return out_; }
    // A line for standard error, written after what Out() holds so far.
    void ErrLine(std::string_view line);
    // Empties the text and keeps its memory for the next use.
    void Clear();
    bool WriteTo(OutputStreams& streams) const;

private:
    std::string out_;
    std::string err_;
    // For each error line: where it falls in out_, and where it ends in err_.
    std::vector<std::pair<std::size_t, std::size_t>> errBreaks_;
};

}  // namespace qsez
