"""A temporary device root driven through the real vantrel-sim, for end-to-end tests."""

import json
import os
import plistlib
import shutil
import stat
import subprocess
import tempfile
import unittest

BUILD = os.environ.get("VANTREL_BUILD") or os.path.join(os.path.dirname(__file__), "..", "..", "build")
SOURCE = os.environ.get("VANTREL_SOURCE") or os.path.join(os.path.dirname(__file__), "..", "..")
SIM = os.path.join(BUILD, "bin", "vantrel-sim")

USER_THEMES = "/var/mobile/Library/Vantrel"
SYSTEM_THEMES = "/Library/Application Support/Vantrel"
SETTINGS = "/var/mobile/Library/Preferences/org.vantrel.vantrel.plist"


class Run:
    """What one process printed: its status, its dumps (parsed) and its error lines."""

    def __init__(self, completed):
        self.returncode = completed.returncode
        self.stdout = completed.stdout
        self.stderr = completed.stderr
        self.dumps = [json.loads(line) for line in completed.stdout.splitlines() if line.startswith("{")]

    @property
    def dump(self):
        return self.dumps[-1]


class Device:
    """A device root in a temporary folder, removed when the test ends. Installed, it is a copy
    of the one device this process installed: copying takes a tenth of the time of `install`,
    whose own tests install into their device themselves."""

    _installed = None

    def __init__(self, install=True, dir=None):
        self._dir = tempfile.TemporaryDirectory(prefix="vantrel-device-", dir=dir)
        self.root = self._dir.name
        if install:
            if Device._installed is None:
                installed = Device(install=False)
                installed.check(installed.sim("install"))
                Device._installed = installed
            shutil.copytree(Device._installed.root, self.root, symlinks=True, dirs_exist_ok=True)

    def close(self):
        self._dir.cleanup()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def sim(self, *args, input=None, timeout=120):
        """Runs vantrel-sim on this device; input as text, or as bytes to pass any byte through."""
        raw = isinstance(input, bytes)
        completed = subprocess.run([SIM, "--device", self.root, *args], input=input,
                                   capture_output=True, text=not raw, timeout=timeout)
        if raw:
            completed.stdout = completed.stdout.decode("utf-8", "replace")
            completed.stderr = completed.stderr.decode("utf-8", "replace")
        return Run(completed)

    @staticmethod
    def check(run):
        if run.returncode != 0:
            raise AssertionError(f"exit {run.returncode}\nstdout:\n{run.stdout}\nstderr:\n{run.stderr}")
        return run

    def launch(self, events):
        """Runs the app over an event script given as text."""
        return self.sim("launch", "--events", "-", input=events)

    def springboard(self, events):
        return self.sim("springboard", "--events", "-", input=events)

    def push(self, title, message, *extra):
        return self.sim("push", "--json", title, message, *extra)

    # Files of the device.
    def path(self, device_path):
        return os.path.join(self.root, device_path.lstrip("/"))

    def exists(self, device_path):
        return os.path.lexists(self.path(device_path))

    def read_bytes(self, device_path):
        with open(self.path(device_path), "rb") as f:
            return f.read()

    def write_bytes(self, device_path, data):
        p = self.path(device_path)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "wb") as f:
            f.write(data)

    def read_plist(self, device_path):
        with open(self.path(device_path), "rb") as f:
            return plistlib.load(f)

    def write_plist(self, device_path, value, fmt=plistlib.FMT_XML):
        self.write_bytes(device_path, plistlib.dumps(value, fmt=fmt))

    def settings(self):
        return self.read_plist(SETTINGS)

    def write_settings(self, current, system="YES"):
        self.write_plist(SETTINGS, {"CurrentTheme": current, "System": system})

    def make_user_theme(self, name, info=None, picture=None):
        folder = f"{USER_THEMES}/{name}"
        os.makedirs(self.path(folder), exist_ok=True)
        if info is not None:
            self.write_plist(f"{folder}/Info.plist", info)
        if picture is not None:
            self.write_bytes(f"{folder}/bannerbg@2x.png", picture)
        return folder

    def user_themes(self):
        return sorted(os.listdir(self.path(USER_THEMES)))


def tree(root):
    """Every entry below root, links not followed: its kind and contents (bytes and mode, link
    target, or nothing), by path relative to root."""
    out = {}
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root)
            if os.path.islink(path):
                out[rel] = ("link", os.readlink(path))
            elif os.path.isdir(path):
                out[rel] = ("folder", None)
            else:
                with open(path, "rb") as f:
                    out[rel] = ("file", f.read(), stat.S_IMODE(os.stat(path).st_mode))
    return out


def quoted(text):
    """An event-script argument: double-quoted, with the characters that would end it escaped."""
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t") + '"'


def find(view, predicate):
    """Every view of a dump, depth first, back to front, that the predicate accepts."""
    out = []
    if predicate(view):
        out.append(view)
    for sub in view.get("subviews", []):
        out.extend(find(sub, predicate))
    return out


def by_class(view, name):
    return find(view, lambda v: v.get("class") == name)


def with_text(view, text):
    return find(view, lambda v: v.get("text") == text or v.get("title") == text)


def add_photo(device, name, data):
    """Puts a photo named so into the device's photo library."""
    with tempfile.TemporaryDirectory(prefix="vantrel-photo-") as folder:
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(data)
        device.check(device.sim("addmedia", path))


def snapshot(device):
    """Every file and folder the user owns (below /var/mobile), as tree() gives them."""
    return tree(device.path("/var/mobile"))


class Session:
    """A process driven one event line at a time (--events -), so a test can look, and change
    the files, between steps; killed if still running when the test ends. By default the app,
    launched on the test's device."""

    def __init__(self, test, argv=None):
        argv = argv or [SIM, "--device", test.device.root, "launch", "--events", "-"]
        self.process = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True)
        test.addCleanup(self._end)

    def _end(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.communicate()

    def send(self, *lines):
        for line in lines:
            self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def dump(self):
        self.send("dump")
        return self.read_dump()

    def read_dump(self):
        """The next dump the process printed."""
        line = self.process.stdout.readline()
        if not line:
            raise AssertionError("the process ended: " + self.process.stderr.read())
        return json.loads(line)

    def close(self):
        """Ends the input; the process's status, the rest of its output and its errors."""
        out, err = self.process.communicate(timeout=60)
        return self.process.returncode, out, err


class DeviceTestCase(unittest.TestCase):
    """Gives each test a freshly installed device as self.device."""

    install = True

    def setUp(self):
        self.device = Device(install=self.install)
        self.addCleanup(self.device.close)
