#!/usr/bin/env bash
# Two flimo3-tool processes write one program folder at the same time for about 20 s
# (add, edit, delete, add-person), a third one lists the films meanwhile, and - when Xvfb is
# there - the program is open on the folder too (under openbox when that is installed).
# Each writer owns the films it added; both edit a few shared films, one only their year,
# the other only their rating, so an edit that writes back a stale copy shows as a lost
# update. Afterwards check must be clean and every film must hold what its writer last
# stored. Then pairs of edits of one film start at the same moment: each must keep the
# other's field. A write the tool refuses because the other one is busy counts as lost too: the
# store is shared, so a writer waits for its turn. Lines: NAME<TAB>held: WHAT<TAB>lost: WHAT.
#
#     scripts/faults.d/two-writers.sh [SECONDS]     (default 20)
set -u
cd "$(dirname "$0")/../.." || exit 2
export FLIMO_TOOL="${FLIMO_TOOL:-build/tool/flimo3-tool}"
export FLIMO_APP="${FLIMO_APP:-build/app/flimo3}"
exec python3 - "${1:-20}" <<'PYTHON'
import os, random, shutil, signal, subprocess, sys, tempfile, threading, time

TOOL = os.path.abspath(os.environ["FLIMO_TOOL"])
APP = os.path.abspath(os.environ["FLIMO_APP"])
SECONDS = float(sys.argv[1])
# Each write of the store waits a millisecond first, so that the writers' steps interleave.
os.environ.setdefault("FLIMO_WRITE_DELAY_MS", "1")
if not os.access(TOOL, os.X_OK):
    print(f"two-writers\theld: -\tlost: skipped, no tool at {TOOL}")
    sys.exit(2)

work = tempfile.mkdtemp(prefix="flimo3-two-writers-")
folder = os.path.join(work, "katalog")
status = 0


def report(name, held, lost):
    global status
    print(f"{name}\theld: {'; '.join(held) or '-'}\tlost: {'; '.join(lost) or 'nothing'}", flush=True)
    if lost:
        status = 1


def tool(*args):
    return subprocess.run([TOOL, "--folder", folder] + list(args), capture_output=True, text=True)


def films():
    """id -> (title, year, rating) of every stored film, or None when list fails."""
    out = tool("list")
    if out.returncode != 0:
        return None
    lines = out.stdout.split("\n")
    head = lines[0].split("\t")
    col = {name: i for i, name in enumerate(head)}
    result = {}
    for line in lines[1:]:
        if not line:
            continue
        f = line.split("\t")
        if len(f) != len(head):
            raise ValueError(f"row of {len(f)} fields: {line[:60]}")
        result[int(f[col["id"]])] = (f[col["title"]], f[col["year"]], f[col["rating"]])
    return result


def check():
    out = tool("check")
    last = out.stdout.strip().split("\n")[-1] if out.stdout.strip() else ""
    if out.returncode == 0 and last == "consistent":
        return None
    errors = [l for l in out.stdout.split("\n") if l.startswith("error")]
    return (errors[0] if errors else (out.stderr.strip() or last or f"exit {out.returncode}"))[:150]


class Writer(threading.Thread):
    """Adds, edits and deletes its own films; sets FIELD of the shared films."""

    def __init__(self, tag, field, shared, seed):
        super().__init__()
        self.tag, self.field, self.shared = tag, field, shared
        self.rng = random.Random(seed)
        self.own = {}          # id -> (title, year, rating) as last stored
        self.deleted = set()
        self.persons = {}      # id -> name
        self.shared_last = {}  # shared id -> value last stored in FIELD
        self.shared_edits = 0
        self.done = 0
        self.refused = []      # first lines of failures
        self.maybe = 0         # adds that failed: whether they stored something is unknown

    def fail(self, what, out):
        self.refused.append(f"{what}: exit {out.returncode} {out.stderr.strip()[:100]}")

    def run(self):
        end = time.monotonic() + SECONDS
        n = 0
        while time.monotonic() < end:
            n += 1
            r = self.rng.random()
            if r < 0.35 or not self.own:
                film = (f"{self.tag} {n}", str(self.rng.randint(1920, 2025)), str(self.rng.randint(0, 5)))
                out = tool("add", "--title", film[0], "--year", film[1], "--rating", film[2],
                           "--description", f"{self.tag} " * self.rng.randint(1, 300))
                if out.returncode == 0 and out.stdout.strip().isdigit():
                    self.own[int(out.stdout.strip())] = film
                else:
                    self.maybe += 1
                    self.fail("add", out)
            elif r < 0.65:
                fid = self.rng.choice(list(self.own))
                title, year, rating = self.own[fid]
                args = []
                if self.rng.random() < 0.5:
                    title = f"{self.tag} {n} edited"
                    args += ["--title", title]
                year = str(self.rng.randint(1920, 2025))
                rating = str(self.rng.randint(0, 5))
                args += ["--year", year, "--rating", rating]
                out = tool("edit", str(fid), *args)
                if out.returncode == 0:
                    self.own[fid] = (title, year, rating)
                else:
                    self.fail("edit", out)
            elif r < 0.75:
                fid = self.rng.choice(list(self.own))
                out = tool("delete", str(fid))
                if out.returncode == 0:
                    del self.own[fid]
                    self.deleted.add(fid)
                else:
                    self.fail("delete", out)
            elif r < 0.95:
                fid = self.rng.choice(self.shared)
                value = str(self.rng.randint(1920, 2025) if self.field == "year" else self.rng.randint(0, 5))
                out = tool("edit", str(fid), f"--{self.field}", value)
                if out.returncode == 0:
                    self.shared_last[fid] = value
                    self.shared_edits += 1
                else:
                    self.fail(f"shared {self.field} edit", out)
            else:
                name = f"{self.tag} Person {n}"
                out = tool("add-person", "--name", name, "--role", str(n % 2))
                if out.returncode == 0 and out.stdout.strip().isdigit():
                    self.persons[int(out.stdout.strip())] = name
                else:
                    self.fail("add-person", out)
            self.done += 1


class Reader(threading.Thread):
    """Lists the films while the writers work: every list must succeed and be whole."""

    def __init__(self, stop):
        super().__init__()
        self.stop, self.runs, self.faults = stop, 0, []

    def run(self):
        while not self.stop.is_set():
            try:
                if films() is None:
                    self.faults.append("list failed")
            except ValueError as e:
                self.faults.append(str(e))
            self.runs += 1
            time.sleep(0.2)


def start_display():
    """Starts Xvfb (and openbox when there); returns (processes, environment) or None."""
    if not shutil.which("Xvfb"):
        return None
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    number = xvfb.stdout.readline().strip()
    if not number:
        xvfb.kill()
        return None
    env = dict(os.environ, DISPLAY=f":{number}", QT_QPA_PLATFORM="xcb")
    procs = [xvfb]
    if shutil.which("openbox"):
        procs.append(subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    return procs, env


def window_shown(env):
    out = subprocess.run(["xwininfo", "-root", "-tree"], env=env, capture_output=True, text=True)
    return "flimo3" in out.stdout.lower()


display = None
app = None
try:
    if tool("init").returncode != 0:
        raise SystemExit("init failed")
    shared = []
    for i in range(4):
        out = tool("add", "--title", f"Gemeinsam {i}", "--year", "2000", "--rating", "0")
        shared.append(int(out.stdout.strip()))

    app_note = f"program not opened (no program at {APP})"
    if os.access(APP, os.X_OK):
        display = start_display()
        if not display:
            app_note = "program not opened (no Xvfb)"
    if display:
        procs, env = display
        app = subprocess.Popen([APP, "--folder", folder], env=env, cwd=folder,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if window_shown(env) or app.poll() is not None:
                break
            time.sleep(0.2)
        wm = "openbox" if len(procs) > 1 else "no window manager"
        app_note = f"program window open ({wm})" if window_shown(env) else "program started, no window seen"

    a = Writer("Alpha", "year", shared, 1)
    b = Writer("Beta", "rating", shared, 2)
    stop = threading.Event()
    reader = Reader(stop)
    for t in (a, b, reader):
        t.start()
    a.join()
    b.join()
    stop.set()
    reader.join()

    app_lost = []
    if app is not None:
        if app.poll() is not None:
            app_lost.append(f"the program ended during the writes (exit {app.returncode})")
        else:
            app.terminate()
            try:
                app.wait(10)
            except subprocess.TimeoutExpired:
                app.kill()
                app_lost.append("the program did not end on SIGTERM")

    # What the store holds now, compared with what each writer last stored.
    stored = films()
    problem = check()
    lost = []
    if stored is None:
        lost.append("list failed after the writes")
        stored = {}
    if problem:
        lost.append(f"check: {problem}")
    missing = changed = resurrected = 0
    examples = []
    for w in (a, b):
        for fid, film in w.own.items():
            if fid not in stored:
                missing += 1
                examples.append(f"{w.tag} film {fid} missing")
            elif stored[fid] != film:
                changed += 1
                examples.append(f"film {fid} is {stored[fid]}, {w.tag} stored {film}")
        for fid in w.deleted:
            if fid in stored:
                resurrected += 1
                examples.append(f"film {fid} deleted by {w.tag} is back")
    duplicates = set(a.own) & set(b.own) | (set(a.own) | set(b.own)) & set(shared)
    stale = 0
    for fid in shared:
        film = stored.get(fid)
        want_year = a.shared_last.get(fid, "2000")
        want_rating = b.shared_last.get(fid, "0")
        if film is None:
            missing += 1
            examples.append(f"shared film {fid} missing")
        elif (film[1], film[2]) != (want_year, want_rating):
            stale += 1
            examples.append(f"shared film {fid} has year {film[1]} rating {film[2]}, "
                            f"last stored year {want_year} rating {want_rating}")
    known = set(a.own) | set(b.own) | set(shared)
    unexpected = [fid for fid in stored if fid not in known]
    persons_out = tool("persons").stdout.split("\n")[1:]
    person_ids = {int(l.split("\t")[0]) for l in persons_out if l}
    persons_missing = [pid for w in (a, b) for pid in w.persons if pid not in person_ids]
    if missing:
        lost.append(f"{missing} films missing")
    if changed:
        lost.append(f"{changed} films read back differently")
    if resurrected:
        lost.append(f"{resurrected} deleted films back")
    if stale:
        lost.append(f"{stale} shared films lost an update")
    if duplicates:
        lost.append(f"ids handed out twice: {sorted(duplicates)[:5]}")
    if len(unexpected) > a.maybe + b.maybe:
        lost.append(f"{len(unexpected)} unexpected films")
    if persons_missing:
        lost.append(f"{len(persons_missing)} persons missing")
    lost += app_lost
    if examples:
        lost.append("e.g. " + ", ".join(examples[:2]))
    refused = a.refused + b.refused
    held = [f"{a.done + b.done} writes in {SECONDS:.0f} s ({len(a.own) + len(b.own)} films kept, "
            f"{len(a.deleted) + len(b.deleted)} deleted, {len(a.persons) + len(b.persons)} persons, "
            f"{a.shared_edits + b.shared_edits} edits of {len(shared)} shared films)"]
    if not problem:
        held.append("check clean")
    if not missing and not changed and not stale and stored:
        held.append("every film as its writer last stored it")
    held.append(app_note)
    report("two-writers", held, lost)
    report("two-writers refusals", [f"{len(refused)} writes refused"] if refused else ["no write refused"],
           [f"{len(refused)} writes refused: {refused[0]}"] if refused else [])
    report("two-writers reader", [f"{reader.runs} lists during the writes"],
           [f"{len(reader.faults)} lists failed: {reader.faults[0]}"] if reader.faults else [])

    # One film, two edits started at the same moment with slowed writes, one setting the year,
    # the other the rating; once both have ended, the film must hold both values. A value
    # missing was written over from the other edit's stale copy.
    slow = dict(os.environ, FLIMO_WRITE_DELAY_MS="10")
    rounds, both, stale_seen = 30, 0, []
    for n in range(rounds):
        # A new catalogue of one film each round: its first edits are where they overlap most.
        folder = os.path.join(work, "einzeln")
        shutil.rmtree(folder, ignore_errors=True)
        tool("init")
        fid = tool("add", "--title", "Umstritten", "--year", "1870", "--rating", "0").stdout.strip()
        year, rating = str(1900 + n), str(n % 5 + 1)
        edits = [subprocess.Popen([TOOL, "--folder", folder, "edit", fid, option, value], env=slow,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                 for option, value in (("--year", year), ("--rating", rating))]
        if [e.wait() for e in edits] != [0, 0]:
            stale_seen.append(f"round {n}: an edit failed")
            continue
        both += 1
        film = films().get(int(fid))
        if film is None or (film[1], film[2]) != (year, rating):
            stale_seen.append(f"round {n}: year {film and film[1]} rating {film and film[2]}, "
                              f"edits stored year {year} and rating {rating}")
    report("two-writers one film", [f"{rounds} pairs of simultaneous edits (year, rating) of a new catalogue's film"],
           [f"{len(stale_seen)} of {rounds} pairs lost one edit: {stale_seen[0]}"] if stale_seen else [])
finally:
    if app is not None and app.poll() is None:
        app.kill()
        app.wait()
    if display:
        for p in reversed(display[0]):
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
    shutil.rmtree(work, ignore_errors=True)
sys.exit(status)
PYTHON
