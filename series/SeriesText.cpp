/*
 * Collects report text and library messages for a run of moments, then replays them to two streams
 * in the order they arose. While a chunk is filled, each message is stored with the offset the
 * report text had reached, and writing walks those marks to put text and messages back in
 * sequence. What was already said lives outside the chunk, in the set of noticed files and the
 * repeat counter, so one pair can serve many chunks. Data coverage is gathered per moment, merged
 * in moment order and turned into closing notices.
 */
#include "SeriesText.h"

#include <algorithm>
#include <limits>

#include "DateTime.h"

namespace qsez {

namespace {

// What opens each line of the library's messages on standard error.
constexpr std::string_view kMessagePrefix = "Error: ephemeris: ";
constexpr std::string_view kNoticePrefix = "Notice: ephemeris: ";
constexpr std::string_view kMissingFileConsequence =
    "; the rows that need it have no data (--bodies and --stars leave them out)";

}  // namespace

bool IsMissingFileMessage(std::string_view message)
{
    return message.starts_with("SwissEph file '") && message.find("' not found in PATH") != std::string_view::npos;
}

bool RepeatedMessages::Write(std::string_view message, std::int64_t moment)
{
    if (const auto found = index_.find(message); found != index_.end()) {
        Kept& kept = kept_[found->second];
        // Several rows of one moment may bring the same message, and they count once: moments 4,
        // 4, 5, 5, 7 leave moreMoments at 2.
        if (kept.lastMoment != moment) {
            kept.lastMoment = moment;
            ++kept.moreMoments;
        }
        return false;
    }
    if (kept_.size() < kKeptMessages) {
        kept_.push_back({std::string(message), moment, 0});
        // The key must view the stored copy, not the argument, whose text need not outlive the
        // call.
        index_.emplace(kept_.back().message, kept_.size() - 1);
    }
    return true;
}

std::string RepeatedMessages::Closing() const
{
    std::string lines;
    for (const Kept& kept : kept_) {
        if (kept.moreMoments == 0) continue;
        lines.append(kMessagePrefix).append("... and ").append(std::to_string(kept.moreMoments));
        lines.append(kept.moreMoments == 1 ? " more moment" : " more moments");
        lines.append(" with the same message: ").append(kept.message).push_back('\n');
    }
    return lines;
}

namespace {

// A year as the data's range gives it (astronomical years, 0 is 1 BC): "1800 AD", "5401 BC".
std::string YearText(std::int32_t year)
{
    // Astronomical year 0 gives 1 BC, and -5400 gives 5401 BC.
    return year > 0 ? std::to_string(year) + " AD" : std::to_string(1 - year) + " BC";
}

// The year a data file's range starts in, or the last it covers whole: its
// bounds lie a few days from a new year (1800-01-01 to 2400-01-09).
std::int32_t NearestNewYear(double tjdEt)
{
    // Adding half a year before taking the year rounds to the nearest new year: 1799-12-28 and
    // 1800-01-05 both land in mid 1800.
    return DateTimeOfTjd(tjdEt + 182.6, DateCalendar::ProlepticGregorian).year;
}

}  // namespace

void DataCoverage::Add(double tjdUt, double tjdEt, const std::optional<DataFile>& planets,
                       const std::optional<DataFile>& moon)
{
    // An ephemeris that cannot tell its files is taken at its word; the
    // library tells no Moon file when it found no planets' file.
    if (!planets && !moon) return;
    // Infinite bounds let a single known file set the range alone; with two, the range is their
    // overlap.
    double start = -std::numeric_limits<double>::infinity();
    double end = std::numeric_limits<double>::infinity();
    for (const std::optional<DataFile>& file : {planets, moon}) {
        if (!file) continue;
        if (!file->Covers(tjdEt)) {
            // Returning at the first file that fails counts the moment once even if both fail, and
            // keeps its range out of the run's.
            if (uncovered_++ == 0) {
                firstUncoveredTjdUt_ = tjdUt;
                lookedFor_ = file->path;
            }
            return;
        }
        start = std::max(start, file->startTjdEt);
        end = std::min(end, file->endTjdEt);
    }
    // The first range replaces the empty one, because min with the initial 0.0 would pull the
    // start down to day 0.
    if (startTjdEt_ >= endTjdEt_) {
        startTjdEt_ = start;
        endTjdEt_ = end;
    } else {
        startTjdEt_ = std::min(startTjdEt_, start);
        endTjdEt_ = std::max(endTjdEt_, end);
    }
}

void DataCoverage::Merge(const DataCoverage& later)
{
    if (later.startTjdEt_ < later.endTjdEt_) {
        if (startTjdEt_ >= endTjdEt_) {
            startTjdEt_ = later.startTjdEt_;
            endTjdEt_ = later.endTjdEt_;
        } else {
            startTjdEt_ = std::min(startTjdEt_, later.startTjdEt_);
            endTjdEt_ = std::max(endTjdEt_, later.endTjdEt_);
        }
    }
    // Has to come before the sum below, since uncovered_ == 0 is what shows that no earlier moment
    // was recorded.
    if (later.uncovered_ > 0 && uncovered_ == 0) {
        firstUncoveredTjdUt_ = later.firstUncoveredTjdUt_;
        lookedFor_ = later.lookedFor_;
    }
    uncovered_ += later.uncovered_;
}

std::string DataCoverage::Notices() const
{
    if (uncovered_ == 0) return {};
    std::string lines;
    // The words of the default data's notice, with the range of the files
    // this run used.
    if (startTjdEt_ < endTjdEt_)
        lines += "Notice: The Ephemeris used in this program is only accurate from " +
                 YearText(NearestNewYear(startTjdEt_)) + " to " + YearText(NearestNewYear(endTjdEt_) - 1) + ".\n";
    lines += "Notice: ephemeris: no data file covers " + IsoDateTime(firstUncoveredTjdUt_, DateCalendar::ProlepticGregorian);
    // The count includes the moment already named, so 3 uncovered read "and 2 more moments".
    if (uncovered_ > 1) lines += " and " + std::to_string(uncovered_ - 1) + (uncovered_ == 2 ? " more moment" : " more moments");
    lines += " (the library looked for '" + lookedFor_ +
             "'): the positions there come from the library's analytic ephemeris, less exact (source analytic)\n";
    return lines;
}

void ChunkText::Message(std::int64_t moment, std::string_view message)
{
    messages_.append(message);
    // Only the end is stored, as a message begins where the previous one ended: "abc" then "de"
    // after 120 bytes of text give (120, 3) and (120, 5).
    breaks_.push_back({out_.size(), messages_.size(), moment});
}

void ChunkText::Clear()
{
    out_.clear();
    messages_.clear();
    breaks_.clear();
    // Coverage left from the last use would be merged, and its uncovered moments counted, a second
    // time.
    coverage_ = {};
}

bool ChunkText::WriteTo(OutputStreams& streams, NoticedFiles& noticed, RepeatedMessages* repeated) const
{
    const std::string_view out = out_;
    const std::string_view messages = messages_;
    std::size_t outDone = 0;
    std::size_t messageBegin = 0;
    std::string line;
    for (const Break& at : breaks_) {
        const std::string_view message = messages.substr(messageBegin, at.messageEnd - messageBegin);
        // Advances before the skip below, or the next message would also take in the skipped one.
        messageBegin = at.messageEnd;
        const bool missingFile = IsMissingFileMessage(message);
        // A missing file's message goes to `noticed` alone, so it never reaches the repeat counts.
        // Skipping leaves outDone where it was, and the text before the skipped message goes out
        // with the next piece.
        if (missingFile ? !noticed.emplace(message).second
                        : repeated != nullptr && !repeated->Write(message, at.moment))
            continue;
        if (at.outAt > outDone && !streams.Out(out.substr(outDone, at.outAt - outDone))) return false;
        outDone = at.outAt;
        if (missingFile) {
            line.assign(kNoticePrefix).append(message).append(kMissingFileConsequence).push_back('\n');
        } else {
            line.assign(kMessagePrefix).append(message).push_back('\n');
        }
        streams.Err(line);
    }
    // Writes what follows the last written message; when nothing is left, it succeeds without a
    // call.
    return outDone == out.size() || streams.Out(out.substr(outDone));
}

}  // namespace qsez
