/*
 * Estimates a run's remaining time from the share of slices written and redraws a single status
 * line on standard error. Start resets the counts and the clock, SliceWritten decides whether a
 * redraw is due, and Draw does the writing. The width last shown links Draw and Clear: zero means
 * there is nothing to erase. Two helpers turn sizes and durations into short text.
 */
#include "ProgressLine.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace qsez {

double ProgressLine::SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

ProgressLine::ProgressLine(OutputStreams& streams, Clock clock) : streams_(streams), clock_(std::move(clock)) {}

void ProgressLine::Start(std::int64_t slices, std::string unit)
{
    slices_ = slices;
    done_ = 0;
    items_ = 0;
    unit_ = std::move(unit);
    started_ = clock_();
    nextLook_ = started_ + kFirstLook;
}

void ProgressLine::SliceWritten(std::int64_t items)
{
    ++done_;
    items_ += items;
    if (done_ >= slices_) return;  // the end: nothing left to show
    const double now = clock_();
    if (now < nextLook_) return;
    // Moved on even when the test below shows nothing, so a short run is also estimated only once
    // per interval.
    nextLook_ = now + kRedrawEvery;
    const double elapsed = now - started_;
    const double expected = elapsed * static_cast<double>(slices_) / static_cast<double>(done_);
    // With 50 of 100 slices done after 0.5 s, 1 s is expected and nothing shows; with 10 done, 5 s
    // is expected and the line appears. Once shown, it keeps being redrawn whatever the estimate.
    if (shownWidth_ == 0 && expected < kShownAfter && elapsed < kShownAfter) return;
    Draw(now);
}

void ProgressLine::Draw(double now)
{
    // SliceWritten has counted at least one slice by now, so the divisor is not zero. 25 of 100
    // slices in 3 s leave 9 s.
    const double left = (now - started_) * static_cast<double>(slices_ - done_) / static_cast<double>(done_);
    // In whole numbers: 0.29 * 100 in doubles is 28.999...
    char percent[16];
    std::snprintf(percent, sizeof percent, "%3lld%%", static_cast<long long>(done_ * 100 / slices_));
    std::string line = std::string(percent) + " done, " + std::to_string(items_) + " " + unit_ + ", about " +
                       DurationText(left) + " left";
    const std::size_t width = line.size();
    // Spaces over what a longer line before left behind.
    if (width < shownWidth_) line.append(shownWidth_ - width, ' ');
    streams_.Err("\r" + line);
    shownWidth_ = std::max(width, shownWidth_);
}

void ProgressLine::Clear()
{
    if (shownWidth_ == 0) return;
    // A carriage return at each end, with spaces for the full shown width between them.
    std::string blank(shownWidth_ + 2, ' ');
    blank.front() = blank.back() = '\r';
    streams_.Err(blank);
    shownWidth_ = 0;
}

void ProgressLine::Err(std::string_view bytes)
{
    if (bytes.empty()) return;
    Clear();
    streams_.Err(bytes);
}

std::string AboutSize(double bytes)
{
    static constexpr const char* kUnits[] = {"bytes", "kB", "MB", "GB", "TB", "PB"};
    std::size_t unit = 0;
    while (bytes >= 1000.0 && unit + 1 < std::size(kUnits)) {
        bytes /= 1000.0;
        ++unit;
    }
    char text[48];
    // From 9.95 on, one decimal would round to 10.0, so whole numbers take over.
    if (bytes < 9.95 && unit > 0)
        std::snprintf(text, sizeof text, "about %.1f %s", bytes, kUnits[unit]);
    else
        std::snprintf(text, sizeof text, "about %.0f %s", bytes, kUnits[unit]);
    return text;
}

std::string DurationText(double seconds)
{
    // A share done of zero slices cannot happen here, but a clock may stand
    // still: no negative or endless time.
    if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
    if (seconds > 99.0 * 3600.0) seconds = 99.0 * 3600.0;
    // Rounded before the units are split: 59.6 s becomes "1 min 00 s", not "60 s".
    const auto whole = static_cast<std::int64_t>(std::lround(seconds));
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%lld h %02lld min", static_cast<long long>(whole / 3600),
                      static_cast<long long>(whole % 3600 / 60));
    else if (whole >= 60)
        std::snprintf(text, sizeof text, "%lld min %02lld s", static_cast<long long>(whole / 60),
                      static_cast<long long>(whole % 60));
    else
        std::snprintf(text, sizeof text, "%lld s", static_cast<long long>(whole));
    return text;
}

}  // namespace qsez
