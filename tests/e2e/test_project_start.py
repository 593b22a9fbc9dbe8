#!/usr/bin/python3
"""Runs the real game over copies of the build's Media folder.

With the Media the build wrote, the game shows its start level (the sky, the
ground, the bird and the title in their colours), prints the persistent
dictionary's dump line and ends with status 0 when its window is closed. A
damaged project file, a missing level file, a missing font, a named pipe or
a folder in place of a file, a bad file name in the project file, or a user
folder it cannot write to end it with status 1 and an "Error: " line that
names the file and says what is wrong in words (never an exception's class
alone), and leave platform-data.db as it was; none of them hangs. Sound
files whose headers claim more than they hold play nothing: the game runs on
with one warning for each, without the memory they claim.

Each run works on its own copy of the executable and its Media in a temporary
folder, with its own user folder.

Usage: test_project_start.py path/to/nestwarden
"""

import gzip
import os
import shutil
import stat
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from Xlib import X  # noqa: E402

from e2e_support import (SCHEMA, SCREEN, TIMEOUT, TITLE, Failure, Game, XServer, bare_class_errors,  # noqa: E402
                         expect, game_environment, run_tests, settings_file, sqlite, unexpected_messages, wait_until)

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

    def __init__(self, executable, server, data_home, uid=None, extra_env=None):
        extra = dict({"HOME": data_home} if uid is not None else {}, **(extra_env or {}))
        env = game_environment(executable, server, data_home, extra)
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


def replace_level_name(name):
    """The project file's name of the start level becomes name."""
    def change(data):
        stored = b"meadow.plevel"
        old = struct.pack("<i", len(stored)) + stored
        if data.count(old) != 1:
            raise Failure("the project file does not name meadow.plevel once")
        encoded = name.encode()
        return gzip.compress(data.replace(old, struct.pack("<i", len(encoded)) + encoded))
    return lambda path: rewrite_gzip(path, change)


def named_pipe(path):
    os.remove(path)
    os.mkfifo(path)


def folder_in_place(path):
    os.remove(path)
    os.mkdir(path)


def failures_end_with_a_message_naming_the_file(executable, server, work):
    # Each case damages one file of its copy of the game and names the file
    # the message has to name; the last two take writing away from the user
    # folder, and then from the home folder the user folder lies in.
    def gzip_rewrite(change):
        return lambda path: rewrite_gzip(path, change)
    project = "Media/project.pgame"
    level = "Media/Levels/meadow.plevel"
    cases = [
        ("project file with a wrong signature", project, gzip_rewrite(flip_first_byte)),
        ("truncated project file", project, gzip_rewrite(lambda data: gzip.compress(data[:30]))),
        ("project file that is not gzip", project, gzip_rewrite(lambda data: data)),
        ("missing level file", level, os.remove),
        ("missing font", "Media/Font/VeraBd.ttf", os.remove),
        ("named pipe in place of the start level", level, named_pipe),
        ("folder in place of the start level", level, folder_in_place),
        ("named pipe in place of the project file", project, named_pipe),
        ("named pipe in place of a sample", "Media/Samples/step.wav", named_pipe),
        ("named pipe in place of the music", "Media/Music/meadow.wav", named_pipe),
        ("named pipe in place of the font", "Media/Font/VeraBd.ttf", named_pipe),
        ("named pipe in place of an animation set", "Media/Anims/bird.panim", named_pipe),
        # The name is the project file's, so the message has to name it.
        ("start level whose name leaves its folder", project, replace_level_name("../../secret.lvl")),
        ("start level with an empty name", project, replace_level_name("")),
        ("unwritable user folder", None, "user"),
        ("unwritable home folder", None, "home"),
    ]
    failed = []
    for index, (name, relative, damage) in enumerate(cases):
        case_dir = os.path.join(work, "failure-%d" % index)
        game_path = copy_game(executable, work, os.path.basename(case_dir))
        data_home = os.path.join(case_dir, "data")
        before = stored_settings(data_home)
        uid = None
        extra_env = None
        if relative is None:
            if damage == "user":
                named = os.path.join(data_home, TITLE)
                uid = make_unwritable(named)
            else:
                home = os.path.join(case_dir, "home")
                os.makedirs(home)
                named = os.path.join(home, ".local", "share", TITLE)
                uid = make_unwritable(home)
                extra_env = {"HOME": home, "XDG_DATA_HOME": None}
            if uid is not None:
                let_everyone_in(case_dir)
                os.chmod(work, 0o755)
        else:
            named = os.path.join(os.path.dirname(game_path), relative)
            damage(named)
        run = Run(game_path, server, data_home, uid, extra_env)
        output = run.output()
        errors = [line for line in output.splitlines() if line.startswith("Error: ")]
        after = sqlite(settings_file(data_home), ".dump")
        problems = []
        if run.status != 1:
            problems.append("exit status %d" % run.status)
        if not any(named in line for line in errors):
            problems.append("no \"Error: \" line naming %s" % named)
        if bare_class_errors(output):
            problems.append("an \"Error: \" line that gives only an exception's class")
        if relative is None and not any("XDG_DATA_HOME" in line for line in errors):
            problems.append("no word of XDG_DATA_HOME, which chooses the user folder")
        # The sanitizers report with status 1 too: their report is the fault.
        if "Sanitizer" in output or "runtime error:" in output:
            problems.append("a sanitizer report")
        if after != before:
            problems.append("platform-data.db changed:\n%s\n->\n%s" % (before, after))
        if problems:
            failed.append("%s: %s\n%s" % (name, "; ".join(problems), output))
    if failed:
        raise Failure("\n".join(failed))


def lying_wav(rate, claimed_data_bytes, samples=32):
    """A mono 16-bit WAV of samples silent samples whose header claims the
    rate and the data size given."""
    fmt = struct.pack("<HHIIHH", 1, 1, rate, (rate * 2) & 0xFFFFFFFF, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    body += b"data" + struct.pack("<I", claimed_data_bytes) + bytes(2 * samples)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def peak_memory_mib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    raise Failure("no VmHWM for the game")


def sounds_that_claim_too_much_play_nothing(executable, server, work):
    # Before they were checked, each took a gigabyte: the sample its claimed
    # data, the music one second of its claimed rate.
    game_path = copy_game(executable, work, "claims")
    media = os.path.join(os.path.dirname(game_path), "Media")
    sample = os.path.join(media, "Samples", "step.wav")
    music = os.path.join(media, "Music", "meadow.wav")
    with open(sample, "wb") as f:
        f.write(lying_wav(22050, 1 << 30))
    with open(music, "wb") as f:
        f.write(lying_wav(500000000, 64))
    game = Game(game_path, server, os.path.join(work, "claims", "data"))
    try:
        window = game.wait_for_window()
        # The samples are loaded before the start level, whose music plays
        # when it is.
        wait_until("the start level on screen", lambda: game.check_running() or not missing_colours(server))
        peak = peak_memory_mib(game.process.pid)
        game.close(window)
        expect("exit status", game.wait_for_exit(), 0)
    finally:
        game.kill()
    if peak > 768:
        raise Failure("the game's peak memory was %.0f MiB" % peak)
    messages = unexpected_messages(game.output())
    expect("warnings", [sum(1 for line in messages if path in line) for path in (sample, music)], [1, 1])
    expect("errors and other warnings", [line for line in messages if sample not in line and music not in line],
           [])


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    executable = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="nestwarden-e2e-project-")
    server = XServer()
    try:
        return run_tests((shows_the_start_level, failures_end_with_a_message_naming_the_file,
                          sounds_that_claim_too_much_play_nothing),
                         executable, server, work)
    finally:
        server.stop()
        for base, folders, _ in os.walk(work):
            for name in folders:
                os.chmod(os.path.join(base, name), 0o755)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
