#!/usr/bin/env bash
# Builds the release build and runs the benchmarks (not part of CI). Extra arguments
# go to the benchmark program (for example --benchmark_filter=Scan).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

quillo_install_packages
quillo_install_neural_runtime "$QUILLO_BUILD_DIR"
quillo_build "$QUILLO_BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DQUILLO_TESTS=OFF -DQUILLO_BENCH=ON
cmake --build "$QUILLO_BUILD_DIR" --target quillo_bench --parallel "$(quillo_jobs)"
exec "$QUILLO_BUILD_DIR/bench/quillo_bench" "$@"
