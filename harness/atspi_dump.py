"""Prints the accessibility tree of every application on the session's accessibility bus as JSON:
a list of objects in tree order, each with its depth, role, name, description and whether it is
enabled.
Runs as a process of its own so that every reading starts with a fresh view of the bus."""

import json

import pyatspi


def walk(accessible, depth, rows):
    rows.append({"depth": depth, "role": accessible.getRoleName(), "name": accessible.name,
                 "description": accessible.description,
                 "enabled": accessible.getState().contains(pyatspi.STATE_ENABLED)})
    for child in accessible:
        if child is not None:
            walk(child, depth + 1, rows)


def main():
    rows = []
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None:
            walk(application, 0, rows)
    print(json.dumps(rows, ensure_ascii=False))


if __name__ == "__main__":
    main()
