#!/usr/bin/python3
"""Runs the level probe on levels written by the project's own writer.

A box dropped onto a floor chain falls, bounces and comes to rest on the
floor, never through it, while a sprite without physics stands still and a
hidden, disabled instance is reported so; each line names the instance's
class last, after the seven columns that came first; --every keeps frame 0
and every Nth frame. The same level gives the same lines from a media folder
of another name, without a project file, named by relative paths, and named
by its name or its path inside the media folder. Damaged or missing
files end the probe with status 1 and an "Error: " line naming the user's
file; wrong arguments with status 2 and a usage line. Standard output holds
nothing but the CSV, and the probe leaves nothing in the temporary folder.

The probe and the media writer are found in TORV_BUILD_DIR, or beside the
executable given.

Usage: test_levelprobe.py path/to/nestwarden
"""

import csv
import gzip
import io
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from e2e_support import TIMEOUT, Failure, XServer, built_with_address_sanitizer, run_tests  # noqa: E402

LEVEL = os.path.join("Levels", "FallingBox.plevel")
HEADER = ["frame", "id", "x", "y", "angle", "disabled", "visible", "class"]
# The instances of the level, as tools/levelprobe/testmedia writes them.
CAMERA, BOX, MARKER, SLEEPER = 50, 100, 200, 300
# The box's class carries its name; the other instances are of no class.
CLASSES = {CAMERA: "", BOX: "Crate", MARKER: "", SLEEPER: ""}
BOX_START = (512.0, 200.0)
BOX_HALF_SIZE = 16.0
FLOOR_Y = 0.0
DUMP_LINE = "PersistentData::ReloadCache -"


class Probe:
    """Runs the probe with a temporary folder of its own, which must be
    empty again when the probe has ended."""

    def __init__(self, build, server, work):
        self.executable = os.path.join(build, "levelprobe")
        self.server = server
        self.temporary = os.path.join(work, "tmp")
        os.makedirs(self.temporary, exist_ok=True)

    def run(self, *arguments, cwd=None):
        env = dict(os.environ, DISPLAY=self.server.name, TMPDIR=self.temporary,
                   ALSOFT_DRIVERS=os.environ.get("ALSOFT_DRIVERS", "null"))
        if built_with_address_sanitizer(self.executable):
            # As for the game (test_window_settings.Game): Mesa needs the
            # slow unwinder, and softpipe then, not llvmpipe.
            env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "fast_unwind_on_malloc=0"]))
            env.setdefault("GALLIUM_DRIVER", "softpipe")
        done = subprocess.run([self.executable] + [str(a) for a in arguments], env=env, cwd=cwd,
                              capture_output=True, text=True, timeout=TIMEOUT * 5)
        # The sanitizers end a run with status 1 too: their report is the fault.
        if "Sanitizer" in done.stderr or "runtime error:" in done.stderr:
            raise Failure("a sanitizer report:\n" + done.stderr)
        left = os.listdir(self.temporary)
        if left:
            raise Failure("the probe left %s in its temporary folder" % left)
        return done


def write_media(build, folder):
    subprocess.run([os.path.join(build, "levelprobe_testmedia"), folder], check=True, timeout=TIMEOUT)


def rows_of(done):
    """The CSV lines after the header, as dictionaries of numbers."""
    if done.returncode != 0:
        raise Failure("the probe ended with status %d:\n%s" % (done.returncode, done.stderr))
    reader = csv.reader(io.StringIO(done.stdout))
    header = next(reader, None)
    if header != HEADER:
        raise Failure("the header is %r, not %r" % (header, HEADER))
    rows = []
    for line in reader:
        if len(line) != len(HEADER):
            raise Failure("a line of %d fields: %r" % (len(line), line))
        values = dict(zip(HEADER, line))
        rows.append({"frame": int(values["frame"]), "id": int(values["id"]), "x": float(values["x"]),
                     "y": float(values["y"]), "angle": float(values["angle"]),
                     "disabled": int(values["disabled"]), "visible": int(values["visible"]),
                     "class": values["class"]})
    return rows


def expect(problems, condition, text):
    if not condition:
        problems.append(text)


def box_falls_and_rests_on_the_floor(build, probe, work):
    media = os.path.join(work, "falling", "Media")
    write_media(build, media)
    frames = 240
    done = probe.run(media, os.path.join(media, LEVEL), frames)
    rows = rows_of(done)
    if [(r["frame"], r["id"]) for r in rows] != [(f, i) for f in range(frames + 1)
                                                 for i in (CAMERA, BOX, MARKER, SLEEPER)]:
        raise Failure("not one line per instance and frame, in file order")
    problems = []
    classes = {(r["id"], r["class"]) for r in rows}
    expect(problems, classes == set(CLASSES.items()), "the classes are %r" % sorted(classes))
    box = [r for r in rows if r["id"] == BOX]
    heights = [r["y"] for r in box]
    expect(problems, (box[0]["x"], box[0]["y"]) == BOX_START, "the box starts at %r" % ((box[0]["x"], box[0]["y"]),))
    expect(problems, heights[1] < heights[0] and heights[10] < heights[1], "the box does not fall: %r" % heights[:11])
    lowest = min(heights)
    expect(problems, lowest > FLOOR_Y + BOX_HALF_SIZE - 1.0, "the box sinks into the floor, to %g" % lowest)
    resting = heights[-60:]
    expect(problems, all(FLOOR_Y + BOX_HALF_SIZE <= y <= FLOOR_Y + BOX_HALF_SIZE + 2.0 for y in resting),
           "the box does not rest on the floor: %r" % resting[-5:])
    expect(problems, max(resting) - min(resting) < 0.01, "the box still moves: %r" % resting[::10])
    landing = next((i for i in range(len(heights) - 1) if heights[i + 1] > heights[i]), len(heights) - 1)
    expect(problems, max(heights[landing:]) > heights[landing] + 5.0, "the box does not bounce off the floor")
    expect(problems, all(abs(r["x"] - BOX_START[0]) < 1.0 and abs(r["angle"]) < 1.0 for r in box),
           "the box slides or turns")
    for instance, pose in ((CAMERA, (512.0, 384.0, 0.0, 0, 1)), (MARKER, (100.0, 100.0, 0.0, 0, 1)),
                           (SLEEPER, (900.0, 300.0, 0.0, 1, 0))):
        seen = {(r["x"], r["y"], r["angle"], r["disabled"], r["visible"]) for r in rows if r["id"] == instance}
        expect(problems, seen == {pose}, "instance %d: %r, not %r" % (instance, sorted(seen), pose))
    expect(problems, DUMP_LINE in done.stderr, "the game's own output is not on standard error")
    if problems:
        raise Failure("; ".join(problems))


def every_keeps_frame_zero_and_each_nth(build, probe, work):
    media = os.path.join(work, "every", "Media")
    write_media(build, media)
    level = os.path.join(media, LEVEL)
    full = rows_of(probe.run(media, level, 100))
    cases = [
        ("after the arguments", [media, level, 100, "--every", 25], [0, 25, 50, 75, 100]),
        ("before the arguments", ["--every", 30, media, level, 100], [0, 30, 60, 90]),
        ("larger than the run", [media, level, 10, "--every", 60], [0]),
        ("no frames", [media, level, 0], [0]),
    ]
    failed = []
    for name, arguments, frames in cases:
        rows = rows_of(probe.run(*arguments))
        if rows != [r for r in full if r["frame"] in frames]:
            failed.append("%s: frames %r" % (name, sorted({r["frame"] for r in rows})))
    if failed:
        raise Failure("; ".join(failed))


def without_class(text):
    return [line.rsplit(",", 1)[0] for line in text.splitlines()]


def other_folder_without_project_by_relative_paths(build, probe, work):
    written = os.path.join(work, "relative", "Media")
    write_media(build, written)
    expected = probe.run(written, os.path.join(written, LEVEL), 120)
    rows_of(expected)
    data = os.path.join(work, "relative", "data")
    shutil.copytree(written, data)
    os.remove(os.path.join(data, "project.pgame"))
    done = probe.run("data", os.path.join("data", LEVEL), 120, cwd=os.path.join(work, "relative"))
    # Without a project there are no classes to name.
    if any(row["class"] for row in rows_of(done)):
        raise Failure("a class is named without a project")
    if without_class(done.stdout) != without_class(expected.stdout):
        raise Failure("the lines differ from those with the project in Media")
    if "project.pgame" in os.listdir(data):
        raise Failure("the probe wrote a project into the user's folder")


def level_by_its_name_or_its_path_in_the_media(build, probe, work):
    media = os.path.join(work, "named", "Media")
    write_media(build, media)
    expected = probe.run(media, os.path.join(media, LEVEL), 30)
    rows_of(expected)
    elsewhere = os.path.join(work, "named", "elsewhere")
    os.makedirs(elsewhere)
    cases = [
        ("the level's name", "FallingBox"),
        ("its file name", "FallingBox.plevel"),
        ("its path in the media folder", LEVEL),
    ]
    failed = []
    for name, level in cases:
        done = probe.run(media, level, 30, cwd=elsewhere)
        if done.returncode != 0 or done.stdout != expected.stdout:
            failed.append("%s: status %d, %s" % (name, done.returncode, done.stderr[-300:]))
    done = probe.run(media, "Nowhere", 30, cwd=elsewhere)
    errors = [line for line in done.stderr.splitlines() if line.startswith("Error: ")]
    if done.returncode != 1 or len(errors) != 1 or "\"Nowhere\"" not in errors[0] or done.stdout:
        failed.append("a name of no level: status %d, %r" % (done.returncode, done.stderr))
    elif os.path.join(media, "Levels", "Nowhere.plevel") not in errors[0]:
        failed.append("a name of no level: the message does not say where it looked: %r" % errors[0])
    if failed:
        raise Failure("\n".join(failed))


def rewrite_gzip(path, change):
    with gzip.open(path, "rb") as f:
        data = f.read()
    with gzip.open(path, "wb") as f:
        f.write(change(data))


def flip_byte(at):
    return lambda data: data[:at] + bytes([data[at] ^ 0xFF]) + data[at + 1:]


def write_bytes(path, data):
    with open(path, "wb") as f:
        f.write(data)


def damaged_files_end_with_a_message_naming_them(build, probe, work):
    cases = [
        # name, damage(media), the file named (relative to the media folder), what the message says
        ("level signature", lambda m: rewrite_gzip(os.path.join(m, LEVEL), flip_byte(5)), LEVEL,
         "not a level"),
        ("level cut short", lambda m: rewrite_gzip(os.path.join(m, LEVEL), lambda d: d[:len(d) // 2]), LEVEL,
         ""),
        ("level not compressed", lambda m: write_bytes(os.path.join(m, LEVEL), b"plain bytes, no gzip"),
         LEVEL, ""),
        ("level missing", lambda m: os.remove(os.path.join(m, LEVEL)), LEVEL, ""),
        ("project signature", lambda m: rewrite_gzip(os.path.join(m, "project.pgame"), flip_byte(0)),
         "project.pgame", "not a project"),
        ("project cut short", lambda m: rewrite_gzip(os.path.join(m, "project.pgame"), lambda d: d[:20]),
         "project.pgame", ""),
        ("animation set cut short",
         lambda m: rewrite_gzip(os.path.join(m, "Anims", "Marker.panim"), lambda d: d[:40]),
         os.path.join("Anims", "Marker.panim"), ""),
        ("media folder missing", lambda m: shutil.rmtree(m), "", ""),
    ]
    failed = []
    for index, (name, damage, named, says) in enumerate(cases):
        media = os.path.join(work, "damaged", str(index), "Media")
        write_media(build, media)
        damage(media)
        named_path = os.path.join(media, named) if named else media
        done = probe.run(media, os.path.join(media, LEVEL), 30)
        errors = [line for line in done.stderr.splitlines() if line.startswith("Error: ")]
        problems = []
        expect(problems, done.returncode == 1, "exit status %d" % done.returncode)
        expect(problems, len(errors) == 1 and named_path in errors[0],
               "no one \"Error: \" line naming %s" % named_path)
        expect(problems, not errors or says in errors[0], "the message does not say %r" % says)
        expect(problems, probe.temporary not in done.stderr, "the message names the probe's own folder")
        expect(problems, done.stdout == "", "standard output holds %r" % done.stdout[:80])
        if problems:
            failed.append("%s: %s\n%s" % (name, "; ".join(problems), done.stderr))
    if failed:
        raise Failure("\n".join(failed))


def wrong_arguments_end_with_the_usage(build, probe, work):
    media = os.path.join(work, "usage", "Media")
    write_media(build, media)
    level = os.path.join(media, LEVEL)
    cases = [
        ("no arguments", []),
        ("no frame count", [media, level]),
        ("one argument too many", [media, level, 10, 20]),
        ("frames not a number", [media, level, "ten"]),
        ("negative frames", [media, level, -1]),
        ("frames with a sign", [media, level, "+10"]),
        ("frames beyond the int range", [media, level, "99999999999"]),
        ("every zero", [media, level, 10, "--every", 0]),
        ("every without its number", [media, level, 10, "--every"]),
        ("every twice", [media, level, 10, "--every", 2, "--every", 3]),
        ("unknown option", [media, level, 10, "--fast"]),
        ("empty folder name", ["", level, 10]),
    ]
    failed = []
    for name, arguments in cases:
        done = probe.run(*arguments)
        lines = done.stderr.splitlines()
        if done.returncode != 2 or not lines or not lines[0].startswith("Usage: ") or done.stdout:
            failed.append("%s: status %d, %r" % (name, done.returncode, done.stderr))
    if failed:
        raise Failure("\n".join(failed))


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    build = os.environ.get("TORV_BUILD_DIR") or os.path.dirname(os.path.abspath(sys.argv[1]))
    work = tempfile.mkdtemp(prefix="nestwarden-e2e-levelprobe-")
    server = XServer()
    probe = Probe(build, server, work)
    try:
        return run_tests((box_falls_and_rests_on_the_floor, every_keeps_frame_zero_and_each_nth,
                          other_folder_without_project_by_relative_paths, level_by_its_name_or_its_path_in_the_media,
                          damaged_files_end_with_a_message_naming_them, wrong_arguments_end_with_the_usage),
                         build, probe, work)
    finally:
        server.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
