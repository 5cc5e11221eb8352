#!/usr/bin/env python3
"""Files with very long lines, side by side with FeatherPad and Kate, on one X server.

For each file and editor: the time from start until its window is shown and the process
has used no CPU for half a second (open to an idle window), and its peak memory (VmHWM).
For every editor the time each of Ctrl+End, Ctrl+Home, a typed letter, PageDown and Enter keeps
the process busy, the worst of the keys sent, taken the same way, and in brackets the
same for the window's thread alone. The busy times are read
from /proc at a 10 ms tick, so they are coarse, and the machine may be shared: compare
the editors of one run, not runs with each other.

  xvfb-run -a -s "-screen 0 1400x900x24 -noreset" bench/bench_longlines_peers.py [build/bin/velnora] [keys]
  BENCH_SIZES=2,20,200 chooses the files (megabytes); BENCH_PEERS=featherpad,kate the peers
  (empty: Velnora alone).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

TICK = os.sysconf("SC_CLK_TCK")


def cpu_ticks(pid, thread=None):
    """The processor ticks of the process, or of one of its threads (the window's thread
    has the process's id)."""
    try:
        path = f"/proc/{pid}/task/{thread}/stat" if thread else f"/proc/{pid}/stat"
        with open(path) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])
    except OSError:
        return None


def peak_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def window_of(pid):
    out = subprocess.run(["xdotool", "search", "--pid", str(pid), "--onlyvisible", "--name", "."],
                         capture_output=True, text=True).stdout.split()
    return out[-1] if out else None


def wait_idle(pid, since, quiet=0.5, limit=120.0, thread=None):
    """Seconds from since until the process (or one thread) last used CPU before a quiet spell."""
    last = cpu_ticks(pid, thread)
    last_change = time.monotonic()
    while time.monotonic() - since < limit:
        time.sleep(0.01)
        now = cpu_ticks(pid, thread)
        if now is None:
            return None
        if now != last:
            last, last_change = now, time.monotonic()
        elif time.monotonic() - last_change >= quiet:
            return last_change - since
    return None


def wait_key_idle(pid, since, quiet=0.15, limit=60.0):
    """As wait_idle, for the process and for its window's thread in the same spell."""
    last = [cpu_ticks(pid), cpu_ticks(pid, pid)]
    changed = [since, since]
    while time.monotonic() - since < limit:
        time.sleep(0.01)
        now = [cpu_ticks(pid), cpu_ticks(pid, pid)]
        if now[0] is None:
            return None, None
        for i in range(2):
            if now[i] != last[i]:
                last[i], changed[i] = now[i], time.monotonic()
        if time.monotonic() - changed[0] >= quiet:
            return changed[0] - since, changed[1] - since
    return None, None


def make_files(folder):
    record = b'{"id":12345,"name":"Gr\xc3\xbc\xc3\x9f \xe2\x82\xac","tags":["a","b"],"v":[1.50,2e3,-7]},'
    files = []
    wanted = os.environ.get("BENCH_SIZES", "2,20,200").split(",")
    for label, size in (("2 MB JSON", 2_000_000), ("20 MB JSON", 20_000_000), ("200 MB line", 200_000_000)):
        if str(size // 1_000_000) not in wanted:
            continue
        path = os.path.join(folder, label.replace(" ", "_") + ".json")
        with open(path, "wb") as f:
            f.write(b"[")
            written = 1
            block = record * 1000
            while written < size:
                f.write(block)
                written += len(block)
            f.write(b"{}]")
        files.append((label, path))
    return files


def run(editor, command, path, home, keys):
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local/share"), VELNORA_DATA_DIR=os.path.join(home, "velnora"))
    start = time.monotonic()
    process = subprocess.Popen(command + [path], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window = None
    while time.monotonic() - start < 120 and process.poll() is None:
        window = window_of(process.pid)
        if window:
            break
        time.sleep(0.05)
    result = {"open": None, "peak": 0, "keys": {}, "window": {}}
    if window:
        result["open"] = wait_idle(process.pid, start)
        if keys and result["open"] is not None:
            subprocess.run(["xdotool", "windowfocus", "--sync", window], capture_output=True)
            for name, key in (("Ctrl+End", "ctrl+End"), ("Ctrl+Home", "ctrl+Home"), ("typing", "x"),
                              ("PageDown", "Next"), ("Enter", "Return")):
                worst = 0.0
                worst_window = 0.0
                for _ in range(keys):
                    sent = time.monotonic()
                    subprocess.run(["xdotool", "key", key], capture_output=True)
                    # Background threads (a snapshot written and synced) keep the process
                    # busy without holding up the window; its thread alone is taken too.
                    busy, window_busy = wait_key_idle(process.pid, sent)
                    worst = max(worst, busy if busy is not None else 60.0)
                    worst_window = max(worst_window, window_busy if window_busy is not None else 60.0)
                result["keys"][name] = worst
                result["window"][name] = worst_window
        result["peak"] = peak_kib(process.pid)
    process.kill()
    process.wait()
    return result


def main():
    velnora = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build", "bin", "velnora")
    keys = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    editors = [("Velnora", [os.path.abspath(velnora)])]
    peers = os.environ.get("BENCH_PEERS", "featherpad,kate").split(",")
    if "featherpad" in peers and shutil.which("featherpad"):
        editors.append(("FeatherPad", ["featherpad"]))
    if "kate" in peers and shutil.which("kate"):
        editors.append(("Kate", ["kate", "-n"]))
    with tempfile.TemporaryDirectory() as folder:
        files = make_files(folder)
        print("open to an idle window (s), peak memory (MB), worst key busy time (ms) of %d each" % keys)
        for label, path in files:
            size = os.path.getsize(path)
            rows = {}
            for name, command in editors:
                home = tempfile.mkdtemp(dir=folder)
                rows[name] = run(name, command, path, home, keys)
            for name, r in rows.items():
                opened = "no window" if r["open"] is None else "%.2f" % r["open"]
                key_text = " ".join("%s %.0f (window %.0f)" % (k, v * 1000, r["window"][k] * 1000)
                                    for k, v in r["keys"].items())
                print("%-12s %-10s open %-9s peak %6.0f MB (%.1fx file)  %s" % (
                    label, name, opened, r["peak"] / 1024, r["peak"] * 1024 / size, key_text))
            base = rows["Velnora"]["open"]
            for name in rows:
                if name != "Velnora" and base and rows[name]["open"]:
                    print("%-12s Velnora / %s open time: %.2f" % (label, name, base / rows[name]["open"]))
            sys.stdout.flush()


if __name__ == "__main__":
    main()
