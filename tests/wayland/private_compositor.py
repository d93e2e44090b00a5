"""A private headless Wayland compositor as the display of a PrivateDesktop
(tests/atspi/private_desktop.py): weston with its headless backend, or sway
with wlroots' headless backend. Each gets a runtime folder and socket of its
own, draws with the CPU (pixman) at output scale 2, and starts no X server
(no XWayland): nothing of the machine's own desktop is used or touched.

weston runs as the user running the tests, root included. sway refuses to
start as root, so under root it runs as the user nobody (setpriv), in a
runtime folder that user owns. Either is stopped, with its helpers, when the
desktop is left, and gets SIGTERM should the test process die.
"""

import glob
import json
import os
import pwd
import shutil
import socket
import subprocess
import tempfile

from private_desktop import Failure, wait_until

SCALE = 2
OUTPUT_WIDTH, OUTPUT_HEIGHT = 1000, 1100  # in the compositor's logical pixels


def _answers(path):
    """True when a Wayland compositor accepts connections on the socket."""
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as client:
        try:
            client.connect(path)
            return True
        except OSError:
            return False


def _runtime_folder(desktop, owner=None):
    folder = tempfile.mkdtemp(prefix="qsez-wayland-")
    desktop.on_leaving(shutil.rmtree, folder, True)
    if owner is not None:
        os.chown(folder, owner.pw_uid, owner.pw_gid)
    os.chmod(folder, 0o700)
    return folder


class _Compositor:
    """What weston and sway share: the process, its log, its runtime folder
    and the socket clients connect to."""

    def _exited(self):
        if self.process.poll() is not None:
            raise Failure(f"{self.name} exited with {self.process.returncode}: {_tail(self.log)}")
        return False

    def client_env(self):
        return {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "XDG_RUNTIME_DIR": self.folder,
                "WAYLAND_DISPLAY": self.socket}


class Weston(_Compositor):
    name = "weston"

    def __call__(self, desktop):
        self.folder = _runtime_folder(desktop)
        self.log = os.path.join(self.folder, "weston.log")
        self.socket = os.path.join(self.folder, "wayland-qsez")
        env = dict(os.environ, XDG_RUNTIME_DIR=self.folder)
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("DISPLAY", None)
        # --debug lets any client take screenshots and read the scene graph.
        self.process = desktop.start(
            ["weston", "--backend=headless-backend.so", "--use-pixman", "--socket=wayland-qsez",
             "--idle-time=0", "--no-config", "--debug", f"--scale={SCALE}",
             f"--width={OUTPUT_WIDTH}", f"--height={OUTPUT_HEIGHT}", f"--log={self.log}"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until(lambda: self._exited() or _answers(self.socket), "weston's socket")
        return {"WAYLAND_DISPLAY": self.socket}

    def screenshot(self, path):
        """Writes what the output shows to path (PNG)."""
        with tempfile.TemporaryDirectory() as into:
            subprocess.run(["weston-screenshooter"], cwd=into, env=self.client_env(), check=True, timeout=60,
                           capture_output=True)
            shutil.move(glob.glob(os.path.join(into, "*.png"))[0], path)

    def toplevels(self):
        """The compositor's top-level windows as weston's scene graph shows
        them: (title, app id) pairs."""
        graph = subprocess.run(["weston-debug", "scene-graph"], env=self.client_env(), capture_output=True,
                               text=True, timeout=30, check=True).stdout
        found = []
        for line in graph.splitlines():
            marker = "top-level window '"
            if marker in line:
                title, _, rest = line.split(marker, 1)[1].partition("' of ")
                found.append((title, rest.split(",")[0]))
        return found


class Sway(_Compositor):
    name = "sway"

    def __call__(self, desktop):
        owner = pwd.getpwnam("nobody") if os.geteuid() == 0 else None
        self.folder = _runtime_folder(desktop, owner)
        config = os.path.join(self.folder, "config")
        with open(config, "w", encoding="utf-8") as file:
            file.write(f"output HEADLESS-1 resolution {OUTPUT_WIDTH * SCALE}x{OUTPUT_HEIGHT * SCALE} "
                       f"scale {SCALE}\nxwayland disable\n")
        self.log = os.path.join(self.folder, "sway.log")
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.folder,
               "XDG_RUNTIME_DIR": self.folder, "XDG_CONFIG_HOME": self.folder,
               "WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman"}
        argv = ["sway", "--config", config]
        if owner is not None:
            argv = ["setpriv", f"--reuid={owner.pw_uid}", f"--regid={owner.pw_gid}", "--clear-groups",
                    "--pdeathsig=SIGTERM", *argv]
        with open(self.log, "wb") as log:
            self.process = desktop.start(argv, env=env, stdout=log, stderr=log)
        found = wait_until(lambda: self._exited() or self._sockets(), "sway's sockets")
        self.socket, self.ipc = found
        return {"WAYLAND_DISPLAY": self.socket}

    def _sockets(self):
        displays = [path for path in glob.glob(os.path.join(self.folder, "wayland-*"))
                    if not path.endswith(".lock") and _answers(path)]
        ipc = glob.glob(os.path.join(self.folder, "sway-ipc.*.sock"))
        return (displays[0], ipc[0]) if displays and ipc else None

    def client_env(self):
        return dict(super().client_env(), SWAYSOCK=self.ipc)

    def swaymsg(self, *arguments):
        done = subprocess.run(["swaymsg", "--raw", *arguments], env=self.client_env(), capture_output=True,
                              text=True, timeout=30)
        if done.returncode != 0:
            raise Failure(f"swaymsg {' '.join(arguments)}: {done.stdout}{done.stderr}")
        return json.loads(done.stdout)

    def screenshot(self, path):
        subprocess.run(["grim", path], env=self.client_env(), check=True, timeout=60, capture_output=True)

    def views(self):
        """Every window in sway's tree, floating ones included, as sway's IPC
        describes it."""
        found = []

        def walk(node):
            if node.get("pid"):
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(self.swaymsg("-t", "get_tree"))
        return found

    def toplevels(self):
        return [(view["name"], view["app_id"]) for view in self.views()]


COMPOSITORS = {"weston": Weston, "sway": Sway}


def _tail(path, lines=15):
    try:
        with open(path, encoding="utf-8", errors="replace") as file:
            return "".join(file.readlines()[-lines:])
    except OSError:
        return "(no log)"
