#!/usr/bin/env bash
# Kills "flimo3-tool restore" with SIGKILL at random moments and checks after the next
# start of the tool (which finishes or undoes the restore) that the data and covers folders
# hold the catalogue from before the restore or the restored one completely, with no
# temporary file left. One line: restore-kill<TAB>held: ...<TAB>lost: ...
#
#     scripts/faults.d/restore-kill.sh [ROUNDS]     (default 20)
set -u
cd "$(dirname "$0")/../.." || exit 2
export FLIMO_TOOL="${FLIMO_TOOL:-build/tool/flimo3-tool}"
exec python3 - "${1:-20}" <<'PYTHON'
import os, random, shutil, signal, subprocess, sys, tempfile, time

TOOL = os.path.abspath(os.environ["FLIMO_TOOL"])
ROUNDS = int(sys.argv[1])
NAME = "restore-kill"
if not os.access(TOOL, os.X_OK):
    print(f"{NAME}\theld: -\tlost: skipped, no tool at {TOOL}")
    sys.exit(2)

work = tempfile.mkdtemp(prefix="flimo3-restore-kill-")
rng = random.Random(int(time.time()))


def tool(folder, *args, env=None):
    return subprocess.run([TOOL, "--folder", folder] + list(args), capture_output=True, text=True, env=env)


def state(folder):
    """The catalogue's files: store, settings and every cover, by name."""
    files = {}
    for sub in ("daten", "bilder"):
        path = os.path.join(folder, sub)
        for name in os.listdir(path):
            full = os.path.join(path, name)
            files[sub + "/" + name] = open(full, "rb").read() if os.path.isfile(full) else b"<other>"
    return files


def catalogue(folder, films, covers, tag):
    os.makedirs(folder)
    if tool(folder, "init").returncode != 0:
        raise SystemExit("init failed")
    for i in range(films):
        tool(folder, "add", "--title", f"{tag} {i}", "--description", f"{tag} " * 100)
    for i in range(covers):
        with open(os.path.join(folder, "bilder", f"dvd{i}.jpg"), "wb") as f:
            f.write((f"{tag} cover {i} ").encode() * rng.randint(50, 3000))


lost = []
counts = {"old": 0, "new": 0}
try:
    old = os.path.join(work, "old")
    new = os.path.join(work, "new")
    catalogue(old, 20, 120, "Alt")
    catalogue(new, 40, 160, "Neu")
    archive = os.path.join(work, "new.bk3")
    if tool(new, "backup", archive).returncode != 0:
        raise SystemExit("backup failed")
    old_state = state(old)
    # The restored catalogue: the archive's files over the old ones (a restore deletes nothing).
    done = os.path.join(work, "done")
    shutil.copytree(old, done)
    if tool(done, "restore", archive).returncode != 0:
        raise SystemExit("restore failed")
    new_state = state(done)

    env = dict(os.environ, FLIMO_WRITE_DELAY_MS="1")
    folder = os.path.join(work, "round")
    # How long a restore takes, so that the kills fall anywhere into it.
    shutil.copytree(old, folder)
    started = time.monotonic()
    subprocess.run([TOOL, "--folder", folder, "restore", archive], capture_output=True, env=env)
    duration = time.monotonic() - started
    for round_number in range(ROUNDS):
        shutil.rmtree(folder)
        shutil.copytree(old, folder)
        process = subprocess.Popen([TOOL, "--folder", folder, "restore", archive], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, env=env)
        time.sleep(rng.uniform(0, duration))
        process.send_signal(signal.SIGKILL)
        process.wait()
        start = tool(folder, "list")
        now = state(folder)
        if start.returncode != 0:
            lost.append(f"round {round_number}: list failed: {start.stderr.strip()}")
        elif now == old_state:
            counts["old"] += 1
        elif now == new_state:
            counts["new"] += 1
        else:
            def differing(other):
                return sum(1 for k in set(now) | set(other) if now.get(k) != other.get(k))
            lost.append(f"round {round_number}: neither the old nor the restored catalogue "
                        f"({min(differing(old_state), differing(new_state))} files differ)")
finally:
    shutil.rmtree(work, ignore_errors=True)

held = f"{counts['old'] + counts['new']} of {ROUNDS} kills ended complete ({counts['old']} old, {counts['new']} restored)"
print(f"{NAME}\theld: {held}\tlost: " + ("; ".join(lost[:3]) + (f" (+{len(lost) - 3} more)" if len(lost) > 3 else "")
                                        if lost else "nothing"))
sys.exit(1 if lost else 0)
PYTHON
