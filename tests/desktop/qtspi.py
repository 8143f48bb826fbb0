"""qtspi - drive a Qt 6 Widgets application from outside, through AT-SPI.

The desktop test's copy of the project's accessibility driver. Run with
Debian's /usr/bin/python3 (it has python3-gi and the Atspi typelib; a pyenv
python does not). Real mouse and keyboard input goes through the X server with
xdotool at the coordinates AT-SPI gives.

    from qtspi import Session
    with Session() as s:                         # Xvfb + session bus + AT-SPI bus
        app = s.launch(["build/bin/lapforge"])   # Node of the application
        win = app.window("Lapforge*")
        win.find("text:Track Name:").type_keys("Monaco", clear=True)
        app.menu("File/Save")

Locators: steps separated by " > ", each searched among all descendants of
the previous match:  ROLE[:NAME-GLOB][[N]]  or  [ROLE]#OID[[N]]; ROLE is the
AT-SPI role name ("push button", "check box", "text", "table cell", ...),
NAME-GLOB an fnmatch pattern of the accessible name, [N] the N-th match.

Facts about Qt 6.4 this relies on: an app registers on the accessibility bus
with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 but never when AT_SPI_BUS_ADDRESS is
set in its environment (that is given to this client only); objectName is not
exposed; item views offer the Table interface and their items are children.
"""
import fnmatch
import json
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
MAX_CHILDREN = 2000          # never walk more children than this under one node
WINDOW_ROLES = ("frame", "dialog", "alert", "file chooser", "window")


class QtSpiError(RuntimeError):
    pass


def _wait(pred, timeout, step=0.05, what="condition"):
    """Poll pred() until it returns a truthy value; raise after timeout."""
    end = time.monotonic() + timeout
    while True:
        try:
            v = pred()
        except GLib.Error:
            v = None
        if v:
            return v
        if time.monotonic() >= end:
            raise QtSpiError(f"timed out after {timeout:.1f}s waiting for {what}")
        time.sleep(step)


# --------------------------------------------------------------------------
# Session: private X display, session bus, AT-SPI bus; cleanup by PID.
# --------------------------------------------------------------------------
class Session:
    """Owns Xvfb, a dbus-daemon (session bus) and at-spi-bus-launcher (which
    starts the accessibility bus; the registry daemon is started on demand by
    that bus). Every process it starts carries QTSPI_SESSION=<dir> in its
    environment, so stop() also finds the ones that were re-parented
    (at-spi2-registryd) and kills them by PID."""

    def __init__(self, workdir=None, screen="1280x1024x24", state_file=None, display=None):
        """display=":N" attaches to a running X server instead of starting Xvfb
        (the buses are still private)."""
        self.dir = workdir or tempfile.mkdtemp(prefix="qtspi-")
        self.display = display
        self.state_file = state_file or os.path.join(self.dir, "state.json")
        self.screen = screen
        self.env = {}           # what an app needs on top of os.environ
        self.a11y_address = None
        self.pids = {}          # label -> pid
        self.apps = []          # pids of launched apps, newest last
        self.timings = {}
        self._popen = {}        # pid -> Popen (only in the process that started them)

    # -- life cycle ---------------------------------------------------------
    def start(self):
        try:
            return self._start()
        except BaseException:
            self.stop()                      # leave nothing behind
            raise

    def _start(self):
        t0 = time.monotonic()
        run = os.path.join(self.dir, "run")
        os.makedirs(run, mode=0o700, exist_ok=True)
        base = dict(os.environ, QTSPI_SESSION=self.dir, XDG_RUNTIME_DIR=run)
        for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"):
            base.pop(k, None)

        display = self.display
        if not display:
            r, w = os.pipe()    # Xvfb picks a free display and writes its number
            self._spawn("xvfb", ["Xvfb", "-displayfd", str(w), "-screen", "0", self.screen,
                                 "-nolisten", "tcp", "-noreset"], base, pass_fds=(w,))
            os.close(w)
            display = ":" + self._read_line(r, 10, "Xvfb display number")
        base["DISPLAY"] = display

        r, w = os.pipe()
        self._spawn("dbus", ["dbus-daemon", "--session", "--nofork", f"--print-address={w}"],
                    base, pass_fds=(w,))
        os.close(w)
        base["DBUS_SESSION_BUS_ADDRESS"] = self._read_line(r, 10, "dbus-daemon address")

        self._spawn("launcher", [LAUNCHER, "--launch-immediately"], base)
        session_bus = _bus(base["DBUS_SESSION_BUS_ADDRESS"])
        a11y = _wait(lambda: _call(session_bus, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                   "GetAddress", None, "(s)")[0], 10, what="org.a11y.Bus")
        # Tell toolkits that watch org.a11y.Status (Qt does) that AT is on.
        _call(session_bus, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
              GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))), None)
        session_bus.close_sync(None)

        cfg = os.path.join(self.dir, "home")
        self.a11y_address = a11y
        # NOT AT_SPI_BUS_ADDRESS: Qt 6.4 then connects in its DBusConnection
        # constructor, emits enabledChanged before the bridge listens, and the
        # app never registers. Qt finds the bus through org.a11y.Bus instead.
        self.env = {
            "QTSPI_SESSION": self.dir,
            "DISPLAY": display,
            "DBUS_SESSION_BUS_ADDRESS": base["DBUS_SESSION_BUS_ADDRESS"],
            "XDG_RUNTIME_DIR": run,
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",                # not read by Qt 6.4; harmless
            "QT_QPA_PLATFORM": "xcb",
            "XDG_CONFIG_HOME": cfg + "/config",     # keep QSettings out of ~
            "XDG_DATA_HOME": cfg + "/data",
            "XDG_CACHE_HOME": cfg + "/cache",
        }
        self.timings["session_start_s"] = round(time.monotonic() - t0, 3)
        self.save()
        self.use()
        return self

    @classmethod
    def attach(cls, state_file):
        """Re-open a session started by another process (the CLI's `start`)."""
        with open(state_file) as f:
            st = json.load(f)
        s = cls(st["dir"], state_file=state_file)
        s.env, s.pids, s.apps = st["env"], st["pids"], st["apps"]
        s.a11y_address = st["a11y_address"]
        s.timings = st.get("timings", {})
        return s

    def save(self):
        with open(self.state_file, "w") as f:
            json.dump({"dir": self.dir, "env": self.env, "a11y_address": self.a11y_address, "pids": self.pids,
                       "apps": self.apps, "timings": self.timings}, f, indent=1)

    def use(self):
        """Point this process's libatspi and xdotool at the session. Must run
        before the first AT-SPI call: libatspi reads the bus address once."""
        for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS"):
            os.environ[k] = self.env[k]
        os.environ["AT_SPI_BUS_ADDRESS"] = self.a11y_address   # client side only
        global _a11y_bus
        _a11y_bus = None
        Atspi.init()

    def launch(self, argv, cwd=None, env=None, timeout=15.0, wait=True):
        """Start an app in the session; return its application Node (or the pid
        if wait=False). The app must not fork: its pid is how we find it."""
        t0 = time.monotonic()
        full = {**os.environ, **self.env, **(env or {})}
        full.pop("AT_SPI_BUS_ADDRESS", None)   # see start()
        full = {k: v for k, v in full.items() if v is not None}   # env={"X": None} unsets X
        log = open(os.path.join(self.dir, f"app-{len(self.apps)}.log"), "w")
        p = subprocess.Popen(argv, cwd=cwd, env=full, stdin=subprocess.DEVNULL, stdout=log,
                             stderr=subprocess.STDOUT, start_new_session=True)
        self._popen[p.pid] = p
        self.apps.append(p.pid)
        self.save()
        if not wait:
            return p.pid
        app = find_app(pid=p.pid, timeout=timeout)
        app.window(timeout=timeout)           # registered AND has a window
        self.timings["app_launch_s"] = round(time.monotonic() - t0, 3)
        return app

    def app_exited(self, pid, timeout=5.0):
        """Wait for a launched app to end; return its exit code (None if not our child)."""
        p = self._popen.get(pid)
        if p:
            return p.wait(timeout)
        _wait(lambda: not _alive(pid), timeout, what=f"pid {pid} to exit")
        return None

    def stop(self):
        """SIGTERM, then SIGKILL, by PID, every process of this session: those
        whose environment carries QTSPI_SESSION=<dir> (all it started, and
        their descendants, re-parented or not) plus its own unreaped children.
        Apps first, Xvfb last. Returns the PIDs still alive (should be [])."""
        def ours():
            pids = _marked_pids(self.dir) | {p.pid for p in self._popen.values() if p.poll() is None}
            pids.discard(os.getpid())
            return pids

        def rank(pid):
            return 0 if pid in self.apps else 2 if pid == self.pids.get("xvfb") else 1

        for sig, grace in ((signal.SIGTERM, 3.0), (signal.SIGKILL, 2.0)):
            for pid in sorted(ours(), key=rank):
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            end = time.monotonic() + grace
            while ours() and time.monotonic() < end:
                time.sleep(0.05)
        left = sorted(ours())
        shutil.rmtree(self.dir, ignore_errors=True)
        return left

    def __enter__(self):
        return self.start() if not self.env else self

    def __exit__(self, *exc):
        self.stop()

    # -- helpers --------------------------------------------------------------
    def _spawn(self, label, argv, env, pass_fds=()):
        log = open(os.path.join(self.dir, label + ".log"), "w")
        p = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                             pass_fds=pass_fds, start_new_session=True)
        self._popen[p.pid] = p
        self.pids[label] = p.pid
        return p

    @staticmethod
    def _read_line(fd, timeout, what):
        buf = b""
        end = time.monotonic() + timeout
        while not buf.endswith(b"\n"):
            left = end - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                raise QtSpiError(f"no {what} after {timeout}s")
            chunk = os.read(fd, 256)
            if not chunk:
                raise QtSpiError(f"{what}: pipe closed")
            buf += chunk
        os.close(fd)
        return buf.decode().strip()


def _alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (FileNotFoundError, ProcessLookupError, IndexError):
        return False


def _marked_pids(session_dir):
    mark = b"QTSPI_SESSION=" + session_dir.encode() + b"\0"
    found = set()
    for d in os.listdir("/proc"):
        if d.isdigit():
            try:
                with open(f"/proc/{d}/environ", "rb") as f:
                    if mark in f.read() + b"\0":
                        found.add(int(d))
            except OSError:
                pass
    return found


def _bus(address):
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    return Gio.DBusConnection.new_for_address_sync(address, flags, None, None)


def _call(bus, dest, path, iface, method, args, reply_type, timeout_ms=2000):
    rt = GLib.VariantType(reply_type) if reply_type else None
    v = bus.call_sync(dest, path, iface, method, args, rt, Gio.DBusCallFlags.NONE, timeout_ms, None)
    return v.unpack() if v is not None else None


_a11y_bus = None


def _a11y():
    """Our own GDBus connection to the AT-SPI bus, for calls with a timeout."""
    global _a11y_bus
    if _a11y_bus is None:
        addr = os.environ.get("AT_SPI_BUS_ADDRESS")
        if not addr:
            sb = _bus(os.environ["DBUS_SESSION_BUS_ADDRESS"])
            addr = _call(sb, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None, "(s)")[0]
        _a11y_bus = _bus(addr)
    return _a11y_bus


# --------------------------------------------------------------------------
# Finding applications
# --------------------------------------------------------------------------
def apps():
    """Application Nodes on the AT-SPI bus."""
    Atspi.init()                        # no-op when already initialised
    d = Atspi.get_desktop(0)
    out = []
    for i in range(d.get_child_count()):
        a = d.get_child_at_index(i)
        if a is not None:
            out.append(Node(a))
    return out


def find_app(pid=None, name=None, timeout=10.0):
    """Application Node by process id or by name glob (Qt: the binary name
    or QApplication::applicationName)."""
    def look():
        for a in apps():
            try:
                if pid is not None and a.acc.get_process_id() == pid:
                    return a
                if name is not None and fnmatch.fnmatchcase(a.name, name):
                    return a
            except GLib.Error:
                pass
    return _wait(look, timeout, what=f"application pid={pid} name={name}")


# --------------------------------------------------------------------------
# Node: one accessible object
# --------------------------------------------------------------------------
_STEP = re.compile(r"^(?P<body>.*?)(?:\[(?P<idx>-?\d+)\])?$")


def _parse(locator):
    """'tree > table cell:Track 5[0]' -> [(role, name, oid, idx), ...]"""
    steps = []
    for raw in locator.split(" > "):
        m = _STEP.match(raw.strip())
        body, idx = m.group("body"), m.group("idx")
        idx = int(idx) if idx is not None else None
        role = name = oid = None
        h, c = body.find("#"), body.find(":")
        if h >= 0 and (c < 0 or h < c):
            role, oid = body[:h], body[h + 1:]
        elif c >= 0:
            role, name = body[:c], body[c + 1:]
        else:
            role = body
        steps.append((role if role not in ("", "*") else None, name, oid, idx))
    return steps


class Node:
    def __init__(self, acc):
        self.acc = acc

    # -- identity / properties ------------------------------------------------
    def __eq__(self, other):
        return isinstance(other, Node) and self.key == other.key

    def __hash__(self):
        return hash(self.key)

    @property
    def key(self):
        """(D-Bus name of the app, object path): identity on the AT-SPI bus."""
        return self.acc.app.bus_name, self.acc.path

    role = property(lambda self: self.acc.get_role_name())
    name = property(lambda self: self.acc.get_name() or "")
    description = property(lambda self: self.acc.get_description() or "")
    interfaces = property(lambda self: list(self.acc.get_interfaces()))
    pid = property(lambda self: self.acc.get_process_id())

    @property
    def accessible_id(self):
        """AT-SPI AccessibleId (None on Qt 6.4: Qt does not implement it)."""
        try:
            return self.acc.get_accessible_id() or None
        except GLib.Error:
            return None

    @property
    def attributes(self):
        try:
            return dict(self.acc.get_attributes() or {})
        except GLib.Error:
            return {}

    @property
    def states(self):
        return {Atspi.StateType(s).value_nick for s in self.acc.get_state_set().get_states()}

    def has(self, state):
        return state in self.states

    checked = property(lambda self: self.has("checked"))
    selected = property(lambda self: self.has("selected"))

    def children(self):
        out = []
        n = min(self.acc.get_child_count(), MAX_CHILDREN)
        for i in range(n):
            c = self.acc.get_child_at_index(i)
            if c is not None:
                out.append(Node(c))
        return out

    def parent(self):
        p = self.acc.get_parent()
        return Node(p) if p is not None else None

    def extents(self):
        e = Atspi.Component.get_extents(self.acc, Atspi.CoordType.SCREEN)
        return e.x, e.y, e.width, e.height

    def center(self):
        x, y, w, h = self.extents()
        return x + w // 2, y + h // 2

    def alive(self):
        """Still on the bus and shown (a closed dialog is destroyed or hidden)."""
        try:
            return self.role == "application" or self.has("showing")
        except GLib.Error:
            return False

    def __repr__(self):
        try:
            extra = f" #{self.accessible_id}" if self.accessible_id else \
                (f" desc={self.description!r}" if self.description else "")
            return f"<{self.role}:{self.name!r}{extra}>"
        except GLib.Error:
            return "<gone>"

    # -- finding ----------------------------------------------------------------
    def walk(self, max_depth=64):
        """Breadth-first over all descendants (not self)."""
        level = [self]
        for _ in range(max_depth):
            nxt = []
            for n in level:
                try:
                    kids = n.children()
                except GLib.Error:
                    continue
                for k in kids:
                    yield k
                nxt.extend(kids)
            if not nxt:
                return
            level = nxt

    def _match(self, role, name, oid):
        """oid: the AccessibleId, else the description."""
        try:
            if role is not None and self.role != role:
                return False
            if name is not None and not fnmatch.fnmatchcase(self.name, name):
                return False
            if oid is not None and oid not in (self.accessible_id, self.description):
                return False
            return True
        except GLib.Error:
            return False

    def find_all(self, locator):
        """All matches, in breadth-first order. Each step searches all
        descendants of every match of the previous step; [N] keeps only the
        N-th match of its step (0-based, negative from the end)."""
        current = [self]
        for role, name, oid, idx in _parse(locator):
            found, seen = [], set()
            for base in current:
                for n in base.walk():
                    if n not in seen and n._match(role, name, oid):
                        seen.add(n)
                        found.append(n)
            if idx is not None:
                found = found[idx:][:1]
            current = found
            if not current:
                break
        return current

    def find(self, locator, timeout=5.0):
        """First match of the locator; polls until timeout (seconds)."""
        return _wait(lambda: (self.find_all(locator) or [None])[0], timeout,
                     what=f"{locator!r} under {self!r}")

    def exists(self, locator):
        return bool(self.find_all(locator))

    # -- actions ----------------------------------------------------------------
    def actions(self):
        if "Action" not in self.interfaces:
            return []
        with warnings.catch_warnings():   # GI calls get_action_name deprecated; get_name is not bound
            warnings.simplefilter("ignore", DeprecationWarning)
            return [Atspi.Action.get_action_name(self.acc, i) for i in range(Atspi.Action.get_n_actions(self.acc))]

    def do(self, action=None, timeout=1.0):
        """Run an AT-SPI action by name (default: Press, Toggle or ShowMenu).
        Sent on our own D-Bus connection with a timeout: an action whose slot
        runs a modal dialog (QAction::trigger -> QMessageBox::exec) only replies
        once the dialog is closed; then this returns None after `timeout` and
        the dialog is there to be answered."""
        names = self.actions()
        if action is None:
            action = next((a for a in ("Press", "Toggle", "ShowMenu") if a in names), None)
        if action not in names:
            raise QtSpiError(f"{self!r} has no action {action!r} (has {names})")
        try:
            return _call(_a11y(), self.key[0], self.key[1], "org.a11y.atspi.Action", "DoAction",
                         GLib.Variant("(i)", (names.index(action),)), "(b)", int(timeout * 1000))[0]
        except GLib.Error as e:
            if e.matches(Gio.io_error_quark(), Gio.IOErrorEnum.TIMED_OUT):
                return None
            raise

    press = do

    def toggle(self):
        return self.do("Toggle")

    def set_checked(self, on=True):
        if self.checked != on:
            self.toggle()
            _wait(lambda: self.checked == on, 2.0, what=f"{self!r} checked={on}")

    def focus(self):
        return Atspi.Component.grab_focus(self.acc)

    # -- text / value -----------------------------------------------------------
    @property
    def text(self):
        """Text interface contents (line edits), else the accessible name
        (labels, status bar message, buttons)."""
        if "Text" in self.interfaces:
            return Atspi.Text.get_text(self.acc, 0, Atspi.Text.get_character_count(self.acc))
        return self.name

    def set_text(self, s):
        """EditableText.SetTextContents: QLineEdit::setText semantics
        (textChanged fires, textEdited does not)."""
        ok = Atspi.EditableText.set_text_contents(self.acc, s)
        _wait(lambda: self.text == s, 2.0, what=f"text of {self!r} == {s!r}")
        return ok

    @property
    def value(self):
        return Atspi.Value.get_current_value(self.acc)

    def set_value(self, v):
        return Atspi.Value.set_current_value(self.acc, v)

    # -- item views -------------------------------------------------------------
    def view(self):
        """The list/tree/table a cell belongs to."""
        p = self.parent()
        while p is not None and "Table" not in p.interfaces:
            p = p.parent()
        if p is None:
            raise QtSpiError(f"{self!r} is not inside a list/tree/table")
        return p

    def select(self, timeout=2.0):
        """Select this list/tree/table item: Table.AddRowSelection(row) on its
        view. (Not the cell's Toggle action: on a QTreeView in Qt 6.4 that
        selects the wrong row.) Changes the selection model only:
        QAbstractItemView::currentIndex does not move."""
        v = self.view()
        row = Atspi.Table.get_row_at_index(v.acc, self.acc.get_index_in_parent())
        if not Atspi.Table.add_row_selection(v.acc, row):
            raise QtSpiError(f"AddRowSelection({row}) refused on {v!r}")
        _wait(lambda: self.selected, timeout, what=f"{self!r} selected")

    def cell(self, row, col=0):
        """Cell by logical row/column (for big views: no walk)."""
        c = Atspi.Table.get_accessible_at(self.acc, row, col)
        return Node(c) if c is not None else None

    def selected_items(self):
        return [n for n in self.children() if n.role in ("table cell", "list item", "tree item")
                and n.selected]

    def select_tab(self, name):
        """Select a QTabWidget page by its tab text (page tab -> Press)."""
        tab = self.find(f"page tab:{name}")
        tab.do("Press")
        return tab

    # -- windows, menus, dialogs (call on the application Node) ------------------
    def windows(self):
        return [c for c in self.children() if c.role in WINDOW_ROLES]

    def window(self, title="*", roles=WINDOW_ROLES, timeout=5.0):
        """A top-level window of this application; waits for it."""
        def look():
            for w in self.windows():
                if w.role in roles and fnmatch.fnmatchcase(w.name, title):
                    return w
        return _wait(look, timeout, what=f"window {title!r} of {self!r}")

    @property
    def title(self):
        return self.name

    def dialog(self, title="*", timeout=5.0):
        """A QMessageBox (role alert), QInputDialog / QFileDialog (role dialog)."""
        return self.window(title, ("dialog", "alert", "file chooser"), timeout)

    def message(self):
        """All label texts of a dialog, joined by newlines."""
        return "\n".join(n.name for n in self.walk() if n.role == "label" and n.name)

    def answer(self, button, timeout=5.0):
        """Press a button of this dialog by its text; wait for the dialog to go."""
        self.find(f"push button:{button}").do("Press")
        _wait(lambda: not self.alive(), timeout, what=f"dialog {self.name!r} to close")

    def menu(self, path, timeout=1.0):
        """Activate a menu-bar item, e.g. "File/Save", without opening the menu
        (menu item Press = QAction::trigger). Returns None if the action opened
        a modal dialog (see do())."""
        node = self if self.role == "menu bar" else self.find("menu bar")
        for part in path.split("/"):
            node = node.find(f"menu item:{part}")
        return node.do("Press", timeout)

    # -- real input through the X server (xdotool) -------------------------------
    def click(self, button=1, double=False):
        """Real mouse click at the middle of the widget (xdotool)."""
        x, y = self.center()
        xdotool("mousemove", x, y, "click", "--repeat", 2 if double else 1, button)

    def type_keys(self, s, clear=False, delay_ms=12):
        """Click into the widget, then type real key events (textEdited fires).
        clear=True first selects all (ctrl+a) so the typing replaces it."""
        self.click()
        _wait(lambda: self.has("focused"), 2.0, what=f"{self!r} focused")
        if clear:
            xdotool("key", "ctrl+a", "BackSpace")
        xdotool("type", "--delay", delay_ms, s)

    def drag_to(self, target, steps=20, pause=0.03):
        """Mouse drag from this widget's middle to target's middle (xdotool).
        Qt needs intermediate motion to start QDrag and to see the drop site."""
        (sx, sy), (tx, ty) = self.center(), target.center()
        cmd = ["mousemove", sx, sy, "mousedown", 1]
        for k in range(1, steps + 1):
            cmd += ["sleep", pause, "mousemove", sx + (tx - sx) * k // steps, sy + (ty - sy) * k // steps]
        xdotool(*cmd, "sleep", 0.2, "mouseup", 1)

    # -- dumping ------------------------------------------------------------------
    def dump(self, max_depth=64, out=None, _depth=0):
        """Indented tree: [role] 'name' id= desc= attrs= text= value= actions= {states}."""
        lines = out if out is not None else []
        try:
            st = sorted(self.states & {"checked", "selected", "focused", "showing", "editable",
                                       "expanded", "enabled", "modal", "active"})
            extra = []
            if self.accessible_id:
                extra.append(f"id={self.accessible_id!r}")
            if self.description:
                extra.append(f"desc={self.description!r}")
            if self.attributes:
                extra.append(f"attrs={self.attributes}")
            if "Text" in self.interfaces:
                extra.append(f"text={self.text!r}")
            if "Value" in self.interfaces:
                extra.append(f"value={self.value:g}")
            acts = self.actions()
            if acts:
                extra.append("actions=" + ",".join(acts))
            lines.append("  " * _depth + f"[{self.role}] {self.name!r} " + " ".join(extra)
                         + (" {" + ",".join(st) + "}" if st else ""))
            if _depth < max_depth:
                for c in self.children():
                    c.dump(max_depth, lines, _depth + 1)
        except GLib.Error as e:
            lines.append("  " * _depth + f"<gone: {e.message}>")
        return "\n".join(lines) if out is None else lines


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True, env=os.environ)


def screenshot(path):
    subprocess.run(["import", "-window", "root", path], check=True, env=os.environ)
    return path
