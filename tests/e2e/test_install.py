#!/usr/bin/python3
"""Installs the build into temporary prefixes and plays the installed game.

`cmake --install` lays out lib/nestwarden/ with the executable and a copy of
the build's Media (fonts included) holding exactly the sample game: of the
levels, the start level and those it leads to, as content/ gives them, so
not the stress level, which stays in the build for its benchmark; and
bin/nestwarden as a relative link to the executable; a staged install (DESTDIR) puts all of it
under the staging folder. The installed game, started through the link from
another working folder, shows the start level the build's own game shows and
ends with status 0 when its window is closed.

Usage: test_install.py path/to/nestwarden
"""

import filecmp
import os
import shutil
import sys
import tempfile
import tomllib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from e2e_support import (Failure, Player, XServer, build_folder, colour_counts, expect, install,  # noqa: E402
                         run_tests, sanitizer_reports, screenshot, source_folder, unexpected_messages,
                         wait_until)

GAME_DIR = os.path.join("lib", "nestwarden")
DUMP_LINE = "PersistentData::ReloadCache -"
STRESS_LEVEL = os.path.join("Levels", "stress.plevel")
# A colour that covers this share of the screen is part of the level's
# look (sky, ground), not a blend at the edge of a sprite or a particle.
DOMINANT_SHARE = 0.01


def files_under(folder):
    found = []
    for base, _, names in os.walk(folder):
        found += [os.path.relpath(os.path.join(base, name), folder) for name in names]
    return sorted(found)


def game_levels():
    """The level files of the sample game: the start level and every level
    that one leads to."""
    content = os.path.join(source_folder(), "content")
    with open(os.path.join(content, "project.toml"), "rb") as f:
        level = tomllib.load(f)["startLevel"]
    levels = []
    while level and level not in levels:
        levels.append(level)
        with open(os.path.join(content, "levels", level + ".toml"), "rb") as f:
            level = tomllib.load(f).get("nextLevel")
    return sorted(os.path.join("Levels", name + ".plevel") for name in levels)


def check_layout(build, root):
    """The installed tree under root matches the build's executable and the
    sample game's part of its Media."""
    game_dir = os.path.join(root, GAME_DIR)
    link = os.path.join(root, "bin", "nestwarden")
    if not os.path.islink(link):
        raise Failure("bin/nestwarden is not a link")
    expect("link target", os.readlink(link), os.path.join("..", GAME_DIR, "nestwarden"))
    if not filecmp.cmp(os.path.join(build, "nestwarden"), os.path.join(game_dir, "nestwarden"), shallow=False):
        raise Failure("the installed executable differs from the built one")
    built_media, installed_media = os.path.join(build, "Media"), os.path.join(game_dir, "Media")
    built, levels = files_under(built_media), game_levels()
    if STRESS_LEVEL not in built:
        raise Failure("the build's Media lacks %s, which its benchmark reads" % STRESS_LEVEL)
    installed = files_under(installed_media)
    expect("installed levels", [name for name in installed if name.startswith("Levels" + os.sep)], levels)
    expected = [name for name in built if not name.startswith("Levels" + os.sep) or name in levels]
    expect("installed Media files", installed, expected)
    _, differing, errors = filecmp.cmpfiles(built_media, installed_media, expected, shallow=False)
    if differing or errors:
        raise Failure("installed Media files differ: %s" % (differing + errors))


def dominant_colours(shot):
    total = shot.shape[0] * shot.shape[1]
    return {colour for colour, count in colour_counts(shot).items() if count >= DOMINANT_SHARE * total}


def start_level_colours(executable, server, data_home):
    """The dominant colours (black aside) of the start level as the build's
    own game shows it."""
    game = Player(executable, server, data_home)
    try:
        window = game.wait_for_window()
        wait_until("the dump line", lambda: DUMP_LINE in game.output())

        def level_shown():
            game.check_running()
            colours = dominant_colours(screenshot(server)) - {(0, 0, 0)}
            # The sky and the ground at least.
            return colours if len(colours) >= 2 else None
        colours = wait_until("the built game's start level on screen", level_shown)
        game.close(window)
        expect("the built game's exit status", game.wait_for_exit(), 0)
    finally:
        game.kill()
    return colours


def installed_game_plays(executable, server, work):
    build = build_folder(executable)
    prefix = os.path.join(work, "prefix")
    install(build, prefix)
    check_layout(build, prefix)

    expected = start_level_colours(executable, server, os.path.join(work, "built-data"))
    # Not from its own folder: the game finds its Media through the link.
    elsewhere = os.path.join(work, "elsewhere")
    os.makedirs(elsewhere)
    game = Player(os.path.join(prefix, "bin", "nestwarden"), server, os.path.join(work, "installed-data"),
                cwd=elsewhere)
    try:
        window = game.wait_for_window()
        missing = []

        def all_shown():
            game.check_running()
            missing[:] = sorted(expected - set(colour_counts(screenshot(server))))
            return not missing
        try:
            wait_until("the installed game's start level", all_shown)
        except Failure:
            raise Failure("the installed game's screen lacks the colours %s" % missing)
        game.close(window)
        expect("exit status", game.wait_for_exit(), 0)
    finally:
        game.kill()
    expect("errors and warnings", unexpected_messages(game.output()), [])
    expect("sanitizer reports", sanitizer_reports(game.output()), [])


def staged_install_stays_under_destdir(executable, server, work):
    build = build_folder(executable)
    stage = os.path.join(work, "stage")
    prefix = os.path.join(work, "staged-prefix")
    install(build, prefix, destdir=stage)
    if os.path.exists(prefix):
        raise Failure("a staged install wrote into the prefix itself")
    check_layout(build, stage + prefix)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    executable = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="nestwarden-e2e-install-")
    server = XServer()
    try:
        return run_tests((installed_game_plays, staged_install_stays_under_destdir), executable, server, work)
    finally:
        server.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
