#!/usr/bin/env bash
# Start-up of flimo3 from process start to the painted film page, with 10,000, 50,000,
# 100,000 and 200,000 films in list and gallery mode, the processor time (user and system,
# which a machine busy with other work inflates less than the wall time) and the peak
# memory; the best of the runs by wall time, and the lowest processor time. Needs a built
# tree (build/).
#   bench/startup.sh [runs]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
tool="$root/build/tool/flimo3-tool"
app="$root/build/app/flimo3"
runs="${1:-3}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
export QT_QPA_PLATFORM=offscreen
host="$(hostname -s)"

for films in 10000 50000 100000 200000; do
  folder="$work/f$films"
  mkdir -p "$folder"
  "$tool" --folder "$folder" --language 0 generate --count "$films" >/dev/null
  for page in 1 2; do
    printf '[%s]\nLastChild=%d\nFarbeFragen=0\n' "$host" "$page" > "$folder/daten/data.ini"
    best="" cpu=""
    for _ in $(seq "$runs"); do
      (cd "$folder" && FLIMO_QUIT_WHEN_SHOWN=1 /usr/bin/time -o "$work/time" -f '%e %U %S %M' "$app" >/dev/null 2>&1)
      read -r secs user sys kb < <(tail -1 "$work/time")
      used="$(awk "BEGIN{print $user + $sys}")"
      if [ -z "$best" ] || awk "BEGIN{exit !($secs < ${best% *})}"; then best="$secs $kb"; fi
      if [ -z "$cpu" ] || awk "BEGIN{exit !($used < $cpu)}"; then cpu="$used"; fi
    done
    mode=$([ "$page" = 1 ] && echo list || echo gallery)
    printf '%6d films, %-7s mode: %5.2f s to the painted page (processor %5.2f s), peak %4d MB\n' \
      "$films" "$mode" "${best% *}" "$cpu" "$(( ${best#* } / 1024 ))"
  done
done
