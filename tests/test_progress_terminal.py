"""sez-report's progress line and size notice on standard error.

The progress line is watched on a pseudo-terminal (the pty module): it must
appear during a long run, be gone from the terminal's last state, leave
standard output as it is, and be absent with --quiet or when standard error
is a pipe. The size notice is checked without a terminal, against the size
of a short run of the same series scaled up.

Usage: test_progress_terminal.py SEZ_REPORT
"""

import os
import pty
import re
import subprocess
import sys
import tempfile
import threading
import time
import unittest

SEZ_REPORT = sys.argv.pop(1) if len(sys.argv) > 1 else "sez-report"
DEADLINE = 240  # seconds a run may take before the test fails

# A series of about five seconds and an event search of about five seconds on
# one thread: long enough that a progress line is due.
LONG_SERIES = ["--step", "1m", "--count", "40000", "--threads", "1", "--format", "csv", "2000-01-01"]
LONG_SERIES_MOMENTS = 40000
LONG_EVENTS = ["events", "--from", "1900-01-01", "--to", "1915-01-01", "--threads", "1",
               "--kinds", "ingress,station,lunation,aspect,quarter,eclipse,retrograde,void"]

PROGRESS = re.compile(rb"\r *(\d+)% done, (\d+) (moments|events), about [^\r\n]* left")


def screen_of(stream):
    """The lines a terminal shows after `stream`: '\\r' goes back to the line's
    start, '\\n' to the next line, other characters write over what is there."""
    lines = [[]]
    column = 0
    for byte in stream:
        if byte == 0x0D:
            column = 0
        elif byte == 0x0A:
            lines.append([])
            column = 0
        else:
            line = lines[-1]
            if column < len(line):
                line[column] = byte
            else:
                line.append(byte)
            column += 1
    return [bytes(line).decode().rstrip(" ") for line in lines]


def run_on_terminal(arguments, stdout_path):
    """Runs sez-report with standard error on a pseudo-terminal; returns all
    the terminal received and the seconds it took."""
    leader, follower = pty.openpty()
    started = time.monotonic()
    with open(stdout_path, "wb") as stdout:
        process = subprocess.Popen([SEZ_REPORT] + arguments, stdin=subprocess.DEVNULL, stdout=stdout,
                                   stderr=follower)
    os.close(follower)
    received = bytearray()
    timer = threading.Timer(DEADLINE, process.kill)
    timer.start()
    try:
        while True:
            try:
                chunk = os.read(leader, 65536)
            except OSError:  # EIO: the program closed its end
                break
            if not chunk:
                break
            received += chunk
        process.wait()
    finally:
        timer.cancel()
        os.close(leader)
    return process.returncode, bytes(received), time.monotonic() - started


def run_with_pipes(arguments):
    process = subprocess.run([SEZ_REPORT] + arguments, stdin=subprocess.DEVNULL, capture_output=True,
                             timeout=DEADLINE)
    return process.returncode, process.stdout, process.stderr


class ProgressOnTerminal(unittest.TestCase):
    def check_long_run(self, arguments, unit, total_moments=None):
        with tempfile.TemporaryDirectory() as folder:
            shown_out = os.path.join(folder, "shown.out")
            quiet_out = os.path.join(folder, "quiet.out")
            results = {}
            runs = {
                "shown": lambda: run_on_terminal(arguments, shown_out),
                "quiet": lambda: run_on_terminal(arguments + ["--quiet"], quiet_out),
                "piped": lambda: run_with_pipes(arguments),
            }
            threads = [threading.Thread(target=lambda k=k, f=f: results.__setitem__(k, f())) for k, f in runs.items()]
            for thread in threads:
                thread.start()
            for thread in threads:
                thread.join()
            status, terminal, seconds = results["shown"]
            quiet_status, quiet_terminal, _ = results["quiet"]
            piped_status, piped_out, piped_err = results["piped"]
            with open(shown_out, "rb") as file:
                shown_stdout = file.read()
            with open(quiet_out, "rb") as file:
                quiet_stdout = file.read()

        self.assertEqual(piped_status, 0, piped_err.decode())
        self.assertEqual(status, 0)
        self.assertEqual(quiet_status, 0)
        self.assertGreater(len(piped_out), 0)
        # Standard output is the same whatever standard error is.
        self.assertEqual(shown_stdout, piped_out)
        self.assertEqual(quiet_stdout, piped_out)

        # The line appeared, with the run's own unit, moving forward.
        drawn = PROGRESS.findall(terminal)
        self.assertGreater(len(drawn), 0, terminal[-400:])
        shares = [int(share) for share, _, _ in drawn]
        counts = [int(count) for _, count, _ in drawn]
        self.assertTrue(all(u.decode() == unit for _, _, u in drawn))
        self.assertEqual(shares, sorted(shares))
        self.assertEqual(counts, sorted(counts))
        self.assertTrue(all(0 <= share < 100 for share in shares), shares)
        if total_moments is not None:
            # The share and the moments so far tell the same.
            for share, count in zip(shares, counts):
                self.assertEqual(share, 100 * count // total_moments, (share, count))
        # A few redraws a second, not one a slice.
        self.assertLessEqual(len(drawn), 5 * seconds + 5, (len(drawn), seconds))

        # Each notice starts on a line of its own or on a cleared line,
        # never after the line's text.
        for notice in re.finditer(rb"(Notice|Error): ", terminal):
            before = terminal[:notice.start()]
            self.assertTrue(before == b"" or before.endswith(b"\n") or re.search(rb"\r *\r$", before),
                            before[-200:])
        # Cleared: the terminal ends showing what a pipe gets, notices whole
        # and nothing of the line.
        screen = [line for line in screen_of(terminal.replace(b"\r\n", b"\n")) if line]
        expected = [line for line in piped_err.decode().split("\n") if line]
        self.assertEqual(screen, expected)
        self.assertNotIn(b"% done", piped_err)
        self.assertNotIn(b"\r", piped_err)
        # --quiet: the terminal gets what a pipe gets, no line.
        self.assertEqual(quiet_terminal.replace(b"\r\n", b"\n"), piped_err)

    def test_series(self):
        self.check_long_run(LONG_SERIES, "moments", LONG_SERIES_MOMENTS)

    def test_events(self):
        self.check_long_run(LONG_EVENTS, "events")

    def test_short_run_shows_nothing(self):
        with tempfile.TemporaryDirectory() as folder:
            status, terminal, _ = run_on_terminal(["--step", "1d", "--count", "20", "2000-01-01"],
                                                  os.path.join(folder, "out"))
        self.assertEqual(status, 0)
        self.assertNotIn(b"% done", terminal)
        self.assertNotIn(b"\r", terminal.replace(b"\r\n", b"\n"))


class ProgressWhenTheReaderLeaves(unittest.TestCase):
    def test_line_cleared_when_the_reader_leaves(self):
        """`sez-report ... | head` leaving while the line is shown: the run ends
        killed by SIGPIPE and the terminal is left without the line."""
        leader, follower = pty.openpty()
        process = subprocess.Popen([SEZ_REPORT] + LONG_SERIES, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=follower)
        os.close(follower)
        received = bytearray()
        shown = threading.Event()

        def read_terminal():
            while True:
                try:
                    chunk = os.read(leader, 65536)
                except OSError:
                    return
                if not chunk:
                    return
                received.extend(chunk)
                if b"% done" in received:
                    shown.set()

        reader = threading.Thread(target=read_terminal)
        reader.start()
        timer = threading.Timer(DEADLINE, process.kill)
        timer.start()
        try:
            # Read the output until the line is up, then leave as head does.
            while not shown.is_set() and process.stdout.read(65536):
                pass
            process.stdout.close()
            process.wait()
        finally:
            timer.cancel()
            reader.join()
            os.close(leader)
        self.assertTrue(shown.is_set(), bytes(received[-400:]))
        self.assertEqual(process.returncode, -13)  # SIGPIPE
        screen = screen_of(bytes(received).replace(b"\r\n", b"\n"))
        self.assertFalse([line for line in screen if "done" in line], screen)


SIZE_NOTICE = re.compile(r"^Notice: this series will write about ([0-9.]+) (GB|TB)$", re.MULTILINE)


def stderr_before_output(arguments):
    """Standard error of a series whose reader leaves at once: what it says
    before it writes a byte of output."""
    process = subprocess.Popen([SEZ_REPORT] + arguments, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
    process.stdout.close()
    _, err = process.communicate(timeout=DEADLINE)
    return err.decode()


class SizeNotice(unittest.TestCase):
    def bytes_per_moment(self, format_name):
        """The output's opening and a moment's bytes, from two short runs."""
        def size(count):
            status, out, err = run_with_pipes(["--format", format_name, "--step", "1s", "--count", str(count),
                                               "--threads", "2", "2000-01-01"])
            self.assertEqual(status, 0, err.decode())
            return len(out)

        small, large = size(100), size(300)
        per_moment = (large - small) / 200
        return small - 100 * per_moment, per_moment

    def test_size_said_above_one_gibibyte(self):
        gibibyte = 1024 ** 3
        for format_name in ("text", "csv", "json"):
            with self.subTest(format=format_name):
                opening, per_moment = self.bytes_per_moment(format_name)
                for count in (10_000_000, int(1.05 * gibibyte / per_moment)):
                    arguments = ["--format", format_name, "--step", "1s", "--count", str(count), "2000-01-01"]
                    err = stderr_before_output(arguments)
                    said = SIZE_NOTICE.findall(err)
                    self.assertEqual(len(said), 1, err)
                    number, unit = said[0]
                    stated = float(number) * (1e9 if unit == "GB" else 1e12)
                    expected = opening + count * per_moment
                    self.assertLess(abs(stated - expected) / expected, 0.06, (err, expected))
                    self.assertNotIn("series will write", stderr_before_output(arguments + ["--quiet"]))
                below = int(0.95 * gibibyte / per_moment)
                err = stderr_before_output(["--format", format_name, "--step", "1s", "--count", str(below),
                                            "2000-01-01"])
                self.assertNotIn("series will write", err)


if __name__ == "__main__":
    unittest.main()
