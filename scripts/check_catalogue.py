#!/usr/bin/env python3
"""Fails when a translatable text of src/ has no finished English translation.

Runs lupdate over the sources into a temporary copy of the catalogue, so texts
that were added to the code but never to the catalogue show up as unfinished.
"""
import argparse
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path


def unfinished_messages(ts_path):
    root = ET.parse(ts_path).getroot()
    problems = []
    for context in root.iter("context"):
        name = context.findtext("name", default="")
        for message in context.iter("message"):
            source = message.findtext("source", default="")
            translation = message.find("translation")
            kind = translation.get("type") if translation is not None else None
            if kind in ("vanished", "obsolete"):
                continue
            if translation is None or kind == "unfinished":
                problems.append((name, source, "unfinished"))
                continue
            if message.get("numerus") == "yes":
                forms = [f.text or "" for f in translation.iter("numerusform")]
                if len(forms) < 2 or any(not f for f in forms):
                    problems.append((name, source, "missing plural form"))
            elif not (translation.text or ""):
                problems.append((name, source, "empty translation"))
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lupdate", required=True)
    parser.add_argument("--sources", required=True)
    parser.add_argument("--ts", required=True)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as tmp:
        copy = Path(tmp) / Path(args.ts).name
        shutil.copyfile(args.ts, copy)
        result = subprocess.run(
            [args.lupdate, "-silent", "-locations", "none", "-no-obsolete",
             "-extensions", "cpp,h", args.sources, "-ts", str(copy)],
            capture_output=True, text=True)
        if result.returncode != 0:
            print(result.stdout, result.stderr, sep="\n", file=sys.stderr)
            return 1
        problems = unfinished_messages(copy)

    for context, source, why in problems:
        print(f"{why}: [{context}] {source!r}")
    if problems:
        print(f"{len(problems)} text(s) lack a finished English translation; "
              f"run scripts/i18n.py to add them.", file=sys.stderr)
        return 1
    print("catalogue complete")
    return 0


if __name__ == "__main__":
    sys.exit(main())
