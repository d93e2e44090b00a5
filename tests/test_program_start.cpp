// The window program where no window system can be had: it says how to run
// it instead, and ends with status 1 rather than a crash.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ProcessRun.h"

namespace {

struct StartCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> env;
    const char* says;
};

void PrintTo(const StartCase& start, std::ostream* out)
{
    *out << start.name;
}

class ProgramStart : public testing::TestWithParam<StartCase> {};

TEST_P(ProgramStart, EndsWithStatusOneAndTheHint)
{
    const qsez::test::ProcessRun run = qsez::test::RunProgram(
        QUORVANESEZ, {}, GetParam().env, {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(std::string("xvfb-run -a ") + QUORVANESEZ), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("sez-report [--sidereal]"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    WithoutWindowSystem, ProgramStart,
    testing::Values(
        StartCase{"NoDisplaySet", {}, "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"},
        // A display number no server answers on; Qt's own reason comes first.
        StartCase{"DisplayThatDoesNotAnswer",
                  {{"DISPLAY", "unix:/nonexistent/qsez-no-such-display:0"}},
                  "could not connect to display"},
        StartCase{"UnknownPlatform",
                  {{"QT_QPA_PLATFORM", "no-such-platform"}},
                  "the window system could not be started"}),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

}  // namespace
