#!/usr/bin/env bash
# Installs what is missing, builds the test build (warnings on, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test through ctest. Extra arguments go
# to ctest (for example -R PluginLoad).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

quillo_install_packages
quillo_build "$QUILLO_TEST_BUILD_DIR" -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" \
    "-DCMAKE_C_FLAGS_DEBUG=-g -O1" -DQUILLO_SANITIZE=ON -DQUILLO_TESTS=ON -DQUILLO_BENCH=ON

ctest_command=(ctest --test-dir "$QUILLO_TEST_BUILD_DIR" --output-on-failure --parallel "$(quillo_jobs)" "$@")

if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1600x1000x24" "${ctest_command[@]}"
else
    "${ctest_command[@]}"
fi
