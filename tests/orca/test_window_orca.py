#!/usr/bin/python3
"""The main window as a blind user hears it: Debian's Orca with its default
settings on a private desktop (screen_reader_desktop.py), its speech written
to a file by speech-dispatcher, keys pressed with xdotool.

    /usr/bin/python3 tests/orca/test_window_orca.py QUORVANESEZ SEZ_REPORT

SEZ_REPORT gives the table the window must show for the fields typed here.
AT-SPI (pyatspi) only sets the scene between cases; what is tested is what
Orca says after real key presses. Needs Debian's python3, orca,
speech-dispatcher, openbox, Xvfb, dbus-daemon, at-spi2-core and xdotool.
"""

import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screen_reader_desktop import Failure, ScreenReaderDesktop, wait_until  # noqa: E402
from private_desktop import end_on_sigterm, use_buses  # noqa: E402
from stored_reports import STALE_TABLES, report_line_count  # noqa: E402

pyatspi = None  # imported by main() once the private buses are up
S = None

FIELDS = {"Month": "11", "Day": "01", "Year": "2006", "GMT hour": "17", "GMT minute": "45", "GMT second": "30"}
# A full report has as many lines as a stored table.
REPORT_LINES = report_line_count()
REPORT_OF_FIELDS = f"month 11, day 01, year 2006, 17 hours 45 minutes 30 seconds GMT, {REPORT_LINES} lines"
SIGNS = {"AR": "Aries", "TA": "Taurus", "GE": "Gemini", "CN": "Cancer", "LE": "Leo", "VI": "Virgo",
         "LI": "Libra", "SC": "Scorpio", "SA": "Sagittarius", "CP": "Capricorn", "AQ": "Aquarius",
         "PI": "Pisces"}


def heard_number(shown):
    """A number as Orca's speech output writes it: speech-dispatcher's symbol
    table sets the decimal point apart ("0.987" gives "0 .987")."""
    number = shown.replace(".", " .")
    return "minus " + number[1:] if number.startswith("-") else number


class Session:
    """The window under test on the screen reader's desktop."""

    def __init__(self, desktop, program, sez_report):
        self.desktop = desktop
        self.speech = desktop.speech
        self.sez_report = sez_report
        self.speech.mark()
        # In a sanitizer build: the desktop's suppressions name the key events
        # Qt's accessibility bridge loses by a function of Qt's, which only a
        # full unwind of each allocation shows.
        env = dict(desktop.env, LSAN_OPTIONS=desktop.env["LSAN_OPTIONS"] + ":fast_unwind_on_malloc=0")
        self.process = desktop.start([program], env=env)
        self.start_speech = self.speech.await_text("New report", timeout=60, what="the first report announced")
        self.app = wait_until(self._application, "the window on the accessibility bus")
        self.app.set_cache_mask(0)
        self.frame = self.app[0]

    def _application(self):
        if self.process.poll() is not None:
            raise Failure(f"the window exited with {self.process.returncode}")
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def find(self, role, name):
        found = pyatspi.findDescendant(self.frame, lambda o: o.getRoleName() == role and o.name == name)
        if found is None:
            raise Failure(f"no {role} named {name!r}")
        return found

    def cli_report(self, *arguments):
        done = subprocess.run([self.sez_report, *arguments], env=self.desktop.env, capture_output=True,
                              text=True, timeout=60, check=True)
        return done.stdout.rstrip("\n").split("\n")

    def texts(self):
        return [self.find("text", name).queryText().getText(0, -1) for name in FIELDS]

    def focus(self, name, role="text", then=None):
        """Puts the focus on a control and awaits what Orca says of it."""
        self.speech.mark()
        self.find(role, name).queryComponent().grabFocus()
        return self.speech.await_text(then or name)

    def key(self, key, then):
        """Presses a key and awaits a line Orca says after it (a text it
        contains, or a test); returns the lines said from the key on."""
        self.speech.mark()
        self.desktop.key(key)
        self.speech.await_text(then)
        return self.speech.since()


class WindowWithOrca(unittest.TestCase):
    def setUp(self):
        # Each case starts from the report of the fields above in the
        # tropical zodiac and the focus in the name field, once Orca has
        # said so.
        box = S.find("combo box", "Zodiac")
        if S.texts() != list(FIELDS.values()) or box[1].queryText().getText(0, -1) != "Tropical":
            for name, text in FIELDS.items():
                S.find("text", name).queryEditableText().setTextContents(text)
            box[1].queryEditableText().setTextContents("Tropical")
            S.speech.mark()
            S.find("push button", "Calculate").queryAction().doAction(0)
            S.speech.await_text("New report, Tropical zodiac, " + REPORT_OF_FIELDS)
        if not S.find("text", "Name or event").getState().contains(pyatspi.STATE_FOCUSED):
            S.focus("Name or event", then="Printed above the report")

    def tearDown(self):
        # A box a failed case left open is closed, so that the next case
        # starts in the window.
        for window in list(S.app)[1:]:
            button = pyatspi.findDescendant(window, lambda o: o.getRoleName() == "push button")
            if button is not None:
                button.queryAction().doAction(0)
        wait_until(lambda: S.app.childCount == 1, "the boxes to close")

    def test_start_announces_the_first_report(self):
        self.assertRegex(S.start_speech, r"^notification New report, Tropical zodiac, month \d\d, day \d\d, "
                                         r"year \d{4}, \d\d hours \d\d minutes \d\d seconds GMT, "
                                         rf"{REPORT_LINES} lines\.$", STALE_TABLES)

    def test_fields_heard_whole_by_their_own_names(self):
        said = []
        for name, value in FIELDS.items():
            described = "Time in GMT" if name.startswith("GMT") else "typed as month, day, year"
            heard = S.key("Tab", described)
            self.assertIn(f"{name} text.", heard)
            self.assertIn(f"{value} selected.", heard)
            said += heard
        # Each group's name once, as the focus comes into it; no field is
        # heard by its group's label.
        self.assertEqual([line for line in said if "panel" in line],
                         ["Date  left paren(mdy right paren) panel.", "GMT  left paren(24 hms right paren) panel."])
        self.assertFalse([line for line in said if "paren) text" in line], said)
        # A text of letters.
        S.find("text", "Year").queryEditableText().setTextContents("ab")
        S.focus("Day", then="typed as month, day, year")
        self.assertIn("ab selected.", S.key("Tab", "typed as month, day, year"))

    def test_calculate_announces_each_report_also_the_same_again(self):
        for _ in range(2):
            said = S.key("alt+c", "New report")
            self.assertIn(f"notification New report, Tropical zodiac, {REPORT_OF_FIELDS}.", said)
        # Also while the report being rewritten has the focus.
        S.key("alt+r", "Report read only text.")
        said = S.key("alt+c", "New report")
        self.assertIn(f"notification New report, Tropical zodiac, {REPORT_OF_FIELDS}.", said)
        S.key("alt+r", "Printed above the report")

    def test_rejected_date_gives_the_box_only(self):
        S.find("text", "Day").queryEditableText().setTextContents("31")
        S.find("text", "Month").queryEditableText().setTextContents("2")
        said = S.key("alt+c", "is not a valid date")
        said += S.key("Return", "Printed above the report")
        # An announcement would come before what the next key makes Orca say.
        said += S.key("Tab", "Month text.")
        self.assertFalse([line for line in said if "New report" in line], said)

    def test_box_about_a_field_names_it_and_returns_there(self):
        for field, text, subject in (("Year", "ab", "The field Year is not an integer."),
                                     ("Day", "", "The field Day is empty."),
                                     ("GMT minute", "1x", "The field GMT minute is not an integer.")):
            S.find("text", field).queryEditableText().setTextContents(text)
            said = S.key("alt+c", subject)
            # The box's own text, as it stands.
            self.assertTrue([line for line in said
                             if line.endswith("is not a valid integer value.") and text in line], said)
            said = S.key("Return", f"{field} text.")
            said += S.key("Tab", lambda line: line.endswith(" text."))
            self.assertFalse([line for line in said if "New report" in line], said)
            S.find("text", field).queryEditableText().setTextContents(FIELDS[field])

    def test_typed_zodiac_heard_then_the_report(self):
        S.focus("Zodiac", "combo box", then="a change recalculates the report")
        # Its text whole.
        self.assertIn("Tropical.", S.speech.since())
        for key, zodiac in (("s", "Sidereal"), ("BackSpace", "Sidereal"), ("ctrl+a", None), ("t", "Tropical")):
            if zodiac is None:
                S.key(key, "selected")
                continue
            said = S.key(key, "New report")
            self.assertIn(f"notification Zodiac now {zodiac}. New report, {zodiac} zodiac, {REPORT_OF_FIELDS}.",
                          said, key)
        # Picked from the list.
        S.key("alt+Down", "List with 2 items")
        S.key("Down", "Sidereal")
        said = S.key("Return", "New report")
        self.assertIn(f"notification Zodiac now Sidereal. New report, Sidereal zodiac, {REPORT_OF_FIELDS}.", said)

    def test_report_rows_heard_in_words(self):
        expected = S.cli_report(*FIELDS.values())
        said = S.key("alt+r", f"{expected[0]}.")
        self.assertIn("Report read only text.", said)
        S.speech.mark()
        heard = []
        for row in expected[1:]:
            heard.append(self.spoken_row(row))
            S.desktop.key("Down")
            S.speech.await_text(lambda line: line == heard[-1], what=f"Orca to say {heard[-1]!r}")
            if "retrograde" in heard[-1]:
                break
        else:
            self.fail("no retrograde row in the report")
        self.assertEqual(S.speech.since(), heard)
        # Along the row, character by character.
        self.assertEqual(S.key("Right", lambda line: True), [row[1]])
        self.assertEqual(S.key("Left", lambda line: True), [row[0]])
        # Back up a line.
        self.assertEqual(S.key("Up", lambda line: True), [heard[-2]])
        S.key("alt+r", "Printed above the report")

    @staticmethod
    def spoken_row(row):
        """The words Orca is to say for a line of the report."""
        if row.startswith("Planet/Star"):
            return "Columns, planet or star, longitude, latitude, distance, motion."
        if row.strip().startswith("DgSgMn"):
            return ("Longitude in degrees, sign and minutes. Latitude, plus north, minus south. Distance in AU. "
                    "Motion in degrees of longitude a day.")
        if row.endswith("  no ephemeris data"):
            return row[:-len("  no ephemeris data")].strip() + ", no ephemeris data."
        match = re.match(r"^(\S.*?)\s+ ([ \d]\d)([A-Z]{2})(\d\d)([ R])\s+(\S+)\s+(\S+)\s+(\S+)$", row)
        name, degrees, sign, minutes, flag, latitude, distance, motion = match.groups()
        words = [name, f"longitude {int(degrees)} {SIGNS[sign]} {int(minutes)}"]
        if flag == "R":
            words.append("retrograde")
        words += [f"latitude {heard_number(latitude)}", f"distance {heard_number(distance)} AU",
                  f"motion {heard_number(motion)} degrees a day"]
        return ", ".join(words) + "."


def main():
    global pyatspi, S
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    program, sez_report = sys.argv[1], sys.argv[2]
    end_on_sigterm()
    with ScreenReaderDesktop() as desktop:
        use_buses(desktop)
        import pyatspi as atspi_module
        import accessible
        pyatspi = atspi_module
        S = Session(desktop, program, sez_report)
        suite = unittest.defaultTestLoader.loadTestsFromTestCase(WindowWithOrca)
        result = unittest.TextTestRunner(verbosity=2).run(suite)
        if os.environ.get("QSEZ_ORCA_SPEECH"):
            subprocess.run(["cp", desktop.speech.path, os.environ["QSEZ_ORCA_SPEECH"]], check=False)
        if not result.wasSuccessful() and os.environ.get("QSEZ_ORCA_KEEP"):
            subprocess.run(["cp", desktop.orca_log, os.environ["QSEZ_ORCA_KEEP"]], check=False)
        # Exit through the window's own button; a sanitized window reports here.
        code = accessible.exit_through(S.find("push button", "Exit"), S.process)
        return 0 if result.wasSuccessful() and code == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
