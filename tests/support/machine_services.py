"""Keeps the programs a Python test starts away from the machine's own
services, as MachineServices.h does for the C++ tests: libcups asks the
print scheduler for printers and Avahi on the system bus for more, and
D-Bus clients (Qt's accessibility, the compositors) look for the system
bus. These variables point both at a socket nothing listens on."""

import os
import tempfile


def socket_nothing_answers(name):
    return os.path.join(tempfile.gettempdir(), "qsez-nothing-answers", name)


AWAY_FROM_MACHINE_SERVICES = {
    "DBUS_SYSTEM_BUS_ADDRESS": "unix:path=" + socket_nothing_answers("system_bus_socket"),
    "CUPS_SERVER": socket_nothing_answers("cups.sock"),
}
