#!/usr/bin/env bash
# Full disk: a catalogue on a 200 KB tmpfs is filled with films of 3,000-character
# descriptions until an add fails; then check, edit, backup and a PDF list run there.
# Prints one line per case: NAME<TAB>held: WHAT<TAB>lost: WHAT. Exit 0 when nothing was lost.
set -u
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
TOOL=${FLIMO_TOOL:-$ROOT/build/tool/flimo3-tool}
case $TOOL in /*) ;; *) TOOL=$ROOT/$TOOL ;; esac

WORK=$(mktemp -d)
DISK=$WORK/disk
mkdir -p "$DISK"
cleanup() {
    mountpoint -q "$DISK" && umount "$DISK"
    rm -rf "$WORK"
}
trap cleanup EXIT
if ! mount -t tmpfs -o size=200k tmpfs "$DISK" 2>/dev/null && ! sudo -n mount -t tmpfs -o size=200k tmpfs "$DISK" 2>/dev/null; then
    printf 'full-disk\theld: skipped (no tmpfs could be mounted)\tlost: nothing\n'
    exit 0
fi

lost_any=0
report() { # name held lost
    printf '%s\theld: %s\tlost: %s\n' "$1" "$2" "$3"
    [ "$3" = nothing ] || lost_any=1
}
tool() { "$TOOL" --folder "$DISK" "$@"; }
description=$(printf 'Beschreibung %.0s' $(seq 1 215) | head -c 3000)

# Lists "id<TAB>title<TAB>year<TAB>description length" of every stored film.
films() {
    tool list | awk -F'\t' 'NR == 1 { for (i = 1; i <= NF; i++) col[$i] = i; next }
        { print $col["id"] "\t" $col["title"] "\t" $col["year"] "\t" length($col["description"]) }' | sort -n
}

# What the store must hold after every later step: the films as listed after the last add
# that succeeded.
added=0 failure=""
: >"$WORK/expected"
for n in $(seq 1 200); do
    if tool add --title "F$n" --year 1990 --description "$description" >/dev/null 2>"$WORK/err"; then
        added=$((added + 1))
        films >"$WORK/expected"
    else
        failure=$(head -c 200 "$WORK/err")
        break
    fi
done

# Compares the store with what is expected; prints the difference as one short phrase.
compare() {
    films >"$WORK/got" 2>&1
    if cmp -s "$WORK/got" "$WORK/expected"; then echo nothing; return; fi
    local missing extra changed
    missing=$(comm -23 <(cut -f1 "$WORK/expected" | sort) <(cut -f1 "$WORK/got" | sort) | wc -l)
    extra=$(comm -13 <(cut -f1 "$WORK/expected" | sort) <(cut -f1 "$WORK/got" | sort) | wc -l)
    changed=$(comm -23 <(sort "$WORK/expected") <(sort "$WORK/got") | wc -l)
    echo "$missing films missing, $((changed - missing)) read back differently, $extra unexpected"
}
checked() {
    local out; out=$(tool check 2>&1)
    case $out in *inconsistent*) echo "check inconsistent: $(echo "$out" | grep -m1 '^error' | cut -f2- | head -c 120)" ;;
        *consistent*) echo "check clean" ;; *) echo "check failed: $(echo "$out" | head -c 120)" ;; esac
}
# Joins the phrases of what was lost; "nothing" when there are none.
losses() {
    local out="" p
    for p in "$@"; do [ -n "$p" ] && [ "$p" != nothing ] && [ "$p" != "check clean" ] && out="${out:+$out; }$p"; done
    echo "${out:-nothing}"
}

if [ -z "$failure" ]; then
    report "full-disk add" "$added films" "the disk never filled"
else
    c=$(checked)
    report "full-disk add" "$added films added before the disk was full, $c" "$(losses "$c" "$(compare)")"
fi

# An edit on the full disk: it may fail for want of room, but the film stays whole.
first=$(head -n1 "$WORK/expected" | cut -f1)
if tool edit "$first" --title "Geaendert" >/dev/null 2>"$WORK/err"; then
    sed -i "1s/^\([0-9]*\)\t[^\t]*/\1\tGeaendert/" "$WORK/expected"
    edit="edit stored"
else
    edit="edit refused with exit $?"
fi
c=$(checked)
report "full-disk edit" "$edit, film $first as it should be, $c" "$(losses "$c" "$(compare)")"

# A backup onto the full disk fails without leaving a partial archive; one elsewhere is whole.
if tool backup "$DISK/sicherung.bk3" >/dev/null 2>&1; then inside="written"; else inside="refused"; fi
leftover=$(find "$DISK" -maxdepth 1 \( -name 'sicherung*' -o -name '*.bk3*' \) | wc -l)
[ "$inside" = written ] && leftover=0
if tool backup "$WORK/sicherung.bk3" >/dev/null 2>&1 && [ -s "$WORK/sicherung.bk3" ]; then outside="whole"; else outside="failed"; fi
p1=""; p2=""
[ "$leftover" -gt 0 ] && p1="a partial archive was left on the full disk"
[ "$outside" = whole ] || p2="the backup elsewhere failed"
report "full-disk backup" "backup onto the full disk $inside, elsewhere $outside" "$(losses "$p1" "$p2" "$(compare)")"

# A PDF list onto the full disk.
if tool pdf list "$DISK/liste.pdf" >/dev/null 2>&1; then pdf="written"; else pdf="refused"; fi
left=$( [ "$pdf" = refused ] && [ -e "$DISK/liste.pdf" ] && echo yes || echo no)
p1=""
[ "$left" = yes ] && p1="a partial liste.pdf was left on the full disk"
c=$(checked)
report "full-disk pdf" "pdf list $pdf, $c" "$(losses "$p1" "$(compare)" "$c")"

exit $lost_any
