#!/usr/bin/env python3
"""Opening files of several kinds in Velnora and in the peer editors installed (Geany, Kate,
FeatherPad, Mousepad), side by side on one X server, every program pinned to the same two cores,
in interleaved rounds: the time from start until the window is shown and the process has used
no CPU for half a second (open to an idle window), as the median of the rounds, and Velnora's
median over the best peer's of the same run. Uses the helpers of bench_longlines_peers.py.

  xvfb-run -a -s "-screen 0 1400x900x24 -noreset" bench/bench_open_peers.py [build/bin/velnora]
  BENCH_ROUNDS=5 the rounds, BENCH_CORES=0,1 the cores, BENCH_KINDS=ansi100,log10,log100,json2
  the files, BENCH_PEERS=geany,kate,featherpad,mousepad the peers.
"""
import os
import shutil
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bench_longlines_peers as peers  # noqa: E402

PEER_COMMANDS = {
    "geany": ("Geany", ["geany", "-i", "-m", "-n", "-p", "-s"]),
    "kate": ("Kate", ["kate", "-n"]),
    "featherpad": ("FeatherPad", ["featherpad"]),
    "mousepad": ("Mousepad", ["mousepad"]),
}


def log_block(text_suffix):
    lines = []
    for i in range(12000):
        line = "2026-12-22 05:41:%02d INFO worker-%d request handled in %d ms" % (i % 60, i % 17, i % 997)
        if i % 50 == 0:
            line += text_suffix
        lines.append(line)
    return ("\n".join(lines) + "\n")


def write_repeated(path, block, size):
    with open(path, "wb") as f:
        written = 0
        while written < size:
            f.write(block)
            written += len(block)


def make_files(folder):
    kinds = os.environ.get("BENCH_KINDS", "ansi100,log10,log100,json2").split(",")
    files = []
    for kind in kinds:
        path = os.path.join(folder, kind + (".json" if kind.startswith("json") else ".log"))
        if kind.startswith("ansi"):
            # windows-1252: umlauts, ß and the euro sign, bytes no UTF-8 decoder accepts.
            block = log_block(" \u2014 Gr\u00f6\u00dfe \u00fcberpr\u00fcft \u20ac").encode("cp1252")
            write_repeated(path, block, int(kind[4:]) * 1_000_000)
            files.append(("%s MB windows-1252 log" % kind[4:], path))
        elif kind.startswith("log"):
            block = log_block(" \u2014 Gr\u00f6\u00dfe \u00fcberpr\u00fcft \u2713").encode("utf-8")
            write_repeated(path, block, int(kind[3:]) * 1_000_000)
            files.append(("%s MB UTF-8 log" % kind[3:], path))
        elif kind.startswith("json"):
            record = b'{"id":12345,"name":"Gr\xc3\xbc\xc3\x9f \xe2\x82\xac","tags":["a","b"],"v":[1.50,2e3,-7]},'
            with open(path, "wb") as f:
                f.write(b"[")
                f.write(record * (int(kind[4:]) * 1_000_000 // len(record)))
                f.write(b"{}]")
            files.append(("%s MB one-line JSON" % kind[4:], path))
    return files


def main():
    velnora = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build", "bin",
                                                                 "velnora")
    rounds = int(os.environ.get("BENCH_ROUNDS", "5"))
    cores = os.environ.get("BENCH_CORES", "0,1")
    pin = ["taskset", "-c", cores]
    programs = [("Velnora", pin + [os.path.abspath(velnora)])]
    for key in os.environ.get("BENCH_PEERS", "geany,kate,featherpad,mousepad").split(","):
        if key in PEER_COMMANDS and shutil.which(PEER_COMMANDS[key][1][0]):
            name, command = PEER_COMMANDS[key]
            programs.append((name, pin + command))
    print("open to an idle window, median of %d interleaved rounds (s), pinned to cores %s" % (rounds, cores))
    with tempfile.TemporaryDirectory() as folder:
        for label, path in make_files(folder):
            times = {name: [] for name, _ in programs}
            for _ in range(rounds + 1):
                for name, command in programs:
                    home = tempfile.mkdtemp(dir=folder)
                    result = peers.run(name, command, path, home, 0)
                    times[name].append(result["open"] if result["open"] is not None else float("inf"))
                    shutil.rmtree(home, ignore_errors=True)
            # The first round warms the page cache and the programs' own caches.
            medians = {name: statistics.median(values[1:]) for name, values in times.items()}
            row = "  ".join("%s %.3f" % (name, value) for name, value in medians.items())
            peer_medians = [value for name, value in medians.items() if name != "Velnora"]
            ratio = ""
            if peer_medians:
                best = min(peer_medians)
                ratio = "  Velnora / best peer %.2f" % (medians["Velnora"] / best)
            print("%-24s %s%s" % (label, row, ratio))
            sys.stdout.flush()


if __name__ == "__main__":
    main()
