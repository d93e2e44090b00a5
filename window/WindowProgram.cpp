#include "WindowProgram.h"

#include <cstdio>
#include <cstdlib>

#include "Application.h"
#include "PlatformHint.h"

namespace qsez {

namespace {

const char* programPath = "QuorvaneSEZ";

// Qt ends the process with abort() when its window system cannot start (a
// display that does not answer, an unknown QT_QPA_PLATFORM, a Wayland desktop
// without Qt's Wayland plugin). While the application object is made, its
// messages are printed as Qt would, and a fatal one ends the program with
// status 1 and what helps instead (PlatformHint).
void ReportPlatformFailure(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    if (type != QtFatalMsg) return;
    const std::string hint =
        StartFailureHint(WindowSystemNamesFromEnvironment(), WaylandPluginInstalled(), programPath);
    std::fputs(hint.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

// Qt aborts when it cannot reach a display; say instead how to run the window
// without one, and where the same table is had on the command line.
bool DisplayNamed(int argc, char** argv)
{
    if (argc > 0) programPath = argv[0];
    if (AnyWindowSystemNamed(WindowSystemNamesFromEnvironment())) return true;
    std::fprintf(stderr, "QuorvaneSEZ: no display (neither DISPLAY nor WAYLAND_DISPLAY is set).\n");
    std::fputs(NoDisplayHint(programPath).c_str(), stderr);
    return false;
}

int RunWindow(int& argc, char** argv, Ephemeris& ephemeris,
              const TForm1::BeforeFirstCalculation& beforeFirstCalculation)
{
    const QtMessageHandler previousHandler = qInstallMessageHandler(ReportPlatformFailure);
    Application app(argc, argv);
    qInstallMessageHandler(previousHandler);
    app.SetTitle(QStringLiteral("Quorvane SE test"));
    QApplication::setApplicationName(QStringLiteral("QuorvaneSEZ"));
    QGuiApplication::setDesktopFileName(QStringLiteral("quorvane-sez"));

    TForm1 form(app.Boxes(), ephemeris, &QDateTime::currentDateTime, beforeFirstCalculation);
    QApplication::setWindowIcon(form.windowIcon());
    form.show();
    return QApplication::exec();
}

}  // namespace qsez
