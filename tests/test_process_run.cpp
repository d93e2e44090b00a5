// The tests' child-process runner: a child that hangs ends its test with a
// failure that says so, instead of holding the whole run.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <chrono>
#include <string>
#include <thread>

#include "ProcessRun.h"

namespace {

using namespace std::chrono_literals;

// Whether the process is gone or a zombie waiting for its parent.
bool Ended(const std::string& pid)
{
    const std::string stat = qsez::test::Slurp("/proc/" + pid + "/stat");
    const std::size_t state = stat.rfind(") ");
    return stat.empty() || (state != std::string::npos && stat.compare(state + 2, 1, "Z") == 0);
}

TEST(ProcessRun, AChildPastItsDeadlineIsKilledWithWhatItStartedAndTheTestFails)
{
    qsez::test::ProcessRun run;
    const auto start = std::chrono::steady_clock::now();
    // The shell says which process it started in the background, then waits
    // for it: ten minutes, unless the deadline ends both.
    EXPECT_NONFATAL_FAILURE(
        run = qsez::test::RunProgram("/bin/bash", {"-c", "sleep 600 & echo $!; wait"}, {}, {}, 1500ms),
        "ran past its deadline of 1500 ms and was killed");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 300s);
    EXPECT_TRUE(run.killedAtDeadline);
    EXPECT_EQ(run.status, -1);

    const std::string sleeper = run.out.substr(0, run.out.find('\n'));
    ASSERT_FALSE(sleeper.empty());
    // Killed at once; reaped by whoever adopted it, soon.
    for (int i = 0; i < 500 && !Ended(sleeper); ++i) std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(Ended(sleeper)) << "the shell's child " << sleeper << " still runs";
}

TEST(ProcessRun, AChildWithinItsDeadlineGivesItsStatusAndOutput)
{
    const qsez::test::ProcessRun run =
        qsez::test::RunProgram("/bin/bash", {"-c", "echo out; echo err >&2; exit 7"}, {});
    EXPECT_FALSE(run.killedAtDeadline);
    EXPECT_EQ(run.status, 7);
    EXPECT_EQ(run.out, "out\n");
    EXPECT_EQ(run.err, "err\n");
}

}  // namespace
