// The window program as it is started: where no window system can be had it
// says what helps on the machine instead, and ends with status 1 rather than
// a crash; where one can, its first calculation uses the names the warm-up
// thread looked up meanwhile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ProcessRun.h"
#include "ReportLayout.h"

namespace {

// A display name no X server answers on, and a Wayland socket no compositor
// listens on.
const std::pair<std::string, std::string> kSilentX{"DISPLAY", "unix:/nonexistent/qsez-no-such-display:0"};
const std::pair<std::string, std::string> kSilentWayland{"WAYLAND_DISPLAY", "/nonexistent/qsez-no-wayland-0"};

struct StartCase {
    const char* name;
    const char* program;  // QuorvaneSEZ, or the copy that finds no Wayland plugin
    std::vector<std::pair<std::string, std::string>> env;
    std::vector<std::string> says;     // each in standard error
    std::vector<std::string> saysNot;  // none of these
};

void PrintTo(const StartCase& start, std::ostream* out)
{
    *out << start.name;
}

class ProgramStart : public testing::TestWithParam<StartCase> {};

TEST_P(ProgramStart, EndsWithStatusOneAndWhatHelps)
{
    const StartCase& start = GetParam();
    const qsez::test::ProcessRun run =
        qsez::test::RunProgram(start.program, {}, start.env, {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
    EXPECT_EQ(run.status, 1) << run.err;
    for (const std::string& text : start.says) EXPECT_NE(run.err.find(text), std::string::npos) << text << "\n" << run.err;
    for (const std::string& text : start.saysNot) EXPECT_EQ(run.err.find(text), std::string::npos) << text << "\n" << run.err;
}

const std::string kXvfb = std::string("xvfb-run -a ") + QUORVANESEZ;
const std::string kSezReport = "sez-report [--sidereal]";
const std::string kInstall = "sudo apt install qt6-wayland";
const std::string kXWayland = std::string("QT_QPA_PLATFORM=xcb ") + WITHOUT_WAYLAND_PLUGIN;

INSTANTIATE_TEST_SUITE_P(
    WithoutWindowSystem, ProgramStart,
    testing::Values(
        StartCase{"NoDisplaySet", QUORVANESEZ, {},
                  {"no display (neither DISPLAY nor WAYLAND_DISPLAY is set)", kXvfb, kSezReport}, {kInstall}},
        // Qt's own reason comes first.
        StartCase{"DisplayThatDoesNotAnswer", QUORVANESEZ, {kSilentX},
                  {"could not connect to display", "the window system could not be started", kXvfb, kSezReport},
                  {kInstall}},
        StartCase{"UnknownPlatform", QUORVANESEZ, {{"QT_QPA_PLATFORM", "no-such-platform"}},
                  {"the window system could not be started", kXvfb, kSezReport}, {kInstall}},
        // The plugin is there, the compositor is not: nothing to install.
        StartCase{"CompositorThatDoesNotAnswer", QUORVANESEZ, {kSilentWayland, {"QT_QPA_PLATFORM", "wayland"}},
                  {"the window system could not be started", kXvfb}, {kInstall}}),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// On a Wayland desktop without Qt's Wayland plugin, the package to install
// and, where X has not been tried, the desktop's X server.
INSTANTIATE_TEST_SUITE_P(
    WithoutWaylandPlugin, ProgramStart,
    testing::Values(
        StartCase{"WaylandDisplayOnly", WITHOUT_WAYLAND_PLUGIN, {kSilentWayland},
                  {"Could not find the Qt platform plugin \"wayland\"", kInstall}, {kXWayland, "xvfb-run"}},
        StartCase{"WaylandAskedForWithXWayland", WITHOUT_WAYLAND_PLUGIN,
                  {kSilentWayland, kSilentX, {"QT_QPA_PLATFORM", "wayland"}}, {kInstall, kXWayland}, {"xvfb-run"}},
        StartCase{"WaylandEglAmongOthersAskedFor", WITHOUT_WAYLAND_PLUGIN,
                  {kSilentX, {"QT_QPA_PLATFORM", "offscreen-no;wayland-egl:arg"}}, {kInstall, kXWayland},
                  {"xvfb-run"}},
        // Qt tried X after Wayland, in vain: XWayland is no way out.
        StartCase{"XTriedInVain", WITHOUT_WAYLAND_PLUGIN, {kSilentWayland, kSilentX}, {kInstall},
                  {kXWayland, "xvfb-run"}},
        // X asked for: Qt never looked for Wayland.
        StartCase{"XAskedFor", WITHOUT_WAYLAND_PLUGIN, {kSilentWayland, kSilentX, {"QT_QPA_PLATFORM", "xcb"}},
                  {"the window system could not be started", "xvfb-run"}, {kInstall}}),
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
    // The warm-up looks up every body's name on its thread.
    EXPECT_NE(run.err.find("name look-ups: main thread 0, other threads " + std::to_string(qsez::kBodyCount) + "\n"),
              std::string::npos)
        << run.err;
}

}  // namespace
