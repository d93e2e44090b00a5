"""The stored report tables of tests/data (written from the library itself by
tests/golden_reports.cpp), for what a script expects of a full report."""

import os

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")


def report_line_count(name="report-2000-01-01-tropical.txt"):
    """How many lines a full report has: as many as a stored table."""
    with open(os.path.join(DATA, name), encoding="utf-8") as table:
        return len(table.read().splitlines())


# What a test that compares with report_line_count() adds to its failure.
STALE_TABLES = ("the expected length is that of the stored tables in tests/data: if a body or a star was "
                "added, extend tests/golden_reports.cpp's lists and write the tables afresh "
                "(tests/data/regenerate-reports BUILD)")
