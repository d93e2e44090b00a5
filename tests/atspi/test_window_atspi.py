#!/usr/bin/python3
"""The main window as a screen reader meets it: on a private desktop with an
accessibility bus of its own (private_desktop.py), through AT-SPI with
Debian's pyatspi and real key presses from xdotool.

    /usr/bin/python3 tests/atspi/test_window_atspi.py QUORVANESEZ SEZ_REPORT

SEZ_REPORT, the command-line report of the same chart code, gives the table
the window must show for the fields the test types. Needs Debian's own
python3 (python3-pyatspi, gir1.2-atspi-2.0), Xvfb, dbus-daemon, at-spi2-core
and xdotool.
"""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from private_desktop import Failure, PrivateDesktop, end_on_sigterm, use_buses, wait_until  # noqa: E402
from stored_reports import STALE_TABLES, report_line_count  # noqa: E402

# Filled in by main(): pyatspi is imported once the private buses are up.
pyatspi = None
accessible = None
GLib = None
S = None

FIELDS = {"Month": "3", "Day": "5", "Year": "2006", "GMT hour": "7", "GMT minute": "9", "GMT second": "3"}
# A full report has as many lines as a stored table.
REPORT_LINES = report_line_count()
TROPICAL = "Geocentric Tropical Zodiac"
SIDEREAL = "Geocentric Sidereal Zodiac (Fagan/Bradley ayan.)"


class Session:
    """The window under test and what the tests hear from it."""

    def __init__(self, desktop, program, sez_report):
        self.desktop = desktop
        self.sez_report = sez_report
        self.descriptions = []  # (name, description) of each description change heard
        self.renamed = []  # the objects whose name changed
        self.shown = []  # (role, name) of each object shown
        # Qt sends only the events someone listens to, and asks which at start.
        pyatspi.Registry.registerEventListener(self._heard, "object:property-change:accessible-description")
        pyatspi.Registry.registerEventListener(lambda event: self.renamed.append(event.source),
                                               "object:property-change:accessible-name")
        pyatspi.Registry.registerEventListener(
            lambda event: event.detail1 and self.shown.append((event.source.getRoleName(), event.source.name)),
            "object:state-changed:showing")
        env = dict(desktop.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.process = desktop.start([program], env=env)
        self.app = wait_until(self._application, "the window on the accessibility bus", timeout=60)
        # Read everything fresh from the window, never from libatspi's cache.
        self.app.set_cache_mask(0)
        self.frame = wait_until(lambda: self.app.childCount and self.app[0], "the window's frame")
        self.memo = self.find("text", "Report")
        # Every full report is as long as sez-report's.
        self.line_count = len(self.cli_report("1", "1", "2000", "12", "0", "0"))
        wait_until(lambda: len(self.report_lines()) == self.line_count, "the first report")

    def _application(self):
        return accessible.application_of(self.process)

    def _heard(self, event):
        self.descriptions.append((event.source.name, event.source.description))

    def pump(self):
        while GLib.MainContext.default().iteration(False):
            pass

    def find(self, role, name, root=None):
        return accessible.find(root or self.frame, role, name)

    def report_lines(self):
        text = self.memo.queryText()
        return text.getText(0, text.characterCount).split("\n")

    def press(self, control, action):
        return accessible.press(control, action)

    def cli_report(self, *arguments):
        done = subprocess.run([self.sez_report, *arguments], env=self.desktop.env, capture_output=True,
                              text=True, timeout=60, check=True)
        return done.stdout.rstrip("\n").split("\n")

    def type_fields(self, fields):
        for name, text in fields.items():
            self.find("text", name).queryEditableText().setTextContents(text)

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], env=self.desktop.env, capture_output=True, text=True,
                               timeout=30, check=True).stdout

    def focused(self):
        return pyatspi.findDescendant(self.frame, lambda o: o.getState().contains(pyatspi.STATE_FOCUSED))

    def zodiac_box_state(self):
        box = self.find("combo box", "Zodiac")
        shown = box[1].queryText().getText(0, -1)
        selected = [item.name for item in box[0] if item.getState().contains(pyatspi.STATE_SELECTED)]
        return shown, selected


class WindowThroughAtSpi(unittest.TestCase):
    def setUp(self):
        # Each test starts from these fields in the tropical zodiac.
        S.type_fields(FIELDS)
        S.find("combo box", "Zodiac")[1].queryEditableText().setTextContents("Tropical")
        S.press(S.find("push button", "Calculate"), "Press")
        self.wait_for_report(*FIELDS.values())

    def wait_for_report(self, *arguments):
        expected = S.cli_report(*arguments)
        try:
            wait_until(lambda: S.report_lines() == expected, f"the report of sez-report {' '.join(arguments)}")
        except Failure:
            self.assertEqual(S.report_lines(), expected)
            raise
        return expected

    def test_every_control_has_role_and_name(self):
        self.assertEqual(S.frame.getRoleName(), "frame")
        self.assertEqual(S.frame.name, "Quorvane SEZ")
        shown = [(child.getRoleName(), child.name) for child in S.frame
                 if child.getRoleName() not in ("frame", "notification")]  # the bevel; the announcer
        self.assertEqual(shown, [
            ("label", "Name/Event:"),
            ("text", "Name or event"),
            ("panel", "Date (mdy)"), ("panel", "GMT (24 hms)"),
            ("combo box", "Zodiac"),
            ("label", "Zodiac"),
            ("push button", "Calculate"), ("push button", "Print"), ("push button", "Exit"),
            ("text", "Report"),
        ])
        # Each group's label names the group; its fields are its children,
        # each named for itself.
        for group, fields in (("Date (mdy)", ["Month", "Day", "Year"]),
                              ("GMT (24 hms)", ["GMT hour", "GMT minute", "GMT second"])):
            panel = S.find("panel", group)
            self.assertEqual([(child.getRoleName(), child.name) for child in panel],
                             [("text", name) for name in fields])
            self.assertEqual([child.getIndexInParent() for child in panel], [0, 1, 2])
            self.assertTrue(all(child.parent == panel for child in panel))
        labelled = {}
        for child in pyatspi.findAllDescendants(S.frame, lambda o: o.getRoleName() in ("text", "combo box")):
            for relation in child.getRelationSet():
                if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                    labelled[child.name] = [relation.getTarget(i).name for i in range(relation.getNTargets())]
        self.assertEqual(labelled, {"Name or event": ["Name/Event:"], "Zodiac": ["Zodiac"]})
        for name in ("Month", "Day", "Year"):
            self.assertIn("month, day, year", S.find("text", name).description)
        for name in ("GMT hour", "GMT minute", "GMT second"):
            self.assertIn("GMT", S.find("text", name).description)
        self.assertIn("Alt+R", S.memo.description)

    def test_year_and_calculate_give_the_sun_row(self):
        S.find("text", "Year").queryEditableText().setTextContents("2007")
        self.assertTrue(S.press(S.find("push button", "Calculate"), "Press"))
        expected = self.wait_for_report("3", "5", "2007", "7", "9", "3")
        # The Sun's row, read as a screen reader reads a line.
        text = S.memo.queryText()
        start = text.getText(0, -1).index("\nSun") + 1
        line = text.getTextAtOffset(start + 4, pyatspi.TEXT_BOUNDARY_LINE_START)
        self.assertEqual(line[0].rstrip("\n"), expected[3])
        self.assertTrue(expected[3].startswith("Sun "))

    def test_zodiac_set_as_text(self):
        box_text = S.find("combo box", "Zodiac")[1]
        box_text.queryEditableText().setTextContents("Sidereal")
        self.assertEqual(self.wait_for_report("--sidereal", *FIELDS.values())[0], SIDEREAL)
        self.assertEqual(S.zodiac_box_state(), ("Sidereal", ["Sidereal"]))
        box_text.queryEditableText().setTextContents("Tropical")
        self.assertEqual(self.wait_for_report(*FIELDS.values())[0], TROPICAL)
        self.assertEqual(S.zodiac_box_state(), ("Tropical", ["Tropical"]))

    def test_zodiac_item_picked(self):
        box = S.find("combo box", "Zodiac")
        S.press(S.find("list item", "Sidereal", box), "Toggle")
        self.assertEqual(self.wait_for_report("--sidereal", *FIELDS.values())[0], SIDEREAL)
        self.assertEqual(S.zodiac_box_state(), ("Sidereal", ["Sidereal"]))
        S.press(S.find("list item", "Tropical", box), "Toggle")
        self.assertEqual(self.wait_for_report(*FIELDS.values())[0], TROPICAL)
        self.assertEqual(S.zodiac_box_state(), ("Tropical", ["Tropical"]))

    def test_new_report_is_announced(self):
        # The new report has the same heading and length: its description
        # stays, and is told again.
        S.find("text", "Year").queryEditableText().setTextContents("2008")
        S.pump()  # what the window sent before it took the year
        del S.descriptions[:]
        S.press(S.find("push button", "Calculate"), "Press")
        heard = wait_until(lambda: [d for d in S.descriptions if d[0] == "Report"],
                           "the report's new description", pump=S.pump)
        self.assertTrue(heard[-1][1].startswith(f"{TROPICAL}, {S.line_count} lines."), heard)
        S.find("combo box", "Zodiac")[1].queryEditableText().setTextContents("Sidereal")
        wait_until(lambda: any(d[1].startswith(SIDEREAL) for d in S.descriptions if d[0] == "Report"),
                   "the sidereal report's description", pump=S.pump)
        # The announcer, a notification shown for each new report.
        told = [name for role, name in S.shown if role == "notification"]
        self.assertEqual(told[-2:], [
            f"New report, Tropical zodiac, month 3, day 5, year 2008, 7 hours 9 minutes 3 seconds GMT, "
            f"{REPORT_LINES} lines.",
            "Zodiac now Sidereal. New report, Sidereal zodiac, month 3, day 5, year 2008, "
            f"7 hours 9 minutes 3 seconds GMT, {REPORT_LINES} lines."], STALE_TABLES)

    def test_report_lines_placed_where_shown(self):
        self.assertNotIn("EditableText", S.memo.get_interfaces())
        box = S.memo.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        text = S.memo.queryText()
        offset, last_y = 0, None
        for line in S.report_lines():
            if line.strip():
                x, y, width, height = text.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
                self.assertTrue(box.x <= x and box.y <= y and y + height <= box.y + box.height, line)
                if last_y is not None:
                    self.assertGreater(y, last_y, line)
                last_y = y
                self.assertEqual(text.getOffsetAtPoint(x + width // 2, y + height // 2, pyatspi.DESKTOP_COORDS),
                                 offset, line)
            offset += len(line) + 1

    def test_alt_r_moves_into_the_report_and_back(self):
        window = S.xdotool("search", "--name", "^Quorvane SEZ$").split()[0]
        S.xdotool("windowfocus", "--sync", window)
        S.find("text", "Name or event").queryComponent().grabFocus()
        wait_until(lambda: (S.focused() or S.frame).name == "Name or event", "the focus in the name field")

        S.xdotool("key", "--clearmodifiers", "alt+r")
        # The focus is on the report's line that has the caret, in words.
        line = wait_until(lambda: (lambda f: f if f is not None and f.parent == S.memo else None)(S.focused()),
                          "the focus in the report")
        self.assertEqual((line.getRoleName(), line.name, line.getIndexInParent()), ("list item", TROPICAL, 0))
        memo = S.memo
        self.assertEqual(memo.getRoleName(), "text")
        self.assertIn("read-only", [state.value_nick for state in memo.getState().getStates()])
        text = memo.queryText()
        self.assertEqual(text.getTextAtOffset(text.caretOffset, pyatspi.TEXT_BOUNDARY_LINE_START)[0].rstrip("\n"),
                         TROPICAL)
        S.xdotool("key", "Down")
        wait_until(lambda: memo.queryText().caretOffset > len(TROPICAL), "the caret on the next line")
        text = memo.queryText()
        self.assertEqual(text.getTextAtOffset(text.caretOffset, pyatspi.TEXT_BOUNDARY_LINE_START)[0].rstrip("\n"),
                         S.report_lines()[1])
        line = wait_until(lambda: (lambda f: f if f is not None and f.getIndexInParent() == 1 else None)(S.focused()),
                          "the focus on the second line")
        self.assertEqual(line.name, "Columns, planet or star, longitude, latitude, distance, motion")
        self.assertEqual(line.queryText().getText(0, -1), S.report_lines()[1])
        # A line whose words were read says when a new report changes them.
        heading = S.memo[0]
        S.pump()
        del S.renamed[:]
        S.find("combo box", "Zodiac")[1].queryEditableText().setTextContents("Sidereal")
        wait_until(lambda: heading in S.renamed, "the heading's new words", pump=S.pump)
        self.assertEqual(heading.name, "Geocentric Sidereal Zodiac, Fagan Bradley ayanamsa")

        S.xdotool("key", "--clearmodifiers", "alt+r")
        wait_until(lambda: (S.focused() or S.frame).name == "Name or event", "the focus back in the name field")


    def motif_hints(self, window):
        """The functions and decorations a window asks of an X window
        manager (_MOTIF_WM_HINTS: flags, functions, decorations, ...)."""
        line = subprocess.run(["xprop", "-id", window, "_MOTIF_WM_HINTS"], env=S.desktop.env,
                              capture_output=True, text=True, timeout=30, check=True).stdout
        values = [int(value, 16) for value in line.split("=")[1].split(",")]
        return values[1], values[2]

    def visible_windows(self, name):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], env=S.desktop.env,
                               capture_output=True, text=True, timeout=30)
        return found.stdout.split()

    def test_window_and_error_box_offer_no_maximize(self):
        maximize_function, maximize_decoration = 0x10, 0x40
        window = S.xdotool("search", "--name", "^Quorvane SEZ$").split()[0]
        functions, decorations = self.motif_hints(window)
        self.assertEqual(functions & maximize_function, 0, hex(functions))
        self.assertEqual(decorations & maximize_decoration, 0, hex(decorations))
        self.assertNotEqual(decorations & 0x20, 0, "no minimize button")  # the window's only other one

        S.find("text", "Month").queryEditableText().setTextContents("13")
        S.press(S.find("push button", "Calculate"), "Press")
        box = wait_until(lambda: self.visible_windows("^Error$"), "the Error box")[0]
        try:
            functions, decorations = self.motif_hints(box)
            self.assertEqual(functions & maximize_function, 0, hex(functions))
            self.assertEqual(decorations & maximize_decoration, 0, hex(decorations))
        finally:
            error = pyatspi.findDescendant(S.app, lambda o: o.getRoleName() == "alert")
            S.press(S.find("push button", "OK", error), "Press")
            wait_until(lambda: not self.visible_windows("^Error$"), "the Error box to close")


def main():
    global pyatspi, accessible, GLib, S
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    program, sez_report = sys.argv[1], sys.argv[2]
    end_on_sigterm()
    with PrivateDesktop() as desktop:
        use_buses(desktop)
        import pyatspi as atspi_module
        import accessible as accessible_module
        from gi.repository import GLib as glib_module
        pyatspi, accessible, GLib = atspi_module, accessible_module, glib_module
        S = Session(desktop, program, sez_report)
        suite = unittest.defaultTestLoader.loadTestsFromTestCase(WindowThroughAtSpi)
        result = unittest.TextTestRunner(verbosity=2).run(suite)
        # Exit through the window's own button; a sanitized window reports here.
        code = accessible.exit_through(S.find("push button", "Exit"), S.process)
        return 0 if result.wasSuccessful() and code == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
