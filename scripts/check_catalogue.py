#!/usr/bin/env python3
"""Fails when a translatable text of src/ has no finished English translation, or
(with --numerus-ts) a counted text has no German singular and plural form.

Runs lupdate over the sources into a temporary copy of the catalogue, so texts
that were added to the code but never to the catalogue show up as unfinished.
The German catalogue holds the counted texts only, since German is the source.
"""
import argparse
import re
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


# German sets a space before the ellipsis ("Ö&ffnen …"), English none ("&Open…"); English
# apostrophes are curly like its quotes; the German interface says "Sie", as Qt's own dialogs do.
INFORMAL_GERMAN = re.compile(r"\b(du|dich|dir|dein|deine|deiner|deinen|deinem|deines)\b", re.IGNORECASE)


def wording_problems(path):
    problems = []
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name", default="")
        for message in context.iter("message"):
            source = message.findtext("source", default="")
            translation = message.find("translation")
            english = [f.text or "" for f in translation.iter("numerusform")] if translation is not None else []
            if translation is not None and not english:
                english = [translation.text or ""]
            if re.search(r"\S…", source):
                problems.append((name, source, "German ellipsis without a space before it"))
            if INFORMAL_GERMAN.search(source):
                problems.append((name, source, "German addresses the user as du"))
            if any(" …" in text for text in english):
                problems.append((name, source, "English ellipsis after a space"))
            if any("'" in text for text in english):
                problems.append((name, source, "English straight apostrophe"))
    return problems


def numerus_problems(full_ts, numerus_ts):
    def numerus_messages(path):
        found = {}
        for context in ET.parse(path).getroot().iter("context"):
            name = context.findtext("name", default="")
            for message in context.iter("message"):
                translation = message.find("translation")
                if message.get("numerus") != "yes" or (
                        translation is not None and translation.get("type") in ("vanished", "obsolete")):
                    continue
                found[(name, message.findtext("source", default=""))] = translation
        return found

    wanted = numerus_messages(full_ts)
    present = numerus_messages(numerus_ts)
    problems = []
    for key in wanted:
        translation = present.get(key)
        forms = [f.text or "" for f in translation.iter("numerusform")] if translation is not None else []
        if len(forms) != 2 or any(not f for f in forms):
            problems.append((key[0], key[1], "no German singular and plural"))
    for key in present:
        if key not in wanted:
            problems.append((key[0], key[1], "German forms of a text the sources do not count"))
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lupdate", required=True)
    parser.add_argument("--sources", required=True)
    parser.add_argument("--ts", required=True)
    parser.add_argument("--numerus-ts")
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
        problems = unfinished_messages(copy) + wording_problems(copy)
        if args.numerus_ts:
            problems += numerus_problems(copy, args.numerus_ts)

    for context, source, why in problems:
        print(f"{why}: [{context}] {source!r}")
    if problems:
        print(f"{len(problems)} text(s) lack a finished or well-formed translation; run scripts/i18n.py to add "
              f"the English ones and add counted texts to the German catalogue by hand.", file=sys.stderr)
        return 1
    print("catalogue complete")
    return 0


if __name__ == "__main__":
    sys.exit(main())
