"""Helpers of the end-to-end scripts that play the real game.

An X server of their own, the game process, waiting and closing its window;
screenshots read for colours, keys held and released, the audio library's
wave output read back, a game copied or installed into a folder of its own,
the reports of the sanitizer build, and the loop that runs a script's tests.
"""

import os
import re
import select
import shutil
import struct
import subprocess
import tempfile
import time

import numpy
from PIL import Image
from Xlib import X, display, error, protocol

TITLE = "Nestwarden"
SCREEN = (1280, 1024)
TIMEOUT = 60.0
# How often a close is asked for again while the game has not ended.
CLOSE_REPEAT = 2.0
SCHEMA = ("CREATE TABLE gfx(id\t\t\tINTEGER PRIMARY KEY,width\t\tINTEGER,height\t\tINTEGER,"
          "fullscreen\tINTEGER,border\t\tINTEGER)")

# Lines by which AddressSanitizer, LeakSanitizer and UBSan report a fault.
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                   "SUMMARY: UndefinedBehaviorSanitizer", "SUMMARY: AddressSanitizer")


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


def expect(what, actual, wanted):
    if actual != wanted:
        raise Failure("%s: got %r, wanted %r" % (what, actual, wanted))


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


def game_environment(executable, server, data_home, extra_env=None):
    """The environment of a run of the game on server with this user folder;
    a None in extra_env removes that variable."""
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
    return {name: value for name, value in env.items() if value is not None}


class Game:
    """One run of the executable with its own user folder, from a chosen
    working folder (by default this one)."""

    def __init__(self, executable, server, data_home, extra_env=None, cwd=None):
        self.server = server
        self.data_home = data_home
        self.log = tempfile.TemporaryFile()
        self.closing = None
        self.process = subprocess.Popen([executable], env=game_environment(executable, server, data_home, extra_env),
                                        cwd=cwd, stdout=self.log, stderr=subprocess.STDOUT)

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
        """Closes the window as a window manager would for the player.
        wait_for_exit asks again every CLOSE_REPEAT seconds, as a player
        clicks again: the window library under Xvfb now and then ignores a
        close that comes just after the window is shown."""
        self.closing = window
        self._send_close(window)

    def _send_close(self, window):
        d = self.server.display
        target = d.create_resource_object("window", window)
        protocols = d.intern_atom("WM_PROTOCOLS")
        delete = d.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=target, client_type=protocols,
                                             data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        # The window goes when the game ends, maybe before a repeat reaches it.
        target.send_event(event, event_mask=X.NoEventMask, onerror=error.CatchError(error.BadWindow))
        d.flush()

    def wait_for_exit(self):
        """The game's exit status, once it has ended; a close asked for is
        sent again every CLOSE_REPEAT seconds meanwhile."""
        deadline = time.monotonic() + TIMEOUT
        while True:
            try:
                return self.process.wait(timeout=min(CLOSE_REPEAT, max(0.0, deadline - time.monotonic())))
            except subprocess.TimeoutExpired:
                if time.monotonic() >= deadline:
                    self.process.kill()
                    self.process.wait()
                    raise Failure("the game did not end:\n" + self.output())
                if self.closing is not None:
                    self._send_close(self.closing)

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def settings_file(data_home):
    return os.path.join(data_home, TITLE, "platform-data.db")


def sqlite(path, sql):
    result = subprocess.run(["sqlite3", "-batch", "-cmd", ".timeout 5000", path, sql],
                            capture_output=True, text=True, timeout=TIMEOUT)
    if result.returncode != 0:
        raise Failure("sqlite3 failed on %r: %s" % (sql, result.stderr))
    return result.stdout.strip()



# The name the scripts that play the game know a run by.
Player = Game


def run_tests(tests, *arguments):
    """Runs each test with the arguments, printing "ok" or "FAIL" and the
    failure for each; returns the exit status: 1 when any failed."""
    failed = False
    for test in tests:
        try:
            test(*arguments)
            print("ok  ", test.__name__)
        except Failure as failure:
            failed = True
            print("FAIL", test.__name__ + ":", failure)
    return 1 if failed else 0


# The level prints this for every particle emitter record, which is data
# for its effect, not a behaviour: a warning of the game's own design.
EXPECTED_WARNINGS = ("Warning: Failed to create behaviour 'ParticleDefSettings'",)


def unexpected_messages(output):
    """The "Error" and "Warning" lines of output, but for the expected ones."""
    return [line for line in output.splitlines()
            if line.startswith(("Error", "Warning")) and line not in EXPECTED_WARNINGS]


def sanitizer_reports(output):
    """The lines of output that report a sanitizer finding."""
    return [line for line in output.splitlines() if any(mark in line for mark in SANITIZER_MARKS)]


# An "Error: " line that gives nothing but an exception's class, after a
# file's name or alone.
BARE_CLASS_ERROR = re.compile(r"^Error: (.*: )?(std::)?[A-Za-z_]+(Exception|exception|bad_alloc|failure)$")


def bare_class_errors(output):
    """The "Error: " lines of output that do not say in words what is wrong."""
    return [line for line in output.splitlines() if BARE_CLASS_ERROR.match(line)]


def screenshot(server, path=None):
    """The whole screen as an H x W x 3 array of 8-bit RGB, taken with
    ImageMagick's import; with path, the PNG is also kept there."""
    keep = path is not None
    if not keep:
        handle, path = tempfile.mkstemp(suffix=".png")
        os.close(handle)
    try:
        result = subprocess.run(["import", "-window", "root", path], env=dict(os.environ, DISPLAY=server.name),
                                capture_output=True, text=True, timeout=TIMEOUT)
        if result.returncode != 0:
            raise Failure("import failed: " + result.stderr)
        with Image.open(path) as image:
            return numpy.asarray(image.convert("RGB"))
    finally:
        if not keep:
            os.remove(path)


def window_rect(server, window):
    """(x, y, width, height) of the window on the root window."""
    d = server.display
    target = d.create_resource_object("window", window)
    geometry = target.get_geometry()
    origin = target.translate_coords(d.screen().root, 0, 0)
    return -origin.x, -origin.y, geometry.width, geometry.height


def crop(shot, rect):
    x, y, width, height = rect
    return shot[y:y + height, x:x + width]


def key_colours(source):
    """The key colours of content/key-colours.toml as name -> (r, g, b)."""
    import tomllib
    with open(os.path.join(source, "content", "key-colours.toml"), "rb") as f:
        table = tomllib.load(f)
    return {name: tuple(int(text[i:i + 2], 16) for i in (1, 3, 5)) for name, text in table.items()}


def pixels_of(shot, colour):
    """The (x, y) coordinates of every pixel of exactly this RGB colour."""
    ys, xs = numpy.nonzero(numpy.all(shot == numpy.array(colour, dtype=shot.dtype), axis=2))
    return xs, ys


def colour_counts(shot):
    """Each colour on the screenshot as an RGB triple with its pixel count."""
    colours, counts = numpy.unique(shot.reshape(-1, 3), axis=0, return_counts=True)
    return {tuple(int(c) for c in colour): int(count) for colour, count in zip(colours, counts)}


def centre_of(shot, colour, at_least=4):
    """The centre of the pixels of this colour, or None when fewer than
    at_least pixels have it (a stray pixel of a blend is not a sprite)."""
    xs, ys = pixels_of(shot, colour)
    if len(xs) < at_least:
        return None
    return float(xs.mean()), float(ys.mean())


def wait_for_screen(game, server, what, probe, timeout=TIMEOUT):
    """Takes screenshots until probe(shot) returns something true; returns
    that. The game must stay running meanwhile."""
    def look():
        game.check_running()
        return probe(screenshot(server))
    return wait_until(what, look, timeout)


def wait_for_colours(game, server, colours, timeout=TIMEOUT):
    """Waits until every named colour of the dict is on screen."""
    missing = []

    def all_shown(shot):
        missing[:] = [name for name, colour in colours.items() if centre_of(shot, colour) is None]
        return not missing
    try:
        wait_for_screen(game, server, "colours on screen", all_shown, timeout)
    except Failure:
        raise Failure("the screen lacks %s" % ", ".join(missing))


class Keyboard:
    """Keys sent to the game's window as a player presses them: held down,
    released, or tapped long enough for the game to see a frame with the
    key down."""

    def __init__(self, game, window):
        self.game = game
        self.window = window
        self.held = set()

    def _run(self, *args):
        result = self.game.xdotool(*args)
        if result.returncode != 0:
            raise Failure("xdotool %s failed: %s" % (" ".join(args), result.stderr))

    def focus(self):
        self._run("windowfocus", "--sync", str(self.window))

    def down(self, key):
        self.focus()
        self._run("keydown", key)
        self.held.add(key)

    def up(self, key):
        self._run("keyup", key)
        self.held.discard(key)

    def tap(self, key, hold=0.2):
        # The game reads its keyboard once a frame; a press and release
        # inside one frame would still be seen, but a loaded machine can
        # stretch frames, so the key stays down for several of them.
        self.down(key)
        time.sleep(hold)
        self.up(key)

    def release_all(self):
        for key in list(self.held):
            self.up(key)


def windowed_user_folder(data_home, width, height, fullscreen=0, border=1):
    """A user folder whose stored window settings open a bordered window of
    this size (in place of the full screen a first start opens), or the
    mode that fullscreen and border give."""
    os.makedirs(os.path.join(data_home, TITLE), exist_ok=True)
    sqlite(settings_file(data_home),
           SCHEMA.replace("CREATE TABLE", "CREATE TABLE IF NOT EXISTS") + ";"
           "PRAGMA user_version = 1;"
           "INSERT INTO gfx (id, width, height, fullscreen, border) VALUES (1, %d, %d, %d, %d);"
           % (width, height, fullscreen, border))


def copy_game(executable, folder):
    """The executable and a copy of the Media beside it in folder; returns
    the copy's executable."""
    os.makedirs(folder)
    shutil.copytree(os.path.join(os.path.dirname(executable), "Media"), os.path.join(folder, "Media"))
    copy = os.path.join(folder, os.path.basename(executable))
    shutil.copy2(executable, copy)
    return copy


def build_folder(executable):
    """The build tree the executable was built in (the test's environment
    names it; the executable is written at its top)."""
    return os.environ.get("TORV_BUILD_DIR") or os.path.dirname(executable)


def source_folder():
    return os.environ.get("TORV_SOURCE_DIR") or os.path.dirname(os.path.dirname(os.path.dirname(
        os.path.abspath(__file__))))


def install(build, prefix, destdir=None):
    """Installs the build under prefix (staged under destdir when given)."""
    env = dict(os.environ)
    env.pop("DESTDIR", None)
    if destdir is not None:
        env["DESTDIR"] = destdir
    result = subprocess.run(["cmake", "--install", build, "--prefix", prefix], env=env,
                            capture_output=True, text=True, timeout=TIMEOUT)
    if result.returncode != 0:
        raise Failure("cmake --install failed:\n" + result.stdout + result.stderr)


def wave_audio_env(folder):
    """The environment that makes the audio library write its mix into
    folder/mix.wav instead of playing it; returns (env additions, path)."""
    mix = os.path.join(folder, "mix.wav")
    conf = os.path.join(folder, "alsoft.conf")
    with open(conf, "w") as f:
        f.write("[wave]\nfile=%s\n" % mix)
    return {"ALSOFT_DRIVERS": "wave", "ALSOFT_CONF": conf}, mix


def read_wave(path):
    """A WAV file as (rate, mono samples as floats in -1..1). Reads 16-bit
    integer and 32-bit float PCM (plain and extensible headers), and a file
    whose writer was stopped before it filled in the data size."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise Failure("%s is not a WAV file" % path)
    offset, fmt, samples = 12, None, None
    while offset + 8 <= len(data):
        chunk, size = data[offset:offset + 4], struct.unpack_from("<I", data, offset + 4)[0]
        body = offset + 8
        if chunk == b"fmt ":
            tag, channels, rate = struct.unpack_from("<HHI", data, body)
            bits = struct.unpack_from("<H", data, body + 14)[0]
            if tag == 0xFFFE:
                tag = struct.unpack_from("<H", data, body + 24)[0]
            fmt = (tag, channels, rate, bits)
        elif chunk == b"data":
            samples = data[body:min(len(data), body + size)]
            break
        offset = body + size + (size & 1)
    if fmt is None or samples is None:
        raise Failure("%s has no format or no data" % path)
    tag, channels, rate, bits = fmt
    if tag == 3 and bits == 32:
        values = numpy.frombuffer(samples[:len(samples) // 4 * 4], dtype="<f4").astype(numpy.float64)
    elif tag == 1 and bits == 16:
        values = numpy.frombuffer(samples[:len(samples) // 2 * 2], dtype="<i2").astype(numpy.float64) / 32768.0
    else:
        raise Failure("%s: unsupported sample format %d with %d bits" % (path, tag, bits))
    values = values[:len(values) // channels * channels].reshape(-1, channels)
    return rate, values.mean(axis=1)


def resample(samples, rate, to_rate):
    """Linear resampling; enough to compare a sample with a mix."""
    if rate == to_rate or len(samples) == 0:
        return samples
    count = int(round(len(samples) * to_rate / rate))
    return numpy.interp(numpy.arange(count) * (rate / to_rate), numpy.arange(len(samples)), samples)


def sound_onsets(mix, template, threshold=0.5):
    """The sample positions in mix where template starts, found by the
    normalised cross-correlation of the two (1.0 where the mix holds the
    template alone, at any loudness; less where other sounds overlap it);
    each onset is the best match within one template length."""
    n = len(template)
    if n == 0 or len(mix) < n:
        return []
    size = 1 << int(numpy.ceil(numpy.log2(len(mix) + n)))
    correlation = numpy.fft.irfft(numpy.fft.rfft(mix, size) * numpy.conj(numpy.fft.rfft(template, size)), size)
    correlation = correlation[:len(mix) - n + 1]
    energy = numpy.concatenate(([0.0], numpy.cumsum(mix * mix)))
    window = numpy.sqrt(numpy.maximum(energy[n:] - energy[:-n], 1e-12))
    score = correlation / (window * numpy.sqrt(numpy.sum(template * template)))
    onsets = []
    position = 0
    candidates = numpy.nonzero(score >= threshold)[0]
    for index in candidates:
        if index < position:
            continue
        end = min(len(score), index + n)
        best = index + int(numpy.argmax(score[index:end]))
        onsets.append(best)
        position = best + n
    return onsets
