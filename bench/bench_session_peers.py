#!/usr/bin/env python3
"""Restoring a session of many tabs, side by side with Geany, on one X server.

Each editor first opens the files and is closed normally, so that its session names them;
then, in interleaved rounds, it is started without arguments and timed from the start until
its window is shown and the process has used no processor time for half a second (to an
idle window). Prints the medians and their ratio. The machine may be shared: compare the
editors of one run, not runs with each other.

  Xvfb :N & DISPLAY=:N bench/bench_session_peers.py [build/bin/velnora] [ROUNDS]
  BENCH_TABS=100 BENCH_TAB_KB=40 BENCH_EXT=txt choose the session (c: coloured as C).
"""
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_longlines_peers import wait_idle, window_of  # noqa: E402


def make_files(folder, count, kilobytes, extension):
    paths = []
    for tab in range(count):
        path = os.path.join(folder, "file%03d.%s" % (tab, extension))
        with open(path, "w") as f:
            line = 0
            while f.tell() < kilobytes * 1024:
                f.write("static int value_%d_%d = %d; /* the quick brown fox */\n" % (tab, line, line * 7))
                line += 1
        paths.append(path)
    return paths


def environment(home):
    return dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                XDG_DATA_HOME=os.path.join(home, ".local/share"), VELNORA_DATA_DIR=os.path.join(home, "velnora"))


def start_to_idle(command, home, close=False):
    """Seconds to an idle window; with close the editor is asked to quit as at logout."""
    start = time.monotonic()
    process = subprocess.Popen(command, env=environment(home), stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    seconds = None
    while time.monotonic() - start < 120 and process.poll() is None:
        if window_of(process.pid):
            seconds = wait_idle(process.pid, start)
            break
        time.sleep(0.01)
    if close:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(30)
        except subprocess.TimeoutExpired:
            pass
    process.kill()
    process.wait()
    return seconds


def main():
    velnora = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build", "bin", "velnora")
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    count = int(os.environ.get("BENCH_TABS", "100"))
    kilobytes = int(os.environ.get("BENCH_TAB_KB", "40"))
    editors = [("Velnora", [os.path.abspath(velnora)])]
    # Another build of Velnora to hold against this one in the same rounds.
    if os.environ.get("BENCH_BEFORE"):
        editors.append(("before", [os.path.abspath(os.environ["BENCH_BEFORE"])]))
    if shutil.which("geany"):
        editors.append(("Geany", ["geany", "-c", "CONFIG"]))
    with tempfile.TemporaryDirectory() as folder:
        paths = make_files(folder, count, kilobytes, os.environ.get("BENCH_EXT", "txt"))
        homes = {}
        for name, command in editors:
            home = tempfile.mkdtemp(dir=folder)
            homes[name] = home
            command[:] = [os.path.join(home, "geany") if part == "CONFIG" else part for part in command]
            start_to_idle(command + paths, home, close=True)
        times = {name: [] for name, _ in editors}
        for _ in range(rounds):
            for name, command in editors:
                times[name].append(start_to_idle(command, homes[name]))
        for name in homes:
            if name != "Geany":
                with open(os.path.join(homes[name], "velnora", "session", "session.json")) as f:
                    print("%s's session names %d tabs" % (name, f.read().count('"path"')))
        print("session of %d tabs of %d KB, start to an idle window (s), median of %d rounds" % (count, kilobytes, rounds))
        for name, _ in editors:
            good = [t for t in times[name] if t is not None]
            print("%-8s median %.3f  min %.3f  max %.3f  (%d of %d rounds)" % (
                name, statistics.median(good), min(good), max(good), len(good), rounds))
        for other in ("Geany", "before"):
            if other in times:
                ratios = [a / b for a, b in zip(times["Velnora"], times[other]) if a and b]
                print("Velnora / %s: median of the round ratios %.2f" % (other, statistics.median(ratios)))


if __name__ == "__main__":
    main()
