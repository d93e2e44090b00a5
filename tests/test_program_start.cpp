// The window program as it is started: where no window system can be had it
// says how to run it instead, and ends with status 1 rather than a crash;
// where one can, its first calculation uses the names the warm-up thread
// looked up meanwhile.
#include <gtest/gtest.h>

#include <cstdlib>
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

// The library's first look-up of a name can take tens of milliseconds (it
// scans its asteroid-name file): a start that drops the warm-up's names
// pays it again on the main thread, before the window shows.
TEST(WindowStart, MainThreadMakesNoNameLookUpOfItsOwn)
{
    std::string asanOptions = "verify_asan_link_order=0";  // the counter is preloaded
    if (const char* set = std::getenv("ASAN_OPTIONS")) asanOptions = std::string(set) + ":" + asanOptions;
    const qsez::test::ProcessRun run =
        qsez::test::RunProgram(QUORVANESEZ, {},
                               {{"QT_QPA_PLATFORM", "offscreen"},
                                {"LD_PRELOAD", NAME_LOOKUP_COUNTER},
                                {"ASAN_OPTIONS", asanOptions}});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("shown ", 0), 0u) << run.out;
    // The warm-up looks up all 15 bodies' names on its thread.
    EXPECT_NE(run.err.find("name look-ups: main thread 0, other threads 15\n"), std::string::npos) << run.err;
}

}  // namespace
