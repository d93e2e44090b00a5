// Runs a program of the build as a child process, without a shell, and
// captures its output streams and exit status. A child that runs past its
// deadline is killed with everything it started, and the test fails.
// RunProcess() leaves the failing to its caller, for other test frameworks.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace qsez::test {

// Far longer than any run of the tests takes, even in the sanitizer build on
// a busy machine; short enough that a hung child ends its test, not CI.
inline constexpr std::chrono::milliseconds kProcessDeadline{60'000};

struct ProcessRun {
    std::string out;
    std::string err;
    int status = -1;  // exit status, -1 when the program did not exit normally
    bool killedAtDeadline = false;
    std::string failure;  // why the run failed to start or end, empty if it did not
};

inline std::string Slurp(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// Waits for the child; at the deadline kills its process group (the child
// and whatever it started) and reaps it. Returns the wait status, and
// whether the deadline passed.
inline std::pair<int, bool> WaitWithDeadline(pid_t pid, std::chrono::milliseconds deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    auto pause = std::chrono::microseconds(200);
    int wstatus = 0;
    while (true) {
        const pid_t done = waitpid(pid, &wstatus, WNOHANG);
        if (done == pid) return {wstatus, false};
        if (done < 0 && errno != EINTR) return {-1, false};
        if (std::chrono::steady_clock::now() >= end) break;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(2'000));
    }
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    return {wstatus, true};
}

// In a forked child: runs program with the arguments in its place, or ends
// the child with status 127 when it cannot.
[[noreturn]] inline void ExecProgram(const char* program, const std::vector<std::string>& args)
{
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program, argv.data());
    _exit(127);
}

// Runs program with the arguments, with each environment variable of env
// set and each one named in unset removed in the child.
inline ProcessRun RunProcess(const char* program, const std::vector<std::string>& args,
                             const std::vector<std::pair<std::string, std::string>>& env,
                             const std::vector<std::string>& unset = {},
                             std::chrono::milliseconds deadline = kProcessDeadline)
{
    char outPath[] = "/tmp/qsez-run-out-XXXXXX";
    char errPath[] = "/tmp/qsez-run-err-XXXXXX";
    const int outFd = mkstemp(outPath);
    const int errFd = mkstemp(errPath);
    ProcessRun run;
    if (outFd < 0 || errFd < 0) {
        run.failure = std::string("cannot make the files for the output of ") + program;
        return run;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // A group of its own, so that the deadline reaches its children too.
        setpgid(0, 0);
        if (dup2(outFd, STDOUT_FILENO) < 0 || dup2(errFd, STDERR_FILENO) < 0) _exit(127);
        for (const std::string& name : unset) unsetenv(name.c_str());
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        ExecProgram(program, args);
    }
    if (pid > 0) {
        setpgid(pid, pid);  // also here, in case the child has not run yet
        const auto [wstatus, late] = WaitWithDeadline(pid, deadline);
        run.killedAtDeadline = late;
        if (!late && WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
    } else {
        run.failure = std::string("cannot start ") + program;
    }
    close(outFd);
    close(errFd);
    run.out = Slurp(outPath);
    run.err = Slurp(errPath);
    unlink(outPath);
    unlink(errPath);
    if (run.killedAtDeadline)
        run.failure = std::string(program) + " ran past its deadline of " + std::to_string(deadline.count()) +
                      " ms and was killed; its standard error so far:\n" + run.err;
    return run;
}

// RunProcess() in a GoogleTest test: a run that fails to start or end fails
// the test.
inline ProcessRun RunProgram(const char* program, const std::vector<std::string>& args,
                             const std::vector<std::pair<std::string, std::string>>& env,
                             const std::vector<std::string>& unset = {},
                             std::chrono::milliseconds deadline = kProcessDeadline)
{
    ProcessRun run = RunProcess(program, args, env, unset, deadline);
    if (!run.failure.empty()) ADD_FAILURE() << run.failure;
    return run;
}

// How a child starts with SIGPIPE: as this process has it, ignored, or
// blocked. A child inherits each across exec.
enum class PipeSignal { AsHere, Ignored, Blocked };

struct ClosedPipeRun {
    std::string err;
    int wstatus = 0;  // as waitpid gives it
};

// Runs program with standard output into a pipe whose reader has already
// gone, so that its first write to it fails, and standard error to a file.
inline ClosedPipeRun RunIntoClosedPipe(const char* program, const std::vector<std::string>& args,
                                       PipeSignal pipeSignal)
{
    ClosedPipeRun run;
    char errPath[] = "/tmp/qsez-run-err-XXXXXX";
    const int errFd = mkstemp(errPath);
    int fds[2];
    if (errFd < 0 || pipe(fds) != 0) {
        ADD_FAILURE() << "cannot make the pipe or the file for " << program;
        return run;
    }
    close(fds[0]);
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        if (dup2(fds[1], STDOUT_FILENO) < 0 || dup2(errFd, STDERR_FILENO) < 0) _exit(127);
        if (pipeSignal == PipeSignal::Ignored) signal(SIGPIPE, SIG_IGN);
        if (pipeSignal == PipeSignal::Blocked) {
            sigset_t blocked;
            sigemptyset(&blocked);
            sigaddset(&blocked, SIGPIPE);
            sigprocmask(SIG_BLOCK, &blocked, nullptr);
        }
        setenv("LC_ALL", "C", 1);
        ExecProgram(program, args);
    }
    close(fds[1]);
    if (pid > 0) {
        setpgid(pid, pid);
        const auto [wstatus, late] = WaitWithDeadline(pid, kProcessDeadline);
        run.wstatus = wstatus;
        if (late) ADD_FAILURE() << program << " ran past its deadline and was killed";
    } else {
        ADD_FAILURE() << "cannot start " << program;
    }
    close(errFd);
    run.err = Slurp(errPath);
    unlink(errPath);
    return run;
}

}  // namespace qsez::test
