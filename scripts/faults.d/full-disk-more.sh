#!/usr/bin/env bash
# More of the full disk, on a 1 MB tmpfs that another file fills up to a few pages:
# - add, add-person and an edit that makes a film's description longer, with 0 to 8 pages
#   free, so that the store's growth fails at each point of a write: every command either
#   stores completely or is refused with the store unchanged; check stays clean; once the
#   other file is gone, adding works again;
# - restore of an archive larger than the room left (from nearly nothing to nearly enough):
#   the old catalogue (store, settings, covers, some of the same names as the archive's)
#   stays whole byte for byte, or the restored one is complete; no temporary file is left;
#   an automatic backup left behind restores the old catalogue.
# Lines: NAME<TAB>held: WHAT<TAB>lost: WHAT. Exit 0 when nothing was lost.
set -u
cd "$(dirname "$0")/../.." || exit 2
export FLIMO_TOOL="${FLIMO_TOOL:-build/tool/flimo3-tool}"
exec python3 - <<'PYTHON'
import os, random, shutil, subprocess, sys, tempfile

TOOL = os.path.abspath(os.environ["FLIMO_TOOL"])
if not os.access(TOOL, os.X_OK):
    print(f"full-disk-more\theld: -\tlost: skipped, no tool at {TOOL}")
    sys.exit(2)
work = tempfile.mkdtemp(prefix="flimo3-full-disk-more-")
disk = os.path.join(work, "disk")
os.makedirs(disk)
PAGE = 4096
status = 0
rng = random.Random(7)


def report(name, held, lost):
    global status
    print(f"{name}\theld: {'; '.join(held) or '-'}\tlost: {'; '.join(lost) or 'nothing'}", flush=True)
    if lost:
        status = 1


def mount():
    for cmd in (["mount"], ["sudo", "-n", "mount"]):
        if subprocess.run(cmd + ["-t", "tmpfs", "-o", "size=1m", "tmpfs", disk],
                          capture_output=True).returncode == 0:
            return True
    return False


def umount():
    subprocess.run(["umount", disk], capture_output=True)


def tool(folder, *args):
    return subprocess.run([TOOL, "--folder", folder] + list(args), capture_output=True, text=True)


def listing(folder):
    """The films and persons as the tool lists them: the whole lines, sorted."""
    films = tool(folder, "list").stdout.split("\n")[1:]
    persons = tool(folder, "persons").stdout.split("\n")[1:]
    return sorted(l for l in films if l), sorted(l for l in persons if l)


def checked(folder):
    out = tool(folder, "check")
    if out.stdout.strip().endswith("\nconsistent") or out.stdout.strip() == "consistent":
        return None
    errors = [l for l in out.stdout.split("\n") if l.startswith("error")]
    return (errors[0] if errors else out.stderr.strip() or f"exit {out.returncode}")[:150]


def fill(free_pages):
    """Fills the disk with one other file up to FREE_PAGES pages left."""
    filler = os.path.join(disk, "filler")
    fd = os.open(filler, os.O_WRONLY | os.O_CREAT | os.O_APPEND)
    chunk = b"\1" * PAGE
    try:
        while os.write(fd, chunk) == PAGE:
            pass
    except OSError:
        pass
    finally:
        os.close(fd)
    size = os.path.getsize(filler)
    os.truncate(filler, max(0, size - free_pages * PAGE))


def files(folder, subs=("daten", "bilder")):
    result = {}
    for sub in subs:
        base = os.path.join(folder, sub)
        for root, _, names in os.walk(base):
            for name in names:
                full = os.path.join(root, name)
                with open(full, "rb") as f:
                    result[os.path.relpath(full, folder)] = f.read()
    return result


def all_names(folder):
    return {os.path.relpath(os.path.join(r, n), folder) for r, _, ns in os.walk(folder) for n in ns}


try:
    if not mount():
        report("full-disk-more", ["skipped (no tmpfs could be mounted)"], [])
        sys.exit(0)

    # --- add, add-person and a growing edit with 0 to 8 pages free -----------------------
    cat = os.path.join(disk, "katalog")
    tool(cat, "init")
    grow = int(tool(cat, "add", "--title", "Wachsend", "--description", "kurz").stdout.strip())
    held, lost = [], []
    stored = refused = 0
    long_text = ("Eine lange Beschreibung, die mehr als einen Block braucht. " * 60)[:3000]
    for free in range(0, 9):
        fill(free)
        for step in ("add", "add-person", "edit"):
            before = listing(cat)
            if step == "add":
                out = tool(cat, "add", "--title", f"Voll {free}", "--year", "1999", "--description", long_text)
            elif step == "add-person":
                out = tool(cat, "add-person", "--name", f"Person {free}", "--role", "1")
            else:
                out = tool(cat, "edit", str(grow), "--description", long_text + str(free))
            after = listing(cat)
            if out.returncode == 0:
                stored += 1
                new_id = out.stdout.strip()
                if step == "add" and not any(l.startswith(new_id + "\t") and long_text in l for l in after[0]):
                    lost.append(f"{free} pages free: added film {new_id} not whole")
                if step == "add-person" and not any(l.startswith(new_id + "\t") for l in after[1]):
                    lost.append(f"{free} pages free: added person {new_id} missing")
                if step == "edit" and not any(l.startswith(f"{grow}\t") and long_text + str(free) in l
                                              for l in after[0]):
                    lost.append(f"{free} pages free: edited film {grow} not as stored")
            else:
                refused += 1
                if after != before:
                    lost.append(f"{free} pages free: refused {step} changed the store")
            problem = checked(cat)
            if problem:
                lost.append(f"{free} pages free, after {step}: check {problem}")
        os.remove(os.path.join(disk, "filler"))
    out = tool(cat, "add", "--title", "Danach", "--description", long_text)
    if out.returncode != 0:
        lost.append(f"add after the disk had room again: {out.stderr.strip()[:100]}")
    problem = checked(cat)
    if problem:
        lost.append(f"check at the end: {problem}")
    held.append(f"{stored} writes stored, {refused} refused with 0-8 pages free")
    if not lost:
        held.append("each stored whole or refused with nothing changed, check clean, adding works once there is room")
    report("full-disk add, disk filled by another file", held, lost)
    shutil.rmtree(cat)

    # --- restore of an archive larger than the room left ----------------------------------
    def make(folder, tag, films, covers):
        tool(folder, "init")
        tool(folder, "generate", "--count", str(films), "--seed", str(len(tag)))
        for i in range(covers):
            with open(os.path.join(folder, "bilder", f"cover{i}.jpg"), "wb") as f:
                f.write(f"{tag} {i} ".encode() * rng.randint(2000, 6000))

    new = os.path.join(work, "neu")
    make(new, "Neu", 60, 10)
    archive = os.path.join(work, "neu.bk3")
    tool(new, "backup", archive)
    template = os.path.join(work, "alt")
    make(template, "Alt", 10, 4)
    old_state = files(template)
    done = os.path.join(work, "fertig")
    shutil.copytree(template, done)
    if tool(done, "restore", archive).returncode != 0:
        raise SystemExit("restore without a full disk failed")
    new_state = files(done)
    # Room for the restored files and an automatic backup of the old ones.
    need = sum(len(v) for v in new_state.values()) + sum(len(v) for v in old_state.values())
    held, lost = [], []
    counts = {"old": 0, "restored": 0}
    levels = sorted({0, 2, 8, 24, 48, 80, 120, need // PAGE, need // PAGE + 40})
    for free in levels:
        cat = os.path.join(disk, "katalog")
        shutil.copytree(template, cat)
        names_before = all_names(cat)
        fill(free)
        out = tool(cat, "restore", archive)
        os.remove(os.path.join(disk, "filler"))
        tool(cat, "list")  # the next start finishes or undoes what a restore left
        now = files(cat)
        extra = sorted(n for n in all_names(cat) - names_before
                       if not n.startswith("backup/") and n not in new_state)
        if now == old_state:
            counts["old"] += 1
            if out.returncode == 0:
                lost.append(f"{free} pages free: restore reported success, nothing restored")
        elif now == new_state:
            counts["restored"] += 1
        else:
            differ = [k for k in set(now) | set(old_state) if now.get(k) != old_state.get(k)]
            lost.append(f"{free} pages free: neither the old nor the restored catalogue "
                        f"(exit {out.returncode}; {len(differ)} files differ from the old, e.g. {sorted(differ)[:2]})")
        if extra:
            lost.append(f"{free} pages free: left behind {extra[:3]}")
        problem = checked(cat)
        if problem:
            lost.append(f"{free} pages free: check {problem}")
        # An automatic backup left behind must give back the old catalogue.
        for name in sorted(all_names(cat)):
            if name.startswith("backup/") and now == old_state:
                scratch = os.path.join(work, "zurueck")
                shutil.copytree(done, scratch)
                tool(scratch, "restore", os.path.join(cat, name))
                back = files(scratch)
                if any(back.get(k) != v for k, v in old_state.items()):
                    lost.append(f"{free} pages free: {name} does not give back the old catalogue")
                shutil.rmtree(scratch)
        shutil.rmtree(cat)
    held.append(f"{len(levels)} restores of a {os.path.getsize(archive) // 1024} KB archive with 0-{max(levels)} "
                f"pages free: {counts['old']} refused with the old catalogue whole, {counts['restored']} restored")
    if not lost:
        held.append("check clean, no temporary file left")
    report("full-disk restore", held, lost)
finally:
    umount()
    shutil.rmtree(work, ignore_errors=True)
sys.exit(status)
PYTHON
