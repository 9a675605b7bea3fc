#!/usr/bin/env python3
"""The benchmark run's scripts: the goals report reads the benchmark program's JSON as
it writes it, and the smoke run's filter picks each benchmark's smallest instance."""
import contextlib
import io
import json
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib")
sys.path.insert(0, SCRIPTS)
import bench_goals  # noqa: E402


def run(name, real_time, unit="ms", **fields):
    entry = {"name": name, "run_name": name, "run_type": "iteration", "real_time": real_time,
             "cpu_time": real_time, "time_unit": unit}
    entry.update(fields)
    return entry


def aggregate(name, aggregate_name, real_time, unit="ms"):
    return {"name": f"{name}_{aggregate_name}", "run_name": name, "run_type": "aggregate",
            "aggregate_name": aggregate_name, "real_time": real_time, "cpu_time": real_time,
            "time_unit": unit, "repetitions": 200}


class GoalsReport(unittest.TestCase):
    def report(self, goals, benchmarks):
        with tempfile.TemporaryDirectory() as folder:
            goals_path = os.path.join(folder, "goals.txt")
            results_path = os.path.join(folder, "results.json")
            with open(goals_path, "w", encoding="utf-8") as f:
                f.write(goals)
            with open(results_path, "w", encoding="utf-8") as f:
                json.dump({"context": {}, "benchmarks": benchmarks}, f)
            printed = io.StringIO()
            with contextlib.redirect_stdout(printed):
                status = bench_goals.report(goals_path, results_path)
            return status, printed.getvalue()

    def test_each_figure_is_read_converted_and_compared(self):
        cases = [
            # (goal line, benchmark entries, expected start of its line)
            ("Paint real_time run <2 ms", [run("Paint", 1500.0, "us")], "met"),
            ("Paint real_time run <2 ms", [run("Paint", 2500.0, "us")], "NOT MET"),
            ("Scan/100000 real_time median <2 s",
             [run("Scan/100000/iterations:1/repeats:3/manual_time", 1.0, "s"),
              aggregate("Scan/100000/iterations:1/repeats:3/manual_time", "median", 2.5, "s")], "NOT MET"),
            ("Page/1 real_time p99 <10 ms",
             [aggregate("Page/1/iterations:1/repeats:200", "median", 4.0),
              aggregate("Page/1/iterations:1/repeats:200", "p99", 12.0)], "NOT MET"),
            # Without a p99 aggregate it comes from the repetitions themselves.
            ("Page/1 real_time p99 <10 ms",
             [run("Page/1/repeats:100", 1.0) for _ in range(98)]
             + [run("Page/1/repeats:100", 11.0), run("Page/1/repeats:100", 12.0)], "NOT MET"),
            ("Page/1 real_time p99 <10 ms", [run("Page/1/repeats:100", 1.0) for _ in range(100)], "met"),
            ("Redetect rows_per_s run >=20000 rows/s", [run("Redetect/iterations:3", 1.0, rows_per_s=25000.0)], "met"),
            ("fullLayout/10000 ratio run <=0.2 x", [run("fullLayout/10000/iterations:1", 900.0, ratio=0.2)], "met"),
        ]
        for goal, benchmarks, expected in cases:
            with self.subTest(goal=goal):
                status, printed = self.report(goal + "\n", benchmarks)
                self.assertEqual(status, 0, printed)
                self.assertTrue(printed.startswith(expected + " "), printed)

    def test_a_failed_or_missing_benchmark_fails_the_run(self):
        cases = [
            ("fullLayout/10000 ratio run <=0.2 x",
             [run("fullLayout/10000/iterations:1", 0.0, error_occurred=True,
                  error_message="umap-learn reference failed: not installed")], "not installed"),
            ("Renamed real_time run <5 ms", [run("Other", 1.0)], "not run"),
            ("Paint longestSliceMs run <8 ms", [run("Paint", 1.0)], "no such figure"),
        ]
        for goal, benchmarks, expected in cases:
            with self.subTest(goal=goal):
                status, printed = self.report(goal + "\n", benchmarks)
                self.assertEqual(status, 1, printed)
                self.assertIn(expected, printed)

    def test_the_filter_runs_exactly_the_goals_benchmarks(self):
        goals = [bench_goals.Goal(1, line.split()) for line in
                 ("BM_BrowseFirstPage/1 real_time p99 <10 ms", "Paint real_time run <2 ms")]
        pattern = bench_goals.run_filter(goals)
        chosen = [name for name in ("BM_BrowseFirstPage/1/iterations:1/repeats:200", "BM_BrowseFirstPage/10",
                                    "BM_BrowseFirstPageKept/1", "Paint", "PaintDense")
                  if subprocess.run(["grep", "-qE", pattern], input=name, text=True).returncode == 0]
        self.assertEqual(chosen, ["BM_BrowseFirstPage/1/iterations:1/repeats:200", "Paint"])

    def test_the_projects_goals_tables_read(self):
        bench = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench")
        goals = bench_goals.read_goals(os.path.join(bench, "goals.txt"))
        million = bench_goals.read_goals(os.path.join(bench, "goals-million.txt"))
        browse = [g.benchmark for g in goals if g.benchmark.startswith("BM_Browse")]
        self.assertGreater(len(browse), 0)
        self.assertEqual([g.benchmark for g in million if g.benchmark.startswith("BM_Browse")], browse)
        self.assertEqual({g.figure for g in million if g.benchmark == "BM_ScanScale/1000000"},
                         {"cold_files_per_s", "rescan_s", "scan_peak_heap_bytes_per_file"})

    def test_a_second_table_takes_the_goals_it_names_from_the_first(self):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "goals.txt"), "w", encoding="utf-8") as f:
                f.write("BM_BrowseCount/0 real_time p99 <20 ms\nPaint real_time run <2 ms\n")
            cases = [
                ("from goals.txt BM_Browse\nScan rate run >=20000 files/s\n", ["BM_BrowseCount/0", "Scan"], None),
                ("from goals.txt BM_Nothing\n", None, "no goal of goals.txt starts with"),
                ("from goals.txt\n", None, "'from FILE PREFIX' expected"),
            ]
            for text, benchmarks, error in cases:
                with self.subTest(text):
                    path = os.path.join(folder, "second.txt")
                    with open(path, "w", encoding="utf-8") as f:
                        f.write(text)
                    if error:
                        with self.assertRaisesRegex(ValueError, error):
                            bench_goals.read_goals(path)
                    else:
                        self.assertEqual([g.benchmark for g in bench_goals.read_goals(path)], benchmarks)


class SmokeFilter(unittest.TestCase):
    def test_each_benchmark_runs_once_with_its_smallest_arguments(self):
        listed = "\n".join([
            "fullLayout/3089/iterations:1", "fullLayout/10000/iterations:1", "fullLayout/50000/iterations:1",
            "BM_Rework/3/16", "BM_Rework/0/256", "BM_Rework/0/16",
            "BM_LibraryFoldersByName/exact/iterations:1/repeats:100",
            "BM_LibraryFoldersByName/partial/iterations:1/repeats:100",
            "BM_Process<DrumMutationAlgorithm>", "BM_Process<ChordMelodyShuffleAlgorithm>",
            "BM_Query/stored:1/total:0/iterations:1", "BM_Query/stored:0/total:0/iterations:1",
            "Plain", ""])
        printed = subprocess.run([sys.executable, os.path.join(SCRIPTS, "bench_smoke.py"), "filter"], input=listed,
                                 text=True, capture_output=True, check=True).stdout.strip()
        self.assertTrue(printed.startswith("^(") and printed.endswith(")$"), printed)
        chosen = printed[2:-2].split("|")
        self.assertCountEqual(chosen, [
            "fullLayout/3089/iterations:1", "BM_Rework/0/16",
            "BM_LibraryFoldersByName/exact/iterations:1/repeats:100",
            "BM_LibraryFoldersByName/partial/iterations:1/repeats:100",
            "BM_Process<DrumMutationAlgorithm>", "BM_Process<ChordMelodyShuffleAlgorithm>",
            "BM_Query/stored:0/total:0/iterations:1", "Plain"])

    def test_parts_share_the_chosen_benchmarks_between_them(self):
        listed = "\n".join(["A", "B/1", "B/2", "C", "D", "E", "F/x", "F/y"])
        def part(*args):
            printed = subprocess.run([sys.executable, os.path.join(SCRIPTS, "bench_smoke.py"), "filter", *args],
                                     input=listed, text=True, capture_output=True, check=True).stdout.strip()
            return printed[2:-2].split("|")
        whole = part()
        parts = [part(str(n), "3") for n in (1, 2, 3)]
        self.assertCountEqual(sum(parts, []), whole)
        self.assertTrue(all(parts), parts)
        for wrong in (["0", "3"], ["4", "3"], ["1"], ["x", "3"]):
            with self.subTest(wrong=wrong):
                done = subprocess.run([sys.executable, os.path.join(SCRIPTS, "bench_smoke.py"), "filter", *wrong],
                                      input=listed, text=True, capture_output=True)
                self.assertNotEqual(done.returncode, 0)

    def test_the_check_fails_on_an_error_or_a_benchmark_that_did_not_run(self):
        listed = "Paint\nScan/3000/iterations:1\nScan/50000/iterations:1\n"
        cases = [
            ([run("Paint", 1.0), run("Scan/3000/iterations:1", 1.0)], 0, "2 passed, 0 failed, 0 missing"),
            ([run("Paint", 1.0)], 1, "MISSING Scan/3000/iterations:1"),
            ([run("Paint", 1.0), run("Scan/3000/iterations:1", 0.0, error_occurred=True, error_message="no library")],
             1, "no library"),
        ]
        for benchmarks, status, expected in cases:
            with self.subTest(expected=expected), tempfile.TemporaryDirectory() as folder:
                results = os.path.join(folder, "results.json")
                with open(results, "w", encoding="utf-8") as f:
                    json.dump({"benchmarks": benchmarks}, f)
                done = subprocess.run([sys.executable, os.path.join(SCRIPTS, "bench_smoke.py"), "check", results],
                                      input=listed, text=True, capture_output=True)
                self.assertEqual(done.returncode, status, done.stdout)
                self.assertIn(expected, done.stdout)

    def test_a_benchmark_without_the_neural_runtime_skips_unless_the_run_requires_it(self):
        listed = "Paint\nBM_TrioOneVariant\n"
        reason = "neural runtime not available: libonnxruntime.so.1.17.3 not found"
        benchmarks = [run("Paint", 1.0),
                      run("BM_TrioOneVariant", 0.0, error_occurred=True,
                          error_message="skipped without the neural runtime: " + reason)]
        cases = [
            # (QUILLO_REQUIRE_NEURAL_RUNTIME, exit code, printed, skip log)
            (None, 0, "1 passed, 0 failed, 0 missing, 1 skipped", f"BenchSmoke.BM_TrioOneVariant\t{reason}\n"),
            ("1", 1, "1 passed, 1 failed, 0 missing, 0 skipped", ""),
        ]
        for required, status, expected, logged in cases:
            with self.subTest(required=required), tempfile.TemporaryDirectory() as folder:
                results = os.path.join(folder, "results.json")
                with open(results, "w", encoding="utf-8") as f:
                    json.dump({"benchmarks": benchmarks}, f)
                skip_log = os.path.join(folder, "skips")
                environment = {k: v for k, v in os.environ.items() if k != "QUILLO_REQUIRE_NEURAL_RUNTIME"}
                environment["QUILLO_TEST_SKIP_LOG"] = skip_log
                if required:
                    environment["QUILLO_REQUIRE_NEURAL_RUNTIME"] = required
                done = subprocess.run([sys.executable, os.path.join(SCRIPTS, "bench_smoke.py"), "check", results],
                                      input=listed, text=True, capture_output=True, env=environment)
                self.assertEqual(done.returncode, status, done.stdout)
                self.assertIn(expected, done.stdout)
                self.assertIn(reason, done.stdout)
                with open(skip_log, "a+", encoding="utf-8") as f:
                    f.seek(0)
                    self.assertEqual(f.read(), logged)

    def test_the_check_of_a_part_asks_only_for_its_own_benchmarks(self):
        listed = "Paint\nScan/3000/iterations:1\n"
        with tempfile.TemporaryDirectory() as folder:
            results = os.path.join(folder, "results.json")
            with open(results, "w", encoding="utf-8") as f:
                json.dump({"benchmarks": [run("Paint", 1.0)]}, f)
            for args, status in ((["1", "2"], 0), (["2", "2"], 1)):
                with self.subTest(args=args):
                    done = subprocess.run([sys.executable, os.path.join(SCRIPTS, "bench_smoke.py"), "check", results,
                                           *args], input=listed, text=True, capture_output=True)
                    self.assertEqual(done.returncode, status, done.stdout)


if __name__ == "__main__":
    unittest.main()
