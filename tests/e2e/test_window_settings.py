#!/usr/bin/python3
"""Runs the real game as a player would, on an X server of its own.

The first run stores the default window settings; a stored windowed row opens
a window of that size, centred on the screen; Alt+Return and Control+Return
re-create the window and rewrite the row; closing the window, SIGTERM, SIGINT
and SIGHUP end the game with status 0 and leave no journal. A save that fails
during play is a warning and the game plays on. A user folder that cannot be
made, or one that another copy of the game is using, ends it with status 1
and a message.

Usage: test_window_settings.py path/to/nestwarden
"""

import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from Xlib import X, Xatom  # noqa: E402

from e2e_support import (SCHEMA, SCREEN, TIMEOUT, TITLE, Failure, Game, XServer, expect,  # noqa: E402
                         run_tests, sanitizer_reports, settings_file, sqlite, unexpected_messages, wait_until,
                         window_rect, windowed_user_folder)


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


def stored_row(data_home):
    return sqlite(settings_file(data_home), "SELECT id, width, height, fullscreen, border FROM gfx;")


def running_row(game):
    """The stored row while the game runs, read from a copy of the file, so
    that polling never holds up the game's commits (a reader of the live
    file makes a commit wait); a copy taken halfway through a commit just
    reads as not yet."""
    game.check_running()
    snapshot = os.path.join(game.data_home, "snapshot.db")
    shutil.copyfile(settings_file(game.data_home), snapshot)
    result = subprocess.run(["sqlite3", "-batch", snapshot, "SELECT id, width, height, fullscreen, border FROM gfx;"],
                            capture_output=True, text=True, timeout=TIMEOUT)
    os.remove(snapshot)
    return result.stdout.strip() if result.returncode == 0 else None


def wait_for_row(game, expected):
    wait_until("the stored row %s" % expected, lambda: running_row(game) == expected)


def journals(data_home):
    """The journal files beside the two databases."""
    folder = os.path.join(data_home, TITLE)
    return sorted(name for name in os.listdir(folder) if name.endswith("-journal"))


def wait_for_play(game, data_home):
    """Waits until the level plays: the saved values are written every frame
    from then on, so their journal is open. (Their store also has a journal
    for a moment while it opens, before it prints its dump.)"""
    def playing():
        game.check_running()
        return ("PersistentData::ReloadCache -" in game.output()
                and "persistent-data.db-journal" in journals(data_home))
    wait_until("the game playing", playing)


def warnings_of(game):
    return [line for line in game.output().splitlines() if line.startswith("Warning: Cannot save")]


class ReadLock:
    """Another program reading the settings file: its read transaction keeps
    the game's commit waiting until it ends."""

    def __init__(self, path):
        self.db = sqlite3.connect(path, isolation_level=None, timeout=TIMEOUT, check_same_thread=False)
        self.db.execute("BEGIN")
        self.db.execute("SELECT count(*) FROM gfx").fetchall()

    def release(self):
        self.db.execute("COMMIT")
        self.db.close()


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
    windowed_user_folder(data_home, 640, 480)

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


def windows_are_centred_on_the_screen(executable, server, work):
    # The window library alone centres the height against the screen's
    # width: the first and last windows would hang 66 pixels off the bottom.
    cases = [
        ("a stored window", (1024, 900, 0, 1), None, (128, 62)),
        ("a stored borderless window", (800, 600, 0, 0), None, (240, 212)),
        ("a stored window larger than the screen", (1600, 1200, 0, 1), None, (0, 0)),
        ("leaving full screen", (1024, 900, 1, 1), "alt+Return", (128, 62)),
    ]
    for name, row, keys, position in cases:
        data_home = os.path.join(work, "placed", name.replace(" ", "-"))
        windowed_user_folder(data_home, *row)
        game = Game(executable, server, data_home)
        try:
            window = game.wait_for_window()
            if keys:
                game.press(window, keys)
                window = game.wait_for_window(not_this=window)
            width, height = row[0], row[1]
            wanted = position + (width, height)
            try:
                wait_until("the window in place", lambda: window_rect(server, window) == wanted, timeout=10)
            except Failure:
                raise Failure("%s: the window is at %r, wanted %r" % (name, window_rect(server, window), wanted))
            x, y, _, _ = wanted
            if width <= SCREEN[0] and height <= SCREEN[1] and not (
                    x >= 0 and y >= 0 and x + width <= SCREEN[0] and y + height <= SCREEN[1]):
                raise Failure("%s: the window is not wholly on the screen" % name)
            game.close(window)
            expect(name + ": exit status", game.wait_for_exit(), 0)
        finally:
            game.kill()


def failed_saves_during_play_are_warnings(executable, server, work):
    """Each case does something to the settings file while the game plays,
    then Control+Return re-creates the window: the game saves, or warns and
    plays on, and its next save works once the cause has gone."""
    def short_read(data_home):
        lock = ReadLock(settings_file(data_home))
        threading.Timer(0.5, lock.release).start()
        return None

    def long_read(data_home):
        return ReadLock(settings_file(data_home))

    def removed_folder(data_home):
        shutil.rmtree(os.path.join(data_home, TITLE))
        return None

    def full_disk(data_home):
        filler = os.path.join(data_home, "filler")
        fd = os.open(filler, os.O_WRONLY | os.O_CREAT)
        try:
            while True:
                os.write(fd, b"x" * 512)
        except OSError:
            pass
        finally:
            os.close(fd)
        return Cleared(lambda: os.remove(filler))

    # name, cause, what the warning says (None: no warning), the row after
    cases = [
        ("a read shorter than the busy timeout", short_read, None, "1|640|480|0|0"),
        ("a read longer than the busy timeout", long_read, "database is locked", "1|640|480|0|1"),
        ("the user folder removed", removed_folder, "the file was removed or moved while the game ran", None),
        # SQLite rolls the open transaction back on a full disk.
        ("a full disk", full_disk, "database or disk is full", "1|640|480|0|1"),
    ]
    for name, cause, reason, row in cases:
        data_home = os.path.join(work, "saves", name.replace(" ", "-"))
        os.makedirs(data_home)
        if cause is full_disk and not mount_small_disk(data_home):
            print("skip a full disk: no small file system can be mounted here")
            continue
        try:
            try_save_during_play(executable, server, data_home, name, cause, reason, row)
        finally:
            if cause is full_disk:
                subprocess.run(["umount", data_home], capture_output=True, timeout=TIMEOUT)


class Cleared:
    """A cause that is undone by release()."""

    def __init__(self, undo):
        self.release = undo


def mount_small_disk(folder):
    """Mounts a file system of 256 KiB on folder; False when that cannot be
    done here (not root, or no right to mount)."""
    if os.geteuid() != 0:
        return False
    result = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256k", "tmpfs", folder],
                            capture_output=True, timeout=TIMEOUT)
    return result.returncode == 0


def try_save_during_play(executable, server, data_home, name, cause, reason, row):
    """Starts the game, brings the cause about, re-creates the window with
    Control+Return and checks the warning (or none), the row once the cause
    has gone and the next save, and a normal end."""
    windowed_user_folder(data_home, 640, 480)
    game = Game(executable, server, data_home)
    lock = None
    try:
        window = game.wait_for_window()
        wait_for_row(game, "1|640|480|0|1")
        wait_for_play(game, data_home)
        lock = cause(data_home)
        game.press(window, "ctrl+Return")
        window = game.wait_for_window(not_this=window)
        if reason is not None:
            wait_until(name + ": the warning", lambda: warnings_of(game))
            expect(name + ": warning", warnings_of(game),
                   ["Warning: Cannot save the window settings '%s': %s" % (settings_file(data_home), reason)])
        if lock is not None:
            lock.release()
        if row is not None:
            wait_for_row(game, row)
            # Read from the live file: a failed commit must not keep others out.
            expect(name + ": the row read beside the game", stored_row(data_home), row)
            # The store saves again at the next toggle.
            game.press(window, "alt+Return")
            window = game.wait_for_window(not_this=window)
            wait_for_row(game, "1|640|480|1|0")
        time.sleep(0.5)
        game.check_running()
        game.close(window)
        expect(name + ": exit status", game.wait_for_exit(), 0)
    finally:
        game.kill()
    if reason is None:
        expect(name + ": warnings", warnings_of(game), [])
    expect(name + ": sanitizer reports", sanitizer_reports(game.output()), [])


def stop_signals_shut_down_as_a_close(executable, server, work):
    # name, signal, key pressed just before it
    cases = [
        ("SIGTERM during play", signal.SIGTERM, None),
        ("SIGINT during a level change", signal.SIGINT, "z"),
        ("SIGHUP during play", signal.SIGHUP, None),
    ]
    for name, number, key in cases:
        data_home = os.path.join(work, "signals", name.replace(" ", "-"))
        windowed_user_folder(data_home, 640, 480)
        game = Game(executable, server, data_home)
        try:
            window = game.wait_for_window()
            # The journal must be gone after the shut-down.
            wait_for_play(game, data_home)
            if key:
                game.press(window, key)
                time.sleep(0.1)
            game.process.send_signal(number)
            expect(name + ": exit status", game.wait_for_exit(), 0)
        finally:
            game.kill()
        expect(name + ": sanitizer reports", sanitizer_reports(game.output()), [])
        expect(name + ": errors and warnings", unexpected_messages(game.output()), [])
        expect(name + ": stored row", stored_row(data_home), "1|640|480|0|1")
        expect(name + ": journals left", journals(data_home), [])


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


def a_second_copy_ends_with_a_message(executable, server, work):
    data_home = os.path.join(work, "two copies")
    windowed_user_folder(data_home, 640, 480)
    first = Game(executable, server, data_home)
    try:
        window = first.wait_for_window()
        second = Game(executable, server, data_home)
        try:
            expect("the second copy's exit status", second.wait_for_exit(), 1)
        finally:
            second.kill()
        expect("the second copy's message",
               [line for line in second.output().splitlines() if line.startswith("Error: ")],
               ["Error: Cannot use the window settings '%s': database is locked "
                "(another copy of the game is most likely running)" % settings_file(data_home)])
        first.check_running()
        first.close(window)
        expect("the first copy's exit status", first.wait_for_exit(), 0)
    finally:
        first.kill()
    expect("row after both", stored_row(data_home), "1|640|480|0|1")


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    executable = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="nestwarden-e2e-")
    server = XServer()
    try:
        return run_tests((first_run_stores_the_defaults, toggles_recreate_the_window_and_rewrite_the_row,
                          windows_are_centred_on_the_screen, failed_saves_during_play_are_warnings,
                          stop_signals_shut_down_as_a_close, failures_end_with_a_message,
                          a_second_copy_ends_with_a_message), executable, server, work)
    finally:
        server.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
