#!/usr/bin/python3
"""Plays the sample game through, as a player at the keyboard would.

The real executable runs on an X server of its own with its own user folder;
keys go to its window through xdotool and what is on screen is told by the
key colours of content/key-colours.toml in screenshots. Level 1 is played
through: the bird walks to the middle of the window, and from there the
camera follows it, the level scrolling under it and the trees on the hills
half as fast; the bird reaches the nest and becomes the egg, the egg rolls
to the goal and the next level comes. 'z' puts the bird back where the level
starts it, in both levels; in the second, a walk the wrong way drops the
bird into a pit and out of the level, which starts again. '1' goes back to
the first level. Every level, the third started on its own, covers the
whole window: no pure black, the colour of nothing drawn, at its edges.
The audio library's wave output shows that the step and jump sounds play.
Closing the window ends the game with status 0 and nothing reported.

Damaged copies of the sample Media (each kind of data file cut short, with a
wrong signature, not gzip-compressed, with a huge count, with a texture of a
width that is no power of two or a level of no bytes) end the game with
status 1 and an "Error: " line that names the damaged file and says what is
wrong in words, and leave platform-data.db as it was.

Usage: test_sample_game.py path/to/nestwarden
Environment: TORV_SCREENSHOT=path.png keeps a picture of level 1 as the run
saw it, at the window's size (scripts/screenshot.sh).
"""

import glob
import gzip
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

import numpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from PIL import Image  # noqa: E402

from e2e_support import (TIMEOUT, Failure, Keyboard, Player, XServer, bare_class_errors,  # noqa: E402
                         build_folder, built_with_address_sanitizer, centre_of, copy_game, crop, expect, key_colours,
                         read_wave, resample,
                         sanitizer_reports, screenshot, settings_file, sound_onsets, source_folder, sqlite,
                         unexpected_messages, wait_for_screen, wave_audio_env, window_rect, windowed_user_folder)

# The game's window in the runs that look at the screen (the default full
# screen under Xvfb would be the whole 1280 x 1024 desktop): the default
# size, and a smaller one for the sanitizer build, whose software rasteriser
# takes its time over every pixel. The checks hold at either zoom.
WINDOW = (1024, 768)
SANITIZER_WINDOW = (640, 480)
RUN_TIMEOUT = 60.0

PROJECT_SIGNATURE = bytes.fromhex("49edd5f72b4e7b45ad7d5100dc536534")
LEVEL_SIGNATURE = bytes.fromhex("b45977a9a4a9ac48914c49c691b3016e")
ANIMATION_SET_SIGNATURE = bytes.fromhex("a860d1813f0f304c88a7d76b1a5d4746")
HUGE = 0x7FFFFFFF


# --- playing ------------------------------------------------------------


def slowness(executable):
    """How much longer than real time the game may take: the sanitizer
    build draws with Mesa's slowest rasteriser and runs its game in slow
    motion (one fixed step a frame, however long the frame takes)."""
    return 6.0 if built_with_address_sanitizer(executable) else 1.0


class Screen:
    """The game's window as screenshots show it, with the key colours."""

    def __init__(self, game, server, window, colours, slow):
        self.game = game
        self.server = server
        self.window = window
        self.colours = colours
        self.slow = slow
        # Screen pixels a level pixel covers: the camera's whole zoom.
        self.scale = max(1, self.rect[3] // 320)

    @property
    def rect(self):
        """Read for every shot: the game centres its window after it shows,
        which a slow build does after the first shots."""
        return window_rect(self.server, self.window)

    def shot(self):
        return crop(screenshot(self.server), self.rect)

    def where(self, shot, name):
        return centre_of(shot, self.colours[name])

    def wait(self, what, probe, timeout=TIMEOUT):
        """Waits for probe(shot) to hold; returns that shot."""
        last = []

        def look(shot):
            last[:] = [shot]
            return probe(shot)
        try:
            wait_for_screen(self.game, self.server, what, lambda shot: look(crop(shot, self.rect)),
                            timeout * self.slow)
            return last[0]
        except Failure:
            seen = sorted(name for name in self.colours if last and self.where(last[0], name) is not None)
            raise Failure("timed out waiting for %s; on screen: %s" % (what, ", ".join(seen) or "no key colour"))

    def shown(self, *names):
        return lambda shot: all(self.where(shot, name) is not None for name in names)

    def hidden(self, *names):
        return lambda shot: all(self.where(shot, name) is None for name in names)


def save_picture(shot, path):
    Image.fromarray(shot).save(path, optimize=True)


def covers_the_window(shot, what):
    """No pure black, what the window shows where nothing is drawn, in the
    two outermost rows and columns of the window."""
    black = numpy.all(shot == 0, axis=2)
    edges = {"top": black[:2], "bottom": black[-2:], "left": black[:, :2], "right": black[:, -2:]}
    bare = ["%s (%d pixels)" % (side, numpy.count_nonzero(band)) for side, band in edges.items() if band.any()]
    if bare:
        raise Failure("%s leaves the window black at its %s" % (what, ", ".join(bare)))


def the_meadow(screen):
    """The first level, as it starts: the bird, the stone on its plank and
    the name plate, and not the orchard's leaf."""
    return lambda shot: screen.shown("bird", "stone", "plate")(shot) and screen.hidden("leaf")(shot)


def the_orchard(screen):
    """The second level: the bird, the leaf over the pit and the nest."""
    return screen.shown("bird", "leaf", "nest")


def leftward_shift(before, after, colour, most):
    """How many pixels, up to most, the pixels of this colour moved to the
    left from one shot to the other: the shift that lays most of them onto
    each other (a particle over a few of them does not move it)."""
    a = numpy.all(before == numpy.array(colour, dtype=before.dtype), axis=2)
    b = numpy.all(after == numpy.array(colour, dtype=after.dtype), axis=2)
    width = a.shape[1]
    overlaps = [numpy.count_nonzero(a[:, shift:] & b[:, :width - shift]) for shift in range(most + 1)]
    return int(numpy.argmax(overlaps))


def the_camera_follows_the_bird(screen):
    """With Right held, the bird walks to the middle of the window; from
    there the camera follows it: the stone moves left under it while the
    bird stays in the middle, and the trees on the hills, a layer of half
    the camera's speed, move half as far."""
    middle = screen.rect[2] / 2.0
    slack = 8 * screen.scale

    def centred(shot):
        bird = screen.where(shot, "bird")
        return bird is not None and abs(bird[0] - middle) <= slack

    before = screen.wait("the bird in the middle of the window",
                         lambda shot: centred(shot) and screen.shown("stone", "tree")(shot))
    stone = screen.where(before, "stone")[0]
    after = screen.wait("the level scrolling under the walking bird", lambda shot: screen.shown("stone", "tree")(
        shot) and screen.where(shot, "stone")[0] <= stone - 24 * screen.scale)
    if not centred(after):
        raise Failure("the bird left the middle of the window as the level scrolled: it is at %s of %d" %
                      (screen.where(after, "bird"), screen.rect[2]))
    roughly = int(stone - screen.where(after, "stone")[0])
    stone_moved = leftward_shift(before, after, screen.colours["stone"], roughly + 8)
    tree_moved = leftward_shift(before, after, screen.colours["tree"], stone_moved)
    if abs(tree_moved - stone_moved / 2.0) > 2:
        raise Failure("the trees on the hills moved %d pixels while the stone moved %d; half as far was meant"
                      % (tree_moved, stone_moved))
    covers_the_window(after, "the meadow, scrolled")


def bird_at_rest(screen):
    """Where the bird stands once two screenshots in a row agree."""
    seen = []

    def still(shot):
        seen.append(screen.where(shot, "bird"))
        return len(seen) >= 2 and seen[-1] is not None and seen[-1] == seen[-2]
    screen.wait("the bird at rest", still)
    return seen[-1]


def walk_right(screen, keys, start, distance=None):
    """Holds Right until the bird is `distance` pixels right of start, or
    until it stops against something."""
    seen = [start]

    def walked(shot):
        bird = screen.where(shot, "bird")
        if bird is None:
            return False
        seen.append(bird)
        if distance is not None:
            return bird[0] > start[0] + distance
        return bird[0] > start[0] + 24 and seen[-1] == seen[-2]
    keys.down("Right")
    screen.wait("the bird walking right", walked)
    keys.up("Right")


def restart_puts_the_bird_back(screen, keys, start):
    """After a walk away from where the level starts the bird, 'z' puts it back."""
    keys.tap("z")
    bird_back_at(screen, start, "the bird back where the level starts it")


def bird_back_at(screen, start, what):
    """Waits for the bird to stand where it started; returns that shot."""
    seen = [None]

    def back(shot):
        bird = seen[0] = screen.where(shot, "bird")
        return bird is not None and abs(bird[0] - start[0]) <= 4 and abs(bird[1] - start[1]) <= 4
    try:
        return screen.wait(what, back)
    except Failure as failure:
        raise Failure("%s (the bird at %s, wanted %s)" % (failure, seen[0], start))


def falling_out_restarts_the_level(screen, keys, start):
    """Left from where the level starts the bird: it drops into the pit and
    out through the bottom of the level, off the screen (a wall would stop
    it in sight), and the level starts again as it begins."""
    keys.down("Left")
    try:
        screen.wait("the bird fallen out of the level", screen.hidden("bird"))
    finally:
        keys.up("Left")
    shot = bird_back_at(screen, start, "the level started again, the bird where it begins")
    if not screen.shown("nest", "hay", "stone", "goal")(shot) or screen.shown("chick")(shot):
        raise Failure("the level did not start again as it begins")


def plays_the_game(executable, server, work):
    colours = key_colours(source_folder())
    data_home = os.path.join(work, "play-data")
    windowed_user_folder(data_home, *(SANITIZER_WINDOW if built_with_address_sanitizer(executable) else WINDOW))
    audio_env, mix = wave_audio_env(work)
    started = time.monotonic()
    game = Player(executable, server, data_home, extra_env=audio_env)
    try:
        window = game.wait_for_window()
        screen = Screen(game, server, window, colours, slowness(executable))
        keys = Keyboard(game, window)

        first = screen.wait("the first level", the_meadow(screen))
        # The audio device opened before the first frame was drawn.
        first_seen = time.monotonic() - started
        picture = os.environ.get("TORV_SCREENSHOT")
        if picture:
            save_picture(first, picture)
        covers_the_window(first, "the meadow")
        meadow_start = bird_at_rest(screen)

        # A jump where the bird stands, for its sound.
        jumped = time.monotonic() - started
        keys.tap("Up", 0.3)
        bird_at_rest(screen)
        # Not far: the nest is near.
        walk_right(screen, keys, meadow_start, distance=24)
        restart_puts_the_bird_back(screen, keys, meadow_start)

        # Right all the way: the camera follows the bird, which reaches the
        # nest and becomes the egg, the egg rolls into the ring and hatches,
        # the next level comes.
        other_level = the_orchard(screen)
        keys.down("Right")
        the_camera_follows_the_bird(screen)
        screen.wait("the bird become the egg", lambda shot: screen.hidden("bird")(shot) and screen.shown("egg")(shot))
        # The chick shows for a little over a second before the fade; on a
        # loaded machine a screenshot can fall after it, on the next level.
        hatched = screen.wait("the egg hatched", lambda shot: screen.shown("chick")(shot) or other_level(shot))
        keys.up("Right")
        covers_the_window(screen.wait("the next level", other_level), "the orchard")
        if not screen.shown("chick")(hatched):
            # Right was still held when the next level came, so the bird
            # there may have walked: 'z' starts it where the level starts it.
            keys.tap("z")
            screen.wait("the level starting again", screen.hidden("bird"))
        # Up to the rock under the nest, with steps all the way.
        orchard_start = bird_at_rest(screen)
        walk_right(screen, keys, orchard_start)
        restart_puts_the_bird_back(screen, keys, orchard_start)
        # Behind the bird the ground ends in a pit with no bottom.
        falling_out_restarts_the_level(screen, keys, orchard_start)

        # '1' goes back to the first level.
        keys.tap("1")
        screen.wait("the first level again", lambda shot: the_meadow(screen)(shot) and abs(
            screen.where(shot, "bird")[0] - meadow_start[0]) <= 4)

        keys.release_all()
        game.close(window)
        expect("exit status", game.wait_for_exit(), 0)
    finally:
        game.kill()
    output = game.output()
    expect("errors and warnings", unexpected_messages(output), [])
    expect("sanitizer reports", sanitizer_reports(output), [])
    check_sounds(mix, executable, jumped, first_seen)


def game_starting_at(executable, folder, level):
    """A copy of the game in folder whose Media the content tool builds from
    content/ with `level` as the start level; returns the copy's executable."""
    content = os.path.join(folder, "content")
    shutil.copytree(os.path.join(source_folder(), "content"), content)
    with open(os.path.join(content, "project.toml"), "w") as f:
        f.write('startLevel = "%s"\n' % level)
    game_folder = os.path.join(folder, "game")
    os.makedirs(game_folder)
    tool = os.path.join(build_folder(executable), "torv_contenttool")
    built = subprocess.run([tool, content, os.path.join(game_folder, "Media")], capture_output=True, text=True,
                           timeout=TIMEOUT)
    if built.returncode != 0:
        raise Failure("the content tool failed:\n" + built.stdout + built.stderr)
    copy = os.path.join(game_folder, os.path.basename(executable))
    shutil.copy2(executable, copy)
    return copy


def the_cavern_covers_the_window(executable, server, work):
    """The third level, which the play-through does not reach, started on its own."""
    folder = os.path.join(work, "cavern")
    game_path = game_starting_at(executable, folder, "cavern")
    data_home = os.path.join(folder, "data")
    windowed_user_folder(data_home, *(SANITIZER_WINDOW if built_with_address_sanitizer(executable) else WINDOW))
    game = Player(game_path, server, data_home)
    try:
        window = game.wait_for_window()
        screen = Screen(game, server, window, key_colours(source_folder()), slowness(executable))
        covers_the_window(screen.wait("the cavern", screen.shown("bird", "stone", "nest", "hay")), "the cavern")
        game.close(window)
        expect("exit status", game.wait_for_exit(), 0)
    finally:
        game.kill()
    expect("errors and warnings", unexpected_messages(game.output()), [])
    expect("sanitizer reports", sanitizer_reports(game.output()), [])


def check_sounds(mix, executable, jumped, first_seen):
    """The step and jump sounds in the wave output: the mix holds the
    samples of Media/Samples, each at its own loudness and place."""
    rate, samples = read_wave(mix)
    media = os.path.join(os.path.dirname(executable), "Media", "Samples")

    def onsets(name):
        sample_rate, sample = read_wave(os.path.join(media, name + ".wav"))
        return [at / rate for at in sound_onsets(samples, resample(sample, sample_rate, rate))]
    jumps = onsets("bird_jump")
    # The mix starts when the audio device opens, after the game starts and
    # before the first level was seen (long after under the sanitizers).
    if not any(jumped - first_seen - 1.0 <= at <= jumped + 2.0 * slowness(executable) for at in jumps):
        raise Failure("no jump sound after the jump at %.1f s: found at %s" % (jumped, jumps))
    steps = onsets("step")
    if len(steps) < 3:
        raise Failure("%d step sounds in a walk across two levels: %s" % (len(steps), steps))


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
# it begins with (None: its first bytes are not checked), where in the
# uncompressed data a count stands, and whether its first record is a
# texture, right after that count.
FILE_KINDS = [
    ("project file", "project.pgame", PROJECT_SIGNATURE, project_count_offset, False),
    ("level file", "Levels/*.plevel", LEVEL_SIGNATURE, level_count_offset, False),
    ("animation set", "Anims/*.panim", ANIMATION_SET_SIGNATURE, first_count_offset, True),
    ("texture group", "Texture Groups/*.ptex", None, first_count_offset, True),
]

# In a texture record: after the 16-byte signature, the header words
# compressed, word 1, level count, width, ... (nine in all), then the first
# level's byte count.
TEXTURE_WIDTH = 16 + 12
TEXTURE_FIRST_LEVEL_BYTES = 16 + 36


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


def first_texture_word(count_offset, word_offset, value):
    """The first texture's word at word_offset (from the texture's start) set to value."""
    def damage(raw, data):
        offset = count_offset(data) + 4 + word_offset
        return gzip.compress(data[:offset] + struct.pack("<i", value) + data[offset + 4:])
    return damage


def damage_cases():
    cases = []
    for kind, pattern, signature, count_offset, textures in FILE_KINDS:
        cases.append(("%s cut short" % kind, pattern, cut_short))
        if signature is not None:
            cases.append(("%s with a wrong signature" % kind, pattern, wrong_signature))
        cases.append(("%s not gzip-compressed" % kind, pattern, not_gzip))
        cases.append(("%s with a huge count" % kind, pattern, huge_count(count_offset)))
        if textures:
            cases.append(("%s with a texture 100 texels wide" % kind, pattern,
                          first_texture_word(count_offset, TEXTURE_WIDTH, 100)))
            cases.append(("%s with a texture level of no bytes" % kind, pattern,
                          first_texture_word(count_offset, TEXTURE_FIRST_LEVEL_BYTES, 0)))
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
        if bare_class_errors(output):
            problems.append("an \"Error: \" line that gives only an exception's class")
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
        for test in (plays_the_game, the_cavern_covers_the_window, damaged_media_ends_with_a_message_naming_the_file):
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
