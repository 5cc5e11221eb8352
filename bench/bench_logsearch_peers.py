#!/usr/bin/env python3
"""A word searched over a large log in Velnora's log view and in glogg, side by side on one X
server, both pinned to the same two cores, and lnav (in tmux) beside them: time to the index
complete (an idle process), peak memory (VmHWM) after it, then the time of a search for every
hit of a word, from the key that starts it to an idle process again (for glogg that is when
"N matches found" shows; for Velnora when the results list is complete). Uses the helpers of
bench_longlines_peers.py.

  Xvfb :N & DISPLAY=:N bench/bench_logsearch_peers.py LOG WORD [build/bin/velnora]
  BENCH_CORES=0,1 chooses the cores. BENCH_COLD=1 evicts the log from the page cache
  (posix_fadvise DONTNEED on this file alone, so other work on the machine keeps its cache)
  before each program starts: a cold cache for the log, as after dropping all caches.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bench_longlines_peers as peers  # noqa: E402


def evict(path):
    fd = os.open(path, os.O_RDONLY)
    try:
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
    finally:
        os.close(fd)


def env_for(home):
    return dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                XDG_DATA_HOME=os.path.join(home, ".local/share"), VELNORA_DATA_DIR=os.path.join(home, "velnora"))


def keys(*names):
    for name in names:
        subprocess.run(["xdotool", "key", "--delay", "30", name], capture_output=True)


def settle(pid):
    """Waits until what the typing set off (a session snapshot, a repaint) is done, so the
    search is timed alone."""
    peers.wait_idle(pid, time.monotonic(), quiet=1.0, limit=30)


def start_search(name, pid, window, word):
    subprocess.run(["xdotool", "windowfocus", "--sync", window], capture_output=True)
    if name == "Velnora":
        # Ctrl+F opens the search panel with the field focused; Alt+C is "Alle suchen".
        keys("ctrl+f")
        time.sleep(0.5)
        subprocess.run(["xdotool", "type", "--delay", "20", word], capture_output=True)
        settle(pid)
        sent = time.monotonic()
        keys("alt+c")
    else:
        # glogg's search field under its log, where a fresh profile puts it on a 1600x1000 screen.
        subprocess.run(["xdotool", "mousemove", "806", "712", "click", "1"], capture_output=True)
        subprocess.run(["xdotool", "type", "--delay", "20", word], capture_output=True)
        settle(pid)
        sent = time.monotonic()
        keys("Return")
    return sent


def run_window_program(name, command, log, word, home):
    if name == "Velnora":
        # German texts, whose access keys the keys above use; a log of any size in a log tab.
        os.makedirs(os.path.join(home, "velnora"), exist_ok=True)
        with open(os.path.join(home, "velnora", "settings.ini"), "w") as f:
            f.write("[ui]\nlanguage=de\n[files]\nlogViewFromMiB=64\n")
    start = time.monotonic()
    process = subprocess.Popen(command + [log], env=env_for(home), stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    result = {"index": None, "peak_index": 0, "search": None, "peak": 0}
    window = None
    while time.monotonic() - start < 120 and process.poll() is None:
        window = peers.window_of(process.pid)
        if window:
            break
        time.sleep(0.05)
    if window:
        result["index"] = peers.wait_idle(process.pid, start, limit=600)
        result["peak_index"] = peers.peak_kib(process.pid)
        sent = start_search(name, process.pid, window, word)
        result["search"] = peers.wait_idle(process.pid, sent, quiet=0.5, limit=600)
        shot = "/tmp/bench_logsearch_%s.png" % name
        subprocess.run(["import", "-window", "root", shot], capture_output=True)
        result["shot"] = shot
        result["peak"] = peers.peak_kib(process.pid)
    process.kill()
    process.wait()
    return result


def run_lnav(command, log, word, home):
    session = "bench-lnav-%d" % os.getpid()
    shell = " ".join(command + [log])
    start = time.monotonic()
    subprocess.run(["tmux", "new-session", "-d", "-s", session, "-x", "200", "-y", "50", shell], env=env_for(home),
                   check=True)
    result = {"index": None, "peak_index": 0, "search": None, "peak": 0}
    try:
        pid = int(subprocess.run(["tmux", "list-panes", "-t", session, "-F", "#{pane_pid}"], capture_output=True,
                                 text=True).stdout.split()[0])
        result["index"] = peers.wait_idle(pid, start, quiet=1.0, limit=900)
        result["peak_index"] = peers.peak_kib(pid)
        subprocess.run(["tmux", "send-keys", "-t", session, "/" + word], check=True)
        sent = time.monotonic()
        subprocess.run(["tmux", "send-keys", "-t", session, "Enter"], check=True)
        result["search"] = peers.wait_idle(pid, sent, quiet=1.0, limit=900)
        result["peak"] = peers.peak_kib(pid)
    finally:
        subprocess.run(["tmux", "kill-session", "-t", session], capture_output=True)
    return result


def main():
    log, word = sys.argv[1], sys.argv[2]
    velnora = sys.argv[3] if len(sys.argv) > 3 else os.path.join(os.path.dirname(__file__), "..", "build", "bin",
                                                                 "velnora")
    cores = os.environ.get("BENCH_CORES", "0,1")
    cold = os.environ.get("BENCH_COLD") == "1"
    pin = ["taskset", "-c", cores]
    size = os.path.getsize(log)
    print("%s: %.2f GB, word %r, pinned to cores %s, %s cache" % (log, size / 1e9, word, cores,
                                                                  "cold" if cold else "warm"))
    rows = {}
    with tempfile.TemporaryDirectory() as home_root:
        programs = [("Velnora", pin + [os.path.abspath(velnora)])]
        if shutil.which("glogg"):
            programs.append(("glogg", pin + ["glogg", "-m"]))
        for name, command in programs:
            if cold:
                evict(log)
            rows[name] = run_window_program(name, command, log, word, tempfile.mkdtemp(dir=home_root))
        if shutil.which("lnav") and shutil.which("tmux"):
            if cold:
                evict(log)
            rows["lnav"] = run_lnav(pin + ["lnav"], log, word, tempfile.mkdtemp(dir=home_root))
    for name, r in rows.items():
        def seconds(value):
            return "never idle" if value is None else "%.2f s" % value
        print("%-8s index complete %-10s peak %6.0f MB | search %-10s %5.2f GB/s | peak after %6.0f MB" % (
            name, seconds(r["index"]), r["peak_index"] / 1024, seconds(r["search"]),
            size / 1e9 / r["search"] if r["search"] else 0, r["peak"] / 1024))
    v = rows.get("Velnora", {})
    g = rows.get("glogg")
    if g and v.get("search") and g.get("search") and v.get("index") and g.get("index"):
        print("Velnora / glogg: search time %.2f, index time %.2f, peak memory %.2f" % (
            v["search"] / g["search"], v["index"] / g["index"], v["peak"] / max(1, g["peak"])))
    # lnav searches what it shows first and the rest in pieces between keys, so its idle
    # moment after the search key is no search time: only its index and memory are compared.
    n = rows.get("lnav")
    if n and v.get("index") and n.get("index"):
        print("Velnora / lnav: index time %.2f, peak memory after the index %.2f" % (
            v["index"] / n["index"], v["peak_index"] / max(1, n["peak_index"])))


if __name__ == "__main__":
    main()
