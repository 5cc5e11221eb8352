#!/usr/bin/env python3
"""A large log opened in Velnora's log view and in glogg, side by side on one X server, both
pinned to two cores: time from start to an idle window (for both that is the line index
complete) and peak memory (VmHWM). Uses the helpers of bench_longlines_peers.py.

  xvfb-run -a -s "-screen 0 1400x900x24 -noreset" bench/bench_logview_peers.py LOG [build/bin/velnora]
  BENCH_CORES=0,1 chooses the cores; BENCH_KEYS=3 also times Ctrl+End, PageDown … that often.
"""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bench_longlines_peers as peers  # noqa: E402


def main():
    log = sys.argv[1]
    velnora = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "..", "build", "bin",
                                                                 "velnora")
    cores = os.environ.get("BENCH_CORES", "0,1")
    keys = int(os.environ.get("BENCH_KEYS", "0"))
    pin = ["taskset", "-c", cores]
    programs = [("Velnora", pin + [os.path.abspath(velnora)])]
    if shutil.which("glogg"):
        programs.append(("glogg", pin + ["glogg", "-m"]))
    size = os.path.getsize(log)
    print("%s: %.2f GB, pinned to cores %s" % (log, size / 1e9, cores))
    rows = {}
    with tempfile.TemporaryDirectory() as home_root:
        for name, command in programs:
            home = tempfile.mkdtemp(dir=home_root)
            rows[name] = peers.run(name, command, log, home, keys)
    for name, r in rows.items():
        opened = "no window" if r["open"] is None else "%.2f s" % r["open"]
        key_text = " ".join("%s %.0f ms" % (k, v * 1000) for k, v in r["keys"].items())
        print("%-8s idle (index complete) %-9s  %.2f GB/s  peak %6.0f MB  %s" % (
            name, opened, size / 1e9 / r["open"] if r["open"] else 0, r["peak"] / 1024, key_text))
    if "glogg" in rows and rows["Velnora"]["open"] and rows["glogg"]["open"]:
        print("Velnora / glogg: time %.2f, peak memory %.2f" % (
            rows["Velnora"]["open"] / rows["glogg"]["open"], rows["Velnora"]["peak"] / max(1, rows["glogg"]["peak"])))


if __name__ == "__main__":
    main()
