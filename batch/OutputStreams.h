// Where a series goes: standard output for the table, standard error for the
// library's messages of the text report, in the order they were made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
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

// The library's messages of a text series, said once each: a message is
// written where it first comes, and each later moment that has it again is
// only counted. Up to kKeptMessages different messages are kept (a message
// may hold the moment's day number, so that there is one per moment); one
// that comes after those is written each time. Used by one thread.
class RepeatedMessages {
public:
    static constexpr std::size_t kKeptMessages = 1000;

    // Whether `message`, which moment `moment` has, is to be written. The
    // moments come in order.
    bool Write(std::string_view message, std::int64_t moment);
    // For each message that later moments had again, in the order the
    // messages were written, a line
    // "Error: ephemeris: ... and N more moments with the same message: <message>".
    std::string Closing() const;

private:
    struct Kept {
        std::string message;
        std::int64_t lastMoment;
        std::int64_t moreMoments;
    };
    std::deque<Kept> kept_;  // grows without moving what it holds
    std::unordered_map<std::string_view, std::size_t> index_;  // views of kept_'s messages
};

// The text of some moments: bytes for standard output, with the library's
// messages for standard error between them.
class ChunkText {
public:
    std::string& Out() { return out_; }
    // The library's message for a row of moment `moment`, a line
    // "Error: ephemeris: <message>" written after what Out() holds so far.
    void Message(std::int64_t moment, std::string_view message);
    // Empties the text and keeps its memory for the next use.
    void Clear();
    // With `repeated`, a message is written only as it says.
    bool WriteTo(OutputStreams& streams, RepeatedMessages* repeated = nullptr) const;

private:
    struct Break {
        std::size_t outAt;       // where the message falls in out_
        std::size_t messageEnd;  // where it ends in messages_
        std::int64_t moment;
    };
    std::string out_;
    std::string messages_;
    std::vector<Break> breaks_;
};

}  // namespace qsez
