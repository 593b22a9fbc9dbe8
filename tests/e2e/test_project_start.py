#!/usr/bin/python3
"""Runs the real game over copies of the build's Media folder.

With the Media the build wrote, the game shows its start level (the sky, the
ground, the bird and the title in their colours), prints the persistent
dictionary's dump line and ends with status 0 when its window is closed. A
damaged project file, a missing level file, a missing font or a user folder
it cannot write to end it with status 1 and an "Error: " line that names the
file, and leave platform-data.db as it was.

Each run works on its own copy of the executable and its Media in a temporary
folder, with its own user folder.

Usage: test_project_start.py path/to/nestwarden
"""

import gzip
import os
import shutil
import stat
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from Xlib import X  # noqa: E402

from e2e_support import (SCHEMA, SCREEN, TIMEOUT, TITLE, Failure, Game, XServer, expect,  # noqa: E402
                         game_environment, run_tests, settings_file, sqlite, unexpected_messages, wait_until)

DUMP_LINE = "PersistentData::ReloadCache -"
# The colours of the start level (content/), as 8-bit RGB.
SKY = (90, 160, 220)
GROUND = (120, 80, 40)
BIRD = (255, 140, 0)
TITLE_TEXT = (255, 255, 255)
NOBODY = 65534


def copy_game(executable, work, name):
    """The executable and a copy of the build's Media beside it; returns the
    copy's executable."""
    folder = os.path.join(work, name, "game")
    os.makedirs(folder)
    shutil.copytree(os.path.join(os.path.dirname(executable), "Media"), os.path.join(folder, "Media"))
    copy = os.path.join(folder, os.path.basename(executable))
    shutil.copy2(executable, copy)
    return copy


def stored_settings(data_home):
    """A user folder whose platform-data.db holds a windowed row."""
    os.makedirs(os.path.join(data_home, TITLE))
    sqlite(settings_file(data_home),
           SCHEMA.replace("CREATE TABLE", "CREATE TABLE IF NOT EXISTS") + ";"
           "PRAGMA user_version = 1;"
           "INSERT INTO gfx (id, width, height, fullscreen, border) VALUES (1, 640, 480, 0, 1);")
    return sqlite(settings_file(data_home), ".dump")


def colours_on_screen(server):
    """The set of colours on a grid over the screen, as RGB triples."""
    root = server.display.screen().root
    image = root.get_image(0, 0, SCREEN[0], SCREEN[1], X.ZPixmap, 0xFFFFFFFF)
    data = image.data
    found = set()
    for y in range(0, SCREEN[1], 8):
        row = y * SCREEN[0] * 4
        for x in range(0, SCREEN[0], 4):
            b, g, r = data[row + 4 * x], data[row + 4 * x + 1], data[row + 4 * x + 2]
            found.add((r, g, b))
    return found


def missing_colours(server):
    found = colours_on_screen(server)
    return [name for name, colour in (("sky", SKY), ("ground", GROUND), ("bird", BIRD), ("title", TITLE_TEXT))
            if colour not in found]


def shows_the_start_level(executable, server, work):
    game_path = copy_game(executable, work, "valid")
    data_home = os.path.join(work, "valid", "data")
    game = Game(game_path, server, data_home)
    try:
        window = game.wait_for_window()
        wait_until("the dump line", lambda: DUMP_LINE in game.output())
        missing = []

        def all_shown():
            game.check_running()
            missing[:] = missing_colours(server)
            return not missing
        try:
            wait_until("the start level on screen", all_shown)
        except Failure:
            raise Failure("the screen lacks %s" % ", ".join(missing))
        game.close(window)
        expect("exit status", game.wait_for_exit(), 0)
    finally:
        game.kill()
    lines = game.output().splitlines()
    expect("dump lines", lines.count(DUMP_LINE), 1)
    expect("errors and warnings", unexpected_messages(game.output()), [])
    store = os.path.join(data_home, TITLE, "persistent-data.db")
    expect("persistent_dictionary", sqlite(store, "SELECT name FROM sqlite_master WHERE type = 'table';"),
           "persistent_dictionary")
    expect("persistent-data user_version", sqlite(store, "PRAGMA user_version;"), "1")


def rewrite_gzip(path, change):
    with gzip.open(path, "rb") as f:
        data = f.read()
    with open(path, "wb") as f:
        f.write(change(data))


def flip_first_byte(data):
    return gzip.compress(bytes([data[0] ^ 0x01]) + data[1:])


def make_unwritable(folder):
    """The user folder can no longer be written to, though its files still
    can; returns the user the game then has to run as (root ignores the
    folder's permissions), who is given the folder."""
    uid = None
    if os.geteuid() == 0:
        uid = NOBODY
        for base, _, files in os.walk(folder):
            for path in [base] + [os.path.join(base, name) for name in files]:
                os.chown(path, uid, uid)
    os.chmod(folder, stat.S_IRUSR | stat.S_IXUSR | stat.S_IRGRP | stat.S_IXGRP | stat.S_IROTH | stat.S_IXOTH)
    return uid


def let_everyone_in(work):
    """The unprivileged run has to reach its copy of the game."""
    for base, folders, files in os.walk(work):
        os.chmod(base, os.stat(base).st_mode | stat.S_IRGRP | stat.S_IXGRP | stat.S_IROTH | stat.S_IXOTH)
        for name in files:
            path = os.path.join(base, name)
            os.chmod(path, os.stat(path).st_mode | stat.S_IRGRP | stat.S_IROTH)


class Run:
    """One run to its end, optionally as another user."""

    def __init__(self, executable, server, data_home, uid=None):
        env = game_environment(executable, server, data_home, {"HOME": data_home} if uid is not None else None)
        preexec = None
        if uid is not None:
            def preexec():
                os.setgroups([])
                os.setgid(uid)
                os.setuid(uid)
        self.log = tempfile.TemporaryFile()
        process = subprocess.Popen([executable], env=env, stdout=self.log, stderr=subprocess.STDOUT,
                                   preexec_fn=preexec)
        try:
            self.status = process.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            raise Failure("the game did not end:\n" + self.output())

    def output(self):
        self.log.seek(0)
        return self.log.read().decode(errors="replace")


def failures_end_with_a_message_naming_the_file(executable, server, work):
    # Each case damages one file of its copy of the game: the file the
    # message has to name. The last one takes the user folder's writing away.
    def gzip_rewrite(change):
        return lambda path: rewrite_gzip(path, change)
    cases = [
        ("project file with a wrong signature", "Media/project.pgame", gzip_rewrite(flip_first_byte)),
        ("truncated project file", "Media/project.pgame", gzip_rewrite(lambda data: gzip.compress(data[:30]))),
        ("project file that is not gzip", "Media/project.pgame", gzip_rewrite(lambda data: data)),
        ("missing level file", "Media/Levels/meadow.plevel", os.remove),
        ("missing font", "Media/Font/VeraBd.ttf", os.remove),
        ("unwritable user folder", None, None),
    ]
    failed = []
    for index, (name, relative, damage) in enumerate(cases):
        case_dir = os.path.join(work, "failure-%d" % index)
        game_path = copy_game(executable, work, os.path.basename(case_dir))
        data_home = os.path.join(case_dir, "data")
        before = stored_settings(data_home)
        uid = None
        if relative is None:
            named = os.path.join(data_home, TITLE)
            uid = make_unwritable(named)
            if uid is not None:
                let_everyone_in(case_dir)
                os.chmod(work, 0o755)
        else:
            named = os.path.join(os.path.dirname(game_path), relative)
            damage(named)
        run = Run(game_path, server, data_home, uid)
        output = run.output()
        errors = [line for line in output.splitlines() if line.startswith("Error: ")]
        after = sqlite(settings_file(data_home), ".dump")
        problems = []
        if run.status != 1:
            problems.append("exit status %d" % run.status)
        if not any(named in line for line in errors):
            problems.append("no \"Error: \" line naming %s" % named)
        # The sanitizers report with status 1 too: their report is the fault.
        if "Sanitizer" in output or "runtime error:" in output:
            problems.append("a sanitizer report")
        if after != before:
            problems.append("platform-data.db changed:\n%s\n->\n%s" % (before, after))
        if problems:
            failed.append("%s: %s\n%s" % (name, "; ".join(problems), output))
    if failed:
        raise Failure("\n".join(failed))


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    executable = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="nestwarden-e2e-project-")
    server = XServer()
    try:
        return run_tests((shows_the_start_level, failures_end_with_a_message_naming_the_file),
                         executable, server, work)
    finally:
        server.stop()
        for base, folders, _ in os.walk(work):
            for name in folders:
                os.chmod(os.path.join(base, name), 0o755)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
