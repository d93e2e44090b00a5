// QuorvaneSEZ: the program entry. Starts the application under its title,
// creates the main window (which shows the report for the clock's moment)
// and runs the event loop until the window closes.
#include <cstdio>
#include <cstdlib>

#include "Application.h"
#include "Chart.h"
#include "NameWarmUp.h"
#include "PlatformHint.h"
#include "sample2.h"

namespace {

const char* programPath = "QuorvaneSEZ";

// Qt ends the process with abort() when its window system cannot start (a
// display that does not answer, an unknown QT_QPA_PLATFORM, a Wayland desktop
// without Qt's Wayland plugin). While the application object is made, its
// messages are printed as Qt would, and a fatal one ends the program with
// status 1 and what helps instead.
void ReportPlatformFailure(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    if (type != QtFatalMsg) return;
    const std::string hint = qsez::StartFailureHint(qsez::WindowSystemNamesFromEnvironment(),
                                                    qsez::WaylandPluginInstalled(), programPath);
    std::fputs(hint.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 0) programPath = argv[0];
    if (!qsez::AnyWindowSystemNamed(qsez::WindowSystemNamesFromEnvironment())) {
        std::fprintf(stderr, "QuorvaneSEZ: no display (neither DISPLAY nor WAYLAND_DISPLAY is set).\n");
        std::fputs(qsez::NoDisplayHint(programPath).c_str(), stderr);
        return 1;
    }

    // The library's first name look-ups run beside Qt's start; the window
    // takes their names before its first calculation.
    qsez::NameWarmUp names(qsez::kBodies);
    const QtMessageHandler previousHandler = qInstallMessageHandler(ReportPlatformFailure);
    qsez::Application app(argc, argv);
    qInstallMessageHandler(previousHandler);
    app.SetTitle(QStringLiteral("Quorvane SE test"));
    QApplication::setApplicationName(QStringLiteral("QuorvaneSEZ"));
    QGuiApplication::setDesktopFileName(QStringLiteral("quorvane-sez"));

    TForm1 form(app.Boxes(), names);
    QApplication::setWindowIcon(form.windowIcon());
    form.show();
    return QApplication::exec();
}
