#include "SeriesText.h"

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
        if (kept.lastMoment != moment) {
            kept.lastMoment = moment;
            ++kept.moreMoments;
        }
        return false;
    }
    if (kept_.size() < kKeptMessages) {
        kept_.push_back({std::string(message), moment, 0});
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

void ChunkText::Message(std::int64_t moment, std::string_view message)
{
    messages_.append(message);
    breaks_.push_back({out_.size(), messages_.size(), moment});
}

void ChunkText::Clear()
{
    out_.clear();
    messages_.clear();
    breaks_.clear();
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
        messageBegin = at.messageEnd;
        const bool missingFile = IsMissingFileMessage(message);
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
    return outDone == out.size() || streams.Out(out.substr(outDone));
}

}  // namespace qsez
