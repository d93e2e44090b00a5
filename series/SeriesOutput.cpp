#include "SeriesOutput.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace qsez {

namespace {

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

void ChunkText::ErrLine(std::string_view line)
{
    err_.append(line).push_back('\n');
    errBreaks_.emplace_back(out_.size(), err_.size());
}

void ChunkText::Clear()
{
    out_.clear();
    err_.clear();
    errBreaks_.clear();
}

bool ChunkText::WriteTo(OutputStreams& streams) const
{
    const std::string_view out = out_;
    const std::string_view err = err_;
    std::size_t outDone = 0;
    std::size_t errDone = 0;
    for (const auto& [outAt, errEnd] : errBreaks_) {
        if (outAt > outDone && !streams.Out(out.substr(outDone, outAt - outDone))) return false;
        streams.Err(err.substr(errDone, errEnd - errDone));
        outDone = outAt;
        errDone = errEnd;
    }
    return outDone == out.size() || streams.Out(out.substr(outDone));
}

}  // namespace qsez
