#!/usr/bin/env bash
# Opens the Doruvu Standalone under Xvfb with a temporary home holding a small
# generated library, waits for its window and writes a PNG of it for reviewers.
#
#   scripts/screenshot.sh [build folder] [output.png]
#
# The build folder (default build-test) must hold the Standalone, quillo_window_capture
# and quillo_demo_library (cmake --build <folder> --target QuilloDoruvu_Standalone
# quillo_window_capture quillo_demo_library).
#
# QUILLO_SHOT_SIZE    the saved window size ("880x620"; default 1180x720), or "first"
#                     for none, as a first window opens
# QUILLO_SHOT_TOOL    the tool drawer's tab, 0..9 (default 0, MidiStack)
# QUILLO_SHOT_CONSENT "unset" shows the usage-consent card a first start asks with;
#                     by default it was answered ("denied") and stays out of the way
# QUILLO_SHOT_LANGUAGE the window's language ("de", "ja", ...; default "en")
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build-test}" && pwd)"
output="${2:-$root/screenshot.png}"
case "$output" in /*) ;; *) output="$PWD/$output" ;; esac

standalone="$(find "$build/QuilloDoruvu_artefacts" -path '*/Standalone/Quillo Doruvu' -type f -perm -u+x | head -n 1)"
capture="$build/quillo_window_capture"
demo="$build/quillo_demo_library"
if [ -z "$standalone" ] || [ ! -x "$capture" ] || [ ! -x "$demo" ]; then
    echo "screenshot: build QuilloDoruvu_Standalone, quillo_window_capture and quillo_demo_library in $build first" >&2
    exit 1
fi

home="$(mktemp -d "${TMPDIR:-/tmp}/quillo-shot.XXXXXX")"
trap 'rm -rf "$home"' EXIT

# The window's settings: a saved size, two browse tabs, the drawer's tab, the consent
# question answered, and no update check leaving the machine.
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
  "usageConsent": "${QUILLO_SHOT_CONSENT:-denied}",
  "uiLanguage": "${QUILLO_SHOT_LANGUAGE:-en}",
  "drawerActiveTab": ${QUILLO_SHOT_TOOL:-0},
  "browseTabs": [ { "kind": "all", "search": "" }, { "kind": "favorites", "search": "kick" } ],
  "activeBrowseTab": 0
}
JSON

# A small library: a folder of generated MIDI files added as Folders "+" adds one
# (it opens in a tab of its own) and scanned, before the Standalone opens it.
env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_RUNTIME_DIR \
    HOME="$home" ASAN_OPTIONS="detect_leaks=0" \
    xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
        "$4" "$HOME/Music/Quillo Demo" 90 || exit
        "$1" > "$HOME/standalone.log" 2>&1 &
        app=$!
        status=0
        "$2" "$3" "Quillo Doruvu" 90 || status=$?
        kill "$app" 2> /dev/null || true
        wait "$app" 2> /dev/null || true
        exit "$status"
    ' screenshot "$standalone" "$capture" "$output" "$demo"
