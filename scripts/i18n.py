#!/usr/bin/env python3
"""Keeps src/resources/i18n/velnora_en.ts in step with the sources.

  scripts/i18n.py update              run lupdate over src/ (adds new texts, drops removed ones)
  scripts/i18n.py missing             list texts without a finished translation
  scripts/i18n.py apply FILE.json     update, then fill in translations from FILE.json:
        [{"context": "velnora::MainWindow", "source": "&Neu", "translation": "&New"},
         {"context": "...", "source": "%n Tab(s)", "plural": ["%n tab", "%n tabs"]}]

Writers take a lock, so several people (or scripts) may run it at once.

Counted texts (tr with %n and a count) also need their German singular and plural forms in
src/resources/i18n/velnora_de.ts, which holds nothing else; add them there by hand.
"""
import fcntl
import json
import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
TS = ROOT / "src" / "resources" / "i18n" / "velnora_en.ts"
LOCK = Path(os.environ.get("TMPDIR", "/tmp")) / "velnora-i18n.lock"


def lupdate_binary():
    for candidate in ("/usr/lib/qt6/bin/lupdate", shutil.which("lupdate6") or "", shutil.which("lupdate") or ""):
        if candidate and Path(candidate).exists():
            return candidate
    sys.exit("lupdate not found (install qt6-l10n-tools)")


def run_lupdate():
    subprocess.run([lupdate_binary(), "-silent", "-locations", "none", "-no-obsolete",
                    "-extensions", "cpp,h", str(ROOT / "src"), "-ts", str(TS)], check=True)


def write_tree(tree):
    body = ET.tostring(tree.getroot(), encoding="unicode")
    TS.write_text('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n' + body + "\n", encoding="utf-8")


def apply(entries):
    tree = ET.parse(TS)
    index = {}
    for context in tree.getroot().iter("context"):
        name = context.findtext("name", default="")
        for message in context.iter("message"):
            index.setdefault((name, message.findtext("source", default="")), []).append(message)
    unknown = []
    for entry in entries:
        messages = index.get((entry["context"], entry["source"]))
        if not messages:
            unknown.append(entry)
            continue
        for message in messages:
            translation = message.find("translation")
            if translation is None:
                translation = ET.SubElement(message, "translation")
            translation.attrib.pop("type", None)
            for child in list(translation):
                translation.remove(child)
            if "plural" in entry:
                translation.text = None
                for form in entry["plural"]:
                    ET.SubElement(translation, "numerusform").text = form
            else:
                translation.text = entry["translation"]
    write_tree(tree)
    for entry in unknown:
        print(f"not in the sources (check context and text): [{entry['context']}] {entry['source']!r}",
              file=sys.stderr)
    return 1 if unknown else 0


def main():
    if len(sys.argv) < 2 or sys.argv[1] not in ("update", "missing", "apply"):
        print(__doc__)
        return 2
    command = sys.argv[1]
    with open(LOCK, "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        run_lupdate()
        status = 0
        if command == "apply":
            entries = json.loads(Path(sys.argv[2]).read_text(encoding="utf-8"))
            status = apply(entries)
            run_lupdate()  # back to lupdate's own layout
        if command in ("missing", "apply"):
            sys.path.insert(0, str(ROOT / "scripts"))
            from check_catalogue import unfinished_messages
            for context, source, why in unfinished_messages(TS):
                print(f"{why}: [{context}] {source!r}")
        return status


if __name__ == "__main__":
    sys.exit(main())
