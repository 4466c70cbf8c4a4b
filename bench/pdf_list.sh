#!/usr/bin/env bash
# "flimo3-tool pdf list" of 10,000 films: wall time, peak memory and file size (target
# under 1.5 s and 150 MB). Needs a built tree (build/).
#   bench/pdf_list.sh [runs]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
tool="$root/build/tool/flimo3-tool"
runs="${1:-3}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
"$tool" --folder "$work" --language 0 generate --count 10000 >/dev/null
best=""
for _ in $(seq "$runs"); do
  /usr/bin/time -o "$work/time" -f '%e %M' "$tool" --folder "$work" pdf list "$work/list.pdf"
  out="$(tail -1 "$work/time")"
  secs="${out% *}"; kb="${out#* }"
  if [ -z "$best" ] || awk "BEGIN{exit !($secs < ${best% *})}"; then best="$secs $kb"; fi
done
pages="$(pdfinfo "$work/list.pdf" | awk '/^Pages:/ {print $2}')"
size="$(stat -c %s "$work/list.pdf")"
printf 'pdf list, 10000 films: %.2f s, peak %d MB, %d pages, %.1f MB file\n' \
  "${best% *}" "$(( ${best#* } / 1024 ))" "$pages" "$(awk "BEGIN{print $size / 1048576}")"
