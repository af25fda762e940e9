"""Event scripts typed at a terminal: a prompt, and a bad line is reported without ending the
session; from a pipe the script stays all or nothing."""

import json
import os
import pty
import select
import subprocess
import time
import unittest

from vantrel_device import SIM, DeviceTestCase, by_class, with_text


class TypedScriptTest(DeviceTestCase):
    def type_at_terminal(self, command, lines):
        """Runs the command with a terminal as its standard input and types the lines, each
        after the prompt that asks for it; returns (status, stdout, what the terminal showed)."""
        master, slave = pty.openpty()
        process = subprocess.Popen([SIM, "--device", self.device.root, command, "--events", "-"],
                                   stdin=slave, stdout=subprocess.PIPE, stderr=slave)
        os.close(slave)
        shown = b""

        def read_until(marker, count):
            nonlocal shown
            deadline = time.monotonic() + 60
            while shown.count(marker) < count and time.monotonic() < deadline:
                ready, _, _ = select.select([master], [], [], 1)
                if ready:
                    try:
                        shown += os.read(master, 65536)
                    except OSError:
                        break

        try:
            for number, line in enumerate(lines, 1):
                read_until(b"events> ", number)
                os.write(master, line.encode() + b"\n")
            read_until(b"events> ", len(lines) + 1)
            os.write(master, b"\x04")  # Ctrl-D: the end of input
            stdout, _ = process.communicate(timeout=60)
            read_until(b"\n", shown.count(b"\n") + 1)
        finally:
            if process.poll() is None:
                process.kill()
            os.close(master)
        return process.returncode, stdout.decode(), shown.decode(errors="replace")

    def test_a_bad_line_is_reported_and_the_session_goes_on(self):
        status, stdout, shown = self.type_at_terminal("launch", [
            'tap "New Theme"',
            'tap "No Such Button"',
            'fly away',
            'tap "unterminated',
            'dump',
        ])
        self.assertEqual(status, 0, shown)
        self.assertIn('events:2: no visible view shows "No Such Button"', shown)
        self.assertIn('events:3: unknown command "fly"', shown)
        self.assertIn("events:4: unterminated quoted string", shown)
        dumps = [line for line in stdout.splitlines() if line.startswith("{")]
        self.assertEqual(len(dumps), 1, "the line after the bad ones ran")
        # The app kept its state: the create sheet of the first line is still up.
        self.assertTrue(with_text(json.loads(dumps[0]), "Create"))

    def test_springboard_too(self):
        status, stdout, shown = self.type_at_terminal("springboard", [
            'tap Nothing', 'banner "Mail" "Hello"', 'dump'])
        self.assertEqual(status, 0, shown)
        self.assertIn("events:1:", shown)
        dump = json.loads(stdout.splitlines()[-1])
        self.assertEqual(len(by_class(dump, "SBBulletinBannerView")), 1)

    def test_from_a_pipe_the_first_failure_ends_the_script(self):
        run = self.device.launch('tap "No Such Button"\ndump\n')
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.dumps, [])
        self.assertNotIn("events> ", run.stderr, "no prompt for a program")


if __name__ == "__main__":
    unittest.main()
