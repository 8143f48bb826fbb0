#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Check the code style of the repository: .clang-format for C++ and the
.editorconfig rules for every text file.

    tools/check_format.py [--root DIR] [--all] [--fix] [FILE...]

Which files: the FILEs given; else every tracked file with --all or the
environment variable FORMAT_ALL=1; else the files changed since the commit
named in .format-base (committed, staged or only in the working tree) and
the untracked new files.  Where git, the work tree or the base commit is not
there, the check says so and takes every file.

Every text file: UTF-8 with LF line ends, a final newline, no whitespace at
a line's end and no tab in a line's indentation (Makefiles indent with tabs).
C++ files (*.cpp, *.h): clang-format --dry-run --Werror.  Files git marks as
binary (-text in .gitattributes) and files with NUL bytes are left alone.

--fix applies clang-format -i and repairs line ends, trailing whitespace and
final newlines; tabs in the indentation are only reported.

Exit status: 0 when every file keeps the style, 1 when one does not, 2 when
the check itself could not run (no clang-format, clang-format failing).
"""

import argparse
import os
import re
import shutil
import subprocess
import sys

CXX_SUFFIXES = (".cpp", ".h")
TAB_INDENTED = ("Makefile", "GNUmakefile")
TAB_INDENTED_SUFFIXES = (".mk",)
# Untracked files taken in the changed-files mode: sources and build files,
# not a stray note or an editor's backup.
UNTRACKED_SUFFIXES = CXX_SUFFIXES + (".cmake", ".sh", ".py", ".md", ".json", ".in", ".txt")
# Folders of a tree walked without git: build output and tool caches.
WALK_SKIPPED = (".git", ".cache", "__pycache__")
BASE_FILE = ".format-base"
VIOLATION = re.compile(r"^(?P<file>.+?):(?P<line>\d+):(?P<col>\d+): (?:error|warning): code should be clang-formatted")
BATCH = 50


class CheckFailed(Exception):
    """The check could not run; exit status 2."""


def say(text):
    print("format check: " + text, flush=True)


def run(command, cwd, **kwargs):
    return subprocess.run(command, cwd=cwd, capture_output=True, text=True, errors="replace", **kwargs)


class Git:
    def __init__(self, program, root):
        self.program = program
        self.root = root

    def __call__(self, *args):
        """The output of a git command, or None when it failed."""
        try:
            r = run([self.program, *args], self.root)
        except OSError:
            return None
        return r.stdout if r.returncode == 0 else None

    def lines(self, *args):
        out = self(*args)
        return None if out is None else [line for line in out.split("\0" if "-z" in args else "\n") if line]


def walk_all(root):
    found = []
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in WALK_SKIPPED and not d.startswith("build"))
        for name in sorted(files):
            found.append(os.path.relpath(os.path.join(folder, name), root))
    return found


def select_files(args, git):
    """The files to check (relative to the root) and whether git knows them."""
    if args.files:
        return [os.path.relpath(os.path.abspath(f), args.root) for f in args.files], True
    inside = git("rev-parse", "--is-inside-work-tree")
    if inside is None or inside.strip() != "true":
        why = "git is not available" if shutil.which(git.program) is None and not os.path.isfile(git.program) \
            else args.root + " is not a git work tree"
        say(why + "; checking every file")
        return walk_all(args.root), False
    tracked = git.lines("ls-files", "-z") or []
    untracked = git.lines("ls-files", "--others", "--exclude-standard", "-z")
    if untracked is None:
        say("git could not list the untracked files; checking every file")
        return walk_all(args.root), False
    new = [f for f in untracked if f.endswith(UNTRACKED_SUFFIXES) or os.path.basename(f) in TAB_INDENTED]
    every = sorted(set(tracked) | set(new))
    if args.all:
        return every, True
    base_path = os.path.join(args.root, BASE_FILE)
    try:
        with open(base_path, encoding="utf-8") as f:
            base = f.read().strip()
    except OSError:
        say("there is no " + BASE_FILE + " naming the base commit; checking every file")
        return every, True
    if not base or git("rev-parse", "--verify", "--quiet", base + "^{commit}") is None:
        say("the base commit '" + base + "' named in " + BASE_FILE + " is not in this repository; checking every file")
        return every, True
    changed = git.lines("diff", "--name-only", "--no-renames", "--diff-filter=d", "-z", base, "--")
    if changed is None:
        say("git could not list the changed files; checking every file")
        return every, True
    files = sorted(set(changed) | set(new))
    say("checking %d file(s) changed since %s (%s); FORMAT_ALL=1 checks every file"
        % (len(files), base[:12], BASE_FILE))
    return files, True


def binary_by_attribute(git, files):
    """The files git is told to treat as binary (-text or binary in .gitattributes)."""
    out = git("check-attr", "-z", "text", "--", *files) if files else ""
    if not out:
        return set()
    fields = out.split("\0")
    return {fields[i] for i in range(0, len(fields) - 2, 3) if fields[i + 2] == "unset"}


def tabs_allowed(name):
    return os.path.basename(name) in TAB_INDENTED or name.endswith(TAB_INDENTED_SUFFIXES)


def whitespace_problems(name, data):
    """What breaks the .editorconfig rules in one file's bytes, as (line, text):
    the first line of each kind, with the count of the others."""
    problems = []
    try:
        data.decode("utf-8")
    except UnicodeDecodeError as e:
        problems.append((data.count(b"\n", 0, e.start) + 1, "not UTF-8 (byte 0x%02X)" % data[e.start]))
    messages = {
        "crlf": "CRLF line end%s; the repository uses LF",
        "cr": "carriage return inside the line%s",
        "trailing": "whitespace at the end of the line%s",
        "tab": "tab in the indentation%s; indent with spaces",
    }
    seen = {key: [] for key in messages}
    lines = data.split(b"\n")
    for number, line in enumerate(lines[:-1], 1):  # the part after the last newline is checked below
        if line.endswith(b"\r"):
            seen["crlf"].append(number)
            line = line[:-1]
        if b"\r" in line:
            seen["cr"].append(number)
        if line != line.rstrip(b" \t\f\v"):
            seen["trailing"].append(number)
        if b"\t" in line[: len(line) - len(line.lstrip(b" \t"))] and not tabs_allowed(name):
            seen["tab"].append(number)
    for key, numbers in seen.items():
        if numbers:
            more = len(numbers) - 1
            also = " (and %d more line%s)" % (more, "s" if more > 1 else "") if more else ""
            problems.append((numbers[0], messages[key] % also))
    if data and not data.endswith(b"\n"):
        problems.append((len(lines), "no newline at the end of the file"))
    return sorted(problems)


def fix_whitespace(data):
    """The bytes with LF line ends, no trailing whitespace and a final newline."""
    fixed = b"\n".join(line.rstrip(b" \t\f\v\r") for line in data.split(b"\n"))
    if fixed and not fixed.endswith(b"\n"):
        fixed += b"\n"
    return fixed


def clang_format_problems(clang_format, root, files):
    """{file: [line, ...]} of the C++ files clang-format would change."""
    found = {}
    for i in range(0, len(files), BATCH):
        batch = files[i:i + BATCH]
        try:
            r = run([clang_format, "--dry-run", "--Werror", "--style=file", *batch], root)
        except OSError as e:
            raise CheckFailed("clang-format could not be started: %s" % e)
        hits = 0
        for line in r.stderr.splitlines():
            m = VIOLATION.match(line)
            if m:
                hits += 1
                found.setdefault(m.group("file"), []).append(int(m.group("line")))
        if r.returncode != 0 and hits == 0:
            raise CheckFailed("clang-format failed (exit status %d):\n%s" % (r.returncode, r.stderr.strip()))
    return {f: sorted(set(lines)) for f, lines in found.items()}


def line_list(lines):
    shown = ", ".join(str(n) for n in lines[:8])
    return shown + (" and %d more" % (len(lines) - 8) if len(lines) > 8 else "")


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("files", nargs="*", metavar="FILE", help="check these files only")
    parser.add_argument("--root", default=os.path.dirname(here), help="the repository (default: this script's)")
    parser.add_argument("--all", action="store_true", default=os.environ.get("FORMAT_ALL", "") not in ("", "0"),
                        help="check every tracked file (also FORMAT_ALL=1)")
    parser.add_argument("--fix", action="store_true", help="format the files instead of only reporting them")
    parser.add_argument("--clang-format", default=os.environ.get("CLANG_FORMAT", "clang-format"))
    parser.add_argument("--git", default=os.environ.get("GIT", "git"))
    args = parser.parse_args(argv)
    args.root = os.path.abspath(args.root)

    clang_format = shutil.which(args.clang_format)
    if clang_format is None:
        say("clang-format (%s) was not found; install it with make deps (Debian package clang-format)"
            % args.clang_format)
        return 2

    if not os.path.isfile(os.path.join(args.root, ".clang-format")):
        say("there is no .clang-format in " + args.root)
        return 2
    missing = [f for f in args.files if not os.path.isfile(f)]
    if missing:
        say("no such file: " + ", ".join(missing))
        return 2

    git = Git(args.git, args.root)
    files, git_knows = select_files(args, git)
    # Deleted files and symbolic links (their target is checked where it lies) are passed over.
    files = [f for f in files
             if os.path.isfile(os.path.join(args.root, f)) and not os.path.islink(os.path.join(args.root, f))]
    binary = binary_by_attribute(git, files) if git_knows else set()

    report = {}  # file -> [(line, text)]
    texts = []
    for name in files:
        if name in binary:
            continue
        with open(os.path.join(args.root, name), "rb") as f:
            data = f.read()
        if b"\0" in data[:8000]:
            continue
        texts.append(name)
        problems = whitespace_problems(name, data)
        if problems and args.fix:
            with open(os.path.join(args.root, name), "wb") as f:
                f.write(fix_whitespace(data))
            problems = whitespace_problems(name, fix_whitespace(data))
        if problems:
            report[name] = problems

    cxx = [f for f in texts if f.endswith(CXX_SUFFIXES)]
    try:
        if args.fix and cxx:
            for i in range(0, len(cxx), BATCH):
                r = run([clang_format, "-i", "--style=file", *cxx[i:i + BATCH]], args.root)
                if r.returncode != 0:
                    raise CheckFailed("clang-format -i failed (exit status %d):\n%s" % (r.returncode, r.stderr.strip()))
        unformatted = clang_format_problems(clang_format, args.root, cxx)
    except CheckFailed as e:
        say(str(e))
        return 2
    for name, lines in unformatted.items():
        plural = "s" if len(lines) > 1 else ""
        report.setdefault(name, []).append(
            (lines[0], "not formatted as .clang-format says (line%s %s)" % (plural, line_list(lines))))

    if not report:
        say("%d file(s) keep the code style" % len(texts))
        return 0
    for name in sorted(report):
        for line, text in sorted(report[name]):
            print("%s:%d: %s" % (name, line, text))
    print()
    say("%d of %d file(s) break the code style (.clang-format, .editorconfig)." % (len(report), len(texts)))
    again = ("FORMAT_ALL=1 " if args.all and not args.files else "") + "tools/check_format.py --fix"
    if unformatted:
        shown = sorted(unformatted)
        print("Format the C++ files with:\n  " + ("clang-format -i " + " ".join(shown) if len(shown) <= 10 else again))
    spaced = sorted(name for name in report if name not in unformatted or len(report[name]) > 1)
    if spaced:
        print("Repair line ends, trailing whitespace and final newlines (tabs in the indentation by hand) with:\n  "
              + ("tools/check_format.py --fix " + " ".join(spaced) if len(spaced) <= 10 else again))
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
