"""Prints the accessibility tree of every application on the session's accessibility bus as JSON:
a list of objects in tree order, each with its depth, role, name, text, screen extents and
whether it is enabled and focused.
Runs as a process of its own so that every reading starts with a fresh view of the bus."""

import json

import pyatspi


def text_of(accessible):
    try:
        text = accessible.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, -1)


def extents_of(accessible):
    try:
        component = accessible.queryComponent()
    except NotImplementedError:
        return None
    box = component.getExtents(pyatspi.DESKTOP_COORDS)
    return [box.x, box.y, box.width, box.height]


def walk(accessible, depth, rows):
    states = accessible.getState()
    rows.append({"depth": depth, "role": accessible.getRoleName(), "name": accessible.name,
                 "text": text_of(accessible), "extents": extents_of(accessible),
                 "enabled": states.contains(pyatspi.STATE_ENABLED),
                 "focused": states.contains(pyatspi.STATE_FOCUSED)})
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
