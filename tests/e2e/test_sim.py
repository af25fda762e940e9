"""vantrel-sim itself: installing, erasing, the photo library, its command line and errors."""

import os
import re
import resource
import shutil
import subprocess
import tempfile
import unittest

import png
from vantrel_device import BUILD, SETTINGS, SIM, SOURCE, SYSTEM_THEMES, USER_THEMES, Device, \
    DeviceTestCase, by_class, tree, with_text

STAGE = os.path.join(BUILD, "stage")
APP = "/Applications/Vantrel.app/Vantrel"
SPRINGBOARD = "/System/Library/CoreServices/SpringBoard.app/SpringBoard"
PHOTOS = "/var/mobile/Media/DCIM/100APPLE"
STANDARD_FOLDERS = [
    "/Applications", "/Library/MobileSubstrate/DynamicLibraries", "/System/Library/CoreServices",
    "/usr/lib", "/tmp", "/var/mobile/Library/Preferences", PHOTOS,
]
PNG_BYTES = b"\x89PNG\r\n\x1a\n" + b"\0" * 32
JPEG_BYTES = b"\xff\xd8\xff\xe0\0\x10JFIF\0" + b"\0" * 32
SOURCE_THEMES = sorted(name for name in os.listdir(os.path.join(SOURCE, "themes"))
                       if os.path.isdir(os.path.join(SOURCE, "themes", name)))


def sim(*args, cwd=None, input=None):
    return subprocess.run([SIM, *args], capture_output=True, text=True, cwd=cwd, input=input,
                          timeout=120)


def staged(device_path):
    return os.path.exists(os.path.join(STAGE, device_path.lstrip("/")))


class OutsideFolder:
    """A folder beside the device, the target of links planted in it."""

    def __init__(self, test):
        holder = tempfile.TemporaryDirectory(prefix="vantrel-outside-")
        test.addCleanup(holder.cleanup)
        self.path = holder.name
        self.file = os.path.join(self.path, "keep.txt")
        with open(self.file, "w") as f:
            f.write("outside")

    def untouched(self):
        with open(self.file) as f:
            return os.listdir(self.path) == ["keep.txt"] and f.read() == "outside"


class ErrorAssertions:
    def assertFailsWithOneLine(self, run, *words):
        self.assertEqual(run.returncode, 1, run.stderr)
        lines = run.stderr.splitlines()
        self.assertEqual(len(lines), 1, run.stderr)
        for word in words:
            self.assertIn(word, lines[0])


class InstallTest(DeviceTestCase, ErrorAssertions):
    install = False

    def setUp(self):
        super().setUp()
        # Installed here, not a copy: what install leaves is under test.
        self.device.check(self.device.sim("install"))

    def test_lays_out_the_standard_folders_and_the_system_themes(self):
        for folder in STANDARD_FOLDERS:
            self.assertTrue(os.path.isdir(self.device.path(folder)), folder)
        self.assertEqual(sorted(os.listdir(self.device.path(SYSTEM_THEMES))), SOURCE_THEMES)
        self.assertIn("Aqua Shine", SOURCE_THEMES)
        for theme in SOURCE_THEMES:
            for name in ("Info.plist", "bannerbg@2x.png"):
                with open(os.path.join(SOURCE, "themes", theme, name), "rb") as f:
                    self.assertEqual(self.device.read_bytes(f"{SYSTEM_THEMES}/{theme}/{name}"),
                                     f.read(), f"{theme}/{name}")
        # The app makes its own theme folder at start; the user has made no settings yet.
        self.assertFalse(self.device.exists(USER_THEMES))
        self.assertFalse(self.device.exists(SETTINGS))

    def test_copies_every_staged_file_with_its_mode(self):
        device = tree(self.device.root)
        for rel, entry in tree(STAGE).items():
            self.assertEqual(device.get(rel), entry, rel)

    def test_again_changes_nothing(self):
        before = tree(self.device.root)
        run = self.device.check(self.device.sim("install"))
        self.assertIn(self.device.root, run.stdout)
        self.assertEqual(tree(self.device.root), before)

    def test_leaves_the_users_data_alone(self):
        self.device.write_settings("Mine", "NO")
        self.device.make_user_theme("Mine", {"TitleColorR": 0.5}, PNG_BYTES)
        self.device.write_bytes(f"{PHOTOS}/IMG_0001.JPG", JPEG_BYTES)
        self.device.write_bytes("/var/mobile/Library/Preferences/other.plist", b"x")
        before = {k: v for k, v in tree(self.device.root).items() if k.startswith("var/mobile")}
        self.device.check(self.device.sim("install"))
        after = {k: v for k, v in tree(self.device.root).items() if k.startswith("var/mobile")}
        self.assertEqual(after, before)

    def test_replaces_what_an_earlier_install_put_there_and_nothing_else(self):
        aqua = f"{SYSTEM_THEMES}/Aqua Shine/Info.plist"
        original = self.device.read_bytes(aqua)
        self.device.write_bytes(aqua, b"damaged")
        # An earlier package held a theme this one no longer has.
        old = f"{SYSTEM_THEMES}/Old Theme"
        self.device.write_bytes(f"{old}/Info.plist", b"old")
        manifest = self.device.path("/var/lib/vantrel-sim/installed.list")
        with open(manifest, "a") as f:
            f.write(f"{old}\n{old}/Info.plist\n")
        # Something the package never installed.
        self.device.write_bytes("/Applications/Other.app/Other", b"other")

        self.device.check(self.device.sim("install"))
        self.assertEqual(self.device.read_bytes(aqua), original)
        self.assertFalse(self.device.exists(old))
        self.assertEqual(self.device.read_bytes("/Applications/Other.app/Other"), b"other")

    def test_a_list_of_installed_files_never_removes_user_data(self):
        photo = f"{PHOTOS}/IMG_0001.JPG"
        relative = SETTINGS.lstrip("/")
        # However the list spells the user's data, it is the user's data.
        for spelling in [SETTINGS, "/var/mobile", "//" + relative, "/var//mobile/Library/Preferences/"
                         + os.path.basename(SETTINGS), "/var/./mobile/Library/Preferences",
                         "/var/mobile/./Media//DCIM/100APPLE/IMG_0001.JPG", "///var///mobile///"]:
            with self.subTest(spelling):
                self.device.write_settings("Mine", "NO")
                self.device.write_bytes(photo, JPEG_BYTES)
                with open(self.device.path("/var/lib/vantrel-sim/installed.list"), "a") as f:
                    f.write(f"{spelling}\n")
                self.device.check(self.device.sim("install"))
                self.assertEqual(self.device.settings()["CurrentTheme"], "Mine")
                self.assertEqual(self.device.read_bytes(photo), JPEG_BYTES)

    def test_a_list_of_installed_files_too_large_to_be_one_is_refused(self):
        manifest = self.device.path("/var/lib/vantrel-sim/installed.list")
        with open(manifest, "r+b") as f:
            f.truncate(4 << 30)  # sparse: 4 GiB that take no room
        aqua = f"{SYSTEM_THEMES}/Aqua Shine/Info.plist"
        self.device.write_bytes(aqua, b"damaged")
        run = self.device.sim("install")
        self.assertFailsWithOneLine(run, manifest, "larger than", "nothing installed")
        self.assertEqual(self.device.read_bytes(aqua), b"damaged")
        self.assertEqual(os.path.getsize(manifest), 4 << 30)

    def test_refuses_a_planted_link_in_the_system(self):
        outside = OutsideFolder(self)
        target = self.device.path(SYSTEM_THEMES)
        subprocess.run(["rm", "-rf", target], check=True)
        os.symlink(outside.path, target)
        run = self.device.sim("install")
        self.assertFailsWithOneLine(run, "symbolic link")
        self.assertTrue(outside.untouched())


class NewDeviceTest(unittest.TestCase, ErrorAssertions):
    def setUp(self):
        holder = tempfile.TemporaryDirectory(prefix="vantrel-new-")
        self.addCleanup(holder.cleanup)
        self.dir = holder.name

    def test_install_creates_a_missing_device_folder(self):
        root = os.path.join(self.dir, "a", "b", "device")
        run = sim("install", "--device", root)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertTrue(os.path.isdir(os.path.join(root, "var/mobile/Media/DCIM/100APPLE")))

    def test_device_defaults_to_device_in_the_working_folder(self):
        run = sim("install", cwd=self.dir)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertTrue(os.path.isdir(os.path.join(self.dir, "device", SYSTEM_THEMES.lstrip("/"))))

    def test_commands_other_than_install_need_an_existing_device(self):
        root = os.path.join(self.dir, "none")
        photo = os.path.join(SOURCE, "examples", "photos", "Coast.png")
        for args in (["erase"], ["addmedia", photo], ["launch", "--events", "-"],
                     ["springboard", "--events", "-"], ["push", "T", "M"]):
            with self.subTest(args=args):
                self.assertFailsWithOneLine(sim(*args, "--device", root), root, "install")
                self.assertFalse(os.path.exists(root))

    def test_run_commands_name_the_missing_program(self):
        os.makedirs(os.path.join(self.dir, "var", "mobile"))
        for args, program in ((["launch", "--events", "-"], "no app installed"),
                              (["springboard", "--window"], "no SpringBoard installed"),
                              (["push", "T", "M"], "no SpringBoard installed")):
            with self.subTest(args=args):
                run = sim(*args, "--device", self.dir)
                self.assertFailsWithOneLine(run, program, self.dir, "vantrel-sim install")


class EraseTest(DeviceTestCase, ErrorAssertions):
    def test_removes_the_users_data_and_keeps_the_system(self):
        self.device.write_settings("Mine", "NO")
        self.device.make_user_theme("Mine", {"TitleColorR": 0.5}, PNG_BYTES)
        self.device.write_bytes(f"{PHOTOS}/IMG_0001.JPG", JPEG_BYTES)
        system = {k: v for k, v in tree(self.device.root).items()
                  if not k.startswith("var/mobile")}

        run = self.device.check(self.device.sim("erase"))
        self.assertIn(self.device.root, run.stdout)
        self.assertFalse(self.device.exists(SETTINGS))
        self.assertFalse(self.device.exists(USER_THEMES))
        self.assertEqual(os.listdir(self.device.path(PHOTOS)), [])
        for folder in STANDARD_FOLDERS:
            self.assertTrue(os.path.isdir(self.device.path(folder)), folder)
        self.assertEqual({k: v for k, v in tree(self.device.root).items()
                          if not k.startswith("var/mobile")}, system)

    def test_removes_links_without_following_them(self):
        outside = OutsideFolder(self)
        os.symlink(outside.path, self.device.path("/var/mobile/Library/Linked"))
        os.symlink(outside.file, self.device.path(f"{PHOTOS}/linked.png"))
        self.device.check(self.device.sim("erase"))
        self.assertFalse(self.device.exists("/var/mobile/Library/Linked"))
        self.assertTrue(outside.untouched())

    def test_replaces_a_linked_user_folder_with_a_real_one(self):
        outside = OutsideFolder(self)
        mobile = self.device.path("/var/mobile")
        subprocess.run(["rm", "-rf", mobile], check=True)
        os.symlink(outside.path, mobile)
        self.device.check(self.device.sim("erase"))
        self.assertFalse(os.path.islink(mobile))
        self.assertTrue(os.path.isdir(self.device.path(PHOTOS)))
        self.assertTrue(outside.untouched())


    def test_a_chain_of_folders_deeper_than_the_stack_is_erased(self):
        # 25,000 folders one in another, erased under a 2 MiB stack; in memory where there is a
        # file system there, as removing so many folders from a disk takes half a minute.
        memory = "/dev/shm" if os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK) else None
        device = Device(dir=memory)
        self.addCleanup(device.close)
        # Python's own removal recurses: should erase fail, rm removes the chain.
        self.addCleanup(subprocess.run, ["rm", "-rf", device.root])
        fd = os.open(device.path("/var/mobile/Library"), os.O_RDONLY | os.O_DIRECTORY)
        try:
            for _ in range(25000):
                os.mkdir("d", dir_fd=fd)
                next_fd = os.open("d", os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
                os.close(fd)
                fd = next_fd
            with open(os.open("last", os.O_WRONLY | os.O_CREAT, dir_fd=fd), "w") as f:
                f.write("deep")
        finally:
            os.close(fd)
        completed = subprocess.run(
            [SIM, "--device", device.root, "erase"], capture_output=True, text=True, timeout=120,
            preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_STACK, (2 << 20, 2 << 20)))
        self.assertEqual(completed.returncode, 0, completed.stderr)
        self.assertEqual(sorted(os.listdir(device.path("/var/mobile/Library"))),
                         ["Caches", "Preferences"])

    def test_never_enters_another_file_system_mounted_inside(self):
        mount = self.device.path("/var/mobile/Media/Card")
        os.makedirs(mount)
        self.device.write_settings("Mine", "NO")
        # A private mount namespace, so that the mount is seen by this erase alone.
        script = ('mount -t tmpfs card "$1" || exit 0; echo mounted; echo kept > "$1/photo"; '
                  '"$2" --device "$3" erase; status=$?; cat "$1/photo"; exit $status')
        completed = subprocess.run(["unshare", "--mount", "--map-root-user", "--propagation", "private",
                                    "sh", "-c", script, "sh", mount, SIM, self.device.root],
                                   capture_output=True, text=True, timeout=120)
        if "mounted" not in completed.stdout:
            self.skipTest(f"no private mount here: {completed.stderr.strip()}")
        # What is on the other file system is never touched.
        self.assertIn("kept", completed.stdout)
        self.assertEqual(completed.returncode, 1, completed.stderr)
        self.assertEqual(len(completed.stderr.splitlines()), 1, completed.stderr)
        self.assertIn("another file system", completed.stderr)
        self.assertIn("Card", completed.stderr)
        self.assertIn("nothing erased", completed.stderr)
        # Nothing was erased: the user's data is as it was.
        self.assertEqual(self.device.settings()["CurrentTheme"], "Mine")
        self.assertTrue(os.path.isdir(mount))


class AddMediaTest(DeviceTestCase, ErrorAssertions):
    def host_file(self, name, data):
        folder = tempfile.mkdtemp(prefix="vantrel-media-")
        self.addCleanup(subprocess.run, ["rm", "-rf", folder])
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def test_copies_pictures_under_their_names(self):
        lake = os.path.join(SOURCE, "examples", "photos", "Lake.png")
        jpeg = self.host_file("IMG_0002.JPG", JPEG_BYTES)
        run = self.device.check(self.device.sim("addmedia", lake, jpeg))
        self.assertIn("2 pictures", run.stdout)
        self.assertEqual(sorted(os.listdir(self.device.path(PHOTOS))), ["IMG_0002.JPG", "Lake.png"])
        with open(lake, "rb") as f:
            self.assertEqual(self.device.read_bytes(f"{PHOTOS}/Lake.png"), f.read())
        self.assertEqual(self.device.read_bytes(f"{PHOTOS}/IMG_0002.JPG"), JPEG_BYTES)

    def test_refuses_what_is_not_a_picture_and_copies_nothing(self):
        good = self.host_file("good.png", PNG_BYTES)
        cases = [("notes.png", b"just text, named like a picture"), ("empty.jpg", b""),
                 ("short.png", PNG_BYTES[:7])]
        for name, data in cases:
            with self.subTest(name=name):
                bad = self.host_file(name, data)
                run = self.device.sim("addmedia", good, bad)
                self.assertFailsWithOneLine(run, bad, "not a PNG or JPEG picture")
                self.assertEqual(os.listdir(self.device.path(PHOTOS)), [])

    def test_refuses_missing_files_and_folders(self):
        one = self.host_file("same.png", PNG_BYTES)
        for args, words in (([os.path.join(self.device.root, "missing.png")], ["missing.png"]),
                            ([os.path.dirname(one)], ["not a file"])):
            with self.subTest(args=args):
                self.assertFailsWithOneLine(self.device.sim("addmedia", *args), *words)
                self.assertEqual(os.listdir(self.device.path(PHOTOS)), [])

    def test_a_photo_of_a_name_already_taken_gets_a_new_name(self):
        # Numbered photos take the next free number of their series, as the camera numbers
        # them; any other name gets " 2", " 3". Nothing there is ever replaced.
        self.device.write_bytes(f"{PHOTOS}/IMG_0001.JPG", b"first")
        self.device.write_bytes(f"{PHOTOS}/IMG_0002.JPG", b"second")
        self.device.write_bytes(f"{PHOTOS}/Lake.png", b"lake")
        cases = [("IMG_0001.JPG", JPEG_BYTES, "IMG_0003.JPG"), ("Lake.png", PNG_BYTES, "Lake 2.png"),
                 ("Lake.png", PNG_BYTES + b"1", "Lake 3.png"), ("IMG_9.JPG", JPEG_BYTES, "IMG_9.JPG"),
                 ("IMG_9.JPG", JPEG_BYTES + b"1", "IMG_10.JPG"), ("noext", PNG_BYTES, "noext"),
                 ("noext", PNG_BYTES + b"1", "noext 2")]
        for given, data, name in cases:
            with self.subTest(given=given):
                run = self.device.check(self.device.sim("addmedia", self.host_file(given, data)))
                self.assertEqual(self.device.read_bytes(f"{PHOTOS}/{name}"), data)
                if name != given:
                    self.assertIn(f"{given} is in the library as {name}", run.stdout)
        self.assertEqual(self.device.read_bytes(f"{PHOTOS}/IMG_0001.JPG"), b"first")
        self.assertEqual(self.device.read_bytes(f"{PHOTOS}/IMG_0002.JPG"), b"second")
        self.assertEqual(self.device.read_bytes(f"{PHOTOS}/Lake.png"), b"lake")
        # Two of one name in one call: both are added.
        one, two = self.host_file("same.png", PNG_BYTES), self.host_file("same.png", PNG_BYTES + b"2")
        self.device.check(self.device.sim("addmedia", one, two))
        self.assertEqual(self.device.read_bytes(f"{PHOTOS}/same.png"), PNG_BYTES)
        self.assertEqual(self.device.read_bytes(f"{PHOTOS}/same 2.png"), PNG_BYTES + b"2")

    def test_each_failed_file_operation_is_told_and_adds_nothing(self):
        # The real binary with its n-th file operation failed, for every n.
        files = [self.host_file("Lake.png", PNG_BYTES), self.host_file("IMG_0001.JPG", JPEG_BYTES)]
        report = os.path.join(tempfile.mkdtemp(prefix="vantrel-fault-"), "report")
        self.addCleanup(subprocess.run, ["rm", "-rf", os.path.dirname(report)])
        photos = self.device.path(PHOTOS)
        for n in range(1, 1000):
            with self.subTest(n=n):
                env = dict(os.environ, VANTREL_FILE_FAULT=f"{n}:EIO", VANTREL_FILE_FAULT_REPORT=report)
                completed = subprocess.run([SIM, "--device", self.device.root, "addmedia", *files],
                                           env=env, capture_output=True, text=True, timeout=60)
                names = sorted(os.listdir(photos))
                if not os.path.exists(report):
                    self.assertEqual(completed.returncode, 0, completed.stderr)
                    break
                os.unlink(report)
                if completed.returncode == 0:  # only a folder's flush after the rename failed
                    self.assertEqual(names, ["IMG_0001.JPG", "Lake.png"])
                else:
                    self.assertEqual(completed.returncode, 1)
                    self.assertEqual(len(completed.stderr.splitlines()), 1, completed.stderr)
                    self.assertEqual(names, [])
                for name in names:
                    os.unlink(os.path.join(photos, name))
        else:
            self.fail("addmedia never ran without a failure")

    def test_never_writes_through_a_planted_link(self):
        outside = OutsideFolder(self)
        picture = self.host_file("keep.txt", PNG_BYTES)
        # The photo of that name is a link out of the device: never written through; as a name
        # that is taken, the picture is added under another.
        os.symlink(outside.file, self.device.path(f"{PHOTOS}/keep.txt"))
        self.device.check(self.device.sim("addmedia", picture))
        self.assertEqual(os.readlink(self.device.path(f"{PHOTOS}/keep.txt")), outside.file)
        self.assertEqual(self.device.read_bytes(f"{PHOTOS}/keep 2.txt"), PNG_BYTES)
        self.assertTrue(outside.untouched())
        # The library folder itself is a link: refused.
        subprocess.run(["rm", "-rf", self.device.path(PHOTOS)], check=True)
        os.symlink(outside.path, self.device.path(PHOTOS))
        run = self.device.sim("addmedia", picture)
        self.assertFailsWithOneLine(run, "symbolic link")
        self.assertTrue(outside.untouched())


class CommandLineTest(unittest.TestCase, ErrorAssertions):
    def test_usage_errors_exit_2_with_a_short_usage(self):
        cases = [
            ([], "no command"),
            (["frob"], "unknown command"),
            (["install", "a.deb", "extra"], "wrong number of arguments"),
            (["addmedia"], "wrong number of arguments"),
            (["push"], "wrong number of arguments"),
            (["push", "T", "M", "X"], "wrong number of arguments"),
            (["install", "--bogus"], "unknown option --bogus"),
            (["launch", "--shot", "x.png"], "--shot is not an option of launch"),
            (["push", "T", "M", "--events", "-"], "--events is not an option of push"),
            (["install", "--device"], "--device needs a value"),
            (["install", "--device", ""], "--device needs a value"),
            (["--device", "a", "install", "--device", "b"], "--device given twice"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                run = sim(*args)
                self.assertEqual(run.returncode, 2, run.stderr)
                lines = run.stderr.splitlines()
                self.assertIn(message, lines[0])
                self.assertTrue(lines[-1].startswith("usage: vantrel-sim"), run.stderr)
                self.assertLessEqual(len(lines), 3)
                self.assertEqual(run.stdout, "")

    def test_help(self):
        for args in (["help"], ["--help"], ["-h"]):
            with self.subTest(args=args):
                run = sim(*args)
                self.assertEqual(run.returncode, 0)
                for command in ("install", "erase", "addmedia", "launch", "springboard", "push"):
                    self.assertIn(command, run.stdout)

    def test_each_command_has_its_own_help(self):
        for args, synopsis, option in [
            (["push", "--help"], "usage: vantrel-sim push TITLE MESSAGE", "--shot FILE"),
            (["push", "-h"], "usage: vantrel-sim push TITLE MESSAGE", "--shot FILE"),
            (["help", "push"], "usage: vantrel-sim push TITLE MESSAGE", "--shot FILE"),
            (["launch", "-h", "--device", "nowhere"], "usage: vantrel-sim launch", "--events FILE|-"),
            (["help", "theme", "package"], "usage: vantrel-sim theme package", "--maintainer"),
            (["theme", "preview", "--help"], "usage: vantrel-sim theme preview", "--title TEXT"),
        ]:
            with self.subTest(args=args):
                run = sim(*args)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertTrue(run.stdout.startswith(synopsis), run.stdout)
                self.assertIn(option, run.stdout)
                self.assertNotIn("erase", run.stdout, "only the command's own help")
        run = sim("help", "reboot")
        self.assertEqual(run.returncode, 2)
        self.assertIn('no help on "reboot"', run.stderr)

    def test_version(self):
        run = sim("--version")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertRegex(run.stdout, r"^vantrel-sim \d+\.\d+")

    def test_options_stand_before_or_after_the_arguments(self):
        photo = os.path.join(SOURCE, "examples", "photos", "Coast.png")
        orders = [
            lambda d: ["--device", d, "install"],
            lambda d: ["install", "--device", d],
            lambda d: [f"--device={d}", "install"],
        ]
        for order in orders:
            with tempfile.TemporaryDirectory() as d, self.subTest(args=order("D")):
                run = sim(*order(d))
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertTrue(os.path.isdir(os.path.join(d, SYSTEM_THEMES.lstrip("/"))))
        with Device() as device:
            for args in (["addmedia", photo, "--device", device.root],
                         ["--device", device.root, "addmedia", photo]):
                with self.subTest(args=args):
                    self.assertEqual(sim(*args).returncode, 0)
            # The second copy is kept beside the first, under a free name.
            self.assertEqual(sorted(os.listdir(device.path(PHOTOS))), ["Coast 2.png", "Coast.png"])
            # "--" ends the options: a title may start with a dash.
            run = sim("push", "--device", device.root, "--json", "--", "-5 degrees", "--shot")
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertIn('"-5 degrees"', run.stdout)
            self.assertIn('"--shot"', run.stdout)


@unittest.skipUnless(staged(SPRINGBOARD) and staged(APP), "the app and SpringBoard are not staged")
class RunTest(DeviceTestCase, ErrorAssertions):
    def test_launch_and_springboard_run_the_event_script(self):
        for command in ("launch", "springboard"):
            with self.subTest(command=command):
                run = self.device.check(self.device.sim(command, "--events", "-", input="dump\n"))
                self.assertEqual(len(run.dumps), 1)
                self.assertIn("class", run.dump)

    def test_launch_passes_a_script_file_and_its_failure_on(self):
        with tempfile.NamedTemporaryFile("w", suffix=".events", delete=False) as f:
            f.write("dump\ntap \"No Such Button Anywhere\"\ndump\n")
        self.addCleanup(os.unlink, f.name)
        run = self.device.sim("launch", "--events", f.name)
        self.assertEqual(run.returncode, 1)
        self.assertIn("No Such Button Anywhere", run.stderr)

    def test_push_shows_title_and_message_as_given(self):
        cases = [("Mail", "You have new mail"),
                 ('He said "hi" \\ back', "line one\nline two\ttabbed"),
                 ("# not a comment", "-dash")]
        for title, message in cases:
            with self.subTest(title=title):
                # "--": a message may start with a dash.
                run = self.device.check(self.device.sim("push", "--json", "--", title, message))
                self.assertEqual(len(run.dumps), 1, run.stdout)
                banner = by_class(run.dump, "SBBulletinBannerView")
                self.assertEqual(len(banner), 1)
                self.assertTrue(with_text(banner[0], title))
                self.assertTrue(with_text(banner[0], message))

    def test_push_shot_writes_the_screen_as_a_png(self):
        with tempfile.TemporaryDirectory() as d:
            run = subprocess.run([SIM, "--device", self.device.root, "push", "T", "M",
                                  "--shot", "banner.png"], cwd=d, capture_output=True, text=True,
                                 timeout=120)
            self.assertEqual(run.returncode, 0, run.stderr)
            image = png.read(os.path.join(d, "banner.png"))
            self.assertEqual((image.width, image.height), (640, 960))

    def test_errors_name_the_path_and_the_reason_on_one_line(self):
        work = tempfile.mkdtemp(prefix="vantrel-errors-")
        self.addCleanup(shutil.rmtree, work)
        odd = os.path.join(work, "two\nlines.events")
        cases = [
            (["launch", "--events", "/nonexistent/tour.events"],
             ["vantrel-sim: ", "/nonexistent/tour.events", "No such file or directory"]),
            (["launch", "--events", work], [work, "is a folder"]),
            (["springboard", "--events", work], [work, "is a folder"]),
            (["launch", "--events", odd], ["two\\nlines.events", "No such file or directory"]),
            (["push", "a", "b", "--shot", "/nonexistent/x.png"],
             ["/nonexistent/x.png", "cannot write", "No such file or directory"]),
            (["push", "a", "b", "--shot", work], [work, "is a folder"]),
        ]
        for args, words in cases:
            with self.subTest(args=args):
                run = self.device.sim(*args)
                self.assertFailsWithOneLine(run, *words)
                self.assertTrue(run.stderr.startswith("vantrel-sim: "), run.stderr)
                self.assertNotRegex(run.stderr, r"events:\d", "no script line the user never wrote")

    def test_a_line_too_long_to_read_fails_the_script(self):
        long_line = "dump\n# " + "x" * (1 << 17) + "\ndump\n"
        with tempfile.NamedTemporaryFile("w", suffix=".events", delete=False) as f:
            f.write(long_line)
        self.addCleanup(os.unlink, f.name)
        for command in ("launch", "springboard"):
            with self.subTest(command=command, source="file"):
                run = self.device.sim(command, "--events", f.name)
                self.assertFailsWithOneLine(run, "events:2:", "longer than 64 KiB")
                self.assertEqual(run.dumps, [], "a file is checked whole before it runs")
            with self.subTest(command=command, source="stdin"):
                run = self.device.sim(command, "--events", "-", input=long_line)
                self.assertFailsWithOneLine(run, "events:2:", "longer than 64 KiB")
                self.assertEqual(len(run.dumps), 1, "nothing after the long line runs")

    def test_the_examples_of_the_event_script_page_run(self):
        # docs/events.md is what users copy from: its example scripts run as written.
        with open(os.path.join(SOURCE, "docs", "events.md")) as f:
            page = f.read()
        examples = page[page.index("### Examples"):page.index("## The dump")]
        scripts = [block for block in re.findall(r"\n\n((?:    .*\n)+)", examples)]
        self.assertEqual(len(scripts), 3)
        self.device.check(self.device.sim("addmedia", os.path.join(SOURCE, "examples", "photos", "Coast.png")))
        work = tempfile.mkdtemp(prefix="vantrel-examples-")
        self.addCleanup(shutil.rmtree, work)
        for script, command in zip(scripts, ["launch", "launch", "springboard"]):
            text = "".join(line[4:] + "\n" for line in script.splitlines())
            with self.subTest(script=text):
                run = subprocess.run([SIM, "--device", self.device.root, command, "--events", "-"],
                                     input=text, capture_output=True, text=True, cwd=work, timeout=120)
                self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(sorted(os.listdir(work)), ["banner.png", "dawn.png"])
        self.assertIn("vantrel-sim help events", sim("help", "events").stdout)

    def test_a_platform_library_planted_as_a_link_is_refused(self):
        # A working copy of the library outside the device: followed, it would load and run.
        outside = OutsideFolder(self)
        for library in ["/usr/lib/libvantrel-host.so", "/usr/lib/libvantrel-window.so"]:
            with self.subTest(library):
                copy = os.path.join(outside.path, os.path.basename(library))
                shutil.copy(self.device.path(library), copy)
                original = self.device.read_bytes(library)
                os.unlink(self.device.path(library))
                os.symlink(copy, self.device.path(library))
                for run, label in [(self.device.launch("dump\n"), "app"),
                                   (self.device.push("T", "M"), "SpringBoard")]:
                    self.assertFailsWithOneLine(run, self.device.path(library), "symbolic link", label)
                self.device.check(self.device.sim("install"))
                self.assertFalse(os.path.islink(self.device.path(library)))
                self.assertEqual(self.device.read_bytes(library), original)
                self.device.check(self.device.launch("dump\n"))
        # The folder itself a link: refused too.
        lib = self.device.path("/usr/lib")
        os.rename(lib, os.path.join(outside.path, "lib"))
        os.symlink(os.path.join(outside.path, "lib"), lib)
        self.assertFailsWithOneLine(self.device.launch("dump\n"), "symbolic link")

    def test_a_run_with_nothing_to_do_says_how_to_drive_it(self):
        for command, program in (("launch", "app"), ("springboard", "SpringBoard")):
            with self.subTest(command=command):
                self.assertFailsWithOneLine(self.device.sim(command), "nothing to do",
                                            f"drive the {program} with --events", "--window")
        run = self.device.launch('banner "Mail" "Hello"\n')
        self.assertFailsWithOneLine(run, "events:1: banner belongs to SpringBoard",
                                    "vantrel-sim push")

    def test_missing_program_after_install(self):
        os.unlink(self.device.path(SPRINGBOARD))
        self.assertFailsWithOneLine(self.device.push("T", "M"), "no SpringBoard installed")
        os.unlink(self.device.path(APP))
        self.assertFailsWithOneLine(self.device.sim("launch", "--events", "-"), "no app installed")


if __name__ == "__main__":
    unittest.main()
