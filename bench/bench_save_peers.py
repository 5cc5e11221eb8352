#!/usr/bin/env python3
"""Saving a large log after one edit, in Velnora and in the peer editors installed (Geany, Kate,
FeatherPad, Mousepad), side by side on one X server, every program pinned to the same two
cores, in interleaved rounds. Each round opens a fresh copy of the log, waits for an idle
window, types one letter at the start, waits for the session's snapshot of the edit to be
written, and presses Ctrl+S: the time from that key until the
file on disk holds the new bytes and the process has used no CPU for 0.2 s. Printed as the
median of the rounds, beside `cp` + `sync` of the same bytes, and Velnora's median over each
peer's. Uses the helpers of bench_longlines_peers.py.

  xvfb-run -a -s "-screen 0 1400x900x24 -noreset" bench/bench_save_peers.py [build/bin/velnora]
  BENCH_MB=100 the log's size, BENCH_ROUNDS=5 the rounds, BENCH_CORES=0,1 the cores,
  BENCH_PEERS=geany,kate,featherpad,mousepad the peers.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bench_longlines_peers as peers  # noqa: E402
import bench_open_peers as opening  # noqa: E402


def saved_after(path, before, pid, sent, limit=60.0):
    """Seconds from sent until the file differs from before (size and time) and the
    process has been idle for 0.2 s after that."""
    while time.monotonic() - sent < limit:
        try:
            now = os.stat(path)
            if now.st_size != before.st_size and now.st_mtime_ns != before.st_mtime_ns:
                break
        except OSError:
            pass
        time.sleep(0.002)
    else:
        return None
    written = time.monotonic() - sent
    idle = peers.wait_idle(pid, sent, quiet=0.2, limit=limit)
    return max(written, idle or 0.0)


def save_once(command, source, folder):
    home = tempfile.mkdtemp(dir=folder)
    path = os.path.join(home, "saved.log")
    shutil.copyfile(source, path)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local/share"), VELNORA_DATA_DIR=os.path.join(home, "velnora"))
    start = time.monotonic()
    process = subprocess.Popen(command + [path], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    result = None
    try:
        window = None
        while time.monotonic() - start < 60 and process.poll() is None and not window:
            window = peers.window_of(process.pid)
            time.sleep(0.05)
        if window and peers.wait_idle(process.pid, start) is not None:
            subprocess.run(["xdotool", "windowfocus", "--sync", window], capture_output=True)
            subprocess.run(["xdotool", "key", "ctrl+Home", "x"], capture_output=True)
            # The session's snapshot of the edited tab comes a moment after the edit; the save
            # is timed apart from it.
            time.sleep(2.5)
            peers.wait_idle(process.pid, time.monotonic(), quiet=0.5)
            before = os.stat(path)
            sent = time.monotonic()
            subprocess.run(["xdotool", "key", "ctrl+s"], capture_output=True)
            result = saved_after(path, before, process.pid, sent)
    finally:
        process.kill()
        process.wait()
        shutil.rmtree(home, ignore_errors=True)
    return result


def copy_and_sync(source, folder):
    target = os.path.join(folder, "copy.log")
    start = time.monotonic()
    subprocess.run(["sh", "-c", 'cp "$1" "$2" && sync -d "$2"', "sh", source, target], check=True)
    elapsed = time.monotonic() - start
    os.remove(target)
    return elapsed


def main():
    velnora = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build", "bin",
                                                                 "velnora")
    megabytes = int(os.environ.get("BENCH_MB", "100"))
    rounds = int(os.environ.get("BENCH_ROUNDS", "5"))
    cores = os.environ.get("BENCH_CORES", "0,1")
    pin = ["taskset", "-c", cores]
    programs = [("Velnora", pin + [os.path.abspath(velnora)])]
    for key in os.environ.get("BENCH_PEERS", "geany,kate,featherpad,mousepad").split(","):
        if key in opening.PEER_COMMANDS and shutil.which(opening.PEER_COMMANDS[key][1][0]):
            name, command = opening.PEER_COMMANDS[key]
            programs.append((name, pin + command))
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "source.log")
        opening.write_repeated(source, opening.log_block(" \u2014 Gr\u00f6\u00dfe \u2713").encode("utf-8"),
                               megabytes * 1_000_000)
        times = {name: [] for name, _ in programs}
        times["cp + sync"] = []
        for _ in range(rounds):
            for name, command in programs:
                elapsed = save_once(command, source, folder)
                times[name].append(elapsed if elapsed is not None else float("inf"))
            times["cp + sync"].append(copy_and_sync(source, folder))
        medians = {name: statistics.median(values) for name, values in times.items()}
        print("save %d MB after one edit, median of %d interleaved rounds, pinned to cores %s" %
              (megabytes, rounds, cores))
        print("  ".join("%s %.3f s" % (name, value) for name, value in medians.items()))
        for name in medians:
            if name not in ("Velnora", "cp + sync"):
                print("Velnora / %s: %.2f" % (name, medians["Velnora"] / medians[name]))


if __name__ == "__main__":
    main()
