#!/usr/bin/env bash
# Takes the manual's screenshots: the program (flimo3-shots) runs under Xvfb on a fresh
# demo catalogue, in German, Dutch, English and French, and writes the pictures into
# manual/pictures/.
# The manual's PDF files are rebuilt from them by the next build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/setup
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2 --target flimo3-shots

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
out="$root/manual/pictures"
mkdir -p "$out"
for language in 0 1 2 3; do
  # A fresh demo folder and profile for each language, so that the pictures show a first
  # start's state and nothing of the user's own settings.
  rm -rf "$work/demo" "$work/config"
  mkdir -p "$work/config"
  XDG_CONFIG_HOME="$work/config" FLIMO_DEMO="$work/demo" FLIMO_PROGRAM="$root/build/manual/flimo3-shots" \
    FLIMO_SHOTS_OUT="$out" FLIMO_SHOTS_LANGUAGE="$language" \
    xvfb-run -a -s "-screen 0 1280x800x24" scripts/run
done
ls "$out"
