#!/usr/bin/env python3
"""Writes tapes.js: the shipped tapes (samples, lessons, post-mortem routines) and the
subroutine library with the catalogue's titles, for the page's menus."""
import configparser
import json
import pathlib
import re
import sys


def tape_text(path):
    # As the reader takes a file: no byte-order mark, lines joined by LF, none after the last.
    text = path.read_bytes().decode("utf-8").lstrip("\ufeff")
    return re.sub(r"\r\n?", "\n", text).rstrip("\n")


def catalogue(path):
    ini = configparser.ConfigParser(interpolation=None)
    ini.optionxform = str.lower
    ini.read(path, encoding="utf-8")
    return ini


def lesson_number(path):
    match = re.match(r"Lesson (\d+)", path.stem)
    return int(match.group(1)) if match else 0


def main(tapes_dir, out):
    tapes = pathlib.Path(tapes_dir)
    groups = [
        {"title": "Samples", "tapes": [{"name": p.stem, "text": tape_text(p)}
                                       for p in sorted((tapes / "Samples").glob("*.txt"))]},
        {"title": "Lessons", "tapes": [{"name": p.stem, "text": tape_text(p)}
                                       for p in sorted((tapes / "Tutorial").glob("*.txt"),
                                                       key=lesson_number)]},
    ]
    post = catalogue(tapes / "Postmortem Routines" / "Catalog.ini")["Postmortem Routines"]
    routines = []
    for key in sorted((k for k in post if k.startswith("f")), key=lambda k: int(k[1:])):
        code, title = post[key].split(" ", 1)
        routines.append({"name": code + " " + title,
                         "text": tape_text(tapes / "Postmortem Routines" / (code + ".txt"))})
    groups.append({"title": "Post-mortem routines", "tapes": routines})

    ini = catalogue(tapes / "Subroutine Library" / "Catalog.ini")
    library = []
    for c in range(1, int(ini["Categories"]["num"]) + 1):
        category = ini["Categories"]["c%d" % c]
        section = ini[category]
        entries = []
        for s in range(1, int(section["num"]) + 1):
            code, title = section["s%d" % s].split(" ", 1)
            entries.append({"code": code, "title": title,
                            "text": tape_text(tapes / "Subroutine Library" / (code + ".txt")) + "\n"})
        library.append({"title": category, "routines": entries})

    pathlib.Path(out).write_text(
        "// Made by web/MakeTapes.py from \"Nivor Tapes\".\nwindow.NIVOR_TAPES = " +
        json.dumps({"groups": groups, "library": library}, ensure_ascii=True) + ";\n",
        encoding="ascii")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
