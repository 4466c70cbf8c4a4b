#!/usr/bin/env bash
# Opening the statistics page on 50,000 films (target under 150 ms). Needs a built tree
# (build/).
#   bench/statistics.sh [films] [runs]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
films="${1:-50000}"
runs="${2:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
"$root/build/tool/flimo3-tool" --folder "$work" --language 0 generate --count "$films" >/dev/null
QT_QPA_PLATFORM=offscreen "$root/build/bench/bench_statistics" "$work" "$runs"
