#!/usr/bin/env python3
"""Opening a large log with two builds side by side, in interleaved rounds.

  bench/compare_open.py BEFORE/bench_open AFTER/bench_open [MB] [ROUNDS]

Runs `bench_open open MB ENCODING` of each build in turn, for UTF-8, ANSI and UTF-16LE, and
prints the median time to a shown tab of each and their ratio. The machine may be shared:
interleaving spreads its load over both builds alike.
"""
import os
import re
import statistics
import subprocess
import sys
import tempfile


def open_ms(binary, megabytes, encoding, env):
    out = subprocess.run([binary, "open", str(megabytes), encoding], env=env, check=True,
                         capture_output=True, text=True).stdout
    match = re.search(r"opened in\s+(\d+) ms", out)
    if not match:
        sys.exit(f"no time in the output of {binary}:\n{out}")
    return int(match.group(1))


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    before, after = sys.argv[1], sys.argv[2]
    megabytes = int(sys.argv[3]) if len(sys.argv) > 3 else 100
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 7
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    # The generated logs are kept between runs, in a folder of this run's own.
    env["TMPDIR"] = env.get("VELNORA_BENCH_TMP") or tempfile.mkdtemp(prefix="velnora-compare-")
    print(f"{'encoding':10} {'before ms':>10} {'after ms':>10} {'after/before':>13}")
    for encoding in ("UTF-8", "ANSI", "UTF-16LE"):
        open_ms(after, megabytes, encoding, env)  # makes the file and warms the page cache
        times = {before: [], after: []}
        for _ in range(rounds):
            for binary in (before, after):
                times[binary].append(open_ms(binary, megabytes, encoding, env))
        b = statistics.median(times[before])
        a = statistics.median(times[after])
        print(f"{encoding:10} {b:10.0f} {a:10.0f} {a / b:13.3f}")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
