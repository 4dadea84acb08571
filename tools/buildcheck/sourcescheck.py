#!/usr/bin/env python3
"""Checks that every source file in the tree is named in a CMakeLists.txt.

The build lists its sources one by one, so a file that nobody added to a list
is silently left out: a header whose Q_OBJECT never meets moc, a test that
never runs. A file counts as listed when the CMakeLists.txt of its folder or
of a folder above it names it by its path relative to that folder, by its
name, or, for the benchmarks and fuzz targets, by their stem with or without
the "bench_" or "fuzz_" prefix that those folders' loops add back.

Checked: .cpp and .qrc files everywhere below the source folders, and .h files
of the libraries (core, signal, devices, widgets, app; the tests' headers are
included, not built).

    sourcescheck.py --source-dir .
    sourcescheck.py --source-dir . --self-test   plants an unlisted file and passes only when it is reported

Exit codes: 0 all listed, 1 files missing from the lists (or, with
--self-test, the planted file was not reported).
"""

import argparse
import os
import re
import sys

FOLDERS = ("core", "signal", "devices", "widgets", "app", "tests", "bench", "tools")
LIBRARIES = ("core", "signal", "devices", "widgets", "app")
PREFIXES = ("bench_", "fuzz_")


def candidates(source_dir):
    for top in FOLDERS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(source_dir, top)):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith((".cpp", ".qrc")) or (name.endswith(".h") and top in LIBRARIES):
                    yield os.path.relpath(os.path.join(dirpath, name), source_dir)


def names_for(relative_to_list, name):
    stem = os.path.splitext(name)[0]
    forms = {relative_to_list, name}
    for prefix in PREFIXES:
        if stem.startswith(prefix):
            forms.update((stem, stem[len(prefix):]))
    return forms


def is_listed(source_dir, path, lists):
    folder = os.path.dirname(path)
    name = os.path.basename(path)
    while True:
        text = lists.get(folder)
        if text is not None:
            relative = os.path.relpath(path, folder) if folder else path
            for form in names_for(relative, name):
                if re.search(r"(?<![\w./-])" + re.escape(form) + r"(?![\w-])", text):
                    return True
        if not folder:
            return False
        folder = os.path.dirname(folder)


def read_lists(source_dir):
    lists = {}
    for dirpath, dirnames, filenames in os.walk(source_dir):
        dirnames[:] = sorted(d for d in dirnames if not d.startswith(".") and not d.startswith("build"))
        if "CMakeLists.txt" in filenames:
            with open(os.path.join(dirpath, "CMakeLists.txt"), encoding="utf-8") as handle:
                # comments do not list anything
                text = "\n".join(line.split("#", 1)[0] for line in handle)
            relative = os.path.relpath(dirpath, source_dir)
            lists["" if relative == "." else relative] = text
    return lists


def unlisted(source_dir, planted=None):
    lists = read_lists(source_dir)
    files = list(candidates(source_dir))
    if planted:
        files.append(planted)
    return [path for path in files if not is_listed(source_dir, path, lists)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    source_dir = os.path.abspath(args.source_dir)
    if args.self_test:
        planted = os.path.join("core", "plantedunlistedfile.cpp")
        missing = unlisted(source_dir, planted)
        if planted in missing:
            print("the planted unlisted file was reported")
            return 0
        print("the planted unlisted file %s was NOT reported" % planted)
        return 1
    missing = unlisted(source_dir)
    for path in missing:
        print("not named in any CMakeLists.txt: %s" % path)
    if missing:
        print("%d source file(s) are not built; add them to the list of their folder's CMakeLists.txt" % len(missing))
        return 1
    print("every source file is listed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
