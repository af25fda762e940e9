"""The desktop window of --window, under Xvfb: mouse and keys go in as SDL events through the
window's test hook, and what the window shows, read back from it, is compared with `shot`."""

import json
import os
import select
import shutil
import socket
import subprocess
import tempfile
import unittest

import png
from vantrel_device import SIM, USER_THEMES, Device, by_class, find

SCREEN_WIDTH, SCREEN_HEIGHT = 640, 960
STRIP_HEIGHT = 48  # SpringBoard's strip of controls, below the screen
TEST_BANNER_BUTTON = (100, SCREEN_HEIGHT + STRIP_HEIGHT // 2)
APP_THEME = {"TitleColorR": 1.0, "TitleColorG": 0.5, "TitleColorB": 0.0,
             "MessageColorR": 1.0, "MessageColorG": 0.5, "MessageColorB": 0.0,
             "Removable": 1.0, "CreatedUsingApp": "YES"}


class Xvfb:
    """A virtual X server on a display number it picks itself."""

    def __init__(self, width=1400, height=1100):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n") and select.select([read_end], [], [], 30)[0]:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip().isdigit():
            self.stop()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number.decode().strip()

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=30)


def window_rects(view, x=0.0, y=0.0):
    """(view, [x, y, w, h] in the window's points) for every view of a dump."""
    fx, fy, w, h = view["frame"]
    x, y = x + fx, y + fy
    yield view, [x, y, w, h]
    ox, oy = view.get("contentOffset", [0, 0])
    for sub in view["subviews"]:
        yield from window_rects(sub, x - ox, y - oy)


def centre(dump, predicate):
    """The window pixel at the centre of the front-most view the predicate accepts."""
    found = [rect for view, rect in window_rects(dump) if predicate(view)]
    if not found:
        raise AssertionError("no such view in the dump")
    x, y, w, h = found[-1]
    return int((x + w / 2) * 2), int((y + h / 2) * 2)


def shows(text):
    return lambda v: v.get("text") == text or v.get("title") == text


class Window:
    """The app or SpringBoard with its window: the hook drives the window, standard input
    carries the streamed script (unless events names a file)."""

    def __init__(self, test, device, command, display, events="-"):
        ours, theirs = socket.socketpair()
        env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        env.update(DISPLAY=display, VANTREL_WINDOW_TEST_FD=str(theirs.fileno()))
        self.process = subprocess.Popen(
            [SIM, "--device", device.root, command, "--window", "--events", events], env=env,
            pass_fds=[theirs.fileno()], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
            stderr=subprocess.PIPE, text=True)
        theirs.close()
        ours.settimeout(60)
        self.hook = ours.makefile("rw")
        self.socket = ours
        self.folder = tempfile.mkdtemp(prefix="vantrel-window-")
        test.addCleanup(self._end)
        self.hook_command("sync")

    def _end(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        for stream in (self.process.stdin, self.process.stdout, self.process.stderr, self.hook, self.socket):
            stream.close()
        shutil.rmtree(self.folder)

    def hook_command(self, line):
        self.hook.write(line + "\n")
        self.hook.flush()
        reply = self.hook.readline().strip()
        if reply != "ok":
            raise AssertionError(f"{line}: {reply or 'the window went away'}\n" +
                                 (self.process.stderr.read() if self.process.poll() is not None else ""))

    def tap(self, point):
        self.hook_command("down %d %d" % point)
        self.hook_command("up %d %d" % point)

    def drag(self, start, end, steps=8):
        (x0, y0), (x1, y1) = start, end
        self.hook_command("down %d %d" % start)
        for i in range(1, steps + 1):
            self.hook_command("move %d %d" % (x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps))
        self.hook_command("up %d %d" % end)

    def script(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def dump(self):
        self.script("dump")
        line = self.process.stdout.readline()
        if not line:
            raise AssertionError("the process ended: " + self.process.stderr.read())
        return json.loads(line)

    def shot(self, name):
        path = os.path.join(self.folder, name)
        self.script(f'shot "{path}"')
        self.dump()  # the shot has been taken once its dump comes
        return png.read(path)

    def capture(self, name):
        path = os.path.join(self.folder, name)
        self.hook_command("capture " + path)
        return png.read(path)

    def close(self):
        self.hook.write("close\n")
        self.hook.flush()
        self.process.stdin.close()
        out = self.process.stdout.read()
        err = self.process.stderr.read()
        return self.process.wait(timeout=60), out, err


def screen_part(image):
    """The screen of a window picture, without the strip below it."""
    return bytes(image.rgba[:SCREEN_WIDTH * SCREEN_HEIGHT * 4])


class NoDisplayTests(unittest.TestCase):
    def test_without_a_display_it_says_so_in_one_line_and_runs_nothing(self):
        free = next(n for n in range(600, 700) if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
        cases = [("no DISPLAY", None, "no display (DISPLAY is not set)"),
                 ("no server at DISPLAY", f":{free}", f'cannot open the display ":{free}"')]
        for label, display, reason in cases:
            for command in ("launch", "springboard"):
                with self.subTest(label, command=command), Device() as device:
                    env = {k: v for k, v in os.environ.items()
                           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
                    if display:
                        env["DISPLAY"] = display
                    run = subprocess.run([SIM, "--device", device.root, command, "--window"], env=env,
                                         capture_output=True, text=True, timeout=60)
                    self.assertEqual(run.returncode, 1)
                    self.assertEqual(run.stderr, f"--window: {reason}; run without --window and use "
                                                 "--events with dump/shot instead\n")
                    self.assertFalse(device.exists("/var/mobile/Library/Preferences/org.vantrel.vantrel.plist"),
                                     "nothing was launched")


@unittest.skipIf(shutil.which("Xvfb") is None, "Xvfb is not installed: the window tests need a display")
class WindowTests(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.xvfb = Xvfb()

    @classmethod
    def tearDownClass(cls):
        cls.xvfb.stop()

    def setUp(self):
        self.device = Device()
        self.addCleanup(self.device.close)

    def open(self, command, **kw):
        return Window(self, self.device, command, self.xvfb.display, **kw)

    def assertShowsTheShot(self, window, name):
        shot, seen = window.shot(name + "-shot.png"), window.capture(name + "-window.png")
        self.assertEqual((shot.width, shot.height), (SCREEN_WIDTH, SCREEN_HEIGHT))
        self.assertEqual(seen.width, SCREEN_WIDTH)
        self.assertTrue(screen_part(seen) == bytes(shot.rgba), f"{name}: the window does not show the shot")
        return seen

    def test_the_app_is_used_with_the_mouse_and_the_keyboard(self):
        for i in range(1, 9):
            self.device.make_user_theme(f"Theme {i}", APP_THEME)
        window = self.open("launch")
        self.assertEqual(self.assertShowsTheShot(window, "start").height, SCREEN_HEIGHT)

        # A click is a tap on the row.
        window.tap(centre(window.dump(), shows("Midnight")))
        self.assertEqual(self.device.settings()["CurrentTheme"], "Midnight")

        # A drag up scrolls the list by its length and selects nothing.
        start = centre(window.dump(), shows("Graphite"))
        window.drag(start, (start[0], start[1] - 200))
        dump = window.dump()
        [table] = by_class(dump, "UITableView")
        self.assertEqual(table["contentOffset"], [0.0, 100.0])
        self.assertEqual(self.device.settings()["CurrentTheme"], "Midnight")

        # A drag sideways across a row of the user's swipes it.
        row = centre(dump, shows("Theme 3"))
        window.drag((row[0] + 200, row[1]), (row[0] - 200, row[1]))
        self.assertEqual(len(by_class(window.dump(), "UITableViewCellDeleteConfirmationControl")), 1)
        self.assertShowsTheShot(window, "swiped")

        # The editor's first slider follows the mouse to its end.
        window.tap(centre(window.dump(), shows("New Theme")))
        window.tap(centre(window.dump(), shows("Create")))
        dump = window.dump()
        first_slider = by_class(dump, "UISlider")[0]
        left, middle = centre(dump, lambda v: v is first_slider)
        window.drag((left, middle), (left + 400, middle))
        self.assertEqual(by_class(window.dump(), "UISlider")[0]["value"], first_slider["maximumValue"])

        # Typing goes to the name prompt; Backspace deletes; Return taps its "OK".
        window.tap(centre(window.dump(), shows("Save")))
        window.hook_command("text Window Themé")
        window.hook_command("key backspace")
        [prompt] = by_class(window.dump(), "UIAlertView")
        self.assertEqual(prompt["textFields"], ["Window Them"])
        self.assertShowsTheShot(window, "prompt")
        window.hook_command("key return")
        info = self.device.read_plist(f"{USER_THEMES}/Window Them/Info.plist")
        self.assertEqual(info["TitleColorR"], 1.0)
        self.assertEqual(by_class(window.dump(), "UIAlertView"), [])

        status, _, err = window.close()
        self.assertEqual((status, err), (0, ""))

    def test_escape_taps_cancel(self):
        window = self.open("launch")
        for button in ("New Theme", "Create", "Save"):
            window.tap(centre(window.dump(), shows(button)))
        window.hook_command("text Kept?")
        window.hook_command("key escape")
        self.assertEqual(by_class(window.dump(), "UIAlertView"), [])
        self.assertFalse(self.device.exists(f"{USER_THEMES}/Kept?"))
        self.assertEqual(window.close()[0], 0)

    def test_springboard_posts_a_test_banner_in_the_current_theme(self):
        window = self.open("springboard")
        seen = self.assertShowsTheShot(window, "home")
        self.assertEqual(seen.height, SCREEN_HEIGHT + STRIP_HEIGHT)

        def banner_message():
            return [v["text"] for v in find(window.dump(), lambda v: v["class"] == "UILabel")
                    if v["text"].startswith("Test banner")]

        window.hook_command("key b")
        self.assertEqual(banner_message(), ["Test banner 1"])
        first = self.assertShowsTheShot(window, "first")
        window.tap(TEST_BANNER_BUTTON)
        self.assertEqual(banner_message(), ["Test banner 2"])

        # A theme picked meanwhile (as the app does) shows on the next banner.
        self.device.write_settings("Midnight")
        window.hook_command("key b")
        self.assertEqual(banner_message(), ["Test banner 3"])
        themed = self.assertShowsTheShot(window, "themed")
        banner_rows = slice(0, 80 * SCREEN_WIDTH * 4)
        self.assertNotEqual(bytes(themed.rgba[banner_rows]), bytes(first.rgba[banner_rows]))
        self.assertEqual(window.close()[0], 0)

    def test_the_script_runs_first_and_a_failure_keeps_the_window_open(self):
        cases = [("a script file", "file", 'tap "Midnight"\n', 0, ""),
                 ("a failing file", "file", 'tap "Midnight"\ntap "Nowhere"\ntap "Meadow"\n', 1,
                  'events:2: no visible view shows "Nowhere"\n'),
                 ("a failing stream", "-", 'tap "Midnight"\ntap "Nowhere"\ntap "Meadow"\n', 1,
                  'events:2: no visible view shows "Nowhere"\n')]
        for label, kind, script, status, err in cases:
            with self.subTest(label):
                events = "-"
                if kind == "file":
                    folder = tempfile.TemporaryDirectory(prefix="vantrel-events-")
                    self.addCleanup(folder.cleanup)
                    events = os.path.join(folder.name, "script")
                    with open(events, "w") as f:
                        f.write(script)
                window = self.open("launch", events=events)
                if kind == "-":
                    window.script(script)
                window.hook_command("sync")
                self.assertEqual(self.device.settings()["CurrentTheme"], "Midnight")
                window.capture("still-open.png")
                returncode, _, stderr = window.close()
                self.assertEqual((returncode, stderr), (status, err))


if __name__ == "__main__":
    unittest.main()
