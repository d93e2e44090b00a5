// Keeps a test process, and the programs it starts, away from the machine's
// own services. libcups, under Qt's print support and the CUPS tools, asks
// the machine's print scheduler for its printers and browses the network for
// more through Avahi on the system message bus; cupsd announces its jobs on
// that bus. Set before the first CUPS or D-Bus call: both read these once.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QtGlobal>

namespace qsez::test {

// A socket path that nothing listens on.
inline QByteArray SocketNothingAnswers(const QByteArray& name)
{
    return QDir::tempPath().toLocal8Bit() + "/qsez-nothing-answers/" + name;
}

inline void AwayFromTheSystemBus()
{
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + SocketNothingAnswers("system_bus_socket"));
}

// Also from the print scheduler: the print dialog offers the PDF file
// printer alone.
inline void AwayFromMachineServices()
{
    AwayFromTheSystemBus();
    qputenv("CUPS_SERVER", SocketNothingAnswers("cups.sock"));
}

}  // namespace qsez::test
