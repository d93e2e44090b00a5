// A long run's progress on standard error: one line (share done, moments or
// events so far, time left) redrawn in place with '\r' a few times a second,
// and cleared before any other text goes to standard error and at the end.
//
// It is the streams the run writes to: Out passes through, Err first clears
// the line, so a notice never lands inside it. SliceWritten is called by the
// run's writer thread alone, after each slice in order, so it needs no lock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "OutputStreams.h"

namespace qsez {

class ProgressLine final : public OutputStreams {
public:
    // Seconds on a clock that never goes back.
    using Clock = std::function<double()>;
    static double SteadySeconds();

    explicit ProgressLine(OutputStreams& streams, Clock clock = SteadySeconds);
    ~ProgressLine() override { Clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // The run has `slices` slices; `unit` names what they hold ("moments").
    void Start(std::int64_t slices, std::string unit);
    // One more slice written, holding `items` moments or events.
    void SliceWritten(std::int64_t items);
    // Takes the line off the terminal, if it is there.
    void Clear();

    bool Out(std::string_view bytes) override { return streams_.Out(bytes); }
    void Err(std::string_view bytes) override;
    std::string Failure() const override { return streams_.Failure(); }

    // The line is shown once a run has gone on this long and looks like
    // lasting longer than kShownAfter in all...
    static constexpr double kFirstLook = 0.5;
    static constexpr double kShownAfter = 2.0;
    // ...and redrawn at most this often.
    static constexpr double kRedrawEvery = 0.25;

private:
    void Draw(double now);

    OutputStreams& streams_;
    Clock clock_;
    std::int64_t slices_ = 0;
    std::int64_t done_ = 0;
    std::int64_t items_ = 0;
    std::string unit_;
    double started_ = 0.0;
    double nextLook_ = 0.0;
    std::size_t shownWidth_ = 0;  // 0: no line on the terminal
};

// "about 38 GB", "about 1.2 GB": a size in decimal units, as disks are sold.
std::string AboutSize(double bytes);

// "1 h 05 min", "4 min 20 s", "12 s".
std::string DurationText(double seconds);

}  // namespace qsez
