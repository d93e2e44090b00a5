// The text of a series' moments: the report lines for standard output with
// the library's messages for standard error between them, each message said
// once over a series.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Ephemeris.h"
#include "OutputStreams.h"

namespace qsez {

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

// Whether a library message says that a data file was not found (the
// library's "SwissEph file 'NAME' not found in PATH '...'"): its rows have
// no data, and no Debian package may ship the file (body 1009001's), so it
// is a notice, said once a run, not an error.
bool IsMissingFileMessage(std::string_view message);

// The missing data files already noticed in a run; used by one thread.
using NoticedFiles = std::unordered_set<std::string>;

// Which moments of a run the data files covered, from the file the library
// used for the planets and the Moon after each moment's calls: the range of
// those that covered their moments, and the moments no file covered, whose
// positions came from the library's analytic ephemeris.
class DataCoverage {
public:
    // A moment at tjdEt, with the files the library then had.
    void Add(double tjdUt, double tjdEt, const std::optional<DataFile>& planets,
             const std::optional<DataFile>& moon);
    // Another's moments, all after this one's.
    void Merge(const DataCoverage& later);
    // The notices of the whole run, once each: the range of the files used,
    // when some moment lay outside it, and the moments no file covered.
    std::string Notices() const;

private:
    double startTjdEt_ = 0.0, endTjdEt_ = 0.0;  // empty while startTjdEt_ >= endTjdEt_
    std::int64_t uncovered_ = 0;
    double firstUncoveredTjdUt_ = 0.0;
    std::string lookedFor_;  // the file the library looked for then
};

// The text of some moments: bytes for standard output, with the library's
// messages for standard error between them.
class ChunkText {
public:
    std::string& Out() { return out_; }
    // The library's message for a row of moment `moment`, a line
    // "Error: ephemeris: <message>" written after what Out() holds so far;
    // a missing data file's is "Notice: ephemeris: <message>; ...", the
    // first time in the run alone.
    void Message(std::int64_t moment, std::string_view message);
    DataCoverage& Coverage() { return coverage_; }
    // Empties the text and keeps its memory for the next use.
    void Clear();
    // With `repeated`, a message is written only as it says; `noticed`
    // holds the missing files already said.
    bool WriteTo(OutputStreams& streams, NoticedFiles& noticed, RepeatedMessages* repeated = nullptr) const;

private:
    struct Break {
        std::size_t outAt;       // where the message falls in out_
        std::size_t messageEnd;  // where it ends in messages_
        std::int64_t moment;
    };
    std::string out_;
    std::string messages_;
    std::vector<Break> breaks_;
    DataCoverage coverage_;
};

}  // namespace qsez
