#!/usr/bin/env python3
"""Reads sez-report's CSV or JSON Lines output with Python's own readers, as
another program would, and fails on anything they do not accept.

    read_series.py json FILE   every line strict UTF-8 and strict JSON (no NaN
                               or Infinity, no raw control characters); prints
                               each line's error texts as a JSON array in ASCII
    read_series.py csv FILE    RFC 4180 records with 18 fields each under the
                               header; prints each record's error field as a
                               JSON string in ASCII (bytes that are not UTF-8
                               as \\udcXX)
    read_series.py moments csv|json FILE
                               reads each moment with datetime.fromisoformat,
                               which knows only the proleptic Gregorian
                               calendar, and prints one line per moment: the
                               moment as written, its jd_ut, and the Julian day
                               that datetime counts for it
"""
import csv
import io
import json
import sys
from datetime import datetime, timedelta, timezone

HEADER = ("moment,jd_ut,jd_et,delta_t_s,zodiac,kind,id,name,status,longitude,latitude,"
          "distance,speed,sign,sign_degrees,retrograde,error,source").split(",")

# Julian day 2451545.0 is 1 January 2000, 12:00 UT.
J2000 = datetime(2000, 1, 1, 12, tzinfo=timezone.utc)


def reject_constant(name):
    raise ValueError(f"not a JSON number: {name}")


def json_objects(data):
    if not data.endswith(b"\n"):
        sys.exit("the output does not end with a line break")
    for number, raw in enumerate(data[:-1].split(b"\n"), 1):
        try:
            yield json.loads(raw.decode("utf-8"), parse_constant=reject_constant)
        except ValueError as error:
            sys.exit(f"line {number}: {error}")


def csv_records(data):
    text = data.decode("utf-8", errors="surrogateescape")
    records = list(csv.reader(io.StringIO(text, newline=""), strict=True))
    if not records or records[0] != HEADER:
        sys.exit(f"the header is not {','.join(HEADER)}")
    for number, record in enumerate(records, 1):
        if len(record) != len(HEADER):
            sys.exit(f"record {number} has {len(record)} fields")
    if not text.endswith("\r\n"):
        sys.exit("the output does not end with CRLF")
    return [dict(zip(HEADER, record)) for record in records[1:]]


def read_json(data):
    for value in json_objects(data):
        print(json.dumps([row["error"] for row in value["rows"]]))


def read_csv(data):
    for record in csv_records(data):
        print(json.dumps(record["error"]))


def read_moments(mode, data):
    if mode == "json":
        moments = [(value["moment"], float(value["jd_ut"])) for value in json_objects(data)]
    else:
        moments = []
        for record in csv_records(data):
            moment = (record["moment"], float(record["jd_ut"]))
            if not moments or moments[-1] != moment:
                moments.append(moment)
    for text, jd_ut in moments:
        try:
            when = datetime.fromisoformat(text.replace("Z", "+00:00"))
        except ValueError as error:
            sys.exit(f"{text}: {error}")
        print(text, repr(jd_ut), repr(2451545.0 + (when - J2000) / timedelta(days=1)))


if __name__ == "__main__":
    if sys.argv[1] == "moments":
        mode, path = sys.argv[2], sys.argv[3]
    else:
        mode, path = sys.argv[1], sys.argv[2]
    with open(path, "rb") as file:
        data = file.read()
    if sys.argv[1] == "moments":
        read_moments(mode, data)
    else:
        {"json": read_json, "csv": read_csv}[mode](data)
