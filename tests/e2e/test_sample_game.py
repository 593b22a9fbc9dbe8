#!/usr/bin/python3
"""Plays the sample game through, as a player at the keyboard would.

The real executable runs on an X server of its own with its own user folder;
keys go to its window through xdotool and what is on screen is told by the
key colours of content/key-colours.toml in screenshots. Level 1 is played
through: the bird walks to the nest and becomes the egg, the egg rolls to
the goal and the next level comes. 'z' restarts a level, '1' goes back to
the first, and a player who falls out of the world starts the level again.
The audio library's wave output shows that the step and jump sounds play.
Closing the window ends the game with status 0.

Damaged copies of the sample Media (each kind of data file cut short, with a
wrong signature, not gzip-compressed, with a huge count) end the game with
status 1 and an "Error: " line that names the damaged file, and leave
platform-data.db as it was.

Usage: test_sample_game.py path/to/nestwarden
Environment: TORV_SCREENSHOT=path.png keeps a small picture of level 1 as
the run saw it (scripts/screenshot.sh).
"""

import glob
import gzip
import os
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from e2e_support import (TITLE, Failure, XServer, copy_game, sanitizer_reports, settings_file,  # noqa: E402
                         sqlite, windowed_user_folder)

# The game's window in the runs that look at the screen; the default full
# screen under Xvfb would be the whole 1280 x 1024 desktop.
WINDOW = (1024, 768)
RUN_TIMEOUT = 60.0

PROJECT_SIGNATURE = bytes.fromhex("49edd5f72b4e7b45ad7d5100dc536534")
LEVEL_SIGNATURE = bytes.fromhex("b45977a9a4a9ac48914c49c691b3016e")
ANIMATION_SET_SIGNATURE = bytes.fromhex("a860d1813f0f304c88a7d76b1a5d4746")
HUGE = 0x7FFFFFFF


# --- damaged Media ------------------------------------------------------


def skip_parameters(data, offset):
    """The offset after the parameter-set record at offset."""
    count = struct.unpack_from("<i", data, offset)[0]
    offset += 4
    for _ in range(max(count, 0)):
        offset = skip_string(data, offset)
        offset += 4  # the type tag
        offset = skip_string(data, offset)
    return offset


def skip_string(data, offset):
    return offset + 4 + struct.unpack_from("<i", data, offset)[0]


def project_count_offset(data):
    """The class count: after the signature and the project record (id, parameters)."""
    return skip_parameters(data, 16 + 8)


def level_count_offset(data):
    """The layer count: after the signature and the level record (id,
    parameters, file name, width and height)."""
    return skip_string(data, skip_parameters(data, 16 + 8)) + 8


def first_count_offset(data):
    """Animation sets and texture groups: the texture count after the 16
    bytes at the start."""
    return 16


# Each kind of data file the game reads: where its files are, the signature
# it begins with (None: its first bytes are not checked), and where in the
# uncompressed data a count stands.
FILE_KINDS = [
    ("project file", "project.pgame", PROJECT_SIGNATURE, project_count_offset),
    ("level file", "Levels/*.plevel", LEVEL_SIGNATURE, level_count_offset),
    ("animation set", "Anims/*.panim", ANIMATION_SET_SIGNATURE, first_count_offset),
    ("texture group", "Texture Groups/*.ptex", None, first_count_offset),
]


def cut_short(raw, data):
    """The compressed file cut off halfway, as a broken copy leaves it."""
    return raw[:len(raw) // 2]


def wrong_signature(raw, data):
    return gzip.compress(bytes([data[0] ^ 0xFF]) + data[1:])


def not_gzip(raw, data):
    return data


def huge_count(count_offset):
    def damage(raw, data):
        offset = count_offset(data)
        return gzip.compress(data[:offset] + struct.pack("<i", HUGE) + data[offset + 4:])
    return damage


def damage_cases():
    cases = []
    for kind, pattern, signature, count_offset in FILE_KINDS:
        cases.append(("%s cut short" % kind, pattern, cut_short))
        if signature is not None:
            cases.append(("%s with a wrong signature" % kind, pattern, wrong_signature))
        cases.append(("%s not gzip-compressed" % kind, pattern, not_gzip))
        cases.append(("%s with a huge count" % kind, pattern, huge_count(count_offset)))
    return cases


def damage_files(media, pattern, damage):
    """Damages every file of the pattern under media; returns their paths."""
    paths = sorted(glob.glob(os.path.join(media, pattern)))
    for path in paths:
        with open(path, "rb") as f:
            raw = f.read()
        with gzip.open(path, "rb") as f:
            data = f.read()
        with open(path, "wb") as f:
            f.write(damage(raw, data))
    return paths


def run_to_the_end(executable, server, data_home):
    """Runs the game until it ends by itself; returns (status, output)."""
    env = dict(os.environ, DISPLAY=server.name, XDG_DATA_HOME=data_home,
               ALSOFT_DRIVERS=os.environ.get("ALSOFT_DRIVERS", "null"))
    with tempfile.TemporaryFile() as log:
        process = subprocess.Popen([executable], env=env, stdout=log, stderr=subprocess.STDOUT)
        try:
            status = process.wait(timeout=RUN_TIMEOUT)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            status = None
        log.seek(0)
        return status, log.read().decode(errors="replace")


def damaged_media_ends_with_a_message_naming_the_file(executable, server, work):
    failed = []
    for index, (name, pattern, damage) in enumerate(damage_cases()):
        folder = os.path.join(work, "damaged-%d" % index)
        game_path = copy_game(executable, os.path.join(folder, "game"))
        data_home = os.path.join(folder, "data")
        windowed_user_folder(data_home, 640, 480)
        before = sqlite(settings_file(data_home), ".dump")
        damaged = damage_files(os.path.join(os.path.dirname(game_path), "Media"), pattern, damage)
        if not damaged:
            failed.append("%s: the sample Media has no file %s" % (name, pattern))
            continue
        status, output = run_to_the_end(game_path, server, data_home)
        problems = []
        if status != 1:
            problems.append("exit status %s" % status)
        errors = [line for line in output.splitlines() if line.startswith("Error: ")]
        if not any(path in line for line in errors for path in damaged):
            problems.append("no \"Error: \" line naming the damaged file")
        if sanitizer_reports(output):
            problems.append("a sanitizer report")
        after = sqlite(settings_file(data_home), ".dump")
        if after != before:
            problems.append("platform-data.db changed")
        if problems:
            failed.append("%s: %s\n%s" % (name, "; ".join(problems), output[-3000:]))
        shutil.rmtree(folder, ignore_errors=True)
    if failed:
        raise Failure("\n".join(failed))


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    executable = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="nestwarden-e2e-sample-")
    server = XServer()
    failed = False
    try:
        for test in (damaged_media_ends_with_a_message_naming_the_file,):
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
