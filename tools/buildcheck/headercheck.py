#!/usr/bin/env python3
"""Compiles, syntax only, each header of the libraries alone.

The libraries compile their files in batches (a unity build), where a file
that uses a header it does not include still compiles, borrowing the include
of a file before it in its batch; it breaks the day the batches change or
with -DCMAKE_UNITY_BUILD=OFF. Here every header of core/, signal/, devices/,
widgets/ and app/ is compiled on its own: a file that includes it twice and
nothing else, with -fsyntax-only and the include folders and defines of the
library it belongs to (the compile command of a source beside it, from the
build's compile_commands.json). So a header must include what it uses and
keep its #pragma once.

    headercheck.py --source-dir . --build-dir build [--jobs 4]
    headercheck.py ... --self-test   plants a header that lacks an include and
                                     one without #pragma once, and passes
                                     only when each is reported

Prints how many headers were compiled, the wall time and the compiler's CPU
time. Exit codes: 0 clean, 1 a header does not compile alone (or, with
--self-test, a planted fault was missed).
"""

import argparse
import concurrent.futures
import json
import os
import resource
import shlex
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from unitybatches import unity_sources  # noqa: E402

LIBRARIES = ("core", "signal", "devices", "widgets", "app")
# Flags that say what to build or how well, not how to read the code.
DROPPED = {"-c", "-O0", "-O1", "-O2", "-O3", "-Os", "-g", "-g1", "-g3", "-fPIC", "-DNDEBUG"}


def load_commands(build_dir):
    """The compile command of each source file, batches resolved: file -> (dir, args, source)."""
    path = os.path.join(build_dir, "compile_commands.json")
    if not os.path.isfile(path):
        sys.exit(f"{path} is missing: configure with CMAKE_EXPORT_COMPILE_COMMANDS=ON")
    with open(path, encoding="utf-8") as handle:
        entries = json.load(handle)
    commands = {}
    for entry in entries:
        args = entry.get("arguments") or shlex.split(entry["command"])
        file = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        commands[file] = (entry["directory"], args, file)
        for source in unity_sources(file):
            commands[source] = (entry["directory"], args, file)
    return commands


def syntax_arguments(args, source):
    """The command's compiler, include folders and defines, without its input and output."""
    kept = [args[0]]
    skip = False
    for arg in args[1:]:
        if skip:
            skip = False
            continue
        if arg in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if arg in DROPPED or arg in ("-MD", "-MMD") or os.path.realpath(arg) == source:
            continue
        kept.append(arg)
    return kept + ["-fsyntax-only", "-x", "c++"]


def headers(source_dir):
    found = []
    for library in LIBRARIES:
        for root, dirs, files in os.walk(os.path.join(source_dir, library)):
            dirs.sort()
            found += [os.path.join(root, name) for name in sorted(files) if name.endswith(".h")]
    return found


def command_for(header, source_dir, commands):
    """The command of a source of the header's library: one in its folder, else in its library."""
    folder = os.path.realpath(os.path.dirname(header))
    library = os.path.realpath(os.path.join(source_dir, os.path.relpath(header, source_dir).split(os.sep)[0]))
    beside = [file for file in commands if os.path.dirname(file) == folder and file.endswith(".cpp")]
    if beside:
        return commands[sorted(beside)[0]]
    within = [file for file in commands
              if file.startswith(library + os.sep) and file.endswith(".cpp") and os.sep + "tests" + os.sep not in file]
    return commands[sorted(within)[0]] if within else None


def compile_alone(header, command, work, include):
    """Compiles a file that includes the header twice, by the name `include`;
    the compiler's complaint, or None."""
    directory, args, source = command
    name = os.path.join(work, header.replace(os.sep, "_") + ".cpp")
    with open(name, "w", encoding="utf-8") as handle:
        handle.write(f'#include "{include}"\n#include "{include}"\n')
    result = subprocess.run(syntax_arguments(args, source) + [name], cwd=directory,
                            capture_output=True, text=True)
    return None if result.returncode == 0 else (result.stderr.strip() or "the compiler failed")


def check(source_dir, build_dir, jobs, planted=None):
    """Compiles each header alone; the headers that failed with their complaints."""
    commands = load_commands(build_dir)
    # (the header, a header of the library whose command compiles it)
    listed = [(header, header) for header in headers(source_dir)] if planted is None else planted
    failures = {}
    with tempfile.TemporaryDirectory(prefix="vasomer-headers-") as work:
        started = time.monotonic()
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            futures = {}
            for header, library_header in listed:
                command = command_for(library_header, source_dir, commands)
                if command is None:
                    failures[header] = "no compile command of its library in compile_commands.json"
                    continue
                include = header if planted is not None else os.path.relpath(header, source_dir)
                futures[pool.submit(compile_alone, header, command, work, include)] = header
            for future in concurrent.futures.as_completed(futures):
                complaint = future.result()
                if complaint:
                    failures[futures[future]] = complaint
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
        print(f"{len(listed)} header(s) compiled alone in {time.monotonic() - started:.1f} s "
              f"({cpu:.1f} s of compiler CPU, {jobs} at a time)")
    return failures


def self_test(source_dir, build_dir, jobs):
    """Plants a header that uses QString without including it, and one that
    defines a class without #pragma once, in the core library's folders;
    each must be reported."""
    beside = os.path.join(source_dir, "core", "text", "texthelper.h")
    with tempfile.TemporaryDirectory(prefix="vasomer-headerplants-") as plants:
        missing = os.path.join(plants, "missinginclude.h")
        with open(missing, "w", encoding="utf-8") as handle:
            handle.write("#pragma once\n\n"
                         "inline int plantedLength(const QString& text) { return int(text.size()); }\n")
        twice = os.path.join(plants, "nopragmaonce.h")
        with open(twice, "w", encoding="utf-8") as handle:
            handle.write("#include <QString>\n\nstruct PlantedRecord\n{\n    QString name;\n};\n")
        clean = os.path.join(plants, "complete.h")
        with open(clean, "w", encoding="utf-8") as handle:
            handle.write("#pragma once\n\n#include <QString>\n\n"
                         "inline int plantedLength(const QString& text) { return int(text.size()); }\n")
        failures = check(source_dir, build_dir, jobs,
                         planted=[(missing, beside), (twice, beside), (clean, beside)])
    ok = True
    for header, word in ((missing, "QString"), (twice, "redefinition")):
        if header not in failures or word not in failures[header]:
            print(f"FAIL: {os.path.basename(header)} was not reported ({word})", file=sys.stderr)
            ok = False
    if clean in failures:
        print(f"FAIL: the complete header was reported:\n{failures[clean]}", file=sys.stderr)
        ok = False
    if ok:
        print("the check reports a header that lacks an include and one without #pragma once")
    return 0 if ok else 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--self-test", action="store_true")
    options = parser.parse_args()
    source_dir = os.path.realpath(options.source_dir)
    build_dir = os.path.realpath(options.build_dir)
    if options.self_test:
        return self_test(source_dir, build_dir, options.jobs)
    failures = check(source_dir, build_dir, options.jobs)
    for header in sorted(failures):
        print(f"{os.path.relpath(header, source_dir)} does not compile alone:\n{failures[header]}\n",
              file=sys.stderr)
    if failures:
        print(f"{len(failures)} header(s) do not compile alone: include what each uses", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
