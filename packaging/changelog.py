#!/usr/bin/env python3
"""Writes the Debian changelog of the package from the releases of the AppStream data.

The AppStream file is the one place where releases are recorded; the package's changelog
is derived from it so that both always list the same versions and dates.

    changelog.py METAINFO MAINTAINER OUTPUT.gz
"""

import datetime
import email.utils
import gzip
import sys
import textwrap
import xml.etree.ElementTree as ElementTree


def release_notes(release):
    """The release's description as change items: one per paragraph or list item."""
    description = release.find("description")
    if description is None:
        return ["New upstream release."]
    notes = []
    for element in description.iter():
        if element.tag in ("p", "li"):
            text = " ".join("".join(element.itertext()).split())
            if text:
                notes.append(text)
    return notes or ["New upstream release."]


def changelog(metainfo_path, maintainer):
    root = ElementTree.parse(metainfo_path).getroot()
    releases = root.findall("./releases/release")
    if not releases:
        raise ValueError(f"{metainfo_path} lists no release")
    entries = []
    for release in releases:
        version = release.get("version")
        date = release.get("date")
        if not version or not date:
            raise ValueError(f"{metainfo_path}: every release needs a version and a date")
        when = datetime.datetime.strptime(date[:10], "%Y-%m-%d").replace(tzinfo=datetime.timezone.utc)
        lines = [f"velnora ({version}) unstable; urgency=medium", ""]
        for note in release_notes(release):
            wrapped = textwrap.wrap(note, width=76)
            lines.append("  * " + wrapped[0])
            lines.extend("    " + line for line in wrapped[1:])
        lines += ["", f" -- {maintainer}  {email.utils.format_datetime(when)}", ""]
        entries.append("\n".join(lines))
    return "\n".join(entries)


def main(arguments):
    if len(arguments) != 3:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    metainfo_path, maintainer, output_path = arguments
    try:
        text = changelog(metainfo_path, maintainer)
    except (OSError, ValueError, ElementTree.ParseError) as error:
        print(f"changelog.py: {error}", file=sys.stderr)
        return 1
    # mtime 0 keeps the compressed bytes the same from one build to the next.
    with open(output_path, "wb") as raw, gzip.GzipFile(filename="", mode="wb", fileobj=raw, mtime=0,
                                                       compresslevel=9) as compressed:
        compressed.write(text.encode("utf-8"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
