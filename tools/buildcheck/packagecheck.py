#!/usr/bin/env python3
"""Holds the build to the package list of build.sh.

Every header, library, tool and CMake file outside the source and build
folders that the last Ninja build used must belong to a Debian package that
build.sh names, or that arrives through the Depends or Pre-Depends of one it
names (Essential and required packages count as present). A package that came
onto a machine by accident is missing on a fresh one, and this is where that
shows.

    packagecheck.py --build-dir build --build-script build.sh
    packagecheck.py ... --without zlib1g-dev --expect-missing zlib1g-dev

The second form proves the check: it takes a package out of the list and passes
only when the check names it as missing.

Exit codes: 0 all used packages are covered, 1 some are not (each is named with
a file that needs it), 77 the check cannot run here (no Ninja build, no dpkg);
in CI (VASOMER_CI=1), where build.sh provides both, 1 instead of 77.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys

SKIP = 77
SYSTEM_PREFIXES = ("/usr/", "/lib/", "/lib64/", "/bin/", "/sbin/", "/opt/")


def skip(reason):
    if os.environ.get("VASOMER_CI") == "1":
        print(f"FAIL: {reason}; in CI (VASOMER_CI=1) build.sh provides it, so the check fails instead of skipping")
        sys.exit(1)
    print(f"SKIP: {reason}")
    sys.exit(SKIP)


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, **kwargs)


def used_files(build_dir, source_dir):
    """Absolute paths outside the project that the last build read or ran."""
    paths = set()
    deps = run(["ninja", "-C", build_dir, "-t", "deps"])
    if deps.returncode != 0:
        sys.exit(f"ninja -t deps failed: {deps.stderr.strip()}")
    for line in deps.stdout.splitlines():
        if line.startswith("    "):
            paths.add(line.strip())
    # Link lines, the compilers and tools the build runs, the CMake files it read.
    for name in ("build.ninja", os.path.join("CMakeFiles", "rules.ninja")):
        path = os.path.join(build_dir, name)
        if os.path.isfile(path):
            with open(path, encoding="utf-8", errors="replace") as ninja:
                paths.update(re.findall(r"(?<![\w.-])/[^\s;:\"'$|]+", ninja.read()))
    own = tuple(os.path.realpath(d) + os.sep for d in (build_dir, source_dir))
    kept = set()
    for path in paths:
        if not os.path.isabs(path):
            path = os.path.normpath(os.path.join(build_dir, path))
        if path.startswith(own) or not path.startswith(SYSTEM_PREFIXES):
            continue
        if os.path.isfile(path):
            kept.add(os.path.normpath(path))
    return kept


def names_for(path):
    """The names dpkg may know a file by: itself, its link target, and the
    other side of the merged /usr (a file dpkg has under /lib is used as
    /usr/lib, and the other way round)."""
    names = []
    for name in (path, os.path.realpath(path)):
        twin = None
        for merged in ("/lib", "/bin", "/sbin", "/lib64"):
            if name.startswith(merged + "/"):
                twin = "/usr" + name
            elif name.startswith("/usr" + merged + "/"):
                twin = name[len("/usr"):]
        for candidate in (name, twin):
            if candidate and candidate not in names:
                names.append(candidate)
    return names


def owners(paths):
    """Maps each path to the packages that own it."""
    found = {}
    pending = {path: names_for(path) for path in paths}
    for attempt in range(max((len(n) for n in pending.values()), default=0)):
        asked = {names[attempt]: path for path, names in pending.items()
                 if path not in found and attempt < len(names)}
        names = sorted(asked)
        for start in range(0, len(names), 400):
            result = run(["dpkg-query", "-S", *names[start:start + 400]])
            for line in result.stdout.splitlines():
                if line.startswith("diversion ") or ": " not in line:
                    continue
                packages, name = line.split(": ", 1)
                if name in asked:
                    found[asked[name]] = [p.strip().split(":")[0] for p in packages.split(",")]
    return found


def depends_graph(roots):
    """Package -> list of dependency groups; each group lists its alternatives."""
    args = ["apt-cache", "depends", "--recurse", "--no-recommends", "--no-suggests",
            "--no-conflicts", "--no-breaks", "--no-replaces", "--no-enhances", *roots]
    result = run(args)
    graph = {}
    current = None
    group_open = False
    for line in result.stdout.splitlines():
        if not line.startswith(" "):
            current = line.strip()
            graph.setdefault(current, [])
            group_open = False
            continue
        if current is None:
            continue
        stripped = line.strip()
        match = re.match(r"^(\|?)(Depends|PreDepends):\s*(\S+)", stripped)
        if match:
            name = match.group(3).split(":")[0]
            if group_open:
                graph[current][-1].append(name)
            else:
                graph[current].append([name])
            group_open = match.group(1) == "|"
        elif not re.match(r"^\|?[A-Za-z-]+:", stripped) and graph.get(current):
            # A provider listed under a virtual dependency stands in for it.
            graph[current][-1].append(stripped.split(":")[0])
    return graph


def closure(roots):
    """What installing roots with --no-install-recommends brings in. Of a
    group of alternatives the first is taken (as apt does on a fresh machine),
    and a virtual package brings in its providers."""
    graph = depends_graph(roots)
    present = set()
    stack = list(roots)
    while stack:
        name = stack.pop()
        if name in present:
            continue
        present.add(name)
        for group in graph.get(name, []):
            first = group[0]
            stack.append(first)
            if first.startswith("<") or first not in graph:
                stack.extend(g for g in group[1:] if not g.startswith("<"))
    return {name.strip("<>") for name in present}


def base_system():
    result = run(["dpkg-query", "-W", "-f", "${Package}\t${Essential}\t${Priority}\n"])
    return [line.split("\t")[0] for line in result.stdout.splitlines()
            if line.split("\t")[1:2] == ["yes"] or line.split("\t")[2:3] == ["required"]]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--source-dir", default=None)
    parser.add_argument("--build-script", required=True)
    parser.add_argument("--without", action="append", default=[])
    parser.add_argument("--expect-missing", default=None)
    args = parser.parse_args()

    for tool in ("dpkg-query", "apt-cache", "ninja"):
        if shutil.which(tool) is None:
            skip(f"{tool} is not on this machine; the package list can be checked only on Debian")
    build_dir = os.path.realpath(args.build_dir)
    if not os.path.isfile(os.path.join(build_dir, ".ninja_deps")):
        skip("the build folder was not built with Ninja")
    source_dir = os.path.realpath(args.source_dir or os.path.dirname(os.path.abspath(args.build_script)))

    listed = run(["bash", args.build_script, "packages"])
    if listed.returncode != 0:
        sys.exit(f"{args.build_script} packages failed: {listed.stderr.strip()}")
    listed = [p for p in listed.stdout.split() if p not in args.without]
    present = closure(listed + base_system())

    files = used_files(build_dir, source_dir)
    owned = owners(files)
    missing = {}
    unowned = sorted(f for f in files if f not in owned)
    for path, packages in sorted(owned.items()):
        if not any(p in present for p in packages):
            missing.setdefault(" or ".join(packages), path)

    print(f"{len(files)} files outside the project, from {len({p for ps in owned.values() for p in ps})} packages; "
          f"{len(listed)} packages listed, {len(present)} with their Depends and the base system")
    for path in unowned[:10]:
        print(f"note: no package owns {path}")
    for package, path in sorted(missing.items()):
        print(f"missing from build.sh: {package} (for {path})")

    if args.expect_missing:
        if args.expect_missing in missing:
            print(f"as expected, {args.expect_missing} is named once it is out of the list")
            return 0
        print(f"FAIL: {args.expect_missing} was taken out of the list, but the check did not name it")
        return 1
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
