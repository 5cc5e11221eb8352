#!/usr/bin/env python3
"""Runs one QtTest executable for CTest and tells CTest when it could not run in full.

A test that passes but skipped some of its cases because a tool it needs is missing (Xvfb,
xdotool, fiu-run, lintian, a catalogue) exits with SKIP_CODE, so that CTest counts it as not
run instead of passed. A failing test keeps its own exit code.

Usage: run_qtest.py TEST_EXECUTABLE [ARGUMENTS...]
"""

import re
import subprocess
import sys

SKIP_CODE = 77
MISSING = re.compile(r"^SKIP\s*:.*\bnot installed\b.*$", re.MULTILINE)


def main() -> int:
    completed = subprocess.run(sys.argv[1:], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, check=False)
    output = completed.stdout.decode("utf-8", errors="replace")
    sys.stdout.write(output)
    sys.stdout.flush()
    if completed.returncode != 0:
        return completed.returncode
    missing = MISSING.findall(output)
    if missing:
        print(f"not run in full: {len(missing)} case(s) skipped for a missing tool")
        return SKIP_CODE
    return 0


if __name__ == "__main__":
    sys.exit(main())
