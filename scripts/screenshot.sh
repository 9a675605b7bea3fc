#!/usr/bin/env bash
# Opens the Doruvu Standalone under Xvfb with a temporary home holding a small
# generated library, waits for its window and writes a PNG of it for reviewers.
#
#   scripts/screenshot.sh [build folder] [output.png]
#
# The build folder (default build-test) must hold the Standalone and
# quillo_window_capture (cmake --build <folder> --target QuilloDoruvu_Standalone quillo_window_capture).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build-test}" && pwd)"
output="${2:-$root/screenshot.png}"
case "$output" in /*) ;; *) output="$PWD/$output" ;; esac

standalone="$(find "$build/QuilloDoruvu_artefacts" -path '*/Standalone/Quillo Doruvu' -type f -perm -u+x | head -n 1)"
capture="$build/quillo_window_capture"
if [ -z "$standalone" ] || [ ! -x "$capture" ]; then
    echo "screenshot: build QuilloDoruvu_Standalone and quillo_window_capture in $build first" >&2
    exit 1
fi

home="$(mktemp -d "${TMPDIR:-/tmp}/quillo-shot.XXXXXX")"
trap 'rm -rf "$home"' EXIT

# A small library: a handful of one-bar MIDI files (format 0, 480 ticks a beat),
# each a different note, in a folder of their own.
library="$home/Music/Quillo Demo"
mkdir -p "$library"
note=60
for name in "Kick 01" "Snare Roll" "Bass C" "Chords Am" "Lead Hook"; do
    printf -v hex '%02x' "$note"
    printf "MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xe0MTrk\x00\x00\x00\x0d\x00\x90\x${hex}\x64\x83\x60\x80\x${hex}\x00\x00\xff\x2f\x00" \
        > "$library/$name.mid"
    note=$((note + 3))
done

# The window's settings: a saved size, two browse tabs, and no update check
# leaving the machine. QUILLO_SHOT_SIZE sets the saved size ("880x620"; default
# 1180x720), or "first" for none, as a first window opens.
data="$home/.local/share/Quillo"
mkdir -p "$data"
shot_size="${QUILLO_SHOT_SIZE:-1180x720}"
saved_size=""
if [ "$shot_size" != "first" ]; then
    saved_size="\"browseWindowW\": ${shot_size%x*}, \"browseWindowH\": ${shot_size#*x},"
fi
cat > "$data/settings.json" <<JSON
{
  $saved_size
  "uiScaleFactor": 1.0,
  "updateCheckUrl": "http://127.0.0.1:9/none",
  "browseTabs": [ { "kind": "all", "search": "" }, { "kind": "favorites", "search": "kick" } ],
  "activeBrowseTab": 0
}
JSON

env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_RUNTIME_DIR \
    HOME="$home" ASAN_OPTIONS="detect_leaks=0" \
    xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
        "$1" > "$HOME/standalone.log" 2>&1 &
        app=$!
        status=0
        "$2" "$3" "Quillo Doruvu" 90 || status=$?
        kill "$app" 2> /dev/null || true
        wait "$app" 2> /dev/null || true
        exit "$status"
    ' screenshot "$standalone" "$capture" "$output"
