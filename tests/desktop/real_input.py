#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drive the real Lapforge window under Xvfb with real mouse and keyboard input.

    /usr/bin/python3 tests/desktop/real_input.py [--lapforge BIN] [--cli BIN] [--keep] [--shots DIR]

Needs Xvfb, xdotool, the accessibility bus (at-spi2-core), its Python bindings
(python3-gi, gir1.2-atspi-2.0) and dbus-daemon, which `make deps` installs, and
a built program (build/bin unless given). Makes a demo installation with its
own settings in a temporary folder, starts the window on a new season there,
and then, with xdotool at the coordinates AT-SPI gives:

  - opens the demo's Tracks folder in the File Manager's folder tree (clicks,
    a double-click and the mouse wheel),
  - drags a track file from the file list onto the season tree's "Track 3",
  - copies the track's name from its "Track Name" box with Ctrl+C and pastes
    it into the "Country" box with Ctrl+V,
  - un-ticks and re-ticks "Track 1" in File > Export to GP2..., checks that
    every control of that dialog has an accessible name, and closes it with
    its Cancel button.

Prints "N passed, N failed"; exits 1 on a failure, and 77 (CTest's skip code)
with a message when no X server can be started here. Every process it starts
is stopped by PID (qtspi.Session). `make test` runs it.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import qtspi  # noqa: E402

LAPFORGE = os.path.join(ROOT, "build", "bin", "lapforge")
CLI = os.path.join(ROOT, "build", "bin", "lapforge-cli")
SKIP = 77                       # SKIP_RETURN_CODE of the CTest test
TRACK_FILE = "Baltic.dat"       # its #GP2INFO name differs from the file name
SLOT = 3

results = []


def check(label, cond, detail=""):
    results.append(bool(cond))
    print(f"{'PASS' if cond else 'FAIL'}  {label}" + (f"   [{detail}]" if detail else ""), flush=True)
    return bool(cond)


def wait_for(pred, timeout=5.0, step=0.05):
    """pred()'s last value once truthy or after timeout (AT-SPI errors count as falsy)."""
    end = time.monotonic() + timeout
    while True:
        try:
            v = pred()
        except Exception:  # noqa: BLE001 - an object that went away is "not yet"
            v = None
        if v or time.monotonic() >= end:
            return v
        time.sleep(step)


def make_demo(top):
    """The Makefile's demo steps: demo installation, GP2 folder stored, new season."""
    env = dict(os.environ, LAPFORGE_REGISTRY=os.path.join(top, "registry"),
               LAPFORGE_APP_FOLDER=os.path.join(top, "app"), LAPFORGE_DOSBOX="off")
    os.makedirs(os.path.join(top, "app"))
    season = os.path.join(top, "Season.lfs")
    for argv in ([CLI, "demo", top], [CLI, "--gp2", os.path.join(top, "GP2"), "detect", "--store"],
                 [CLI, "season", "new", season]):
        subprocess.run(argv, env=env, check=True, stdout=subprocess.DEVNULL)
    return env, season


def gp2info_name(path):
    with open(path, "rb") as f:
        m = re.search(rb"#GP2INFO\|(?:[^|]*\|[^|]*\|)*?Name\|([^|]*)\|", f.read())
    return m.group(1).decode("cp1252") if m else None


def cell_named(view, name):
    """The first-column cell of an item view with this exact text."""
    for c in view.children():
        if c.role == "table cell" and c.name == name:
            return c
    return None


def showing_cell(view, name, timeout=5.0):
    return wait_for(lambda: (lambda c: c if c is not None and c.has("showing") else None)(cell_named(view, name)),
                    timeout)


def open_tracks_folder(app, win, top):
    """Places > Home (HOME is the demo folder), then a click on its Tracks node."""
    places = win.find("list:Places")
    home = showing_cell_list(places, "Home")
    check("Places list has a 'Home' item", home is not None)
    home.click()
    folders = win.find("tree:Folders")
    demo = showing_cell(folders, os.path.basename(top), 8.0)
    if not check("a click on Home shows the demo folder's node in the folder tree", demo is not None):
        return None
    check("the demo folder's node is selected", wait_for(lambda: demo.selected, 3.0))
    # The node is collapsed: a real double-click opens it, as in any QTreeView.
    demo.click(double=True)
    check("a real double-click expands the demo folder's node", wait_for(lambda: cell_named(folders, "Tracks"), 5.0))
    # Its children may lie below the visible part of the tree (the view does
    # not scroll to them): turn the mouse wheel over the tree as a user would.
    tracks = None
    for _ in range(12):
        tracks = showing_cell(folders, "Tracks", 0.5)
        if tracks is not None:
            break
        x, y, w, h = folders.extents()
        qtspi.xdotool("mousemove", x + w // 2, y + h // 2, "click", 5)
    if not check("the 'Tracks' node comes into view (mouse wheel)", tracks is not None):
        return None
    tracks.click()
    files = win.find("tree:Files")
    row = showing_cell(files, TRACK_FILE, 8.0)
    check(f"a click on 'Tracks' lists {TRACK_FILE} in the file list", row is not None,
          f"rows: {[c.name for c in files.children() if c.role == 'table cell'][:6]}")
    check("the 'Tracks' node is selected after the click", tracks.selected)
    return row


def showing_cell_list(view, name, timeout=5.0):
    def look():
        for c in view.children():
            if c.role == "list item" and c.name == name and c.has("showing"):
                return c
    return wait_for(look, timeout)


def drag_track(win, row, top):
    season = win.find("tree:Season")
    target = cell_named(season, f"Track {SLOT}")
    if not check(f"season tree has a 'Track {SLOT}' node", target is not None):
        return
    want = f"{SLOT}. {gp2info_name(os.path.join(top, 'Tracks', TRACK_FILE))}"
    # No click first: the press that starts the drag also picks the file,
    # and its #GP2INFO is read before the drag leaves the list.
    row.drag_to(target)
    index = target.acc.get_index_in_parent()

    def caption():
        c = season.acc.get_child_at_index(index)
        return qtspi.Node(c).name if c is not None else None
    got = wait_for(lambda: caption() == want and caption(), 5.0) or caption()
    check(f"real drag {TRACK_FILE} -> 'Track {SLOT}': slot caption is {want!r}", got == want, f"got {got!r}")
    others = [qtspi.Node(season.acc.get_child_at_index(i)).name for i in range(index - 2, index + 3) if i != index]
    check("the neighbouring slots keep their captions",
          others == [f"Track {n}" for n in (SLOT - 2, SLOT - 1, SLOT + 1, SLOT + 2)], f"{others}")
    check(f"the press of the drag selected {TRACK_FILE}", wait_for(lambda: row.selected, 3.0))
    name_box = win.find("panel:Track File Info > text:Track Name:")
    check("and shows its #GP2INFO name", wait_for(lambda: name_box.text == want[3:], 3.0), f"{name_box.text!r}")


def paste_name(win):
    """Ctrl+C in the Track Name box, Ctrl+V in the Country box: a real paste."""
    name_box = win.find("panel:Track File Info > text:Track Name:")
    country = win.find("panel:Track File Info > text:Country:")
    name = name_box.text
    if not check("the Track Name box holds a name to copy", name.strip(), f"{name!r}"):
        return
    name_box.click()
    check("a real click puts the focus in the Track Name box", wait_for(lambda: name_box.has("focused"), 3.0))
    qtspi.xdotool("key", "ctrl+a", "ctrl+c")
    country.click()
    check("a real click puts the focus in the Country box", wait_for(lambda: country.has("focused"), 3.0))
    qtspi.xdotool("key", "ctrl+a", "ctrl+v")
    got = wait_for(lambda: country.text == name and country.text, 3.0) or country.text
    check("Ctrl+V pastes the copied name into the Country box", got == name, f"got {got!r}, want {name!r}")
    check("the Track Name box keeps its text", name_box.text == name, f"{name_box.text!r}")


def export_dialog(app):
    menu = app.find("menu bar > menu item:File")
    menu.click()
    item = menu.find("menu item:Export to GP2...")
    check("a real click on File opens the menu", wait_for(lambda: item.has("showing"), 3.0))
    item.click()
    dlg = wait_for(lambda: app.dialog("Export To GP2", timeout=0.2), 8.0)
    if not check("a real click on Export to GP2... opens the 'Export To GP2' dialog", dlg is not None):
        return
    box = dlg.find("check box:Track 1")
    before = box.checked
    box.click()
    after1 = wait_for(lambda: box.checked != before, 3.0) and box.checked
    check(f"real click on 'Track 1' flips it from checked={before}", box.checked != before,
          f"checked={box.checked}")
    box.click()
    check("second real click restores it", wait_for(lambda: box.checked == before, 3.0),
          f"after first click {after1}, now {box.checked}")
    everything = wait_for(lambda: dlg.find("check box:Select/Deselect All", 1.0), 1.0)
    check("'Select/Deselect All' is there", everything is not None)

    controls = ("check box", "push button", "radio button", "text", "combo box", "spin button", "list",
                "tree", "table", "slider", "toggle button")
    nameless, count = [], 0
    for n in dlg.walk():
        if n.role in controls:
            count += 1
            if not n.name.strip():
                nameless.append(f"[{n.role}] desc={n.description!r} states={sorted(n.states & {'enabled', 'showing'})}")
    for line in nameless:
        print(f"      without a name: {line}")
    check(f"all {count} controls of the export dialog have an accessible name", count > 20 and not nameless,
          f"{len(nameless)} without")

    cancel = dlg.find("push button:Cancel")
    cancel.click()
    gone = wait_for(lambda: not dlg.alive(), 5.0)
    check("real click on Cancel closes the dialog", gone)


def main():
    global LAPFORGE, CLI
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--keep", action="store_true", help="keep the temporary folder (its path is printed)")
    ap.add_argument("--shots", help="save screenshots of each step into this folder")
    ap.add_argument("--lapforge", default=LAPFORGE, help="the window program (default: build/bin/lapforge)")
    ap.add_argument("--cli", default=CLI, help="the command line tool (default: build/bin/lapforge-cli)")
    a = ap.parse_args()
    LAPFORGE, CLI = a.lapforge, a.cli
    for exe in (LAPFORGE, CLI):
        if not os.access(exe, os.X_OK):
            print(f"{exe} is missing: build the program first", file=sys.stderr)
            return 2
    if shutil.which("Xvfb") is None:
        print("SKIPPED: no X server can be started here (Xvfb is not installed; `make deps` installs it)")
        return SKIP

    top = tempfile.mkdtemp(prefix="lapforge-real-input-")
    session = None
    try:
        env, season = make_demo(top)
        try:
            session = qtspi.Session().start()
        except qtspi.QtSpiError as e:
            if "Xvfb" not in str(e):
                raise
            print(f"SKIPPED: no X server can be started here ({e})")
            return SKIP
        app_env = {k: env[k] for k in ("LAPFORGE_REGISTRY", "LAPFORGE_APP_FOLDER", "LAPFORGE_DOSBOX")}
        app_env["HOME"] = top          # the folder tree's "Home" place is the demo folder
        app = session.launch([LAPFORGE, season], env=app_env, timeout=30)
        win = app.window("*", roles=("frame",), timeout=15)
        check("the window opens", win is not None, win.name)

        def shot(name):
            if a.shots:
                os.makedirs(a.shots, exist_ok=True)
                qtspi.screenshot(os.path.join(a.shots, name))

        tab = win.find("page tab:File Manager")
        if not tab.has("selected"):
            tab.click()
        check("File Manager tab is current", wait_for(lambda: tab.has("selected"), 3.0))
        row = open_tracks_folder(app, win, top)
        shot("1-tracks-folder.png")
        if row is not None:
            drag_track(win, row, top)
        shot("2-after-drag.png")
        paste_name(win)
        export_dialog(app)
        shot("3-after-export-dialog.png")
    except Exception:  # noqa: BLE001 - report, count, clean up
        traceback.print_exc()
        check("ran to the end without an exception", False)
    finally:
        if session is not None:
            left = session.stop()
            check("every process of the session stopped", not left, f"left: {left}")
        if a.keep:
            print(f"kept {top}")
        else:
            shutil.rmtree(top, ignore_errors=True)
    passed = sum(results)
    failed = len(results) - passed
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
