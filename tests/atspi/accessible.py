"""The window's controls as AT-SPI shows them (Debian's pyatspi), for the
tests on a private desktop: import this once the desktop's buses are named
in the environment, as pyatspi finds them when it is first imported."""

import pyatspi

import sys

from private_desktop import Failure, wait_until


def application_of(process):
    """The process's application on the accessibility bus, or None while it
    is not there yet; fails when the process has exited."""
    if process.poll() is not None:
        raise Failure(f"the window exited with {process.returncode}")
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == process.pid:
            return app
    return None


def find(root, role, name):
    found = pyatspi.findDescendant(root, lambda o: o.getRoleName() == role and o.name == name)
    if found is None:
        raise Failure(f"no {role} named {name!r}")
    return found


def press(accessible, action="Press"):
    """Does the action and, for a button, waits until it has clicked: Qt's
    button goes down at once and clicks 100 ms later, so that what it runs
    would otherwise start after the next step of the test."""
    actions = accessible.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    if action not in names:
        raise Failure(f"{accessible.name!r} offers {names}, not {action!r}")
    done = actions.doAction(names.index(action))
    wait_until(lambda: not _down(accessible), f"{accessible.name!r} to click")
    return done


def _down(accessible):
    try:
        return accessible.getState().contains(pyatspi.STATE_PRESSED)
    except Exception:  # gone, with the box it closed
        return False


def exit_through(button, process):
    """Presses the window's Exit button and returns the program's exit status,
    which is said when it is not 0 (a sanitized window reports on its way
    out)."""
    press(button)
    code = wait_until(lambda: process.poll() is not None and (process.returncode,), "the window to exit")[0]
    if code != 0:
        print(f"the window exited with {code}", file=sys.stderr)
    return code
