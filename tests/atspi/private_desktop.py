"""A private desktop for one test run: an X server (Xvfb) or another display
(tests/wayland starts a Wayland compositor instead), a D-Bus session bus and
the AT-SPI accessibility bus with its registry, each a process of its own in
a temporary folder. Nothing of the machine's own desktop is used
or touched, nor its system bus or print scheduler (machine_services.py). Everything started is stopped on leaving, also when a test
fails; should this process die hard, the kernel ends the children
(PR_SET_PDEATHSIG).
"""

import contextlib
import ctypes
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from machine_services import AWAY_FROM_MACHINE_SERVICES  # noqa: E402

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

_SESSION_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={folder}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class Failure(Exception):
    pass


def _die_with_parent():
    # Runs in the child before exec: a SIGTERM when the test runner dies.
    libc = ctypes.CDLL(None, use_errno=True)
    PR_SET_PDEATHSIG = 1
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def _interrupt(*_):
    raise KeyboardInterrupt("SIGTERM")


def end_on_sigterm():
    """Makes a runner's SIGTERM end the test run through the desktop's
    cleanup (unittest lets KeyboardInterrupt through, and only that)."""
    signal.signal(signal.SIGTERM, _interrupt)


def use_buses(desktop):
    """Names the desktop's buses in this process's environment, where libatspi
    finds them when pyatspi is first imported; an accessibility bus named
    outside would be the machine's."""
    os.environ.update(desktop.env)
    os.environ.pop("AT_SPI_BUS_ADDRESS", None)


def wait_until(condition, what, timeout=20.0, pump=None):
    """Polls condition() until it gives a true value, which it returns; after
    timeout seconds, fails saying what was awaited. pump() runs between polls."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"gave up waiting for {what}")
        if pump:
            pump()
        time.sleep(0.02)


def _read_line(stream, what, timeout=20.0):
    ready, _, _ = select.select([stream], [], [], timeout)
    if not ready:
        raise Failure(f"{what} said nothing")
    line = stream.readline().decode().strip()
    if not line:
        raise Failure(f"{what} ended without a word")
    return line


def start_xvfb(desktop):
    """Starts an X server for the desktop; returns the variables naming it."""
    # The X server picks a free display number and writes it to a pipe.
    read_end, write_end = os.pipe()
    with os.fdopen(read_end, "rb") as display_pipe:
        desktop.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "800x600x24",
                       "-nolisten", "tcp"],
                      env=dict(os.environ, **AWAY_FROM_MACHINE_SERVICES), pass_fds=[write_end], stderr=subprocess.DEVNULL)
        os.close(write_end)
        return {"DISPLAY": ":" + _read_line(display_pipe, "Xvfb")}


class PrivateDesktop:
    """with PrivateDesktop() as desktop: desktop.env is the environment of a
    program on it; desktop.start(...) runs one there and stops it at the end.
    start_display(desktop) starts the display and returns the variables that
    name it (DISPLAY, WAYLAND_DISPLAY)."""

    def __init__(self, start_display=start_xvfb):
        self._stack = contextlib.ExitStack()
        self._start_display = start_display
        self.env = None
        self.folder = None

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self._stack.close()
            raise
        return self

    def __exit__(self, *exc):
        self._stack.close()
        return False

    def on_leaving(self, callback, *args):
        """Runs callback(*args) when the desktop is left, before what was
        started earlier is stopped."""
        self._stack.callback(callback, *args)

    def start(self, argv, env=None, **popen_args):
        """Starts a process in its own process group; on leaving, the group is
        ended (SIGTERM, then SIGKILL) unless it has exited by then."""
        process = subprocess.Popen(argv, env=env or self.env, start_new_session=True,
                                   preexec_fn=_die_with_parent, **popen_args)
        self._stack.callback(_stop, process)
        return process

    def _start(self):
        self.folder = tempfile.mkdtemp(prefix="qsez-desktop-")
        os.chmod(self.folder, 0o700)
        self._stack.callback(shutil.rmtree, self.folder, ignore_errors=True)

        display = self._start_display(self)

        config = os.path.join(self.folder, "session.conf")
        with open(config, "w", encoding="utf-8") as file:
            file.write(_SESSION_BUS_CONFIG.format(folder=self.folder))
        bus = self.start(["dbus-daemon", "--config-file", config, "--nofork", "--print-address"],
                         env=dict(os.environ, **AWAY_FROM_MACHINE_SERVICES), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        address = _read_line(bus.stdout, "dbus-daemon")

        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.folder,
            "XDG_RUNTIME_DIR": self.folder,
            **display,
            "DBUS_SESSION_BUS_ADDRESS": address,
            "GSETTINGS_BACKEND": "memory",
            "LANG": "C.UTF-8",
            **AWAY_FROM_MACHINE_SERVICES,
        }
        # Sanitizer settings reach a sanitized window; what Qt's accessibility
        # bridge loses is not the program's (lsan-qt-atspi.supp).
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):
            if name in os.environ:
                self.env[name] = os.environ[name]
        # A suppressions file of the caller's own stays in use.
        given = [option for option in os.environ.get("LSAN_OPTIONS", "").split(":") if option]
        self._lsan_options = [option for option in given if not option.startswith("suppressions=")]
        self._leak_suppressions = [option.partition("=")[2] for option in given
                                   if option.startswith("suppressions=")][-1:]
        self.suppress_leaks(os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan-qt-atspi.supp"))

        # The launcher starts the accessibility bus, names it on the session
        # bus (org.a11y.Bus) and has the registry started on it.
        self.start([BUS_LAUNCHER, "--launch-immediately", "--a11y=1"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
        wait_until(lambda: self._a11y_bus_address(), "the accessibility bus")

    def suppress_leaks(self, path):
        """Adds a LeakSanitizer suppressions file for the programs started
        from now on with desktop.env. LeakSanitizer reads one file only (of
        several suppressions= the last wins), so the files are joined into
        one in the desktop's folder."""
        self._leak_suppressions.append(path)
        joined = os.path.join(self.folder, "lsan.supp")
        with open(joined, "w", encoding="utf-8") as out:
            for name in self._leak_suppressions:
                with open(name, encoding="utf-8") as part:
                    out.write(part.read().rstrip("\n") + "\n")
        self.env["LSAN_OPTIONS"] = ":".join(self._lsan_options + ["suppressions=" + joined])

    def _a11y_bus_address(self):
        reply = subprocess.run(
            ["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.a11y.Bus.GetAddress"],
            env=self.env, capture_output=True, text=True, timeout=10)
        return reply.stdout.strip() if reply.returncode == 0 else ""


def _stop(process):
    if process.poll() is not None:
        return
    with contextlib.suppress(ProcessLookupError):
        os.killpg(process.pid, signal.SIGTERM)
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        with contextlib.suppress(ProcessLookupError):
            os.killpg(process.pid, signal.SIGKILL)
        process.wait()
