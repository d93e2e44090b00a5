/*
 * Works out which advice to print when the window system is missing or fails to start. The
 * environment is read once into a WindowSystemNames, and the decisions about Wayland and X are
 * made from that value alone. Only the search for the plugin touches the disk, and its result is
 * passed to StartFailureHint as a flag.
 */
#include "PlatformHint.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace qsez {

namespace {

// An unset variable and an empty one both give "", so the callers treat them alike.
std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// A file that is no Qt plugin has empty metadata, so the loop finds no key and the answer is
// false.
bool IsWaylandPlugin(const QString& path)
{
    const QJsonObject metaData = QPluginLoader(path).metaData().value(QStringLiteral("MetaData")).toObject();
    for (const QJsonValue& key : metaData.value(QStringLiteral("Keys")).toArray()) {
        if (key.toString().startsWith(QStringLiteral("wayland"), Qt::CaseInsensitive)) return true;
    }
    return false;
}

// True when QT_QPA_PLATFORM asks for a platform whose name starts with
// prefix: it is a list of names separated by ';', each perhaps followed by
// ':' and arguments.
bool PlatformAskedFor(const std::string& platform, std::string_view prefix)
{
    std::string_view rest = platform;
    while (!rest.empty()) {
        // For "xcb;wayland-egl" the first entry is "xcb"; dropping its 3 characters and the
        // separator leaves "wayland-egl", which matches the prefix "wayland". In the last entry
        // find returns npos, so substr takes all that is left.
        const std::string_view entry = rest.substr(0, rest.find(';'));
        if (entry.substr(0, prefix.size()) == prefix) return true;
        // The last entry has no separator after it; min keeps the extra 1 from running past the
        // end of the view.
        rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
    }
    return false;
}

}  // namespace

WindowSystemNames WindowSystemNamesFromEnvironment()
{
    return {Variable("DISPLAY"), Variable("WAYLAND_DISPLAY"), Variable("QT_QPA_PLATFORM")};
}

bool AnyWindowSystemNamed(const WindowSystemNames& names)
{
    return !names.x11Display.empty() || !names.waylandDisplay.empty() || !names.platform.empty();
}

bool WaylandWanted(const WindowSystemNames& names)
{
    // Qt ignores WAYLAND_DISPLAY when a platform is asked for.
    if (names.platform.empty()) return !names.waylandDisplay.empty();
    return PlatformAskedFor(names.platform, "wayland");
}

bool WaylandPluginInstalled()
{
    QStringList folders;
    const QString platformPluginPath = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!platformPluginPath.isEmpty()) folders << platformPluginPath;
    for (const QString& path : QCoreApplication::libraryPaths()) folders << path + QStringLiteral("/platforms");
    // A folder that does not exist lists no files, so it needs no check of its own.
    for (const QString& folder : folders) {
        for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
            if (QLibrary::isLibrary(file.fileName()) && IsWaylandPlugin(file.filePath())) return true;
        }
    }
    return false;
}

std::string NoDisplayHint(const std::string& program)
{
    return "Start it on a desktop, or under a virtual X server:\n"
           "  xvfb-run -a " + program + "\n"
           "The same table on the command line, without a window (sez-report is\n"
           "installed next to QuorvaneSEZ; in a build directory it is tools/sez-report):\n"
           "  sez-report [--sidereal] [MONTH DAY YEAR HOUR MINUTE SECOND]\n";
}

std::string StartFailureHint(const WindowSystemNames& names, bool waylandPluginInstalled,
                             const std::string& program)
{
    // The advice to install the plugin is right only if Qt wanted Wayland and the plugin is
    // absent; any other failure gets the general hint.
    if (!WaylandWanted(names) || waylandPluginInstalled)
        return "QuorvaneSEZ: the window system could not be started.\n" + NoDisplayHint(program);
    std::string hint =
        "QuorvaneSEZ: the window system could not be started: Qt's platform plugin for\n"
        "Wayland is not installed. Install it (Debian's package qt6-wayland):\n"
        "  sudo apt install qt6-wayland\n";
    // Without a platform asked for, Qt has tried X after Wayland, in vain.
    const bool xTried = names.platform.empty() || PlatformAskedFor(names.platform, "xcb");
    // X is offered only if a display is named and Qt has not tried it yet. With DISPLAY=":0", the
    // platform "wayland" gets the extra lines, while "wayland;xcb" or no platform at all does not.
    if (!names.x11Display.empty() && !xTried) {
        hint += "Or start the window on the desktop's X server (XWayland):\n"
                "  QT_QPA_PLATFORM=xcb " + program + "\n";
    }
    return hint;
}

}  // namespace qsez
