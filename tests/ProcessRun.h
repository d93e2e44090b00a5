// Runs a program of the build as a child process, without a shell, and
// captures its output streams and exit status.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace qsez::test {

struct ProcessRun {
    std::string out;
    std::string err;
    int status = -1;  // exit status, -1 when the program did not exit normally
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

// Runs program with the arguments, with each environment variable of env
// set and each one named in unset removed in the child.
inline ProcessRun RunProgram(const char* program, const std::vector<std::string>& args,
                             const std::vector<std::pair<std::string, std::string>>& env,
                             const std::vector<std::string>& unset = {})
{
    char outPath[] = "/tmp/qsez-run-out-XXXXXX";
    char errPath[] = "/tmp/qsez-run-err-XXXXXX";
    const int outFd = mkstemp(outPath);
    const int errFd = mkstemp(errPath);
    ProcessRun run;
    if (outFd < 0 || errFd < 0) return run;
    const pid_t pid = fork();
    if (pid == 0) {
        if (dup2(outFd, STDOUT_FILENO) < 0 || dup2(errFd, STDERR_FILENO) < 0) _exit(127);
        for (const std::string& name : unset) unsetenv(name.c_str());
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(program)};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(program, argv.data());
        _exit(127);
    }
    int wstatus = 0;
    if (pid > 0 && waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
    close(outFd);
    close(errFd);
    run.out = Slurp(outPath);
    run.err = Slurp(errPath);
    unlink(outPath);
    unlink(errPath);
    return run;
}

}  // namespace qsez::test
