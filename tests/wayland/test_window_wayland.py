#!/usr/bin/python3
"""The window as a Wayland desktop shows it: natively, on a private headless
compositor (private_compositor.py: weston or sway) at output scale 2, with a
D-Bus session bus and an accessibility bus of its own (private_desktop.py),
through which the test fills fields and presses buttons.

    /usr/bin/python3 tests/wayland/test_window_wayland.py weston|sway \\
        QUORVANESEZ SEZ_REPORT WITHOUT_WAYLAND_PLUGIN

What the window asks of the compositor is read from libwayland's own log of
the requests it sends (WAYLAND_DEBUG=client); what the compositor made of it
from the compositor (sway's IPC, weston's scene graph). The bell's sound goes
through libcanberra into an ALSA file device in the test's folder.
SEZ_REPORT gives the table the printout must hold. WITHOUT_WAYLAND_PLUGIN is
a copy of QuorvaneSEZ whose qt.conf points at Qt's plugins less the Wayland
platform plugin. With QSEZ_SCREENSHOT_DIR set, screenshots of the output are
written there.
"""

import os
import re
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "atspi"))
sys.path.insert(0, HERE)
from private_desktop import Failure, PrivateDesktop, end_on_sigterm, use_buses, wait_until  # noqa: E402
from private_compositor import COMPOSITORS, SCALE  # noqa: E402

pyatspi = None  # imported once the private buses are up, with accessible
accessible = None
S = None

FIELDS = {"Month": "10", "Day": "30", "Year": "1999", "GMT hour": "22", "GMT minute": "45", "GMT second": "0"}
WIDTH, HEIGHT = 365, 475

_ASOUND_CONF = """pcm.!default {{
  type file
  slave.pcm {{ type null }}
  file "{path}"
  format "raw"
}}
"""

_REQUEST = re.compile(r"->\s+(\w+)@(\d+)\.(\w+)\((.*)\)\s*$")


class Toplevel:
    def __init__(self, surface):
        self.surface = surface
        self.title = self.app_id = self.parent = None
        self.min_size = self.max_size = None


def toplevels_requested(log_path):
    """The xdg toplevels the program made, in order, with what it asked of
    each, from libwayland's request log. Object ids are reused once freed:
    each belongs to the object made last under it."""
    made = []
    current = {}  # "interface@id" -> object made last under it
    surfaces = {}  # "xdg_surface@id" -> "wl_surface@id"
    scales = {}  # "wl_surface@id" -> buffer scale set last
    with open(log_path, encoding="utf-8", errors="replace") as log:
        for line in log:
            request = _REQUEST.search(line)
            if not request:
                continue
            interface, number, name, arguments = request.groups()
            target = f"{interface}@{number}"
            if interface == "xdg_wm_base" and name == "get_xdg_surface":
                new, surface = re.findall(r"(\w+@\d+)", arguments)
                surfaces[new] = surface
            elif interface == "xdg_surface" and name == "get_toplevel":
                new = re.search(r"(xdg_toplevel@\d+)", arguments).group(1)
                current[new] = Toplevel(surfaces.get(target))
                made.append(current[new])
            elif interface == "wl_surface" and name == "set_buffer_scale":
                scales[target] = int(arguments)
            elif interface == "xdg_toplevel" and target in current:
                toplevel = current[target]
                if name == "set_title":
                    toplevel.title = arguments.strip('"')
                elif name == "set_app_id":
                    toplevel.app_id = arguments.strip('"')
                elif name in ("set_min_size", "set_max_size"):
                    setattr(toplevel, name[4:], tuple(int(n) for n in arguments.split(",")))
                elif name == "set_parent":
                    parent = current.get(arguments.strip())
                    toplevel.parent = parent.title if parent else None
    for toplevel in made:
        toplevel.scale = scales.get(toplevel.surface)
    return made


class Session:
    """The window under test on the private compositor."""

    def __init__(self, desktop, compositor, program, sez_report):
        self.desktop = desktop
        self.compositor = compositor
        self.sez_report = sez_report
        self.protocol_log = os.path.join(desktop.folder, "wayland-requests.log")
        self.bell_sound = os.path.join(desktop.folder, "bell.raw")
        asound = os.path.join(desktop.folder, "asound.conf")
        with open(asound, "w", encoding="utf-8") as file:
            file.write(_ASOUND_CONF.format(path=self.bell_sound))
        # In a sanitizer build: what Qt's Wayland plugin leaves at the end is
        # not the program's (lsan-qt-wayland.supp).
        desktop.suppress_leaks(os.path.join(HERE, "lsan-qt-wayland.supp"))
        # desktop.env keeps the print scheduler away: the file printer alone.
        self.env = dict(desktop.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", WAYLAND_DEBUG="client",
                        CANBERRA_DRIVER="alsa", ALSA_CONFIG_PATH=asound)
        if SANITIZED:
            # The widgets draw into shared-memory buffers; EGL only answers
            # Qt's question whether OpenGL could be had. Left on, it loads the
            # machine's Mesa driver, which is unloaded at exit: LeakSanitizer
            # then reports what the driver kept as leaks of an unknown module,
            # which no suppression can name, and which differ with the GPU.
            # A buffer integration that does not exist keeps EGL off (Qt says
            # so once on stderr); the release build's run keeps EGL as a
            # desktop has it.
            self.env["QT_WAYLAND_CLIENT_BUFFER_INTEGRATION"] = "none"
        with open(self.protocol_log, "wb") as log:
            self.process = desktop.start([program], env=self.env, stderr=log)
        self.app = wait_until(self._application, "the window on the accessibility bus", timeout=60)
        self.app.set_cache_mask(0)
        self.frame = wait_until(lambda: self.window("Quorvane SEZ"), "the window's frame")
        # As many lines as sez-report writes for any moment.
        self.line_count = len(self.cli_report("1", "1", "2000", "12", "0", "0"))
        wait_until(lambda: len(self.report_lines()) == self.line_count, "the first report")

    def _application(self):
        return accessible.application_of(self.process)

    def window(self, name):
        """The top-level window of that name that is shown; a box just closed
        may stay listed, hidden, for a moment."""
        for child in self.app:
            if child is not None and child.name == name and child.getState().contains(pyatspi.STATE_SHOWING):
                return child
        return None

    def find(self, role, name, root=None):
        return accessible.find(root or self.frame, role, name)

    def press(self, control, action="Press"):
        # A box's buttons take a press only once the box is shown.
        wait_until(lambda: control.getState().contains(pyatspi.STATE_SHOWING), f"{control.name!r} shown")
        return accessible.press(control, action)

    def report_lines(self):
        text = self.find("text", "Report").queryText()
        return text.getText(0, text.characterCount).split("\n")

    def type_fields(self, fields):
        for name, text in fields.items():
            self.find("text", name).queryEditableText().setTextContents(text)

    def cli_report(self, *arguments):
        done = subprocess.run([self.sez_report, *arguments], env=self.desktop.env, capture_output=True,
                              text=True, timeout=60, check=True)
        return done.stdout.rstrip("\n").split("\n")

    def toplevel(self, title):
        """The last toplevel the program asked for under this title."""
        found = [t for t in toplevels_requested(self.protocol_log) if t.title == title]
        return found[-1] if found else None

    def screenshot(self, name):
        folder = os.environ.get("QSEZ_SCREENSHOT_DIR")
        if folder:
            os.makedirs(folder, exist_ok=True)
            self.compositor.screenshot(os.path.join(folder, f"{self.compositor.name}-{name}.png"))


class WindowOnWayland(unittest.TestCase):
    def tearDown(self):
        # A box or dialog a failed test left open is answered, so that the
        # next test starts from the window alone.
        for _ in range(5):
            left = [child for child in S.app if child is not None and child.name != "Quorvane SEZ"
                    and child.getState().contains(pyatspi.STATE_SHOWING)]
            if not left:
                return
            for button in ("OK", "Cancel"):
                found = pyatspi.findDescendant(left[-1], lambda o, b=button: o.getRoleName() == "push button"
                                               and o.name == b)
                if found is not None:
                    S.press(found)
                    break
            wait_until(lambda box=left[-1]: not box.getState().contains(pyatspi.STATE_SHOWING), "a box to close")

    def setUp(self):
        S.type_fields(FIELDS)
        S.press(S.find("push button", "Calculate"))
        self.expected = S.cli_report(*FIELDS.values())
        wait_until(lambda: S.report_lines() == self.expected, "the report of the design-time fields")

    def test_window_is_native_with_app_id_title_and_fixed_size(self):
        main = wait_until(lambda: S.toplevel("Quorvane SEZ"), "the window's toplevel in the request log")
        self.assertEqual(main.app_id, "quorvane-sez")
        self.assertEqual((main.min_size, main.max_size), ((WIDTH, HEIGHT), (WIDTH, HEIGHT)))
        # Drawn at the output's scale, not scaled up by the compositor.
        self.assertEqual(main.scale, SCALE)
        self.assertIn(("Quorvane SEZ", "quorvane-sez"), S.compositor.toplevels())
        if S.compositor.name == "sway":
            # sway floats a window whose least and greatest size agree, and
            # keeps it at that size when asked for another.
            view = self.sway_view("Quorvane SEZ")
            self.assertEqual(view["type"], "floating_con")
            self.assertEqual((view["geometry"]["width"], view["geometry"]["height"]), (WIDTH, HEIGHT))
            S.compositor.swaymsg("[app_id=quorvane-sez title=\"^Quorvane SEZ$\"] resize set 600 700")
            view = self.sway_view("Quorvane SEZ")
            self.assertEqual((view["geometry"]["width"], view["geometry"]["height"]), (WIDTH, HEIGHT))
        S.screenshot("window")

    def sway_view(self, title):
        views = [view for view in S.compositor.views() if view["name"] == title]
        self.assertEqual(len(views), 1, views)
        return views[0]

    def test_month_13_gives_the_error_box_tied_to_the_window_and_the_bell(self):
        # Each sound opens the ALSA device anew, which writes the file afresh.
        if os.path.exists(S.bell_sound):
            os.remove(S.bell_sound)
        S.find("text", "Month").queryEditableText().setTextContents("13")
        S.press(S.find("push button", "Calculate"))
        box = wait_until(lambda: S.window("Error"), "the Error box")
        self.assertEqual(box.getRoleName(), "alert")
        error = wait_until(lambda: S.toplevel("Error"), "the Error box's toplevel in the request log")
        self.assertEqual(error.parent, "Quorvane SEZ")
        # The compositor shows the box a moment after the request.
        wait_until(lambda: ("Error", "quorvane-sez") in S.compositor.toplevels(),
                   "the compositor to show the Error box as quorvane-sez's")
        # The sound theme's bell, played through the ALSA device.
        wait_until(lambda: os.path.exists(S.bell_sound) and os.path.getsize(S.bell_sound) > 4096,
                   "the bell's sound")
        S.screenshot("error-box")
        S.press(S.find("push button", "OK", box))
        wait_until(lambda: S.window("Error") is None, "the Error box to close")
        self.assertEqual(S.report_lines(), self.expected)

    def test_first_print_to_file_writes_the_report(self):
        S.press(S.find("push button", "Print"))
        dialog = wait_until(lambda: S.window("Print"), "the print dialog")
        toplevel = wait_until(lambda: S.toplevel("Print"), "the print dialog's toplevel in the request log")
        self.assertEqual(toplevel.parent, "Quorvane SEZ")
        S.screenshot("print-dialog")
        S.press(S.find("push button", "Print", dialog))
        wait_until(lambda: S.window("Print") is None, "the print dialog to close")
        printed = wait_until(lambda: self.printed_files(), "a PDF file")
        # The current folder lies outside the home folder: print.pdf there.
        self.assertEqual(printed, [os.path.join(S.env["HOME"], "print.pdf")])
        text = subprocess.run(["pdftotext", "-layout", printed[0], "-"], capture_output=True, text=True, timeout=60,
                              check=True).stdout
        # The name and the date as typed, then the report: word for word, line
        # by line (pdftotext gives neither the margin nor the column spaces).
        words = [line.split() for line in text.splitlines() if line.split()]
        typed = ["Today (add Time Zone to GMT)", "10/30/1999 GMT: 22:45:0"]
        self.assertEqual(words, [line.split() for line in typed + self.expected if line.split()])
        self.assertEqual([child.name for child in S.app
                          if child is not None and child.getState().contains(pyatspi.STATE_SHOWING)], ["Quorvane SEZ"])

    def printed_files(self):
        """The PDF files written to their end: the job spools on a thread of its own,
        so a file can be there while it is still being written."""
        found = []
        for folder, _, files in os.walk(S.desktop.folder):
            found += [os.path.join(folder, f) for f in files if f.endswith(".pdf")]
        return [path for path in found if self.written_to_the_end(path)]

    @staticmethod
    def written_to_the_end(path):
        with open(path, "rb") as pdf:
            return pdf.read().rstrip().endswith(b"%%EOF")

    def test_sanitized_window_loads_no_gpu_driver(self):
        if not SANITIZED:
            self.skipTest("EGL and the machine's driver stay on outside a sanitizer build")
        with open(f"/proc/{S.process.pid}/maps", encoding="utf-8") as maps:
            loaded = {line.split()[-1] for line in maps if len(line.split()) == 6}
        self.assertEqual([path for path in loaded if "/dri/" in path or "libEGL_" in path], [])

    def test_start_without_the_wayland_plugin_says_to_install_it(self):
        env = dict(S.desktop.env)
        done = subprocess.run([WITHOUT_WAYLAND_PLUGIN], env=env, capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertIn("sudo apt install qt6-wayland", done.stderr)
        self.assertNotIn("xvfb-run", done.stderr)


WITHOUT_WAYLAND_PLUGIN = None
# Set by CMake: the window is built with AddressSanitizer (QSEZ_SANITIZE).
SANITIZED = os.environ.get("QSEZ_WINDOW_SANITIZED") == "ON"


def main():
    global pyatspi, accessible, S, WITHOUT_WAYLAND_PLUGIN
    if len(sys.argv) < 5 or sys.argv[1] not in COMPOSITORS:
        sys.exit(__doc__)
    compositor = COMPOSITORS[sys.argv[1]]()
    program, sez_report, WITHOUT_WAYLAND_PLUGIN = sys.argv[2:5]
    end_on_sigterm()
    with PrivateDesktop(compositor) as desktop:
        use_buses(desktop)
        os.environ.pop("DISPLAY", None)
        import pyatspi as atspi_module
        import accessible as accessible_module
        pyatspi, accessible = atspi_module, accessible_module
        S = Session(desktop, compositor, program, sez_report)
        suite = unittest.defaultTestLoader.loadTestsFromTestCase(WindowOnWayland)
        result = unittest.TextTestRunner(verbosity=2).run(suite)
        # Exit through the window's own button; a sanitized window reports here.
        code = accessible.exit_through(S.find("push button", "Exit"), S.process)
        return 0 if result.wasSuccessful() and code == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
