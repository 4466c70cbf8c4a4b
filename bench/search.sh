#!/usr/bin/env bash
# The film search over 50,000 generated films (target: under 200 ms per search). Needs a
# built tree (build/ with flimo3-tool and bench_search).
#   bench/search.sh [films]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
films="${1:-50000}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
"$root/build/tool/flimo3-tool" --folder "$work" --language 0 generate --count "$films" >/dev/null
"$root/build/bench/bench_search" "$work" --benchmark_min_time=1
