#!/usr/bin/env python3
"""The performance goals against a benchmark run.

bench_goals.py filter GOALS          prints the benchmark filter that runs every goal's benchmark
bench_goals.py report GOALS RESULTS  prints each figure of RESULTS (the benchmark program's JSON
                                     output) beside its goal; exits 1 when a benchmark failed or
                                     a goal's benchmark or figure is not in the run

GOALS is bench/goals.txt: benchmark, figure, statistic, goal and unit, one goal a line. A
line "from FILE PREFIX" takes every goal of FILE (beside GOALS) whose benchmark starts with
PREFIX, so a second table (bench/goals-million.txt) holds the same goals without copies.
"""
import json
import os
import re
import sys

TIME_UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
# Parts of a run's name that say how it ran, not what it measures.
RUN_PARTS = re.compile(r"^(iterations|repeats|min_time|min_warmup_time|threads):|^(manual|real|process)_time$")
GOAL = re.compile(r"^(<=|>=|<|>)(-?[0-9.]+(?:e-?[0-9]+)?)$")


class Goal:
    def __init__(self, line_number, fields):
        if len(fields) != 5:
            raise ValueError(f"line {line_number}: five columns expected, found {len(fields)}")
        self.benchmark, self.figure, self.statistic, goal, self.unit = fields
        match = GOAL.match(goal)
        if not match:
            raise ValueError(f"line {line_number}: a goal is a comparison and a number, not '{goal}'")
        if self.statistic not in ("run", "median", "mean", "p99"):
            raise ValueError(f"line {line_number}: unknown statistic '{self.statistic}'")
        self.comparison, self.limit = match.group(1), float(match.group(2))
        self.goal_text = goal

    def met_by(self, value):
        return {"<": value < self.limit, "<=": value <= self.limit,
                ">": value > self.limit, ">=": value >= self.limit}[self.comparison]


def read_goals(path):
    goals = []
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            fields = line.split("#", 1)[0].split()
            if fields[:1] == ["from"]:
                if len(fields) != 3:
                    raise ValueError(f"line {number}: 'from FILE PREFIX' expected")
                other = os.path.join(os.path.dirname(os.path.abspath(path)), fields[1])
                taken = [goal for goal in read_goals(other) if goal.benchmark.startswith(fields[2])]
                if not taken:
                    raise ValueError(f"line {number}: no goal of {fields[1]} starts with '{fields[2]}'")
                goals += taken
            elif fields:
                goals.append(Goal(number, fields))
    return goals


def base_name(run_name):
    return "/".join(part for part in run_name.split("/") if not RUN_PARTS.match(part))


def run_filter(goals):
    names = sorted({goal.benchmark for goal in goals})
    return "^(" + "|".join(re.escape(name) for name in names) + ")(/|$)"


def percentile99(samples):
    ordered = sorted(samples)
    return ordered[min(len(ordered) - 1, int(len(ordered) * 0.99))]


def figure_of(entry, goal):
    """The goal's figure in one JSON entry, in the goal's unit, or None."""
    if goal.figure in ("real_time", "cpu_time"):
        if goal.figure not in entry:
            return None
        seconds = entry[goal.figure] * TIME_UNITS[entry.get("time_unit", "ns")]
        return seconds / TIME_UNITS[goal.unit] if goal.unit in TIME_UNITS else seconds
    value = entry.get(goal.figure)
    return value if isinstance(value, (int, float)) else None


def measure(entries, goal):
    """The goal's statistic over the entries of its benchmark: (value, how many runs) or None."""
    runs = [e for e in entries if e.get("run_type", "iteration") == "iteration"]
    aggregates = {e.get("aggregate_name"): e for e in entries if e.get("run_type") == "aggregate"}
    if goal.statistic == "run":
        source = runs[0] if runs else aggregates.get("mean")
        value = figure_of(source, goal) if source else None
        return (value, 1) if value is not None else None
    if goal.statistic in aggregates:
        value = figure_of(aggregates[goal.statistic], goal)
        if value is not None:
            return value, aggregates[goal.statistic].get("repetitions", len(runs))
    values = [v for v in (figure_of(e, goal) for e in runs) if v is not None]
    if not values:
        return None
    if goal.statistic == "p99":
        return percentile99(values), len(values)
    if goal.statistic == "mean":
        return sum(values) / len(values), len(values)
    ordered = sorted(values)
    middle = len(ordered) // 2
    median = ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2
    return median, len(values)


def number(value):
    if value == 0 or 0.01 <= abs(value) < 1e6:
        return f"{value:.3g}" if abs(value) < 100 else f"{value:,.0f}"
    return f"{value:.3g}"


def report(goals_path, results_path):
    goals = read_goals(goals_path)
    with open(results_path, encoding="utf-8") as results:
        entries = json.load(results).get("benchmarks", [])
    by_name = {}
    for entry in entries:
        by_name.setdefault(base_name(entry.get("run_name", entry.get("name", ""))), []).append(entry)

    failed = []
    for name, runs in by_name.items():
        errors = {e.get("error_message", "") for e in runs if e.get("error_occurred")}
        if errors:
            failed.append(name)
            print(f"FAILED   {name}: {'; '.join(sorted(errors))}")

    met = missed = absent = 0
    width = max(len(f"{g.benchmark} {g.figure}") for g in goals)
    for goal in goals:
        what = f"{goal.benchmark} {goal.figure}".ljust(width)
        entries = by_name.get(goal.benchmark)
        found = measure(entries, goal) if entries and goal.benchmark not in failed else None
        if found is None:
            absent += 1
            why = "failed" if goal.benchmark in failed else ("no such figure" if entries else "not run")
            print(f"MISSING  {what}  {goal.statistic:6}  goal {goal.goal_text} {goal.unit}  ({why})")
            continue
        value, count = found
        ok = goal.met_by(value)
        met += ok
        missed += not ok
        runs = f"  ({count} runs)" if goal.statistic != "run" else ""
        print(f"{'met     ' if ok else 'NOT MET '} {what}  {goal.statistic:6} {number(value):>10} {goal.unit:8}"
              f"  goal {goal.goal_text}{runs}")
    print(f"Goals: {met} met, {missed} not met, {absent} without a figure, of {len(goals)}")
    return 1 if failed or absent else 0


def main(argv):
    if len(argv) == 3 and argv[1] == "filter":
        print(run_filter(read_goals(argv[2])))
        return 0
    if len(argv) == 4 and argv[1] == "report":
        return report(argv[2], argv[3])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
