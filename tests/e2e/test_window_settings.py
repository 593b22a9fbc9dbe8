#!/usr/bin/python3
"""Runs the real game as a player would, on an X server of its own.

The first run stores the default window settings; a stored windowed row opens
a window of that size; Alt+Return and Control+Return re-create the window and
rewrite the row; closing the window ends the game with status 0. A user
folder that cannot be made ends it with status 1 and a message.

Usage: test_window_settings.py path/to/nestwarden
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from Xlib import X, Xatom  # noqa: E402

from e2e_support import (SCHEMA, SCREEN, TIMEOUT, TITLE, Failure, Game, XServer, expect,  # noqa: E402
                         run_tests, settings_file, sqlite, wait_until)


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
    try:
        return run_tests((first_run_stores_the_defaults, toggles_recreate_the_window_and_rewrite_the_row,
                          failures_end_with_a_message), executable, server, work)
    finally:
        server.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
