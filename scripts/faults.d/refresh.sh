#!/usr/bin/env bash
# How long until an open window shows what flimo3-tool changed: the program runs under Xvfb
# (with openbox when installed) on a folder of 12 films; once its window has stood still for
# 2.5 s, the tool adds a film (then edits it, then deletes it) and the screen is compared with
# the one from before every 0.5 s. Each change must show within 3 s. When one does not show
# within 10 s, the program is started anew as a control: its window must then differ, else
# the screen comparison proves nothing. One line per change, with the time measured:
# "refresh add<TAB>held: shown after 1.5 s (openbox)<TAB>lost: nothing".
set -u
cd "$(dirname "$0")/../.." || exit 2
export FLIMO_TOOL="${FLIMO_TOOL:-build/tool/flimo3-tool}"
export FLIMO_APP="${FLIMO_APP:-build/app/flimo3}"
exec python3 - <<'PYTHON'
import os, shutil, subprocess, sys, tempfile, time

TOOL = os.path.abspath(os.environ["FLIMO_TOOL"])
APP = os.path.abspath(os.environ["FLIMO_APP"])
NAME = "refresh"
LIMIT, WAIT, STEP = 3.0, 10.0, 0.5
for path, what in ((TOOL, "tool"), (APP, "program")):
    if not os.access(path, os.X_OK):
        print(f"{NAME}\theld: -\tlost: skipped, no {what} at {path}")
        sys.exit(2)
for needed in ("Xvfb", "import", "xwininfo", "xdotool"):
    if not shutil.which(needed):
        print(f"{NAME}\theld: skipped ({needed} is not installed)\tlost: nothing")
        sys.exit(0)

work = tempfile.mkdtemp(prefix="flimo3-refresh-")
folder = os.path.join(work, "demo")
procs = []
app = None


def tool(*args):
    return subprocess.run([TOOL, "--folder", folder] + list(args), capture_output=True, text=True)


def run(*args):
    return subprocess.run(list(args), env=env, capture_output=True, text=True)


def windows():
    """(id, title) of the program's windows that are shown."""
    out = run("xwininfo", "-root", "-tree").stdout
    result = []
    for line in out.split("\n"):
        line = line.strip()
        if '("flimo3"' in line and '"' in line:
            result.append((line.split()[0], line.split('"')[1]))
    return result


def main_window():
    for wid, title in windows():
        if title.startswith("Flimo3"):
            return wid
    return None


def close_dialogs():
    """Closes what the first start asks (e.g. the colour choice): nothing refreshes under a dialog."""
    for _ in range(10):
        dialogs = [(w, t) for w, t in windows() if not t.startswith("Flimo3")]
        if not dialogs:
            return True
        run("xdotool", "windowactivate", "--sync", dialogs[0][0])
        run("xdotool", "key", "Escape")
        time.sleep(0.5)
    return False


def shot():
    """The screen's pixels."""
    path = os.path.join(work, "screen.rgb")
    run("import", "-window", "root", "-depth", "8", f"rgb:{path}")
    with open(path, "rb") as f:
        return f.read()


def start_program():
    global app
    app = subprocess.Popen([APP, "--folder", folder], env=env, cwd=folder,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):
        if main_window() or app.poll() is not None:
            break
        time.sleep(0.2)
    time.sleep(1)
    return main_window() is not None and close_dialogs()


def steady():
    """A screen that stays the same for 2.5 s (longer than a periodic check's interval), or None."""
    run("xdotool", "mousemove", "0", "0")
    before, still = shot(), 0
    for _ in range(40):
        time.sleep(STEP)
        now = shot()
        still = still + 1 if now == before else 0
        if still * STEP >= 2.5:
            return now
        before = now
    return None


def stop_program():
    if app is not None and app.poll() is None:
        app.terminate()
        try:
            app.wait(10)
        except subprocess.TimeoutExpired:
            app.kill()
            app.wait()


status = 0


def report(case, held, lost):
    global status
    print(f"{NAME} {case}\theld: {held}\tlost: {lost}", flush=True)
    if lost != "nothing":
        status = 1


try:
    tool("init")
    tool("generate", "--count", "12", "--seed", "3")
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    procs.append(xvfb)
    number = xvfb.stdout.readline().strip()
    env = dict(os.environ, DISPLAY=f":{number}", QT_QPA_PLATFORM="xcb")
    wm = "no window manager"
    if shutil.which("openbox"):
        procs.append(subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wm = "openbox"
        time.sleep(0.5)
    if not start_program():
        print(f"{NAME}\theld: -\tlost: the program showed no window, or a dialog that Escape does not close")
        sys.exit(1)
    # Each change must show within the limit; the screen stands still before each.
    added_id = None
    for case in ("add", "edit", "delete"):
        baseline = steady()
        if baseline is None:
            report(case, "-", "the window never stood still, the screen comparison cannot measure")
            break
        changed = time.monotonic()
        if case == "add":
            out = tool("add", "--title", "Aaa Neu vom Werkzeug", "--year", "2024")
            added_id = out.stdout.strip()
        elif case == "edit":
            out = tool("edit", added_id, "--title", "Aaa Anders vom Werkzeug", "--year", "2025")
        else:
            out = tool("delete", added_id)
        if out.returncode != 0:
            report(case, "-", f"the tool could not {case}: {out.stderr.strip()}")
            break
        shown = None
        while time.monotonic() - changed < WAIT:
            time.sleep(STEP)
            taken = time.monotonic()
            if shot() != baseline:
                shown = taken - changed
                break
        if shown is not None:
            report(case, f"shown after {shown:.1f} s ({wm})",
                   "nothing" if shown <= LIMIT else f"more than {LIMIT:.0f} s")
            continue
        # Control: a window started anew must look different, else the comparison is blind.
        stop_program()
        control = "a new start shows a different window" if start_program() and steady() not in (None, baseline) \
            else "a new start shows the same screen: the comparison may be blind"
        report(case, f"{control} ({wm})", f"the change made by the tool did not show within {WAIT:.0f} s")
finally:
    stop_program()
    for p in reversed(procs):
        p.terminate()
        try:
            p.wait(5)
        except subprocess.TimeoutExpired:
            p.kill()
    shutil.rmtree(work, ignore_errors=True)
sys.exit(status)
PYTHON
