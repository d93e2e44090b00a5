#!/usr/bin/env python3
"""Runs every sez-report example of the README and the manual page as shown.

    run_examples.py BIN_DIR DOCUMENT...

A document's examples are its command lines: in Markdown the indented code
blocks, in a manual page the .EX/.EE blocks; a command is a line (with its
continuations: a trailing backslash or pipe) whose first word, after any
VAR=value, is sez-report, khal or jq. Usage synopses (with "[--" or an
upper-case placeholder such as MOMENT) are not examples. Each document's
commands run in turn with bash -o pipefail, in a folder of their own, so
that a later command reads the file an earlier one wrote; HOME is that folder,
with the data files linked under ~/ephe and a khal calendar "sky" configured.

A command passes when its status is the one its comment names ("# refused:
status 1"), else 0; when sez-report starts it and it writes to standard
output (no ">"), it writes something; and each comment line right after it that shows output (it
starts with a digit, or is the text's heading "Geocentric ...") is a line of that output. Prints each failure; exits 1
when there was one.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

COMMANDS = ("sez-report", "khal", "jq")
ASSIGNMENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*=\S*$")
PLACEHOLDER = re.compile(r"\[--|\b[A-Z]{4,}\b(?!=)")
STATUS = re.compile(r"#.*\bstatus (\d+)")
DATA_FOLDER = "/usr/share/libswe/ephe"


def unescape_groff(line):
    for escaped, plain in (("\\-", "-"), ("\\(aq", "'"), ("\\(dq", '"'), ("\\e", "\\"), ("\\&", "")):
        line = line.replace(escaped, plain)
    return line


def code_blocks(path):
    """The document's code blocks, each a list of lines."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    blocks, block = [], None
    if path.endswith(".1"):
        for line in lines:
            if line == ".EX":
                block = []
            elif line == ".EE":
                blocks.append(block)
                block = None
            elif block is not None:
                block.append(unescape_groff(line))
        return blocks
    fenced = False
    for line in lines:
        if line.startswith("```"):
            fenced = not fenced
        if not fenced and line.startswith("    "):
            block = block if block is not None else []
            block.append(line[4:])
        elif block is not None and line.strip() == "":
            block.append("")
        else:
            if block:
                blocks.append(block)
            block = None
    if block:
        blocks.append(block)
    return blocks


def is_command(line):
    words = line.split()
    while words and ASSIGNMENT.match(words[0]):
        words = words[1:]
    return bool(words) and words[0] in COMMANDS


def starts_sez_report(command):
    words = [w for w in command.split() if not ASSIGNMENT.match(w)]
    return words[0] == "sez-report"


def examples(block):
    """(command, expected status, expected output lines) of a block."""
    found, i = [], 0
    while i < len(block):
        line = block[i]
        if not is_command(line):
            i += 1
            continue
        command = [line]
        while (command[-1].rstrip().endswith("\\") or command[-1].split("#")[0].rstrip().endswith("|")) and \
                i + 1 < len(block):
            i += 1
            command.append(block[i])
        i += 1
        shown = []
        while i < len(block) and block[i].lstrip().startswith("# ") and not is_command(block[i]):
            text = block[i].lstrip()[2:]
            if text[:1].isdigit() or text.startswith("Geocentric"):
                shown.append(text)
            i += 1
        text = "\n".join(command)
        if PLACEHOLDER.search(text.split("#")[0]):
            continue
        status = STATUS.search(text)
        found.append((text, int(status.group(1)) if status else 0, shown))
    return found


def prepare_home(home):
    os.makedirs(os.path.join(home, "ephe"))
    for name in os.listdir(DATA_FOLDER):
        os.symlink(os.path.join(DATA_FOLDER, name), os.path.join(home, "ephe", name))
    os.makedirs(os.path.join(home, "sky"))
    config = os.path.join(home, ".config", "khal")
    os.makedirs(config)
    with open(os.path.join(config, "config"), "w", encoding="utf-8") as f:
        f.write("[calendars]\n[[sky]]\npath = %s/sky\ntype = calendar\n"
                "[locale]\nlocal_timezone = Europe/Berlin\ndefault_timezone = Europe/Berlin\n"
                "timeformat = %%H:%%M\ndateformat = %%Y-%%m-%%d\nlongdateformat = %%Y-%%m-%%d\n"
                "datetimeformat = %%Y-%%m-%%d %%H:%%M\nlongdatetimeformat = %%Y-%%m-%%d %%H:%%M\n"
                "[sqlite]\npath = %s/khal.db\n" % (home, home))


def run_document(bin_dir, path):
    failures, count = [], 0
    home = tempfile.mkdtemp(prefix="sez-examples-")
    try:
        prepare_home(home)
        env = {k: v for k, v in os.environ.items() if k not in ("TZ", "SE_EPHE_PATH", "LC_ALL", "LANG")}
        env.update(HOME=home, PATH=bin_dir + os.pathsep + env.get("PATH", "/usr/bin:/bin"),
                   XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"))
        for block in code_blocks(path):
            for command, status, shown in examples(block):
                count += 1
                run = subprocess.run(["bash", "-o", "pipefail", "-c", command], cwd=home, env=env,
                                     capture_output=True, text=True, timeout=240)
                problems = []
                if run.returncode != status:
                    problems.append("status %d, not %d" % (run.returncode, status))
                if status == 0 and starts_sez_report(command) and ">" not in command.split("#")[0] and \
                        not run.stdout:
                    problems.append("no output")
                output = run.stdout.splitlines()
                problems += ["does not show: " + line for line in shown if line not in output]
                if problems:
                    failures.append("%s:\n  %s\n  %s\n  stderr: %s" % (path, command.replace("\n", "\n  "),
                                                                     "; ".join(problems), run.stderr[-500:]))
    finally:
        shutil.rmtree(home, ignore_errors=True)
    return count, failures


def main():
    bin_dir, documents = sys.argv[1], sys.argv[2:]
    failed = False
    for path in documents:
        count, failures = run_document(bin_dir, path)
        print("%s: %d examples, %d failed" % (path, count, len(failures)))
        for failure in failures:
            print(failure)
        # A document without examples means the extraction broke.
        failed = failed or bool(failures) or count == 0
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
