#!/usr/bin/env python3
"""Fails a test run in which something skipped.

ctest counts a QtTest program as passed when some of its test functions
skipped (QSKIP), and a test that exits with its SKIP_RETURN_CODE as skipped,
not failed: either lets a run pass without testing what it names. This reads
the JUnit file of `ctest --output-junit` (with an output limit large enough to
keep each test's whole output) and names every test that ctest skipped or did
not run and every QtTest function that skipped. Opt-in outputs are let be:
their reason asks for a VASOMER_ variable ("set VASOMER_GRAB_DIR to write the
grabs").

    skipcheck.py build/ctest-results.xml               fails on a skip (CI)
    skipcheck.py --list-only build/ctest-results.xml   only names the skips
    skipcheck.py --self-test      checks the check on a made-up run

Exit codes: 0 nothing skipped (or --list-only), 1 something did or a test's
output was cut (each is named), 2 the file could not be read.
"""

import argparse
import os
import re
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

# QtTest's plain-text line for a skipped function: "SKIP   : Class::function(tag) reason".
QTEST_SKIP = re.compile(r"^SKIP\s+: (?P<what>.*)$", re.M)
OPT_IN = re.compile(r"\) set VASOMER_\w+ ")
# What ctest puts in place of output beyond its limit.
CUT = "removed since it exceeds the threshold"


def findings(path):
    """The skips and cut outputs of the run in the JUnit file, as lines."""
    found = []
    for case in ElementTree.parse(path).getroot().iter("testcase"):
        name = case.get("name")
        status = case.get("status")
        output = case.findtext("system-out") or ""
        if status not in ("run", "fail"):
            skipped = case.find("skipped")
            reason = skipped.get("message") if skipped is not None else status
            last = output.strip().splitlines()[-1:] or [""]
            found.append(f"{name}: did not run ({reason}) {last[0]}".rstrip())
        for match in QTEST_SKIP.finditer(output):
            what = match.group("what").strip()
            if not OPT_IN.search(what + " "):
                found.append(f"{name}: {what}")
        if CUT in output:
            found.append(f"{name}: its output was cut, so its skips cannot be seen; "
                         "run ctest with a larger --test-output-size-passed")
    return found


SELF_TEST_RUN = """<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="made-up" tests="5" failures="1" disabled="1" skipped="1">
  <testcase name="core_tst_clean" status="run"><system-out>PASS   : TestClean::works()
Totals: 3 passed, 0 failed, 0 skipped</system-out></testcase>
  <testcase name="core_tst_locale" status="run"><system-out>PASS   : TestLocale::initTestCase()
SKIP   : TestLocale::decimals(ru_RU.UTF-8) the locale ru_RU.UTF-8 is not installed
   Loc: [tst_locale.cpp(12)]
SKIP   : TestLocale::look() set VASOMER_SNAPSHOT_DIR to keep the grabs
Totals: 1 passed, 0 failed, 2 skipped</system-out></testcase>
  <testcase name="build_windows" status="notrun"><skipped message="SKIP_RETURN_CODE=77"/>
    <system-out>SKIP: x86_64-w64-mingw32-g++-posix is not installed</system-out></testcase>
  <testcase name="app_disabled" status="disabled"><system-out></system-out></testcase>
  <testcase name="core_tst_long" status="run"><system-out>PASS   : TestLong::first()
...
[This part of the test output was removed since it exceeds the threshold of 1024 bytes.]
</system-out></testcase>
  <testcase name="core_tst_broken" status="fail"><failure message=""/><system-out>FAIL!  : x</system-out></testcase>
</testsuite>
"""
SELF_TEST_EXPECTED = [
    "core_tst_locale: TestLocale::decimals(ru_RU.UTF-8) the locale ru_RU.UTF-8 is not installed",
    "build_windows: did not run (SKIP_RETURN_CODE=77) SKIP: x86_64-w64-mingw32-g++-posix is not installed",
    "app_disabled: did not run (disabled)",
    "core_tst_long: its output was cut, so its skips cannot be seen; "
    "run ctest with a larger --test-output-size-passed",
]


def self_test():
    with tempfile.TemporaryDirectory(prefix="skipcheck-") as work:
        path = os.path.join(work, "results.xml")
        with open(path, "w", encoding="utf-8") as file:
            file.write(SELF_TEST_RUN)
        found = findings(path)
    for line in found:
        print(f"named: {line}")
    if found != SELF_TEST_EXPECTED:
        print("FAIL: the planted skips were not named exactly; expected:")
        for line in SELF_TEST_EXPECTED:
            print(f"  {line}")
        return 1
    print(f"all {len(SELF_TEST_EXPECTED)} planted skips named, the opt-in output let be")
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("results", nargs="?")
    parser.add_argument("--list-only", action="store_true")
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    if not args.results:
        parser.error("the JUnit file of ctest is needed")
    try:
        found = findings(args.results)
    except (OSError, ElementTree.ParseError) as error:
        print(f"cannot read {args.results}: {error}")
        return 2
    for line in found:
        print(f"skipped: {line}")
    if found and not args.list_only:
        print(f"FAIL: {len(found)} skip(s) in a run where nothing may skip")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
