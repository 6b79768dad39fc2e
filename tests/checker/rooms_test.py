#!/usr/bin/env python3
"""The checker's rooms (the folders of tools/check/) include one another without a circle, and
no file lies outside a room. Prints the map: each room with the rooms it includes.

    rooms_test.py SOURCE_DIR
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^#include "check/([a-z_]+)/', re.MULTILINE)


def room_map(check_dir):
    arrows = {}
    for room in sorted(p for p in check_dir.iterdir() if p.is_dir()):
        used = set()
        for source in room.glob("*"):
            used.update(INCLUDE.findall(source.read_text(encoding="utf-8")))
        used.discard(room.name)
        arrows[room.name] = used
    return arrows


def circle(arrows):
    """A circle of rooms as a list, or None."""
    state = {}

    def visit(room, path):
        state[room] = "open"
        for used in sorted(arrows.get(room, ())):
            if state.get(used) == "open":
                return path[path.index(used):] + [used]
            if used not in state:
                found = visit(used, path + [used])
                if found:
                    return found
        state[room] = "done"
        return None

    for room in sorted(arrows):
        if room not in state:
            found = visit(room, [room])
            if found:
                return found
    return None


def main():
    check_dir = pathlib.Path(sys.argv[1]) / "tools" / "check"
    loose = sorted(p.name for p in check_dir.iterdir() if p.is_file())
    arrows = room_map(check_dir)
    unknown = {u for used in arrows.values() for u in used} - arrows.keys()
    for room, used in arrows.items():
        print(f"{room}: {' '.join(sorted(used)) or '-'}")
    problems = []
    if loose:
        problems.append("files outside a room: " + ", ".join(loose))
    if unknown:
        problems.append("includes of rooms that do not exist: " + ", ".join(sorted(unknown)))
    found = circle(arrows)
    if found:
        problems.append("rooms that include each other: " + " -> ".join(found))
    for problem in problems:
        print("FAIL:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
