// The print tests need a QApplication: fonts, printers and the event loop
// that a print job serves while it is spooled. No display is needed.
#include <QApplication>

#include <gtest/gtest.h>

#include "MachineServices.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // These prints go to PDF files; Qt's print support still asks for
    // printers. No scheduler answers here, whatever the machine runs.
    qsez::test::AwayFromMachineServices();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
