#include "SeriesOutput.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace qsez {

namespace {

// What opens each line of the library's messages on standard error.
constexpr std::string_view kMessagePrefix = "Error: ephemeris: ";

// Writes all bytes, through short writes and interruptions; the errno of a
// failure otherwise.
int WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

}  // namespace

bool StandardStreams::Out(std::string_view bytes)
{
    const int error = WriteAll(STDOUT_FILENO, bytes);
    if (error == 0) return true;
    readerGone_ = error == EPIPE;
    failure_ = std::string("cannot write to standard output: ") + std::strerror(error);
    return false;
}

void StandardStreams::Err(std::string_view bytes)
{
    WriteAll(STDERR_FILENO, bytes);
}

int StoppedRunStatus(StandardStreams& streams, const std::string& why)
{
    if (streams.ReaderGone()) EndForGoneReader();
    streams.Err("sez-report: " + why + "\n");
    return 3;
}

void EndForGoneReader()
{
    // sez-report ignores SIGPIPE while it runs, so that a write to a pipe
    // without a reader fails with EPIPE and the threads stop in order; at the
    // end the signal takes its default course, as in seq, grep or git.
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_UNBLOCK, &pipeSignal, nullptr);
    std::raise(SIGPIPE);
    _exit(128 + SIGPIPE);  // the status a shell shows for the signal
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

bool ChunkText::WriteTo(OutputStreams& streams, RepeatedMessages* repeated) const
{
    const std::string_view out = out_;
    const std::string_view messages = messages_;
    std::size_t outDone = 0;
    std::size_t messageBegin = 0;
    std::string line;
    for (const Break& at : breaks_) {
        const std::string_view message = messages.substr(messageBegin, at.messageEnd - messageBegin);
        messageBegin = at.messageEnd;
        if (repeated != nullptr && !repeated->Write(message, at.moment)) continue;
        if (at.outAt > outDone && !streams.Out(out.substr(outDone, at.outAt - outDone))) return false;
        outDone = at.outAt;
        line.assign(kMessagePrefix).append(message).push_back('\n');
        streams.Err(line);
    }
    return outDone == out.size() || streams.Out(out.substr(outDone));
}

}  // namespace qsez
