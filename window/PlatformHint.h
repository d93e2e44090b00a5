// What helps when the window cannot start: on a Wayland desktop without Qt's
// Wayland platform plugin, to install it (or to use X where XWayland runs);
// without a display, to run the window under a virtual X server or to use
// sez-report.
#pragma once

#include <string>

namespace qsez {

// The environment's names of the window systems Qt may start on.
struct WindowSystemNames {
    std::string x11Display;      // DISPLAY
    std::string waylandDisplay;  // WAYLAND_DISPLAY
    std::string platform;        // QT_QPA_PLATFORM
};

WindowSystemNames WindowSystemNamesFromEnvironment();

// True when any window system is named at all.
bool AnyWindowSystemNamed(const WindowSystemNames& names);

// True when Qt looks for its Wayland platform plugin: a Wayland display is
// named, or the platform asked for is a Wayland one.
bool WaylandWanted(const WindowSystemNames& names);

// True when a platform plugin for "wayland" is in a folder Qt searches
// (QT_QPA_PLATFORM_PLUGIN_PATH, then each library path's platforms/). Reads
// the plugins' metadata; loads none of them.
bool WaylandPluginInstalled();

// The lines for the user after the window system could not be started:
// what helps on this machine, then where the same table is had without a
// window. program is the path the program was started by.
std::string StartFailureHint(const WindowSystemNames& names, bool waylandPluginInstalled,
                             const std::string& program);

// The lines for a start without any display named.
std::string NoDisplayHint(const std::string& program);

}  // namespace qsez
