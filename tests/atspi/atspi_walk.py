#!/usr/bin/env python3
"""Drives the real program through AT-SPI, as a screen reader would.

Run under dbus-run-session and an X server (xvfb-run). It prepares a program folder with
three films and the stand-in film database server, starts flimo3 with the accessibility
bridge on, and then, finding every control by its role and accessible name:
answers the first start's colour question by its link "Weiss", reads the titles of the
film list's first rows, presses "Neu", types a title into the wizard's search field,
presses "Jetzt suchen" and reads the rows of the result list.

Fails (exit 1) when AT-SPI is missing: the test is never skipped.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

try:
    import pyatspi
except ImportError as error:  # the test must fail, not skip, without AT-SPI
    print(f"AT-SPI for Python is missing ({error}); scripts/setup installs python3-pyatspi", file=sys.stderr)
    sys.exit(1)

FILMS = [("Metropolis", "1927"), ("Nosferatu", "1922"), ("Das Boot", "1981")]
TIMEOUT = 15.0


ROOT = None  # the program's accessible, for the tree shown on a failure


def dump(node, depth=0, out=None):
    out = [] if out is None else out
    if node is None or depth > 12 or len(out) > 400:
        return out
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        try:
            out.append("  " * depth + f"{child.getRoleName()} '{child.name}'" + ("" if showing(child) else " (hidden)"))
        except Exception:
            continue
        dump(child, depth + 1, out)
    return out


def fail(message, quiet=False):
    if ROOT is not None and not quiet:
        try:
            print("\n".join(dump(ROOT)), file=sys.stderr)
        except Exception:
            pass
    raise SystemExit(f"atspi_walk: {message}")


def wait_for(what, find, timeout=TIMEOUT):
    """The first true answer of find within the time; fails naming what (quietly when unnamed)."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            found = find()
        except Exception:  # the tree changes while it is walked
            found = None
        if found:
            return found
        time.sleep(0.1)
    fail(f"not found in {timeout:.0f} s: {what}", quiet=not what)


def descendants(node, depth=0):
    if node is None or depth > 40:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child, depth + 1)


def showing(node):
    states = node.getState()
    return states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)


def find(root, role=None, name=None, predicate=None):
    for node in descendants(root):
        if role is not None and node.getRoleName() not in (role if isinstance(role, tuple) else (role,)):
            continue
        if name is not None and node.name != name:
            continue
        if predicate is not None and not predicate(node):
            continue
        return node
    return None


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("Press", "press", "SetFocus") and action.getName(i).lower() == "press":
            return action.doAction(i)
    if action.nActions == 0:
        fail(f"{node.getRoleName()} '{node.name}' has no action")
    return action.doAction(0)


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def table_rows(table_node, rows):
    table = table_node.queryTable()
    out = []
    for r in range(min(rows, table.nRows)):
        cells = []
        for c in range(table.nColumns):
            cell = table.getAccessibleAt(r, c)
            cells.append(cell.name if cell is not None else "")
        out.append(cells)
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--tool", required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--catalogue", required=True)
    parser.add_argument("--language-file", required=True)
    args = parser.parse_args()

    started = time.monotonic()
    with tempfile.TemporaryDirectory() as temp:
        env = dict(os.environ)
        env["XDG_CONFIG_HOME"] = os.path.join(temp, "config")
        env["XDG_DATA_HOME"] = os.path.join(temp, "data")
        folder = os.path.join(temp, "flimo")
        os.makedirs(folder)
        shutil.copy(args.language_file, folder)

        server = subprocess.Popen([args.server, "--port", "0", "--catalogue", args.catalogue],
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        program = None
        try:
            port = server.stdout.readline().strip()
            if not port:
                fail("the film database server did not start")
            tool = [args.tool, "--folder", folder]
            subprocess.run(tool + ["--language", "0", "init"], check=True, env=env, stdout=subprocess.DEVNULL)
            subprocess.run(tool + ["online", "hosts", f"http://127.0.0.1:{port}"], check=True, env=env)
            for title, year in FILMS:
                subprocess.run(tool + ["add", "--title", title, "--year", year], check=True, env=env,
                               stdout=subprocess.DEVNULL)

            env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
            env["QT_QPA_PLATFORM"] = "xcb"
            env["QT_ACCESSIBILITY"] = "1"
            env["LANG"] = env["LC_ALL"] = "de_DE.UTF-8"
            env["LANGUAGE"] = "de"
            program = subprocess.Popen([args.program, "--folder", folder], env=env)
            app = wait_for("the program on the accessibility bus", lambda: application(program.pid))
            global ROOT
            ROOT = app

            wait_for("the main window", lambda: find(app, "frame", predicate=showing))
            # A first start may ask for the colour set; its links are reachable by name.
            try:
                colours = wait_for("", lambda: find(app, "dialog", "Farben wählen", predicate=showing), timeout=2)
            except SystemExit:
                colours = None
            if colours is not None:
                press(wait_for("the link 'Weiss'", lambda: find(colours, "link", "Weiss")))
                wait_for("the colour question to close",
                         lambda: find(app, "dialog", "Farben wählen") is None or not showing(colours))

            # The side panel's link "Listen" shows the film list.
            press(wait_for("the side panel's 'Listen'", lambda: find(app, "push button", "Listen", predicate=showing)))
            frame = app
            films = wait_for("the film list with its rows", lambda: find(
                frame, ("table", "tree table", "tree", "list"),
                predicate=lambda n: showing(n) and n.queryTable().nRows >= len(FILMS)))
            rows = table_rows(films, 3)
            titles = sorted(next((c for c in row if c in {t for t, _ in FILMS}), "?") for row in rows)
            print("film list:", rows)
            if titles != sorted(t for t, _ in FILMS):
                fail(f"the film list's first rows name {rows}, not the films entered")
            for row in rows:
                for cell in row:
                    if "<" in cell and ">" in cell:
                        fail(f"a cell's name holds markup: {cell!r}")

            new = wait_for("'Neu' with an action", lambda: find(
                app, ("push button", "link", "button"), "Neu",
                predicate=lambda n: showing(n) and n.queryAction().nActions > 0))
            press(new)
            wizard = wait_for("the wizard 'Neuer Film'", lambda: find(app, "dialog", "Neuer Film"))
            search = wait_for("the wizard's search field", lambda: find(
                wizard, "text", predicate=lambda n: showing(n) and n.getState().contains(pyatspi.STATE_EDITABLE)))
            search.queryEditableText().setTextContents("Star Wars")
            go = wait_for("'Jetzt suchen'", lambda: find(wizard, "push button", "Jetzt suchen"))
            press(go)
            results = wait_for("the result list with rows", lambda: find(
                wizard, ("table", "tree table", "tree", "list"),
                predicate=lambda n: showing(n) and n.queryTable().nRows > 0))
            found = table_rows(results, 5)
            print("results:", found)
            if not any("Star Wars" in cell for row in found for cell in row):
                fail(f"the result list's rows do not name the film searched for: {found}")
            close = find(wizard, "push button", "Schliessen")
            if close is not None:
                press(close)
        finally:
            if program is not None:
                program.terminate()
                try:
                    program.wait(5)
                except subprocess.TimeoutExpired:
                    program.kill()
            server.terminate()
            server.wait(5)
    print(f"atspi_walk: passed in {time.monotonic() - started:.1f} s")


if __name__ == "__main__":
    main()
