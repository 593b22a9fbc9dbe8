#!/usr/bin/python3
"""Plays the game with random keys for a given time and checks that it holds up.

A player who never stops: the arrows held for a while, one or both, jumps
tapped and held, and now and then 'z' (restart the level) or '1' (back to
the start level), each level change loading a level anew. Meanwhile the
game's resident memory is read from /proc once a second. The run fails when

- the game ends, or prints an "Error" line, a "Warning" line (but for the
  one each particle emitter record gives) or a sanitizer report;
- its resident memory after the warm-up grows more than the bound above what
  it was when the warm-up ended (the warm-up is a quarter of the run, at
  least 15 s: the first levels, textures, fonts and sounds are loaded then,
  and the allocator's quarantine has filled);
- it does not end with status 0 once its window is closed as a player
  closes it (WM_DELETE_WINDOW), which in the sanitizer build includes the
  leak check at exit.

Usage: soak_game.py path/to/nestwarden SECONDS
Environment: SOAK_SEED (the random keys; printed, so a run can be replayed
as closely as the timing allows), SOAK_GROWTH_MIB (the bound, default 48),
SOAK_RSS_LOG (a file that receives the memory samples as "seconds,kib").
"""

import os
import random
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from e2e_support import (Failure, Keyboard, Player, XServer, sanitizer_reports,  # noqa: E402
                         unexpected_messages, windowed_user_folder)

# A small window: the sanitizer build draws with Mesa's slow software
# rasteriser, and the soak is about the game's code, not its pixels.
WINDOW = (640, 480)
WARM_UP_SHARE = 0.25
WARM_UP_MINIMUM = 15.0
DEFAULT_GROWTH_MIB = 48
# Time allowed for the close, the shut-down and the leak check at exit.
EXIT_TIMEOUT = 300.0


def resident_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise Failure("no VmRSS for process %d" % pid)


class Soak:
    def __init__(self, game, window, seconds, rng):
        self.game = game
        self.keys = Keyboard(game, window)
        self.rng = rng
        self.seconds = seconds
        self.start = time.monotonic()
        self.samples = []  # (seconds since start, KiB)
        self.next_sample = 0.0
        self.actions = 0
        self.level_changes = 0

    def elapsed(self):
        return time.monotonic() - self.start

    def sample(self):
        now = self.elapsed()
        if now >= self.next_sample:
            self.game.check_running()
            self.samples.append((now, resident_kib(self.game.process.pid)))
            self.next_sample = now + 1.0

    def wait(self, seconds):
        """Sleeps, sampling memory on the way."""
        end = time.monotonic() + seconds
        while True:
            self.sample()
            left = end - time.monotonic()
            if left <= 0:
                return
            time.sleep(min(left, 0.25))

    def walk(self):
        key = self.rng.choice(["Left", "Right"])
        self.keys.down(key)
        for _ in range(self.rng.randint(0, 2)):
            self.wait(self.rng.uniform(0.1, 0.8))
            self.keys.tap("Up", self.rng.uniform(0.05, 0.6))
        self.wait(self.rng.uniform(0.2, 1.5))
        self.keys.up(key)

    def both_arrows(self):
        first, second = self.rng.sample(["Left", "Right"], 2)
        self.keys.down(first)
        self.wait(self.rng.uniform(0.1, 0.6))
        self.keys.down(second)
        self.wait(self.rng.uniform(0.1, 0.6))
        self.keys.up(self.rng.choice([first, second]))
        self.wait(self.rng.uniform(0.1, 0.6))
        self.keys.release_all()

    def jump(self):
        self.keys.tap("Up", self.rng.uniform(0.05, 1.0))

    def level_key(self):
        self.keys.tap(self.rng.choice(["z", "1"]), 0.1)
        self.level_changes += 1
        # Sometimes a second one during the fade: the last request wins.
        if self.rng.random() < 0.2:
            self.wait(self.rng.uniform(0.05, 0.3))
            self.keys.tap(self.rng.choice(["z", "1"]), 0.1)
            self.level_changes += 1

    def idle(self):
        self.wait(self.rng.uniform(0.1, 1.0))

    def run(self):
        actions = [(self.walk, 5), (self.jump, 3), (self.both_arrows, 1), (self.level_key, 2), (self.idle, 1)]
        choices, weights = zip(*actions)
        while self.elapsed() < self.seconds:
            self.rng.choices(choices, weights)[0]()
            self.actions += 1
            self.sample()
        self.keys.release_all()


def growth(samples, seconds, bound_kib):
    """(KiB at the end of the warm-up, highest KiB after it); fails beyond the bound."""
    warm_up = max(WARM_UP_MINIMUM, WARM_UP_SHARE * seconds)
    before = [kib for at, kib in samples if at <= warm_up]
    after = [kib for at, kib in samples if at > warm_up]
    if not before or not after:
        raise Failure("too few memory samples (%d) for a run of %g s" % (len(samples), seconds))
    baseline, peak = before[-1], max(after)
    if peak - baseline > bound_kib:
        raise Failure("resident memory grew from %d KiB after the warm-up to %d KiB (bound %d KiB)"
                      % (baseline, peak, bound_kib))
    return baseline, peak


def wait_for_exit(game):
    deadline = time.monotonic() + EXIT_TIMEOUT
    while game.process.poll() is None:
        if time.monotonic() > deadline:
            game.kill()
            raise Failure("the game did not end after its window was closed")
        time.sleep(0.1)
    return game.process.returncode


def soak(executable, seconds, seed, bound_kib, work):
    server = XServer()
    try:
        data_home = os.path.join(work, "data")
        windowed_user_folder(data_home, *WINDOW)
        game = Player(executable, server, data_home)
        try:
            window = game.wait_for_window()
            run = Soak(game, window, seconds, random.Random(seed))
            try:
                run.run()
            finally:
                log = os.environ.get("SOAK_RSS_LOG")
                if log:
                    with open(log, "w") as f:
                        f.writelines("%.1f,%d\n" % sample for sample in run.samples)
            game.close(window)
            status = wait_for_exit(game)
        finally:
            game.kill()
    finally:
        server.stop()
    output = game.output()
    problems = []
    if status != 0:
        problems.append("exit status %d" % status)
    reports = sanitizer_reports(output)
    if reports:
        problems.append("sanitizer reports: %s" % reports[:5])
    messages = unexpected_messages(output)
    if messages:
        problems.append("messages: %s" % messages[:5])
    try:
        baseline, peak = growth(run.samples, seconds, bound_kib)
    except Failure as failure:
        problems.append(str(failure))
        baseline = peak = None
    print("soak: %g s, seed %d, %d actions, %d level keys, %d memory samples"
          % (seconds, seed, run.actions, run.level_changes, len(run.samples)))
    if baseline is not None:
        print("soak: resident memory %d KiB after the warm-up, %d KiB at most after it (+%d KiB, bound %d KiB)"
              % (baseline, peak, peak - baseline, bound_kib))
    if problems:
        raise Failure("; ".join(problems) + "\n--- game output ---\n" + output[-20000:])


def main():
    if len(sys.argv) != 3 or not sys.argv[2].isdigit() or int(sys.argv[2]) <= 0:
        print(__doc__, file=sys.stderr)
        return 2
    executable = os.path.abspath(sys.argv[1])
    seconds = int(sys.argv[2])
    seed = int(os.environ.get("SOAK_SEED") or random.SystemRandom().randrange(1 << 31))
    bound_kib = int(os.environ.get("SOAK_GROWTH_MIB") or DEFAULT_GROWTH_MIB) * 1024
    work = tempfile.mkdtemp(prefix="nestwarden-soak-")
    try:
        soak(executable, seconds, seed, bound_kib, work)
        print("soak: ok")
        return 0
    except Failure as failure:
        print("soak: FAIL (seed %d): %s" % (seed, failure))
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
