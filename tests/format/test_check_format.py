#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The code-style check run by make test, fed small repositories made here.

    test_check_format.py --script tools/check_format.py --style .clang-format [--clang-format BIN]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ARGS = None

GOOD_CPP = b'// A file as the style wants it.\n#include "a/b.h"\n\nint twice(int x) { return 2 * x; }\n'
BAD_CPP = b"int  twice( int x ) {\n  return 2*x;\n}\n"
MAKEFILE = b"all:\n\techo made\n"


def git(root, *args):
    subprocess.run(["git", *args], cwd=root, check=True, capture_output=True,
                   env={**os.environ, "GIT_AUTHOR_NAME": "t", "GIT_AUTHOR_EMAIL": "t@example.org",
                        "GIT_COMMITTER_NAME": "t", "GIT_COMMITTER_EMAIL": "t@example.org",
                        "GIT_CONFIG_GLOBAL": os.devnull, "GIT_CONFIG_SYSTEM": os.devnull})


class Repo:
    """A folder with the repository's .clang-format and the given files."""

    def __init__(self, files, with_git=True):
        self.dir = tempfile.mkdtemp(prefix="format-check-")
        shutil.copyfile(ARGS.style, os.path.join(self.dir, ".clang-format"))
        self.write(files)
        if with_git:
            git(self.dir, "init", "-q", "-b", "main")
            git(self.dir, "add", "-A")
            git(self.dir, "commit", "-q", "-m", "start")
            out = subprocess.run(["git", "rev-parse", "HEAD"], cwd=self.dir, capture_output=True, text=True,
                                 check=True)
            self.base = out.stdout.strip()

    def write(self, files):
        for name, data in files.items():
            path = os.path.join(self.dir, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)

    def read(self, name):
        with open(os.path.join(self.dir, name), "rb") as f:
            return f.read()

    def commit(self, message):
        git(self.dir, "add", "-A")
        git(self.dir, "commit", "-q", "-m", message)

    def check(self, *args, env=None):
        environment = {k: v for k, v in os.environ.items() if k not in ("FORMAT_ALL", "GIT")}
        environment["CLANG_FORMAT"] = ARGS.clang_format
        # A temporary folder inside some other work tree is still no work tree of its own.
        environment["GIT_CEILING_DIRECTORIES"] = os.path.dirname(self.dir)
        environment.update(env or {})
        r = subprocess.run([sys.executable, ARGS.script, "--root", self.dir, *args], cwd=self.dir,
                           capture_output=True, text=True, env=environment)
        return r.returncode, r.stdout + r.stderr

    def close(self):
        shutil.rmtree(self.dir, ignore_errors=True)


class FormatCheck(unittest.TestCase):
    def repo(self, files, with_git=True):
        r = Repo(files, with_git)
        self.addCleanup(r.close)
        return r

    def test_changed_files_are_checked_and_old_ones_are_left_alone(self):
        r = self.repo({"src/old_bad.cpp": BAD_CPP, "src/good.cpp": GOOD_CPP})
        r.write({".format-base": r.base.encode() + b"\n"})
        r.commit("base named")
        status, out = r.check()
        self.assertEqual(status, 0, out)
        self.assertIn("format check: checking 1 file(s) changed since %s (.format-base)" % r.base[:12], out)

        r.write({"src/new_bad.h": BAD_CPP, "src/new_good.cpp": GOOD_CPP})  # untracked
        status, out = r.check()
        self.assertEqual(status, 1, out)
        self.assertIn("src/new_bad.h:1: not formatted as .clang-format says (lines 1, 2)\n", out)
        self.assertIn("Format the C++ files with:\n  clang-format -i src/new_bad.h\n", out)
        self.assertNotIn("new_good.cpp", out)
        self.assertNotIn("old_bad.cpp", out)

        r.write({"src/new_bad.h": GOOD_CPP})
        r.commit("new files")
        r.write({"src/old_bad.cpp": BAD_CPP + b"int y;\n"})  # changed in the working tree only
        status, out = r.check()
        self.assertEqual(status, 1, out)
        self.assertIn("src/old_bad.cpp:1: not formatted", out)
        self.assertNotIn("new_bad.h", out)

    def test_every_file_with_format_all_or_all(self):
        r = self.repo({"src/old_bad.cpp": BAD_CPP, "src/good.cpp": GOOD_CPP})
        r.write({".format-base": r.base.encode() + b"\n"})
        r.commit("base named")
        r.write({"src/fresh.cpp": BAD_CPP, "notes.txt~": b"x \n"})  # untracked: a new source, an editor's backup
        for args, env in (((), {"FORMAT_ALL": "1"}), (("--all",), {})):
            status, out = r.check(*args, env=env)
            self.assertEqual(status, 1, out)
            self.assertIn("src/fresh.cpp:1: not formatted", out)
            self.assertIn("src/old_bad.cpp:1: not formatted", out)
            self.assertNotIn("good.cpp", out)
            self.assertNotIn("notes.txt~", out)
            self.assertIn("format check: 2 of 5 file(s) break the code style (.clang-format, .editorconfig).", out)

    def test_editorconfig_rules_name_the_file_and_line(self):
        r = self.repo({
            "notes.md": b"one  \ntwo\t\nthree \n",
            "script.sh": b"#!/bin/sh\r\necho hi\r\n",
            "CMakeLists.txt": b"project(x)\n\tadd_subdirectory(y)\n",
            "tail.py": b"print(1)",
            "Makefile": MAKEFILE,
            "sub/data.mk": MAKEFILE,
            "latin1.txt": b"caf\xe9\n",
            "good.cpp": GOOD_CPP,
        })
        status, out = r.check("--all")
        self.assertEqual(status, 1, out)
        self.assertEqual(out.split("\n\n")[0].splitlines(), [
            "CMakeLists.txt:2: tab in the indentation; indent with spaces",
            "latin1.txt:1: not UTF-8 (byte 0xE9)",
            "notes.md:1: whitespace at the end of the line (and 2 more lines)",
            "script.sh:1: CRLF line end (and 1 more line); the repository uses LF",
            "tail.py:1: no newline at the end of the file",
        ])
        self.assertIn("tools/check_format.py --fix CMakeLists.txt latin1.txt notes.md script.sh tail.py", out)

    def test_fix_repairs_what_it_can(self):
        r = self.repo({"notes.md": b"one  \r\ntwo", "src/bad.cpp": BAD_CPP, "Makefile": MAKEFILE})
        status, out = r.check("--all", "--fix")
        self.assertEqual(status, 0, out)
        self.assertEqual(r.read("notes.md"), b"one\ntwo\n")
        self.assertEqual(r.read("src/bad.cpp"), b"int twice(int x) { return 2 * x; }\n")
        self.assertEqual(r.read("Makefile"), MAKEFILE)

    def test_binary_files_are_left_alone(self):
        r = self.repo({".gitattributes": b"*.lda -text\n", "data/Mall.lda": b"[Misc]\r\nYear=1994 \r\n",
                       "pic.png": b"\x89PNG\r\n\x00\x00 \n"})
        status, out = r.check("--all")
        self.assertEqual(status, 0, out)
        self.assertIn("format check: 2 file(s) keep the code style", out)

    def test_without_the_base_commit_everything_is_checked(self):
        r = self.repo({"src/old_bad.cpp": BAD_CPP})
        cases = [
            (None, "format check: there is no .format-base naming the base commit; checking every file"),
            (b"0123456789abcdef0123456789abcdef01234567\n",
             "format check: the base commit '0123456789abcdef0123456789abcdef01234567' named in .format-base "
             "is not in this repository; checking every file"),
        ]
        for content, message in cases:
            with self.subTest(message=message):
                if content is not None:
                    r.write({".format-base": content})
                status, out = r.check()
                self.assertEqual(status, 1, out)
                self.assertIn(message + "\n", out)
                self.assertIn("src/old_bad.cpp:1: not formatted", out)

    def test_without_git_everything_is_checked(self):
        plain = self.repo({"src/bad.cpp": BAD_CPP, "build/gen.cpp": BAD_CPP}, with_git=False)
        status, out = plain.check()
        self.assertEqual(status, 1, out)
        self.assertIn("format check: %s is not a git work tree; checking every file\n" % plain.dir, out)
        self.assertIn("src/bad.cpp:1: not formatted", out)
        self.assertNotIn("build/gen.cpp", out)

        r = self.repo({"src/bad.cpp": BAD_CPP})
        r.write({".format-base": r.base.encode() + b"\n"})
        missing = os.path.join(r.dir, "no-such-git")
        status, out = r.check(env={"GIT": missing})
        self.assertEqual(status, 1, out)
        self.assertIn("format check: git is not available; checking every file\n", out)
        self.assertIn("src/bad.cpp:1: not formatted", out)

    def test_files_named_on_the_command_line(self):
        r = self.repo({"src/bad.cpp": BAD_CPP, "src/good.cpp": GOOD_CPP, "src/other_bad.cpp": BAD_CPP})
        status, out = r.check("src/good.cpp")
        self.assertEqual((status, out), (0, "format check: 1 file(s) keep the code style\n"))
        status, out = r.check("src/bad.cpp", "src/good.cpp")
        self.assertEqual(status, 1, out)
        self.assertIn("src/bad.cpp:1: not formatted", out)
        self.assertIn("format check: 1 of 2 file(s) break the code style (.clang-format, .editorconfig).", out)
        self.assertNotIn("other_bad.cpp", out)
        status, out = r.check("src/gone.cpp")
        self.assertEqual((status, out), (2, "format check: no such file: src/gone.cpp\n"))

    def test_a_missing_or_broken_style_file_is_a_failure_not_a_pass(self):
        r = self.repo({"src/good.cpp": GOOD_CPP})
        r.write({".clang-format": b"BasedOnStyle: Google\nNoSuchOption: 1\n"})
        status, out = r.check("--all")
        self.assertEqual(status, 2, out)
        self.assertIn("format check: clang-format failed", out)
        os.remove(os.path.join(r.dir, ".clang-format"))
        status, out = r.check("--all")
        self.assertEqual((status, out), (2, "format check: there is no .clang-format in %s\n" % r.dir))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--script", required=True)
    parser.add_argument("--style", required=True)
    parser.add_argument("--clang-format", default="clang-format")
    ARGS, rest = parser.parse_known_args()
    ARGS.script = os.path.abspath(ARGS.script)
    ARGS.style = os.path.abspath(ARGS.style)
    unittest.main(argv=[sys.argv[0], *rest])
