// Preloaded, with bench/ExitWhenShown.cpp, into the window program as a
// package installs it: when the event loop ends, prints the text of the
// report memo (outfld) on standard output, so that a test reads the report
// the window showed.
#include <QApplication>
#include <QPlainTextEdit>
#include <QWidget>

#include <cstdio>

namespace {

void PrintReportAtQuit()
{
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        for (const QWidget* window : QApplication::topLevelWidgets()) {
            if (const auto* memo = window->findChild<QPlainTextEdit*>(QStringLiteral("outfld"))) {
                std::printf("%s\n", memo->toPlainText().toLocal8Bit().constData());
            }
        }
        std::fflush(stdout);
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(PrintReportAtQuit)
