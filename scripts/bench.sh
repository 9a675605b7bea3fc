#!/usr/bin/env bash
# Builds the release build and runs the benchmark of every performance goal in
# bench/goals.txt (bench/goals-million.txt with QUILLO_BENCH_MILLION_FILES) in one run, with umap-learn measured as the galaxy layout's reference,
# then prints each figure beside its goal, met or not. Fails when a benchmark fails
# (umap-learn missing included) or a goal's benchmark is not found.
# With arguments, runs the benchmark program with them instead (for example
# --benchmark_filter=Scan). The results stay in the build folder's bench-results.json.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

# The galaxy layout's reference (Debian's umap-learn, for the system Python).
QUILLO_PACKAGES+=(python3 umap-learn)
quillo_install_packages
quillo_install_neural_runtime "$QUILLO_BUILD_DIR"
quillo_build "$QUILLO_BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DQUILLO_TESTS=OFF -DQUILLO_BENCH=ON
cmake --build "$QUILLO_BUILD_DIR" --target quillo_bench --parallel "$(quillo_jobs)"

bench=("$QUILLO_BUILD_DIR/bench/quillo_bench")
# The window benchmarks need a display.
[ -n "${DISPLAY:-}" ] || bench=(xvfb-run -a -s "-screen 0 1920x1080x24" "${bench[@]}")
[ $# -eq 0 ] || exec "${bench[@]}" "$@"

# A million-file run checks the goals that hold at that size.
goals="$QUILLO_ROOT/bench/goals.txt"
[ -z "${QUILLO_BENCH_MILLION_FILES:-}" ] || goals="$QUILLO_ROOT/bench/goals-million.txt"
results="$QUILLO_BUILD_DIR/bench-results.json"
rm -f "$results"
echo "Load: $(uptime)"
status=0
"${bench[@]}" "--benchmark_filter=$(python3 "$QUILLO_ROOT/scripts/lib/bench_goals.py" filter "$goals")" \
    --benchmark_out="$results" --benchmark_out_format=json || status=$?
echo "Load: $(uptime)"
if [ ! -s "$results" ]; then
    echo "The benchmark program wrote no results (exit code $status)" >&2
    exit 1
fi
python3 "$QUILLO_ROOT/scripts/lib/bench_goals.py" report "$goals" "$results" || status=1
exit "$status"
