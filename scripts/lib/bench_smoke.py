#!/usr/bin/env python3
"""The smoke run's choice of benchmarks and its verdict. Both read the benchmark
program's --benchmark_list_tests output on standard input.

bench_smoke.py filter          prints a --benchmark_filter value that picks each benchmark
                               once, with its smallest arguments: of the instances that
                               differ only in numbers (sizes, cases), the one with the
                               smallest; instances named apart by text (captures,
                               templates) each run
bench_smoke.py check RESULTS   exits 1 when a chosen benchmark reported an error or is
                               missing from RESULTS (the program's JSON output). One that
                               skipped for want of the neural runtime (its error starts with
                               NEURAL_SKIP) is skipped as the tests skip theirs: its reason
                               goes to QUILLO_TEST_SKIP_LOG when set, and it fails only where
                               QUILLO_REQUIRE_NEURAL_RUNTIME=1

Either takes PART COUNT after it (1 <= PART <= COUNT): only every COUNT-th of the chosen
benchmarks, from the PART-th on, so COUNT runs share the work.
"""
import json
import os
import re
import sys

from bench_goals import RUN_PARTS

NUMBER = re.compile(r"^(?:[A-Za-z_]\w*:)?(-?\d+)$")
# As bench/core/NeuralBenchModels.h writes it.
NEURAL_SKIP = "skipped without the neural runtime: "


def split(name):
    """(what the instance is, its numbers)"""
    what, numbers = [], []
    for part in name.split("/"):
        if RUN_PARTS.match(part):
            continue
        match = NUMBER.match(part)
        if match and what:
            numbers.append(int(match.group(1)))
            what.append(part.split(":")[0] + ":" if ":" in part else "#")
        else:
            what.append(part)
    return "/".join(what), numbers


def escape(name):
    # The program's filter is a POSIX extended regular expression.
    return re.sub(r"([.\[\](){}*+?|^$\\])", r"\\\1", name)


def chosen(lines):
    smallest = {}
    for line in lines:
        name = line.strip()
        if not name:
            continue
        what, numbers = split(name)
        if what not in smallest or numbers < smallest[what][0]:
            smallest[what] = (numbers, name)
    return sorted(name for _, name in smallest.values())


def check(names, results_path):
    with open(results_path, encoding="utf-8") as results:
        entries = json.load(results).get("benchmarks", [])
    ran = {e.get("run_name", e.get("name")) for e in entries}
    required = os.environ.get("QUILLO_REQUIRE_NEURAL_RUNTIME") == "1"
    failed = skipped = 0
    for entry in entries:
        if not entry.get("error_occurred"):
            continue
        message = entry.get("error_message", "")
        if message.startswith(NEURAL_SKIP) and not required:
            skipped += 1
            reason = message[len(NEURAL_SKIP):].replace("\n", " ")
            print(f"SKIPPED {entry.get('name')}: {reason}")
            log_skip(entry.get("name"), reason)
        else:
            failed += 1
            print(f"FAILED  {entry.get('name')}: {message}")
    missing = [name for name in names if name not in ran]
    for name in missing:
        print(f"MISSING {name}")
    passed = len(names) - len(missing) - failed - skipped
    print(f"Benchmarks run once: {passed} passed, {failed} failed, {len(missing)} missing, {skipped} skipped")
    return 1 if failed or missing else 0


def log_skip(name, reason):
    """One line in the tests' skip log (tests/support/SkipLog.cpp), so the run sums it up with theirs."""
    path = os.environ.get("QUILLO_TEST_SKIP_LOG")
    if path:
        with open(path, "a", encoding="utf-8") as log:
            log.write(f"BenchSmoke.{name}\t{reason}\n")


def part_of(names, argv):
    """The names of the part argv asks for (all without one), or None when argv is wrong."""
    if not argv:
        return names
    if len(argv) != 2 or not all(a.isdigit() for a in argv) or not 1 <= int(argv[0]) <= int(argv[1]):
        return None
    part, count = int(argv[0]), int(argv[1])
    return names[part - 1::count]


def main(argv):
    names = chosen(sys.stdin)
    if not names:
        print("no benchmarks listed", file=sys.stderr)
        return 1
    if argv[1:2] == ["filter"] and part_of(names, argv[2:]) is not None:
        names = part_of(names, argv[2:])
        # An empty part picks nothing rather than everything.
        print("^(" + "|".join(escape(name) for name in names) + ")$" if names else "^$")
        return 0
    if len(argv) >= 3 and argv[1] == "check" and part_of(names, argv[3:]) is not None:
        return check(part_of(names, argv[3:]), argv[2])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
