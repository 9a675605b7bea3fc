#!/usr/bin/env bash
# bench_smoke.sh <benchmark program> [<part> <count>]: runs each benchmark once, on its
# smallest input (QUILLO_BENCH_SMOKE=1, without the galaxy layout's umap-learn reference),
# and fails when one crashes or reports an error. Times are not judged. With a part and
# a count, only that part of the benchmarks (bench_smoke.py), so several runs share them.
# It also fails when the benchmarks leave anything in the temporary folder.
set -euo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QUILLO_BENCH_SMOKE=1 QUILLO_BENCH_UMAP_REFERENCE=off
bench=("$1")
part=("${@:2}")
# The window benchmarks need a display.
[ -n "${DISPLAY:-}" ] || bench=(xvfb-run -a -s "-screen 0 1920x1080x24" "${bench[@]}")

"${bench[@]}" --benchmark_list_tests > "$work/list"
mkdir "$work/tmp"
status=0
TMPDIR="$work/tmp" "${bench[@]}" "--benchmark_filter=$(python3 "$here/bench_smoke.py" filter "${part[@]}" < "$work/list")" --benchmark_min_time=0 \
    --benchmark_out="$work/results.json" --benchmark_out_format=json || status=$?
if [ "$status" -ne 0 ]; then
    echo "The benchmark program ended with exit code $status" >&2
fi
if [ -s "$work/results.json" ]; then
    python3 "$here/bench_smoke.py" check "$work/results.json" "${part[@]}" < "$work/list" || status=1
else
    echo "The benchmark program wrote no results" >&2
    status=1
fi
# The drag folder is the product's own, kept between drags.
left=$(ls -A "$work/tmp" | grep -vx "quillo_drag" || true)
if [ -n "$left" ]; then
    echo "The benchmarks left these in the temporary folder:" $left >&2
    status=1
fi
exit "$status"
