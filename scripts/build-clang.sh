#!/usr/bin/env bash
# Compiles the whole tree (plug-ins, tool program, tests and benchmarks) with clang 14,
# warnings as errors, without running anything: the sanitizer and fuzzing tools and
# the macOS build use clang, so the tree must build with it as well as with gcc.
# Without the precompiled headers, so a file that leans on them for an include it
# does not write fails here.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

QUILLO_PACKAGES+=(clang-14)
quillo_install_packages
export CC=clang-14 CXX=clang++-14
quillo_build "$QUILLO_CLANG_BUILD_DIR" -DCMAKE_BUILD_TYPE=Release \
    -DQUILLO_TESTS=ON -DQUILLO_BENCH=ON -DQUILLO_WARNINGS_AS_ERRORS=ON \
    -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON
