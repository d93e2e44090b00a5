#include "OutputStreams.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace qsez {

namespace {

// Writes all bytes, through short writes and interruptions; the errno of a
// failure otherwise. `done` counts the bytes written.
int WriteAll(int fd, std::string_view bytes, std::size_t* done = nullptr)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        if (done != nullptr) *done += static_cast<std::size_t>(written);
    }
    return 0;
}

}  // namespace

bool StandardStreams::Out(std::string_view bytes)
{
    std::size_t written = 0;
    const int error = WriteAll(STDOUT_FILENO, bytes, &written);
    records_.Wrote(bytes.substr(0, written));
    if (error == 0) return true;
    records_.CutBack(STDOUT_FILENO);
    readerGone_ = error == EPIPE;
    failure_ = std::string("cannot write to standard output: ") + std::strerror(error);
    return false;
}

void StandardStreams::Err(std::string_view bytes)
{
    WriteAll(STDERR_FILENO, bytes);
}

bool StandardErrorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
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

}  // namespace qsez
