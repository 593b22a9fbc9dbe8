#!/usr/bin/python3
"""Runs the real game as a player would, on an X server of its own.

The first run stores the default window settings; a stored windowed row opens
a window of that size; Alt+Return and Control+Return re-create the window and
rewrite the row; closing the window ends the game with status 0. A user
folder that cannot be made ends it with status 1 and a message.

Usage: test_window_settings.py path/to/nestwarden
"""

import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

from Xlib import X, Xatom, display, error, protocol

TITLE = "Nestwarden"
SCREEN = (1280, 1024)
TIMEOUT = 60.0
SCHEMA = ("CREATE TABLE gfx(id\t\t\tINTEGER PRIMARY KEY,width\t\tINTEGER,height\t\tINTEGER,"
          "fullscreen\tINTEGER,border\t\tINTEGER)")


class Failure(Exception):
    pass


def wait_until(what, probe, timeout=TIMEOUT):
    """Polls probe until it returns something true; returns that."""
    deadline = time.monotonic() + timeout
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.05)


class XServer:
    """An Xvfb on a display number it picks itself, so that no other test
    shares its keyboard focus."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % SCREEN,
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        text = b""
        deadline = time.monotonic() + TIMEOUT
        while not text.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            if remaining <= 0 or self.process.poll() is not None:
                os.close(read_end)
                self.stop()
                raise Failure("Xvfb did not start")
            ready, _, _ = select.select([read_end], [], [], remaining)
            if ready:
                chunk = os.read(read_end, 64)
                if not chunk:
                    break
                text += chunk
        os.close(read_end)
        self.name = ":" + text.decode().strip()
        self.display = display.Display(self.name)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def built_with_address_sanitizer(executable):
    with open(executable, "rb") as f:
        return b"__asan_init" in f.read()


class Game:
    """One run of the executable with its own user folder."""

    def __init__(self, executable, server, data_home, extra_env=None):
        self.server = server
        self.data_home = data_home
        self.log = tempfile.TemporaryFile()
        env = dict(os.environ)
        env.update({"DISPLAY": server.name, "XDG_DATA_HOME": data_home,
                    "ALSOFT_DRIVERS": env.get("ALSOFT_DRIVERS", "null")})
        if built_with_address_sanitizer(executable):
            # Mesa's drivers have no frame pointers: only the slow unwinder
            # gets far enough up their stacks for the suppressions in
            # lsan.supp to match. With it, llvmpipe deadlocks registering its
            # compiled shaders, so softpipe draws (unless the caller chose).
            env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "fast_unwind_on_malloc=0"]))
            env.setdefault("GALLIUM_DRIVER", "softpipe")
        env.update(extra_env or {})
        for name, value in list(env.items()):
            if value is None:
                del env[name]
        self.process = subprocess.Popen([executable], env=env, stdout=self.log, stderr=subprocess.STDOUT)

    def output(self):
        self.log.seek(0)
        return self.log.read().decode(errors="replace")

    def xdotool(self, *args):
        env = dict(os.environ, DISPLAY=self.server.name)
        return subprocess.run(["xdotool"] + list(args), env=env, capture_output=True, text=True,
                              timeout=TIMEOUT)

    def check_running(self):
        if self.process.poll() is not None:
            raise Failure("the game ended with status %d:\n%s" % (self.process.returncode, self.output()))

    def windows(self):
        """The ids of the game's windows that are mapped and viewable."""
        self.check_running()
        found = self.xdotool("search", "--name", TITLE)
        ids = []
        for line in found.stdout.split():
            window = self.server.display.create_resource_object("window", int(line))
            try:
                if window.get_attributes().map_state == X.IsViewable:
                    ids.append(int(line))
            except error.XError:
                pass  # destroyed between the search and the look
        return ids

    def wait_for_window(self, not_this=None):
        """The one window of the game, once it is on screen; with not_this,
        the window that replaced that one."""
        def probe():
            ids = [w for w in self.windows() if w != not_this]
            return ids[0] if len(ids) == 1 else None
        return wait_until("the game's window", probe)

    def press(self, window, keys):
        self.xdotool("windowfocus", "--sync", str(window))
        result = self.xdotool("key", "--clearmodifiers", keys)
        if result.returncode != 0:
            raise Failure("xdotool key %s failed: %s" % (keys, result.stderr))

    def close(self, window):
        """Closes the window as a window manager would for the player."""
        d = self.server.display
        target = d.create_resource_object("window", window)
        protocols = d.intern_atom("WM_PROTOCOLS")
        delete = d.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=target, client_type=protocols,
                                             data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        target.send_event(event, event_mask=X.NoEventMask)
        d.flush()

    def wait_for_exit(self):
        try:
            return self.process.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise Failure("the game did not end:\n" + self.output())

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def window_size(server, window):
    geometry = server.display.create_resource_object("window", window).get_geometry()
    return geometry.width, geometry.height


def has_title_bar(server, window):
    """Whether the window asks the window manager for a title and border."""
    d = server.display
    hints = d.create_resource_object("window", window).get_full_property(
        d.intern_atom("_MOTIF_WM_HINTS"), X.AnyPropertyType)
    if hints is None or len(hints.value) < 3:
        raise Failure("the window has no decoration hints")
    return hints.value[2] != 0


def icon_sizes(server, window):
    """The sizes of the images in the window's icon property."""
    d = server.display
    icon = d.create_resource_object("window", window).get_full_property(
        d.intern_atom("_NET_WM_ICON"), Xatom.CARDINAL)
    if icon is None:
        return []
    values, sizes = list(icon.value), []
    while len(values) >= 2:
        width, height = values[0], values[1]
        sizes.append((width, height))
        values = values[2 + width * height:]
    return sizes


def settings_file(data_home):
    return os.path.join(data_home, TITLE, "platform-data.db")


def sqlite(path, sql):
    result = subprocess.run(["sqlite3", "-batch", "-cmd", ".timeout 5000", path, sql],
                            capture_output=True, text=True, timeout=TIMEOUT)
    if result.returncode != 0:
        raise Failure("sqlite3 failed on %r: %s" % (sql, result.stderr))
    return result.stdout.strip()


def stored_row(data_home):
    return sqlite(settings_file(data_home), "SELECT id, width, height, fullscreen, border FROM gfx;")


def running_row(game):
    """The stored row while the game runs, read from a copy of the file. A
    reader of the live file holds a shared lock that makes the game's own
    commit fail at once with SQLITE_BUSY, and the game then ends with an
    error; a copy taken halfway through a commit just reads as not yet."""
    game.check_running()
    snapshot = os.path.join(game.data_home, "snapshot.db")
    shutil.copyfile(settings_file(game.data_home), snapshot)
    result = subprocess.run(["sqlite3", "-batch", snapshot, "SELECT id, width, height, fullscreen, border FROM gfx;"],
                            capture_output=True, text=True, timeout=TIMEOUT)
    os.remove(snapshot)
    return result.stdout.strip() if result.returncode == 0 else None


def wait_for_row(game, expected):
    wait_until("the stored row %s" % expected, lambda: running_row(game) == expected)


def expect(what, actual, wanted):
    if actual != wanted:
        raise Failure("%s: got %r, wanted %r" % (what, actual, wanted))


def first_run_stores_the_defaults(executable, server, work):
    # The user folder is made with every missing parent.
    data_home = os.path.join(work, "first", "deep", "data")
    game = Game(executable, server, data_home)
    try:
        window = game.wait_for_window()
        # Xvfb offers no 1024 x 768 mode: full screen falls back to the desktop's.
        expect("full-screen window size", window_size(server, window), SCREEN)
        # The icon is set just after the window appears.
        wait_until("the window icon", lambda: icon_sizes(server, window))
        expect("icon images", icon_sizes(server, window), [(256, 256)])
        game.close(window)
        expect("exit status", game.wait_for_exit(), 0)
    finally:
        game.kill()

    path = settings_file(data_home)
    expect("stored row", stored_row(data_home), "1|1024|768|1|1")
    expect("schema", sqlite(path, "SELECT sql FROM sqlite_master WHERE type = 'table';"), SCHEMA)
    expect("user_version", sqlite(path, "PRAGMA user_version;"), "1")


def toggles_recreate_the_window_and_rewrite_the_row(executable, server, work):
    data_home = os.path.join(work, "toggles")
    os.makedirs(os.path.join(data_home, TITLE))
    sqlite(settings_file(data_home),
           SCHEMA.replace("CREATE TABLE", "CREATE TABLE IF NOT EXISTS") + ";"
           "PRAGMA user_version = 1;"
           "INSERT INTO gfx (id, width, height, fullscreen, border) VALUES (1, 640, 480, 0, 1);")

    game = Game(executable, server, data_home)
    try:
        window = game.wait_for_window()
        expect("stored windowed size", window_size(server, window), (640, 480))
        expect("title bar", has_title_bar(server, window), True)

        # Control+Return while windowed: the border goes.
        game.press(window, "ctrl+Return")
        window = game.wait_for_window(not_this=window)
        expect("borderless size", window_size(server, window), (640, 480))
        expect("title bar after Control+Return", has_title_bar(server, window), False)
        wait_for_row(game, "1|640|480|0|0")

        # Alt+Return: full screen.
        game.press(window, "alt+Return")
        window = game.wait_for_window(not_this=window)
        expect("full-screen size", window_size(server, window), SCREEN)
        wait_for_row(game, "1|640|480|1|0")

        # Control+Return in full screen is a key for the game: the border
        # stays off, as the next window shows.
        game.press(window, "ctrl+Return")
        game.press(window, "alt+Return")
        window = game.wait_for_window(not_this=window)
        expect("windowed size again", window_size(server, window), (640, 480))
        expect("title bar after Control+Return in full screen", has_title_bar(server, window), False)
        wait_for_row(game, "1|640|480|0|0")

        # Alt+Control+Return toggles full screen, not the border.
        game.press(window, "ctrl+alt+Return")
        window = game.wait_for_window(not_this=window)
        expect("full-screen size from Alt+Control+Return", window_size(server, window), SCREEN)
        wait_for_row(game, "1|640|480|1|0")
        game.press(window, "alt+Return")
        window = game.wait_for_window(not_this=window)
        game.press(window, "ctrl+Return")
        window = game.wait_for_window(not_this=window)
        expect("title bar back", has_title_bar(server, window), True)
        wait_for_row(game, "1|640|480|0|1")

        game.close(window)
        expect("exit status", game.wait_for_exit(), 0)
    finally:
        game.kill()
    expect("row after the run", stored_row(data_home), "1|640|480|0|1")


def failures_end_with_a_message(executable, server, work):
    blocked = os.path.join(work, "blocked")
    os.makedirs(blocked)
    # A file where the user folder should be.
    with open(os.path.join(blocked, TITLE), "w") as f:
        f.write("not a folder")
    cases = [
        ("user folder is a file", blocked, {}),
        ("no data folder at all", "relative/data", {"HOME": None}),
        ("no X display", os.path.join(work, "no-display"), {"DISPLAY": None}),
    ]
    for name, data_home, extra in cases:
        game = Game(executable, server, data_home, extra)
        try:
            status = game.wait_for_exit()
        finally:
            game.kill()
        expect(name + ": exit status", status, 1)
        lines = [line for line in game.output().splitlines() if line.startswith("Error: ")]
        if not lines:
            raise Failure(name + ": no error message in:\n" + game.output())


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    executable = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="nestwarden-e2e-")
    server = XServer()
    failed = False
    try:
        for test in (first_run_stores_the_defaults, toggles_recreate_the_window_and_rewrite_the_row,
                     failures_end_with_a_message):
            try:
                test(executable, server, work)
                print("ok  ", test.__name__)
            except Failure as failure:
                failed = True
                print("FAIL", test.__name__ + ":", failure)
    finally:
        server.stop()
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
