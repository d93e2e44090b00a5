#!/usr/bin/env python3
"""Reads sez-report's CSV or JSON Lines output with Python's own readers, as
another program would, and fails on anything they do not accept.

    read_series.py json FILE   every line strict UTF-8 and strict JSON (no NaN
                               or Infinity, no raw control characters); prints
                               each line's error texts as a JSON array in ASCII
    read_series.py csv FILE    RFC 4180 records with 17 fields each; prints each
                               record's error field as a JSON string in ASCII
                               (bytes that are not UTF-8 as \\udcXX)
"""
import csv
import io
import json
import sys


def reject_constant(name):
    raise ValueError(f"not a JSON number: {name}")


def read_json(data):
    if not data.endswith(b"\n"):
        sys.exit("the output does not end with a line break")
    for number, raw in enumerate(data[:-1].split(b"\n"), 1):
        try:
            value = json.loads(raw.decode("utf-8"), parse_constant=reject_constant)
        except ValueError as error:
            sys.exit(f"line {number}: {error}")
        print(json.dumps([row["error"] for row in value["rows"]]))


def read_csv(data):
    text = data.decode("utf-8", errors="surrogateescape")
    records = list(csv.reader(io.StringIO(text, newline=""), strict=True))
    for number, record in enumerate(records, 1):
        if len(record) != 17:
            sys.exit(f"record {number} has {len(record)} fields")
    if not text.endswith("\r\n"):
        sys.exit("the output does not end with CRLF")
    for record in records[1:]:
        print(json.dumps(record[-1]))


if __name__ == "__main__":
    mode, path = sys.argv[1], sys.argv[2]
    with open(path, "rb") as file:
        data = file.read()
    {"json": read_json, "csv": read_csv}[mode](data)
