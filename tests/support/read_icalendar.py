#!/usr/bin/env python3
"""Reads an iCalendar file with Debian's python3-icalendar, as a calendar
program would, and prints what it found as JSON:

    read_icalendar.py FILE
        {"version": ..., "prodid": ..., "errors": [...],
         "events": [{"uid", "summary", "description", "dtstart", "dtend",
                     "duration", "dtstamp", "transp", "categories"}, ...]}

Date-times are ISO 8601 in UTC ("2027-03-20T14:00:00Z"), a duration in
seconds, the categories a list of texts; a property the event lacks is null. "errors" holds the parser's complaints about any
component.
"""
import json
import sys
from datetime import timezone

import icalendar


def utc_text(prop):
    if prop is None:
        return None
    moment = prop.dt
    if moment.tzinfo is None or moment.utcoffset().total_seconds() != 0:
        return "not UTC: " + moment.isoformat()
    return moment.astimezone(timezone.utc).replace(tzinfo=None).isoformat() + "Z"


def text(prop):
    return None if prop is None else str(prop)


def seconds(prop):
    return None if prop is None else prop.dt.total_seconds()


def categories(prop):
    if prop is None:
        return None
    found = []
    for one in prop if isinstance(prop, list) else [prop]:
        found.extend(str(category) for category in one.cats)
    return found


def main():
    with open(sys.argv[1], "rb") as f:
        calendar = icalendar.Calendar.from_ical(f.read())
    errors = []
    events = []
    for component in calendar.walk():
        errors.extend(str(e) for e in getattr(component, "errors", []))
        if component.name != "VEVENT":
            continue
        events.append({
            "uid": text(component.get("UID")),
            "summary": text(component.get("SUMMARY")),
            "description": text(component.get("DESCRIPTION")),
            "dtstart": utc_text(component.get("DTSTART")),
            "dtend": utc_text(component.get("DTEND")),
            "duration": seconds(component.get("DURATION")),
            "dtstamp": utc_text(component.get("DTSTAMP")),
            "transp": text(component.get("TRANSP")),
            "categories": categories(component.get("CATEGORIES")),
        })
    json.dump({"version": text(calendar.get("VERSION")), "prodid": text(calendar.get("PRODID")),
               "errors": errors, "events": events}, sys.stdout, ensure_ascii=True)


main()
