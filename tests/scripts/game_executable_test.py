#!/usr/bin/python3
"""The game's executable as the run script starts it: against a local
gateway, with no display and no sound device, it loads the content, shows the
menu for a player nobody signed in for, and ends
cleanly with status 0 when the window is closed (SIGTERM is SDL's quit), with
nothing left over for the sanitizers to report.

    game_executable_test.py KORVELO_BINARY
"""

import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GAME = None


class Gateway:
    """tools/gateway on a free loopback port with the tests' two players."""

    def __init__(self, data_dir):
        users = os.path.join(ROOT, "tests", "online", "fixtures", "gateway-users.json")
        self.proc = subprocess.Popen(
            ["node", os.path.join(ROOT, "tools", "gateway", "server.js"), "--users", users, "--data", data_dir,
             "--port", "0"],
            stdout=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline().strip()
        if not line.startswith("port="):
            self.proc.kill()
            raise RuntimeError("the gateway did not start: %r" % line)
        self.port = int(line[5:])

    def stop(self):
        self.proc.terminate()
        self.proc.wait(10)
        self.proc.stdout.close()


class GameExecutable(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="korvelo-game-")
        self.gateway = Gateway(self.dir)

    def tearDown(self):
        self.gateway.stop()
        shutil.rmtree(self.dir, ignore_errors=True)

    def start(self):
        env = dict(os.environ)
        env.update({
            "SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy",
            "KORVELO_GATEWAY_URL": "http://127.0.0.1:%d/gateway" % self.gateway.port,
            "KORVELO_WEB_HOST_URL": "http://127.0.0.1:%d/" % self.gateway.port,
            "KORVELO_DATA_DIR": os.path.join(self.dir, "player"),
        })
        return subprocess.Popen([GAME], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, cwd=self.dir)

    @staticmethod
    def read_until(proc, text, timeout):
        """The output up to and including `text`; AssertionError when the
        program ends or the time runs out first."""
        seen = b""
        deadline = time.monotonic() + timeout
        want = text.encode()
        while want not in seen:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError("waited for %r; the game wrote:\n%s" % (text, seen.decode(errors="replace")))
            ready, _, _ = select.select([proc.stdout], [], [], left)
            if ready:
                chunk = os.read(proc.stdout.fileno(), 65536)
                if not chunk:
                    raise AssertionError("ended before %r; the game wrote:\n%s" % (text, seen.decode(errors="replace")))
                seen += chunk
        return seen.decode(errors="replace")

    def test_reaches_the_menu_and_ends_cleanly_when_closed(self):
        game = self.start()
        try:
            shown = self.read_until(game, "MenuView Created", 120)
            self.assertIn("gateway http://127.0.0.1:%d/gateway, signed in: nobody yet" % self.gateway.port, shown)
            self.assertNotIn("start-up stopped", shown)
            # The menu plays in and the login pop-up opens over it.
            time.sleep(2)
            game.send_signal(signal.SIGTERM)
            rest, _ = game.communicate(timeout=60)
        finally:
            if game.poll() is None:
                game.kill()
                game.communicate()
        rest = rest.decode(errors="replace")
        self.assertNotIn("ERROR: AddressSanitizer", rest)
        self.assertNotIn("ERROR: LeakSanitizer", rest)
        self.assertEqual(game.returncode, 0, rest[-4000:])


if __name__ == "__main__":
    GAME = os.path.abspath(sys.argv.pop(1))
    unittest.main()
