#!/usr/bin/python3
"""The first start of the run script: how the local gateway gets its first
user (scripts/gateway-users.sh and tools/gateway/adduser.js), on a terminal
and without one."""

import json
import os
import pty
import select
import shlex
import subprocess
import tempfile
import time
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
USERS_SCRIPT = os.path.join(ROOT, "scripts", "gateway-users.sh")
ADDUSER = os.path.join(ROOT, "tools", "gateway", "adduser.js")


def env_without_password():
    env = dict(os.environ)
    env.pop("GATEWAY_PASSWORD", None)
    return env


class Terminal:
    """A program on a pseudo-terminal, answered prompt by prompt."""

    def __init__(self, args):
        self.master, slave = pty.openpty()
        self.proc = subprocess.Popen(args, stdin=slave, stdout=slave, stderr=slave, env=env_without_password(),
                                     close_fds=True)
        os.close(slave)
        self.seen = ""

    def expect(self, text, timeout=20):
        deadline = time.monotonic() + timeout
        while text not in self.seen:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError("waited for %r, the terminal shows:\n%s" % (text, self.seen))
            ready, _, _ = select.select([self.master], [], [], left)
            if ready:
                try:
                    chunk = os.read(self.master, 4096)
                except OSError:  # the program ended
                    chunk = b""
                if not chunk:
                    raise AssertionError("ended before %r, the terminal shows:\n%s" % (text, self.seen))
                self.seen += chunk.decode("utf-8", "replace")
        # What follows the text is matched by the next expect.
        self.seen = self.seen[self.seen.index(text) + len(text):]

    def answer(self, line):
        os.write(self.master, (line + "\n").encode())

    def finish(self, timeout=20):
        rc = self.proc.wait(timeout)
        os.close(self.master)
        return rc


class FirstStart(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="korvelo-first-start-")
        self.users = os.path.join(self.dir.name, "gateway", "users.json")

    def tearDown(self):
        self.dir.cleanup()

    def users_in_file(self):
        with open(self.users, encoding="utf-8") as f:
            return json.load(f)

    def start_without_terminal(self):
        return subprocess.run(["bash", USERS_SCRIPT, self.users], stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, env=env_without_password(), timeout=60)

    def test_without_a_terminal_it_says_how_to_add_a_user_until_there_is_one(self):
        for _ in range(2):  # the file it leaves behind is empty, so it says it again
            run = self.start_without_terminal()
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertEqual(self.users_in_file(), [])
            command = [l.strip() for l in run.stderr.splitlines() if "GATEWAY_PASSWORD=" in l]
            self.assertEqual(len(command), 1, run.stderr)

        # The command it prints works as it stands, once the placeholders
        # are filled in.
        words = shlex.split(command[0].replace("<password>", "geçerli-parola")
                            .replace("<user name>", "ayse@korvelo.test").replace("<display name>", "Ayşe Kaya"))
        self.assertTrue(words[0].startswith("GATEWAY_PASSWORD="), words)
        env = env_without_password()
        env["GATEWAY_PASSWORD"] = words[0].split("=", 1)[1]
        added = subprocess.run(words[1:], capture_output=True, text=True, env=env, timeout=60)
        self.assertEqual(added.returncode, 0, added.stderr)
        self.assertEqual([u["username"] for u in self.users_in_file()], ["ayse@korvelo.test"])

        again = self.start_without_terminal()
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertNotIn("GATEWAY_PASSWORD", again.stderr)

    def test_on_a_terminal_it_asks_again_after_empty_answers(self):
        term = Terminal(["bash", USERS_SCRIPT, self.users])
        term.expect("user name (e-mail): ")
        term.answer("")
        term.expect("cannot be empty")
        term.expect("user name (e-mail): ")
        term.answer("mert@korvelo.test")
        term.expect("display name: ")
        term.answer("   ")
        term.expect("cannot be empty")
        term.expect("display name: ")
        term.answer("Mert Demir")
        term.expect("password: ")
        term.answer("")
        term.expect("cannot be empty")
        term.expect("password: ")
        term.answer("gizli-parola")
        term.expect("has id 1")
        self.assertEqual(term.finish(), 0)
        users = self.users_in_file()
        self.assertEqual([(u["username"], u["name"]) for u in users], [("mert@korvelo.test", "Mert Demir")])
        self.assertNotIn("gizli-parola", json.dumps(users))

    def test_adduser_refuses_an_empty_password_and_blank_names(self):
        cases = [
            ({"GATEWAY_PASSWORD": ""}, ["ayse@korvelo.test", "Ayşe Kaya"], "password must not be empty"),
            ({}, ["ayse@korvelo.test", "Ayşe Kaya"], "password must not be empty"),  # empty standard input
            ({"GATEWAY_PASSWORD": "parola"}, [" ", "Ayşe Kaya"], "must not be blank"),
            ({"GATEWAY_PASSWORD": "parola"}, ["ayse@korvelo.test"], "usage:"),
            ({"GATEWAY_PASSWORD": "parola"}, ["ayse@korvelo.test", "Ayşe", "--admin"], "unknown option --admin"),
        ]
        for extra, args, message in cases:
            with self.subTest(args=args, env=extra):
                env = env_without_password()
                env.update(extra)
                run = subprocess.run(["node", ADDUSER, self.users, *args], stdin=subprocess.DEVNULL,
                                     capture_output=True, text=True, env=env, timeout=60)
                self.assertNotEqual(run.returncode, 0)
                self.assertIn(message, run.stderr)
                self.assertFalse(os.path.exists(self.users))

    def test_a_users_file_that_is_no_list_stops_the_start(self):
        os.makedirs(os.path.dirname(self.users))
        with open(self.users, "w") as f:
            f.write('{"username": "ayse"}')
        run = self.start_without_terminal()
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("not a list of users", run.stderr)


if __name__ == "__main__":
    unittest.main()
