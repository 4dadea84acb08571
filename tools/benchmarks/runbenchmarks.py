#!/usr/bin/env python3
"""Runs every benchmark program of a build and prints one table of their goals.

    tools/benchmarks/runbenchmarks.py [BUILD_DIR] [--only NAME ...] [-- ARGS...]

BUILD_DIR (default: build) holds bench/bench_*; --only keeps the named
programs (with or without the "bench_" prefix); ARGS after "--" go to every
program (Google Benchmark flags such as --benchmark_min_time=0.5s).

Each program is run with VASOMER_BENCH_GOAL_LINES set, which makes its report
print every goal as one tab-separated line:
    GOAL  program  label  figure  baseline  ratio  goal  met|missed
or, for a goal the program could not measure in this run, with the reason:
    GOAL  program  label  not measured  -  -  goal  unmeasured  reason
The table gathers those lines and names each goal not measured with its
reason. A program that ends with an error, runs out of time or prints no goal
counts as failed. The exit code is 1 when a goal was missed or not measured
or a program failed, else 0. Each program's whole output is kept in
BUILD_DIR/bench/results/<program>.txt.

The widget benchmarks run on Qt's offscreen platform. Those that measure what
the window system costs (the idle program, start-up) get an X display: the
caller's DISPLAY, or else a private Xvfb started here for the run.
"""

import argparse
import os
import pathlib
import subprocess
import sys
import time

# Programs that need a real X server rather than the offscreen platform.
NEEDS_DISPLAY = {"bench_idle", "bench_startup"}

# The longest any one program may take (the device panels run in real time).
TIMEOUT_SECONDS = 30 * 60


def find_programs(build_dir, only):
    bench_dir = build_dir / "bench"
    programs = sorted(p for p in bench_dir.glob("bench_*")
                      if p.is_file() and os.access(p, os.X_OK))
    if only:
        wanted = {name if name.startswith("bench_") else "bench_" + name for name in only}
        unknown = wanted - {p.name for p in programs}
        if unknown:
            sys.exit("no such benchmark in %s: %s" % (bench_dir, ", ".join(sorted(unknown))))
        programs = [p for p in programs if p.name in wanted]
    return programs


class PrivateDisplay:
    """An Xvfb server for the programs that need a display, started on first use."""

    def __init__(self):
        self.process = None
        self.display = os.environ.get("DISPLAY") or None
        self.problem = None

    def get(self):
        if self.display or self.problem:
            return self.display
        read_end, write_end = os.pipe()
        try:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except OSError as error:
            self.problem = "Xvfb could not be started: %s" % error
            os.close(read_end)
            os.close(write_end)
            return None
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            self.problem = "Xvfb did not start"
            self.stop()
            return None
        self.display = ":" + number
        return self.display

    def stop(self):
        if self.process:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            self.process = None


def run_program(program, args, display, results_dir):
    """Runs one program; returns (goal rows, failure text or None, seconds)."""
    env = dict(os.environ)
    env["VASOMER_BENCH_GOAL_LINES"] = "1"
    if program.name in NEEDS_DISPLAY:
        screen = display.get()
        if screen:
            env["DISPLAY"] = screen
            env.pop("QT_QPA_PLATFORM", None)
        else:
            env["QT_QPA_PLATFORM"] = "offscreen"
            print("  (%s; %s runs offscreen)" % (display.problem, program.name), flush=True)
    else:
        env["QT_QPA_PLATFORM"] = "offscreen"
    started = time.monotonic()
    failure = None
    try:
        completed = subprocess.run([str(program)] + args, env=env, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, timeout=TIMEOUT_SECONDS)
        output = completed.stdout.decode("utf-8", "replace")
        if completed.returncode != 0:
            failure = "exit code %d" % completed.returncode
    except subprocess.TimeoutExpired as expired:
        output = (expired.stdout or b"").decode("utf-8", "replace")
        failure = "ran out of time (%d s)" % TIMEOUT_SECONDS
    seconds = time.monotonic() - started
    (results_dir / (program.name + ".txt")).write_text(output, encoding="utf-8")

    rows = []
    for line in output.splitlines():
        fields = line.split("\t")
        if fields[0] == "GOAL" and len(fields) == 8:
            rows.append(fields[1:] + [""])
        elif fields[0] == "GOAL" and len(fields) == 9 and fields[7] == "unmeasured":
            rows.append(fields[1:])
    if failure is None and not rows:
        failure = "printed no goal"
    if failure is None and any("ERROR OCCURRED" in line for line in output.splitlines()):
        failure = "a benchmark reported an error"
    return rows, failure, seconds


RESULTS = {"met": "met", "missed": "MISSED", "unmeasured": "NOT MEASURED"}


def print_table(rows):
    header = ["program", "goal", "figure", "baseline", "ratio", "goal", "result", "why"]
    table = [header] + [row[:6] + [RESULTS.get(row[6], row[6].upper()), row[7]] for row in rows]
    widths = [max(len(r[i]) for r in table) for i in range(len(header))]
    right = {2, 3, 4, 5}
    for index, row in enumerate(table):
        cells = [cell.rjust(widths[i]) if i in right else cell.ljust(widths[i]) for i, cell in enumerate(row)]
        print("  ".join(cells).rstrip())
        if index == 0:
            print("  ".join("-" * w for w in widths))


def main():
    argv = sys.argv[1:]
    passed = []
    if "--" in argv:
        at = argv.index("--")
        argv, passed = argv[:at], argv[at + 1:]
    parser = argparse.ArgumentParser(description="Runs every benchmark and prints one table of its goals.")
    parser.add_argument("build_dir", nargs="?", default="build", help="the build folder (default: build)")
    parser.add_argument("--only", nargs="+", default=[], metavar="NAME", help="run only these programs")
    options = parser.parse_args(argv)

    build_dir = pathlib.Path(options.build_dir)
    programs = find_programs(build_dir, options.only)
    if not programs:
        sys.exit("no benchmark programs in %s/bench: build first" % build_dir)
    results_dir = build_dir / "bench" / "results"
    results_dir.mkdir(parents=True, exist_ok=True)

    display = PrivateDisplay()
    rows = []
    failures = []
    try:
        for program in programs:
            print("running %s ..." % program.name, flush=True)
            found, failure, seconds = run_program(program, passed, display, results_dir)
            print("  %d goal(s), %.0f s%s" % (len(found), seconds, "; FAILED: " + failure if failure else ""),
                  flush=True)
            rows.extend(found)
            if failure:
                failures.append((program.name, failure))
    finally:
        display.stop()

    print()
    print_table(rows)
    missed = [row for row in rows if row[6] == "missed"]
    unmeasured = [row for row in rows if row[6] == "unmeasured"]
    met = [row for row in rows if row[6] == "met"]
    print()
    print("%d goal(s): %d met, %d missed, %d not measured" % (len(rows), len(met), len(missed), len(unmeasured)))
    if failures:
        print("programs that failed (output in %s):" % results_dir)
        for name, failure in failures:
            print("  %s: %s" % (name, failure))
    return 1 if len(met) < len(rows) or failures else 0


if __name__ == "__main__":
    sys.exit(main())
