// The print tests need a QApplication: fonts, printers and the event loop
// that a print job serves while it is spooled. No display is needed.
#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // These prints go to PDF files; Qt's print support still asks a print
    // scheduler for its printers. None answers here, whatever scheduler the
    // machine runs.
    qputenv("CUPS_SERVER", QDir::tempPath().toLocal8Bit() + "/qsez-no-print-scheduler/cups.sock");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
