#!/usr/bin/env bash
# Installs what is missing, builds the test build (warnings on, AddressSanitizer and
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
# -g1 keeps file and line in sanitizer reports while the build stays a few GB smaller.
quillo_build "$QUILLO_TEST_BUILD_DIR" -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1" \
    "-DCMAKE_C_FLAGS_DEBUG=-g1 -O1" -DQUILLO_SANITIZE=ON -DQUILLO_TESTS=ON -DQUILLO_BENCH=ON

run_ctest() {
    local ctest_command=(ctest --test-dir "$1" --output-on-failure --parallel "$(quillo_jobs)" "${@:2}")
    if [ -z "${DISPLAY:-}" ]; then
        xvfb-run -a -s "-screen 0 1600x1000x24" "${ctest_command[@]}"
    else
        "${ctest_command[@]}"
    fi
}

run_ctest "$QUILLO_TEST_BUILD_DIR" "$@"

quillo_build_target "$QUILLO_TSAN_BUILD_DIR" quillo_tests -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1" \
    "-DCMAKE_C_FLAGS_DEBUG=-g1 -O1" -DQUILLO_TSAN=ON -DQUILLO_TESTS=ON -DQUILLO_BENCH=OFF
run_ctest "$QUILLO_TSAN_BUILD_DIR" -L threads "$@"
