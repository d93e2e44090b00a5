"""A private desktop with a real screen reader for one test run: the X
server, D-Bus session bus and accessibility bus of private_desktop.py, then
openbox as window manager, speech-dispatcher whose only output module writes
each text it is given to a file instead of a sound card, and Orca with a
home, settings and runtime folders of its own. Nothing of the machine's own
desktop, speech service or screen reader settings is used or touched;
everything started is stopped on leaving (private_desktop.py).

    with ScreenReaderDesktop() as desktop:
        desktop.start([program], env=desktop.env)
        desktop.speech.await_text("...")
        desktop.key("alt+c")
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "atspi"))
from private_desktop import Failure, PrivateDesktop, wait_until  # noqa: E402,F401

# speech-dispatcher's own configuration as Debian ships it (its punctuation
# and symbol tables), with one output module, "file", in place of a
# synthesizer, and ALSA's null device for the sound it never makes.
_SPEECHD_CONFIG = """LogLevel 3
LogDir "{folder}/speechd-log"
DefaultVolume 100
SymbolsPreproc "char"
SymbolsPreprocFile "gender-neutral.dic"
SymbolsPreprocFile "font-variants.dic"
SymbolsPreprocFile "symbols.dic"
SymbolsPreprocFile "emojis.dic"
SymbolsPreprocFile "orca.dic"
SymbolsPreprocFile "orca-chars.dic"
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "file" "sd_generic" "file.conf"
DefaultModule file
DefaultLanguage "en"
"""

# The generic module runs this command for each text, with $DATA quoted for
# the shell by the module. Its delimiters would split a text at punctuation;
# DEL never occurs in speech, so each text stays one line of the file.
_FILE_MODULE_CONFIG = """GenericExecuteSynth "printf '%s\\\\n' \\'$DATA\\' >> {speech}"
GenericMaxChunkLength 100000
GenericDelimiters "\x7f"
GenericLanguage "en" "en" "utf-8"
AddVoice "en" "MALE1" "file"
DefaultVoice "file"
"""


class Speech:
    """What the screen reader has said: the speech file, one text a line."""

    def __init__(self, path):
        self.path = path
        self._mark = 0

    def lines(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as file:
                return file.read().splitlines()
        except FileNotFoundError:
            return []

    def mark(self):
        """From here on, since() and await_text() see only what is said next."""
        self._mark = len(self.lines())

    def since(self):
        return self.lines()[self._mark:]

    def await_text(self, wanted, timeout=30.0, what=None):
        """Waits until a line said since the mark contains wanted (a text, or
        a predicate on a line); returns that line."""
        test = wanted if callable(wanted) else (lambda line: wanted in line)
        try:
            return wait_until(lambda: next((line for line in self.since() if test(line)), None),
                              what or f"Orca to say {wanted!r}", timeout=timeout)
        except Failure as failure:
            raise Failure(f"{failure}; said since the mark: {self.since()!r}") from None


class ScreenReaderDesktop:
    """The private desktop with openbox, speech-dispatcher and Orca running;
    env is the environment of a program on it, speech what Orca said."""

    def __init__(self):
        self._desktop = PrivateDesktop()
        self.env = None
        self.speech = None
        self.orca_log = None

    def __enter__(self):
        self._desktop.__enter__()
        try:
            self._start()
        except BaseException:
            self._desktop.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        return self._desktop.__exit__(*exc)

    def start(self, argv, env=None, **popen_args):
        return self._desktop.start(argv, env=env or self.env, **popen_args)

    def key(self, *keys):
        """Presses keys as a person would, on the window that has the focus."""
        subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], env=self.env, check=True, timeout=30)

    def _start(self):
        folder = self._desktop.folder
        self.env = dict(self._desktop.env)
        for name, sub in (("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"),
                          ("XDG_CACHE_HOME", "cache"), ("TMPDIR", "tmp")):
            self.env[name] = os.path.join(folder, sub)
            os.makedirs(self.env[name], exist_ok=True)
        # Where Orca's speech-dispatcher client connects; it never starts one
        # of its own while this one answers.
        socket = os.path.join(folder, "speechd.sock")
        self.env["SPEECHD_ADDRESS"] = "unix_socket:" + socket

        self.start(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        speech_path = os.path.join(folder, "speech.txt")
        self.speech = Speech(speech_path)
        config = os.path.join(folder, "speechd")
        os.makedirs(os.path.join(config, "modules"))
        os.makedirs(os.path.join(folder, "speechd-log"))
        with open(os.path.join(config, "speechd.conf"), "w", encoding="utf-8") as file:
            file.write(_SPEECHD_CONFIG.format(folder=folder))
        with open(os.path.join(config, "modules", "file.conf"), "w", encoding="utf-8") as file:
            file.write(_FILE_MODULE_CONFIG.format(speech=speech_path))
        self.start(["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", config,
                    "--communication-method", "unix_socket", "--socket-path", socket,
                    "--log-dir", os.path.join(folder, "speechd-log"),
                    "--pid-file", os.path.join(folder, "speechd.pid")],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until(lambda: os.path.exists(socket), "speech-dispatcher's socket")

        # Orca with its default settings, written to a fresh folder of its own.
        self.orca_log = os.path.join(folder, "orca-debug.txt")
        self.start(["orca", "--replace"] + (["--debug-file", self.orca_log] if os.environ.get("QSEZ_ORCA_DEBUG") else []),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.speech.await_text("Screen reader on", timeout=60, what="Orca to start")
