#!/usr/bin/env python3
"""Compiles, syntax only, every source file that differs on Windows, as it
would be compiled there, with Debian's MinGW-w64 cross compiler.

The files are the *_win.cpp sources (built with the compile command of their
*_unix.cpp sibling) and every source with a platform branch (#if on Q_OS_*,
_WIN32, ...), or including a header with one. Each is compiled with its own
include folders and defines from the Linux build's compile_commands.json
against the Linux Qt headers and Qt's win32-g++ mkspec; _WIN32, and so
Q_OS_WIN, comes from the compiler, and UNICODE and _UNICODE are defined as
Qt's CMake does on Windows. The few third-party headers the project uses are
searched after the MinGW headers, with nothing else of /usr/include visible,
so that no Linux system header can stand in for a Windows one. A file that
includes its own .moc gets it from moc run again with the cross compiler's
predefined macros, because the build's .moc holds the Linux branches.

Also checked: every function a *_unix.cpp defines is defined by its
*_win.cpp, and the resource script compiles with windres and carries the
project's version.

    windowscheck.py --source-dir . --build-dir build --moc /usr/lib/qt6/libexec/moc --version 2.2.1.0
    windowscheck.py ... --self-test      plants faults and passes only when each is reported

Exit codes: 0 clean, 1 errors found (or, with --self-test, a planted fault
missed), 77 no cross compiler on this machine; in CI (VASOMER_CI=1), where
build.sh installs it, 1 instead of 77.
"""

import argparse
import concurrent.futures
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from unitybatches import unity_sources  # noqa: E402

SKIP = 77
CROSS_PREFIX = "x86_64-w64-mingw32-"
PLATFORM_BRANCH = re.compile(
    r"^[ \t]*#[ \t]*(?:if|ifdef|ifndef|elif)\b.*\b(?:Q_OS_\w+|_WIN32|_WIN64|WIN32|__linux__|__unix__|__APPLE__)\b",
    re.M)
# Third-party headers the project includes from /usr/include. Only these are
# visible to the cross compiler, after its own headers.
THIRD_PARTY = ("edflib.h", "xlsxwriter.h", "xlsxwriter", "zlib.h", "zconf.h", "minizip", "benchmark")
# What Qt's CMake adds for every target built with MinGW.
WINDOWS_DEFINES = ("-DUNICODE", "-D_UNICODE", "-DWIN32", "-DWIN64", "-DMINGW_HAS_SECURE_API=1")
DIAGNOSTIC = re.compile(r"^(?P<file>[^:\n]+):(?P<line>\d+):(?:\d+:)? (?P<kind>error|fatal error): (?P<text>.*)$", re.M)
SKIPPED_DIRS = {".git", "build", "build-sanitize", "node_modules"}


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, **kwargs)


class Diagnostic:
    def __init__(self, path, line, text):
        self.path, self.line, self.text = path, line, text

    def __str__(self):
        return f"{self.path}:{self.line}: {self.text}" if self.line else f"{self.path}: {self.text}"


class Checker:
    def __init__(self, args, work):
        self.source_dir = os.path.realpath(args.source_dir)
        self.build_dir = os.path.realpath(args.build_dir)
        self.cxx = args.cxx
        self.moc = args.moc
        self.work = work
        self.version = args.version
        self.commands = self._load_commands()
        self.shim = self._third_party_shim()
        self.predefs = self._cross_predefs()

    # --- inputs -----------------------------------------------------------

    def _load_commands(self):
        path = os.path.join(self.build_dir, "compile_commands.json")
        if not os.path.isfile(path):
            sys.exit(f"{path} is missing: configure with CMAKE_EXPORT_COMPILE_COMMANDS=ON")
        with open(path, encoding="utf-8") as f:
            entries = json.load(f)
        commands = {}
        for entry in entries:
            args = entry.get("arguments") or shlex.split(entry["command"])
            file = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
            commands[file] = (entry["directory"], args, entry["file"])
            # A unity build compiles a library's files in batches: each file
            # borrows its batch's command, with its own name in the batch's place.
            for source in unity_sources(file):
                own = [source if os.path.realpath(os.path.join(entry["directory"], arg)) == file else arg
                       for arg in args]
                commands[source] = (entry["directory"], own, source)
        return commands

    def _third_party_shim(self):
        shim = os.path.join(self.work, "third-party")
        os.makedirs(shim)
        for name in THIRD_PARTY:
            for folder in ("/usr/include", "/usr/include/x86_64-linux-gnu"):
                if os.path.exists(os.path.join(folder, name)):
                    os.symlink(os.path.join(folder, name), os.path.join(shim, name))
                    break
        return shim

    def _cross_predefs(self):
        path = os.path.join(self.work, "moc_predefs.h")
        result = run([self.cxx, "-std=gnu++17", "-dM", "-E", "-x", "c++", os.devnull, *WINDOWS_DEFINES])
        with open(path, "w", encoding="utf-8") as f:
            f.write(result.stdout)
        return path

    def selected_files(self):
        """(file, template file whose command builds it) for every file that differs on Windows."""
        sources, branched_headers = [], []
        for root, dirs, files in os.walk(self.source_dir):
            dirs[:] = [d for d in dirs if d not in SKIPPED_DIRS and not d.startswith("build")]
            for name in files:
                path = os.path.join(root, name)
                if name.endswith(".cpp"):
                    sources.append(path)
                elif name.endswith(".h") and PLATFORM_BRANCH.search(read(path)):
                    branched_headers.append(name)
        chosen = []
        for path in sorted(sources):
            if path.endswith("_win.cpp"):
                chosen.append((path, path[:-len("_win.cpp")] + "_unix.cpp"))
                continue
            if path.endswith("_unix.cpp"):
                continue  # never built on Windows, whatever branches it holds
            text = read(path)
            if PLATFORM_BRANCH.search(text) or any(
                    re.search(r'#\s*include\s*"(?:[^"]*/)?' + re.escape(h) + '"', text) for h in branched_headers):
                chosen.append((path, path))
        return chosen

    # --- compiling ----------------------------------------------------------

    def cross_arguments(self, template, extra_quote_dir=None, moc_dir=None):
        directory, args, _ = self.commands[template]
        out = []
        if moc_dir:
            out += ["-I", moc_dir]
        if extra_quote_dir:
            out += ["-iquote", extra_quote_dir]
        i = 1
        while i < len(args):
            arg = args[i]
            if arg in ("-o", "-MF", "-MT", "-MQ"):
                i += 2
                continue
            # The Linux build's precompiled Qt headers: the cross compiler
            # reads each file's own includes instead.
            if arg == "-include" and i + 1 < len(args) and os.path.basename(args[i + 1]).startswith("cmake_pch."):
                i += 2
                continue
            if arg == "-Winvalid-pch":
                i += 1
                continue
            if arg in ("-c", "-MD", "-MMD", "-fPIC", "-fPIE") or arg.startswith("-fsanitize") \
                    or os.path.realpath(os.path.join(directory, arg)) == template:
                i += 1
                continue
            for flag in ("-I", "-isystem"):
                if arg == flag or (flag == "-I" and arg.startswith("-I") and len(arg) > 2):
                    folder = args[i + 1] if arg == flag else arg[2:]
                    i += 1 if arg != flag else 2
                    out += self._include(folder, directory, flag)
                    break
            else:
                out.append(arg)
                i += 1
        return directory, out + list(WINDOWS_DEFINES) + ["-idirafter", self.shim]

    def _include(self, folder, directory, flag):
        folder = os.path.normpath(os.path.join(directory, folder))
        if "/mkspecs/" in folder:
            return [flag, os.path.join(os.path.dirname(folder), "win32-g++")]
        if folder.startswith("/usr/include") and "/qt6" not in folder:
            return ["-idirafter", folder]
        return [flag, folder]

    def _moc_again(self, path, text, arguments, moc_dir):
        base = os.path.splitext(os.path.basename(path))[0]
        if not re.search(r'#\s*include\s*"' + re.escape(base) + r'\.moc"', text):
            return None
        options = []
        for i, arg in enumerate(arguments):
            if arg in ("-I", "-isystem", "-idirafter", "-iquote") and i + 1 < len(arguments):
                options.append("-I" + arguments[i + 1])
            elif arg.startswith("-D"):
                options.append(arg)
        result = run([self.moc, "--include", self.predefs, *options, path, "-o", os.path.join(moc_dir, base + ".moc")])
        if result.returncode != 0:
            return Diagnostic(path, 0, "moc failed: " + result.stderr.strip())
        return None

    def compile(self, path, template, content=None, object_file=None):
        """Diagnostics of compiling path (or content in its place) as on Windows."""
        if template not in self.commands:
            return [Diagnostic(os.path.relpath(path, self.source_dir), 0,
                               f"no compile command to borrow: {os.path.relpath(template, self.source_dir)} "
                               "is not built on Linux")]
        slot = tempfile.mkdtemp(dir=self.work)
        compiled = path
        quote_dir = None
        if content is not None:
            compiled = os.path.join(slot, os.path.basename(path))
            with open(compiled, "w", encoding="utf-8") as f:
                f.write(content)
            quote_dir = os.path.dirname(path)
        text = content if content is not None else read(path)
        moc_dir = os.path.join(slot, "moc")
        os.makedirs(moc_dir)
        directory, arguments = self.cross_arguments(template, quote_dir, moc_dir)
        failure = self._moc_again(compiled, text, arguments, moc_dir)
        if failure:
            return [failure]
        tail = ["-c", "-o", object_file] if object_file else ["-fsyntax-only"]
        result = run([self.cxx, *arguments, *tail, compiled], cwd=directory)
        found = []
        for m in DIAGNOSTIC.finditer(result.stderr):
            where = os.path.realpath(os.path.join(directory, m.group("file")))
            if where == os.path.realpath(compiled):
                where = path
            found.append(Diagnostic(os.path.relpath(where, self.source_dir), int(m.group("line")),
                                    f"{m.group('kind')}: {m.group('text')}"))
        if result.returncode != 0 and not found:
            found.append(Diagnostic(os.path.relpath(path, self.source_dir), 0,
                                    "compiler failed: " + result.stderr.strip()[-2000:]))
        return found

    def host_object(self, path, content, object_file):
        """Compiles path (or content in its place) for Linux with its own command."""
        directory, args, _ = self.commands[path]
        compiled, extra = path, []
        if content is not None:
            compiled = os.path.join(tempfile.mkdtemp(dir=self.work), os.path.basename(path))
            with open(compiled, "w", encoding="utf-8") as f:
                f.write(content)
            extra = ["-iquote", os.path.dirname(path)]
        kept, i = [], 1
        while i < len(args):
            if args[i] in ("-o", "-MF", "-MT", "-MQ"):
                i += 2
                continue
            if args[i] not in ("-c", "-MD", "-MMD") and os.path.realpath(os.path.join(directory, args[i])) != path:
                kept.append(args[i])
            i += 1
        result = run([args[0], *kept, *extra, "-c", "-o", object_file, compiled], cwd=directory)
        return result.returncode == 0, result.stderr

    # --- the checks ---------------------------------------------------------

    def defined_functions(self, nm, object_file):
        result = run([nm, "-C", "--defined-only", "-g", object_file])
        names = set()
        for line in result.stdout.splitlines():
            parts = line.split(None, 2)
            if len(parts) == 3 and parts[1] == "T":
                names.add(parts[2].split("(")[0])
        return names

    def compare_siblings(self, win, unix, win_content=None, unix_content=None):
        """Functions the Linux sibling defines that the Windows file does not."""
        rel = os.path.relpath(win, self.source_dir)
        if unix not in self.commands:
            return [Diagnostic(rel, 0, f"{os.path.basename(unix)} is not built on Linux")]
        slot = tempfile.mkdtemp(dir=self.work)
        win_object, unix_object = os.path.join(slot, "win.o"), os.path.join(slot, "unix.o")
        failures = self.compile(win, unix, win_content, win_object)
        if failures:
            return failures
        ok, errors = self.host_object(unix, unix_content, unix_object)
        if not ok:
            return [Diagnostic(os.path.relpath(unix, self.source_dir), 0, "does not compile: " + errors.strip()[-1000:])]
        missing = self.defined_functions("nm", unix_object) - self.defined_functions(CROSS_PREFIX + "nm", win_object)
        return [Diagnostic(rel, 0, f"does not define {name}, which {os.path.basename(unix)} defines")
                for name in sorted(missing)]

    def resource_script(self, script=None):
        script = script or os.path.join(self.build_dir, "app", "vasomer.rc")
        rel = os.path.relpath(script, self.source_dir) if script.startswith(self.source_dir) else script
        if not os.path.isfile(script):
            return [Diagnostic(rel, 0, "the configured resource script is missing")]
        res = os.path.join(tempfile.mkdtemp(dir=self.work), "vasomer.res")
        result = run([CROSS_PREFIX + "windres", "-O", "res", "-i", script, "-o", res])
        if result.returncode != 0:
            found = [Diagnostic(rel, int(m.group(2)), "windres: " + m.group(3))
                     for m in re.finditer(r"(\S+\.rc):(\d+): (.*)$", result.stderr, re.M)]
            return found or [Diagnostic(rel, 0, "windres failed: " + result.stderr.strip())]
        back = run([CROSS_PREFIX + "windres", "-J", "res", "-i", res, "-O", "rc"]).stdout
        numbers = (self.version.split(".") + ["0"] * 4)[:4]
        commas = ",".join(numbers)
        found = []
        for key in ("FILEVERSION", "PRODUCTVERSION"):
            if not re.search(rf"^\s*{key}\s+" + r"\s*,\s*".join(numbers) + r"\s*$", back, re.M):
                found.append(Diagnostic(rel, 0, f"{key} is not {commas}"))
        for key in ("FileVersion", "ProductVersion"):
            if not re.search(rf'VALUE\s+"{key}",\s*"{re.escape(self.version)}', back):
                found.append(Diagnostic(rel, 0, f'"{key}" is not "{self.version}"'))
        return found

    def check_all(self, jobs):
        chosen = self.selected_files()
        siblings = [(path, template) for path, template in chosen if path.endswith("_win.cpp")]
        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            futures = [pool.submit(self.compile, path, template) for path, template in chosen
                       if not path.endswith("_win.cpp")]
            futures += [pool.submit(self.compare_siblings, path, template) for path, template in siblings]
            futures.append(pool.submit(self.resource_script))
            diagnostics = [d for f in futures for d in f.result()]
        for path, _ in chosen:
            print(f"compiled as on Windows: {os.path.relpath(path, self.source_dir)}")
        return len(chosen), diagnostics

    # --- proof that the check can fail -------------------------------------------

    def self_test(self):
        """Plants one fault of each kind and checks that it is reported where it was planted."""
        src = lambda rel: os.path.join(self.source_dir, rel)
        failures = []

        planted_count = [0]

        def expect(name, diagnostics, rel, line=None, words=None):
            planted_count[0] += 1
            hit = [d for d in diagnostics if d.path == rel and (line is None or d.line == line)
                   and (words is None or words in d.text)]
            print(f"{'found' if hit else 'MISSED'}: {name}" + (f" ({hit[0]})" if hit else ""))
            if not hit:
                failures.append(name)
                for d in diagnostics:
                    print(f"    reported instead: {d}")

        def planted(rel, change):
            lines = read(src(rel)).split("\n")
            line = change(lines)
            return "\n".join(lines), line

        win, unix = "core/platform/platform_win.cpp", "core/platform/platform_unix.cpp"

        def without_psapi(lines):
            lines[lines.index("#include <psapi.h>")] = ""
            return next(i for i, l in enumerate(lines) if "EnumProcesses" in l) + 1
        content, line = planted(win, without_psapi)
        expect("a missing <psapi.h>", self.compile(src(win), src(unix), content), win, line)

        def posix_call(lines):
            lines.append("static int plantedPosixCall() { return ::fork(); }")
            return len(lines)
        content, line = planted(win, posix_call)
        expect("a POSIX call in a Windows file", self.compile(src(win), src(unix), content), win, line)

        hook = "core/platform/platformkeyboard_win.cpp"

        def wrong_hook_type(lines):
            i = next(i for i, l in enumerate(lines) if "KBDLLHOOKSTRUCT" in l)
            lines[i] = lines[i].replace("KBDLLHOOKSTRUCT", "MSLLHOOKSTRUCT", 1)
            return next((j for j in range(i, len(lines)) if "vkCode" in lines[j]), i) + 1
        content, line = planted(hook, wrong_hook_type)
        expect("a wrong hook struct type", self.compile(src(hook), src("core/platform/platformkeyboard_unix.cpp"), content),
               hook, line)

        test = "tests/core/tables/tst_csvwriter.cpp"

        def windows_branch(lines):
            i = next(i for i, l in enumerate(lines) if re.match(r"\s*#\s*ifdef\s+Q_OS_WIN\b", l))
            lines.insert(i + 1, "static int plantedOnWindowsOnly = notDeclaredAnywhere;")
            return i + 2
        content, line = planted(test, windows_branch)
        expect("a Windows-only test branch that does not compile", self.compile(src(test), src(test), content),
               test, line)

        locale_win, locale_unix = "core/platform/platformlocale_win.cpp", "core/platform/platformlocale_unix.cpp"
        unix_content = read(src(locale_unix)) + "\nvoid plantedOnlyOnUnix() {}\n"
        expect("a function the Windows sibling lacks",
               self.compare_siblings(src(locale_win), src(locale_unix), None, unix_content),
               locale_win, words="plantedOnlyOnUnix")

        script = os.path.join(self.build_dir, "app", "vasomer.rc")
        broken = os.path.join(tempfile.mkdtemp(dir=self.work), "vasomer.rc")
        with open(broken, "w", encoding="utf-8") as f:
            f.write(read(script).replace("BEGIN", "", 1))
        expect("a broken resource script", self.resource_script(broken), broken)

        wrong = os.path.join(tempfile.mkdtemp(dir=self.work), "vasomer.rc")
        with open(wrong, "w", encoding="utf-8") as f:
            f.write(read(script).replace(self.version, "0.0.0.1"))
        expect("a resource script with another version", self.resource_script(wrong), wrong, words="is not")
        return planted_count[0], failures


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--moc", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--cxx", default=CROSS_PREFIX + "g++-posix")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()

    for tool in (args.cxx, CROSS_PREFIX + "windres", CROSS_PREFIX + "nm"):
        if shutil.which(tool) is None:
            missing = (f"{tool} is not installed (Debian's g++-mingw-w64-x86-64-posix and "
                       "binutils-mingw-w64-x86-64); the Windows sources were not compiled")
            if os.environ.get("VASOMER_CI") == "1":
                print(f"FAIL: {missing}; in CI (VASOMER_CI=1) build.sh installs the cross compiler")
                return 1
            print(f"SKIP: {missing}")
            return SKIP

    with tempfile.TemporaryDirectory(prefix="windowscheck-") as work:
        checker = Checker(args, work)
        if args.self_test:
            planted, failures = checker.self_test()
            print(f"{planted - len(failures)} of {planted} planted faults reported")
            return 1 if failures else 0
        count, diagnostics = checker.check_all(args.jobs)
        for d in diagnostics:
            print(d)
        print(f"{count} files compiled as on Windows, the resource script with windres: "
              f"{len(diagnostics)} error(s)")
        return 1 if diagnostics else 0


if __name__ == "__main__":
    sys.exit(main())
