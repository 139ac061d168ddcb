"""Prints the accessibility tree of every application on the session's accessibility bus as JSON:
a list of objects in tree order, each with its depth, role (by its AT-SPI constant), name,
description and whether it is enabled.
Runs as a process of its own so that every reading starts with a fresh view of the bus."""

import json

import pyatspi


# The roles by their AT-SPI constants, in the words of the constants' names ("push button" for
# ROLE_PUSH_BUTTON): the library's own role names differ between its versions (at-spi2 2.56 says
# "button").
ROLE_NAMES = {int(value): name[len("ROLE_"):].lower().replace("_", " ")
              for name, value in vars(pyatspi).items() if isinstance(value, pyatspi.Role)}


def role_name(accessible):
    role = int(accessible.getRole())
    return ROLE_NAMES.get(role, f"role {role}")


def walk(accessible, depth, rows):
    rows.append({"depth": depth, "role": role_name(accessible), "name": accessible.name,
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
