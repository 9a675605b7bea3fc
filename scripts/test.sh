#!/usr/bin/env bash
# Installs what is missing, builds the test build (warnings as errors, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test through ctest; then builds the
# tests with ThreadSanitizer and runs the threaded ones (ctest label "threads") there.
# Extra arguments go to both ctest runs (for example -R PluginLoad).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

quillo_install_packages
quillo_install_neural_runtime "$QUILLO_TEST_BUILD_DIR"
# The tests that run real models fail here, rather than skip, without the runtime.
export QUILLO_REQUIRE_NEURAL_RUNTIME=1
quillo_install_node_packages
# -g1 keeps file and line in sanitizer reports while the build stays a few GB smaller. Our
# own code builds without a warning here as in the clang build (scripts/build-clang.sh).
quillo_build "$QUILLO_TEST_BUILD_DIR" -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1" \
    "-DCMAKE_C_FLAGS_DEBUG=-g1 -O1" -DQUILLO_SANITIZE=ON -DQUILLO_TESTS=ON -DQUILLO_BENCH=ON \
    -DQUILLO_WARNINGS_AS_ERRORS=ON

skip_log=$(mktemp)
trap 'rm -f "$skip_log"' EXIT
export QUILLO_TEST_SKIP_LOG="$skip_log"
# Every test process starts an X server of its own (tests/support/OwnDisplay.cpp).
export QUILLO_TEST_OWN_DISPLAY=1

# Runs ctest in a session of its own, so whatever a test leaves running is found
# afterwards by its session id: listed, killed, and the run fails.
run_ctest() {
    local ctest_command=(ctest --test-dir "$1" --output-on-failure --parallel "$(quillo_jobs)" "${@:2}")
    local sid_file status=0
    sid_file=$(mktemp)
    setsid --wait bash -c 'echo $$ > "$0"; exec "$@"' "$sid_file" "${ctest_command[@]}" || status=$?
    local sid leftovers
    sid=$(cat "$sid_file")
    rm -f "$sid_file"
    # Zombies are not running: their parents reap them.
    leftovers=$(ps -o pid=,stat=,etime=,args= -s "$sid" 2>/dev/null | awk '$2 !~ /^Z/' || true)
    if [ -n "$leftovers" ]; then
        echo "Processes the tests left running:" >&2
        echo "$leftovers" >&2
        pkill -KILL -s "$sid" || true
        status=1
    fi
    return "$status"
}

# Every skipped test's reason, counted, so a skip that should not fire on this machine is seen.
summarise_skips() {
    [ -s "$skip_log" ] || { echo "Skipped tests: none"; return 0; }
    echo "Skipped tests, by reason:"
    cut -f2- "$skip_log" | sort | uniq -c | sort -rn
}

status=0
run_ctest "$QUILLO_TEST_BUILD_DIR" "$@" || status=$?

quillo_build_target "$QUILLO_TSAN_BUILD_DIR" quillo_tests -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1" \
    "-DCMAKE_C_FLAGS_DEBUG=-g1 -O1" -DQUILLO_TSAN=ON -DQUILLO_TESTS=ON -DQUILLO_BENCH=OFF
run_ctest "$QUILLO_TSAN_BUILD_DIR" -L threads "$@" || status=$?
summarise_skips
exit "$status"
