#!/usr/bin/env bash
# A catalogue on read-only media, and a store file without write permission: the reading
# commands of the tool must show the films, the writing ones must fail with "read-only" and
# change nothing. One line per case: NAME, what was held, what was lost.
set -u
TOOL=${FLIMO_TOOL:-build/tool/flimo3-tool}
TOOL=$(cd "$(dirname "$TOOL")" && pwd)/$(basename "$TOOL")
work=$(mktemp -d)
mnt="$work/mnt"
mounted=0
cleanup() {
    [ "$mounted" = 1 ] && umount "$mnt" 2>/dev/null
    chmod -R u+w "$work" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Makes a catalogue of three films in folder $1.
make_catalogue() {
    "$TOOL" --folder "$1" init >/dev/null &&
        for t in Erster Zweiter Dritter; do "$TOOL" --folder "$1" add --title "$t" >/dev/null || return 1; done
}

# Tries the commands on folder $2 and prints the line of case $1. $3: "as-other-user" runs
# the tool as nobody (root ignores file permissions).
probe() {
    local name=$1 folder=$2 run=()
    [ "${3:-}" = as-other-user ] && run=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    local before after held=() lost=()
    before=$(sha256sum "$folder/daten/flimo3.vdt" | cut -d' ' -f1)
    local films
    films=$("${run[@]}" "$TOOL" --folder "$folder" list 2>/dev/null | tail -n +2 | wc -l)
    if [ "$films" = 3 ]; then held+=("list shows 3 films"); else lost+=("list shows $films of 3 films"); fi
    if "${run[@]}" "$TOOL" --folder "$folder" check 2>/dev/null | grep -qx consistent; then
        held+=("check consistent")
    else
        lost+=("check fails")
    fi
    if "${run[@]}" "$TOOL" --folder "$folder" backup "$out/$name.bk3" >/dev/null 2>&1; then
        held+=("backup elsewhere")
    else
        lost+=("backup elsewhere fails")
    fi
    local err
    err=$("${run[@]}" "$TOOL" --folder "$folder" add --title Neu 2>&1 >/dev/null)
    if [ $? = 2 ] && [[ "$err" == *read-only* ]]; then held+=("add refused as read-only"); else lost+=("add: ${err:-exit 0}"); fi
    after=$(sha256sum "$folder/daten/flimo3.vdt" | cut -d' ' -f1)
    if [ "$before" = "$after" ]; then held+=("store unchanged"); else lost+=("store changed"); fi
    local IFS=', '
    printf '%s\theld: %s\tlost: %s\n' "$name" "${held[*]:-nothing}" "${lost[*]:-nothing}"
    [ ${#lost[@]} = 0 ]
}

status=0
# Backups go to a folder anyone may write.
out="$work/out"
mkdir -p "$mnt" "$out"
chmod 755 "$work"
chmod 1777 "$out"
if mount -t tmpfs -o size=4m tmpfs "$mnt" 2>/dev/null; then
    mounted=1
    if make_catalogue "$mnt" && mount -o remount,ro "$mnt"; then
        probe read-only-folder "$mnt" || status=1
        umount "$mnt" && mounted=0
    else
        printf 'read-only-folder\theld: nothing\tlost: the catalogue could not be made\n'
        status=1
    fi
else
    printf 'read-only-folder\theld: skipped (mount not allowed)\tlost: nothing\n'
fi

file="$work/file"
mkdir -p "$file"
if make_catalogue "$file"; then
    chmod 0444 "$file/daten/flimo3.vdt"
    if [ "$(id -u)" = 0 ]; then
        # Root writes whatever the permissions say: the tool runs as an ordinary user.
        chmod -R a+rX "$work"
        if command -v setpriv >/dev/null && setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null; then
            chown -R nobody "$file"
            chmod 0444 "$file/daten/flimo3.vdt"
            probe read-only-store-file "$file" as-other-user || status=1
        else
            printf 'read-only-store-file\theld: skipped (no other user to run as)\tlost: nothing\n'
        fi
    else
        probe read-only-store-file "$file" || status=1
    fi
else
    printf 'read-only-store-file\theld: nothing\tlost: the catalogue could not be made\n'
    status=1
fi
exit $status
