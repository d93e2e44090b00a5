#include "WindowProgram.h"

#include <cstdio>
#include <cstdlib>

#include "Application.h"

namespace qsez {

namespace {

const char* programPath = "QuorvaneSEZ";

void PrintHowToRunWithoutDisplay()
{
    std::fprintf(stderr,
                 "Start it on a desktop, or under a virtual X server:\n"
                 "  xvfb-run -a %s\n"
                 "The same table on the command line, without a window (sez-report is\n"
                 "installed next to QuorvaneSEZ; in a build directory it is tools/sez-report):\n"
                 "  sez-report [--sidereal] [MONTH DAY YEAR HOUR MINUTE SECOND]\n",
                 programPath);
}

// Qt ends the process with abort() when its window system cannot start (a
// display that does not answer, an unknown QT_QPA_PLATFORM). While the
// application object is made, its messages are printed as Qt would, and a
// fatal one ends the program with status 1 and the hint instead.
void ReportPlatformFailure(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    if (type != QtFatalMsg) return;
    std::fprintf(stderr, "QuorvaneSEZ: the window system could not be started.\n");
    PrintHowToRunWithoutDisplay();
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

// Qt aborts when it cannot reach a display; say instead how to run the window
// without one, and where the same table is had on the command line.
bool DisplayNamed(int argc, char** argv)
{
    if (argc > 0) programPath = argv[0];
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    if (set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM")) return true;
    std::fprintf(stderr, "QuorvaneSEZ: no display (neither DISPLAY nor WAYLAND_DISPLAY is set).\n");
    PrintHowToRunWithoutDisplay();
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
