#!/usr/bin/env python3
"""A log opened as a log in the whole program, measured from outside: Velnora (with the log
view's size setting under the file's size, so it opens in a log tab) and glogg, side by side
on one X server and pinned to the same two cores. For each: the window on screen (mapped, as
xdotool sees it), the first screen (the window's thread quiet for the first time after it is
mapped: the first rows painted), an idle process (the index complete), and resident memory
then (VmRSS) and at its peak (VmHWM). Uses the helpers of bench_longlines_peers.py.

  Xvfb :N & DISPLAY=:N bench/bench_logopen_peers.py LOG [build/bin/velnora]
  BENCH_CORES=0,1 chooses the cores; BENCH_RUNS=3 repeats each start (the best run is shown).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bench_longlines_peers as peers  # noqa: E402


def rss_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def open_once(name, command, log, home):
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local/share"), VELNORA_DATA_DIR=os.path.join(home, "velnora"))
    if name == "Velnora":
        os.makedirs(os.path.join(home, "velnora"), exist_ok=True)
        with open(os.path.join(home, "velnora", "settings.ini"), "w") as f:
            f.write("[files]\nlogViewFromMiB=64\n")
    start = time.monotonic()
    process = subprocess.Popen(command + [log], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    result = {"mapped": None, "first": None, "idle": None, "rss": 0, "peak": 0}
    while time.monotonic() - start < 60 and process.poll() is None:
        if peers.window_of(process.pid):
            result["mapped"] = time.monotonic() - start
            break
        time.sleep(0.005)
    if result["mapped"] is not None:
        # The window's thread alone: the index is counted on other threads.
        mapped_at = start + result["mapped"]
        quiet = peers.wait_idle(process.pid, mapped_at, quiet=0.1, limit=60, thread=process.pid)
        result["first"] = None if quiet is None else result["mapped"] + quiet
        idle = peers.wait_idle(process.pid, start, quiet=0.5, limit=120)
        result["idle"] = idle
        result["rss"] = rss_kib(process.pid)
        result["peak"] = peers.peak_kib(process.pid)
    process.kill()
    process.wait()
    return result


def main():
    log = sys.argv[1]
    velnora = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "..", "build", "bin",
                                                                 "velnora")
    cores = os.environ.get("BENCH_CORES", "0,1")
    runs = int(os.environ.get("BENCH_RUNS", "3"))
    pin = ["taskset", "-c", cores]
    programs = [("Velnora", pin + [os.path.abspath(velnora)])]
    if shutil.which("glogg"):
        programs.append(("glogg", pin + ["glogg", "-m"]))
    size = os.path.getsize(log)
    print("%s: %.0f MB, pinned to cores %s, best of %d" % (log, size / 1e6, cores, runs))
    rows = {}
    with tempfile.TemporaryDirectory() as home_root:
        for _ in range(runs):
            for name, command in programs:
                r = open_once(name, command, log, tempfile.mkdtemp(dir=home_root))
                best = rows.get(name)
                if r["first"] is not None and (best is None or r["first"] < best["first"]):
                    rows[name] = r
    for name, r in rows.items():
        print("%-8s window %.3f s  first screen %.3f s  idle %.2f s  resident %5.0f MB  peak %5.0f MB" % (
            name, r["mapped"], r["first"], r["idle"] or 0, r["rss"] / 1024, r["peak"] / 1024))
    if "Velnora" in rows and "glogg" in rows:
        v, g = rows["Velnora"], rows["glogg"]
        print("Velnora / glogg: first screen %.2f, resident %.2f, peak %.2f" % (
            v["first"] / g["first"], v["rss"] / max(1, g["rss"]), v["peak"] / max(1, g["peak"])))


if __name__ == "__main__":
    main()
