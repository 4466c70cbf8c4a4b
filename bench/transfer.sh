#!/usr/bin/env bash
# Backup and title import at size: a backup of 50,000 films and 5,000 covers against `cp`
# of the same files in the same run, and the import of 500 titles against the stand-in
# film database server. Needs a built tree (build/).
#   bench/transfer.sh [films] [covers] [titles]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
tool="$root/build/tool/flimo3-tool"
server="$root/build/filmdb/filmdb-server"
films="${1:-50000}"
covers="${2:-5000}"
titles="${3:-500}"
work="$(mktemp -d "${TMPDIR:-/var/tmp}/flimo-bench.XXXXXX")"
server_pid=""
trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"

folder="$work/program"
mkdir -p "$folder"
"$tool" --folder "$folder" --language 0 generate --count "$films" >/dev/null
# Covers of 40 to 80 KB of incompressible bytes, as JPEG files are.
head -c $((80 * 1024 * 1024)) /dev/urandom > "$work/noise"
for i in $(seq 1 "$covers"); do
  size=$(( (40 + i % 41) * 1024 ))
  dd if="$work/noise" of="$folder/bilder/dvd$i.jpg" bs="$size" count=1 skip=$(( i % 900 )) iflag=skip_bytes status=none
done
bytes=$(du -sb "$folder/daten" "$folder/bilder" | awk '{s += $1} END {print s}')
sync

seconds() { local start end; start=$(date +%s.%N); "$@" >/dev/null; end=$(date +%s.%N); echo "$end - $start" | bc; }

mkdir -p "$work/copy"
cp_s=$(seconds bash -c "cp -r '$folder/daten' '$folder/bilder' '$work/copy/' && sync")
backup_s=$(seconds bash -c "'$tool' --folder '$folder' backup '$work/backup.bk3' && sync")
restore_dir="$work/restored"
mkdir -p "$restore_dir"
restore_s=$(seconds "$tool" --folder "$restore_dir" restore "$work/backup.bk3")
mb=$(echo "$bytes / 1048576" | bc -l)
printf 'data: %d films, %d covers, %.0f MB\n' "$films" "$covers" "$mb"
printf 'cp -r + sync:      %6.2f s  %6.0f MB/s\n' "$cp_s" "$(echo "$mb / $cp_s" | bc -l)"
printf 'backup + sync:     %6.2f s  %6.0f MB/s\n' "$backup_s" "$(echo "$mb / $backup_s" | bc -l)"
printf 'restore (fsync):   %6.2f s  %6.0f MB/s\n' "$restore_s" "$(echo "$mb / $restore_s" | bc -l)"

# The title import: the first titles of the demo catalogue, one per line of a CSV file.
"$server" --port 0 --catalogue "$root/filmdb/movies.tsv" > "$work/port" &
server_pid=$!
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(head -n 1 "$work/port")
import_folder="$work/import"
mkdir -p "$import_folder"
"$tool" --folder "$import_folder" --language 0 init >/dev/null
{ echo "Nr;Titel"; awk -F"\t" -v n="$titles" 'NR > 1 && $2 != "" && c < n { c++; print c ";\"" $2 "\"" }' "$root/filmdb/movies.tsv"; } > "$work/titles.csv"
start=$(date +%s.%N)
"$tool" --folder "$import_folder" import "$work/titles.csv" --source 0 --host "http://127.0.0.1:$port" > "$work/import.out" || true
end=$(date +%s.%N)
printf 'import of %d titles: %6.2f s (%s)\n' "$titles" "$(echo "$end - $start" | bc)" "$(tail -n 1 "$work/import.out")"
