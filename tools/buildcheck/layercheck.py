#!/usr/bin/env python3
"""Checks that the libraries include and link only downwards.

Headers are included from the source root ("core/settings/zrsettings.h"). This check
reads every #include of the library folders and every library named in their
CMakeLists.txt and reports each one that points up or across:

    core     uses core
    signal   uses core, signal
    devices  uses core, signal, devices
    widgets  uses core, widgets
    app      uses all of them

Inside app/ the folders are floors, lowest first; a floor includes from its
own floor and the ones below, never from above:

    common < model < records < viewer < devicepanel < pages < shell < app/ itself (main.cpp)

core/ is a house of rooms by concern on floors, lowest first; a room
includes from its own floor and the ones below, never from above (core/
itself holds the log categories):

    core/ itself, observable, threads, network
    < files
    < platform
    < evaluators, ipc, numbers
    < text
    < logging, tables, helpers
    < settings, web
    < images

devices/ is a house of the same kind: the files of a record below the
experiments, which devices/ itself holds with the devices, their protocol
and the analysis, and the folders of records above them:

    recordfiles < devices/ itself < records

widgets/ too: at the bottom the helpers and the system hooks, which need no
widget of the toolkit, with widgets/ itself (the log categories); above them
the painted shapes, the theme engine that colours them, the controls, editors
and layouts that it styles, and at the top the widgets made of those:

    widgets/ itself, helpers, system
    < shapes
    < theme
    < controls, inputs, layouts
    < about, charts, console, dialogs, displays, images, properties, tables, windows

A folder of app/, core/, devices/ or widgets/ that is on no floor is reported
too, so that a new one is placed deliberately. Rooms on one floor may include
one another, but never in a circle (a includes b and b, directly or through
others, a): such rooms are one concern, or one of them belongs a floor up.
An include is looked for beside the including file first,
then below the source root; one that is found in neither place (a system or
generated header) is judged only when its path starts with a library folder.

The compiler holds the libraries' part of it too: each library's include
folder shows only its own folder and those of the libraries it links
(cmake/VasomerLibrary.cmake), so an include across the layers does not compile
unless a link across them, which this check reports, came with it.

    layercheck.py --source-dir .
    layercheck.py --source-dir . --self-test [--build-dir build]
        plants wrong includes and links in a copy of the tree and passes only
        when each is reported; with the build folder, also compiles planted
        includes with a library's own compile command and passes only when the
        compiler refuses each wrong one and takes each right one

Exit codes: 0 every include and link points downwards, 1 some do not (or,
with --self-test, a planted one was not reported).
"""

import argparse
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

USES = {
    "core": ("core",),
    "signal": ("core", "signal"),
    "devices": ("core", "signal", "devices"),
    "widgets": ("core", "widgets"),
    "app": ("core", "signal", "devices", "widgets", "app"),
}
LIBRARIES = tuple(USES)
APP_FLOORS = ("common", "model", "records", "viewer", "devicepanel", "pages", "shell")
# The rooms of core/ on each floor, lowest first; "" is core/ itself.
CORE_FLOORS = (
    ("", "observable", "threads", "network"),
    ("files",),
    ("platform",),
    ("evaluators", "ipc", "numbers"),
    ("text",),
    ("logging", "tables", "helpers"),
    ("settings", "web"),
    ("images",),
)
# The rooms of devices/ on each floor, lowest first; "" is devices/ itself.
DEVICES_FLOORS = (
    ("recordfiles",),
    ("",),
    ("records",),
)
# The rooms of widgets/ on each floor, lowest first; "" is widgets/ itself.
WIDGETS_FLOORS = (
    ("", "helpers", "system"),
    ("shapes",),
    ("theme",),
    ("controls", "inputs", "layouts"),
    ("about", "charts", "console", "dialogs", "displays", "images", "properties", "tables", "windows"),
)
HOUSES = {"core": CORE_FLOORS, "devices": DEVICES_FLOORS, "widgets": WIDGETS_FLOORS}
SOURCE_SUFFIXES = (".h", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
LIBRARY_CALL = re.compile(r"vasomer_add_library\s*\(\s*([\w-]+)")


class Fault:
    def __init__(self, path, line, text):
        self.path, self.line, self.text = path, line, text

    def __str__(self):
        return f"{self.path}:{self.line}: {self.text}" if self.line else f"{self.path}: {self.text}"


def library_of(path):
    return path.split("/", 1)[0]


def floor_of(path):
    """The floor index of a file of app/, or None for a folder on no floor."""
    parts = path.split("/")
    if len(parts) == 2:
        return len(APP_FLOORS)  # app/ itself: the program's entry above every floor
    return APP_FLOORS.index(parts[1]) if parts[1] in APP_FLOORS else None


def room_of(path):
    """The room of a library's file: its folder below the library's, "" for the library's own folder."""
    parts = path.split("/")
    return "" if len(parts) == 2 else parts[1]


def house_floor_of(path):
    """The floor index of a file of a library built of rooms (HOUSES), or None for a room on no floor."""
    room = room_of(path)
    for index, rooms in enumerate(HOUSES[library_of(path)]):
        if room in rooms:
            return index
    return None


def house(library):
    return " < ".join(", ".join(room or f"{library}/" for room in rooms) for rooms in HOUSES[library])


def resolve(source_dir, including, quoted, name):
    """The source-root relative path an include names, or None when it is not ours."""
    candidates = []
    if quoted:
        candidates.append(os.path.join(os.path.dirname(including), name))
    candidates.append(name)
    for candidate in candidates:
        relative = os.path.normpath(candidate).replace(os.sep, "/")
        if not relative.startswith("../") and os.path.isfile(os.path.join(source_dir, relative)):
            return relative
    relative = os.path.normpath(name).replace(os.sep, "/")
    return relative if library_of(relative) in LIBRARIES and "/" in relative else None


def judge(src, dst):
    """Why src may not use dst, or None when it may."""
    src_library, dst_library = library_of(src), library_of(dst)
    if dst_library not in USES[src_library]:
        return f"{src_library} may use only {', '.join(USES[src_library])}"
    if src_library == dst_library == "app":
        src_floor, dst_floor = floor_of(src), floor_of(dst)
        if dst_floor is None:
            return f"{os.path.dirname(dst)} is on no floor of app/ ({' < '.join(APP_FLOORS)})"
        if src_floor is not None and dst_floor > src_floor:
            return f"{os.path.dirname(src)} is below {os.path.dirname(dst)} ({' < '.join(APP_FLOORS)})"
    if src_library == dst_library and src_library in HOUSES:
        src_floor, dst_floor = house_floor_of(src), house_floor_of(dst)
        if dst_floor is None:
            return f"{os.path.dirname(dst)} is on no floor of {src_library}/ ({house(src_library)})"
        if src_floor is not None and dst_floor > src_floor:
            return f"{os.path.dirname(src)} is below {os.path.dirname(dst)} ({house(src_library)})"
    return None


def library_files(source_dir):
    for library in LIBRARIES:
        for dirpath, dirnames, filenames in os.walk(os.path.join(source_dir, library)):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(dirpath, name), source_dir).replace(os.sep, "/")


def include_faults(source_dir):
    faults = []
    # (library, room) -> (library, room) on its floor -> the includes that lead there
    rooms = {}
    for path in library_files(source_dir):
        if library_of(path) == "app" and floor_of(path) is None:
            faults.append(Fault(path, 0, f"{os.path.dirname(path)} is on no floor of app/ "
                                         f"({' < '.join(APP_FLOORS)}); place it in app/CMakeLists.txt "
                                         f"and in {os.path.basename(__file__)}"))
        if library_of(path) in HOUSES and house_floor_of(path) is None:
            faults.append(Fault(path, 0, f"{os.path.dirname(path)} is on no floor of {library_of(path)}/ "
                                         f"({house(library_of(path))}); place it on a floor in "
                                         f"{os.path.basename(__file__)}"))
        with open(os.path.join(source_dir, path), encoding="utf-8", errors="replace") as handle:
            for number, line in enumerate(handle, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                quote, name = match.groups()
                target = resolve(source_dir, path, quote == '"', name)
                if target is None:
                    continue
                why = judge(path, target)
                included = f'"{name}"' if quote == '"' else f"<{name}>"
                if why:
                    faults.append(Fault(path, number, f"includes {included}: {why}"))
                # A circle through rooms on several floors goes up somewhere,
                # which is reported above: only a floor's rooms are looked at.
                src, dst = (library_of(path), room_of(path)), (library_of(target), room_of(target))
                if (src[0] == dst[0] and src[0] in HOUSES and src != dst
                        and house_floor_of(path) is not None and house_floor_of(path) == house_floor_of(target)):
                    rooms.setdefault(src, {}).setdefault(dst, []).append((path, number, included))
    return faults + circle_faults(rooms)


def room_name(room):
    library, name = room
    return f"{library}/{name}" if name else f"{library}/ itself"


def circle_faults(rooms):
    """Each include between two rooms of a floor that lie on one circle of includes."""
    # Rooms reachable from each room, then the pairs that reach each other.
    reach = {}
    for start in rooms:
        seen, todo = set(), [start]
        while todo:
            for nxt in rooms.get(todo.pop(), {}):
                if nxt not in seen:
                    seen.add(nxt)
                    todo.append(nxt)
        reach[start] = seen
    faults = []
    for src in sorted(rooms):
        for dst in sorted(rooms[src]):
            if src in reach.get(dst, ()):
                for path, number, included in rooms[src][dst]:
                    faults.append(Fault(path, number, f"includes {included}: {room_name(src)} and "
                                                      f"{room_name(dst)} include each other, a circle"))
    return faults


def read_list(source_dir, library):
    path = os.path.join(source_dir, library, "CMakeLists.txt")
    if not os.path.isfile(path):
        return []
    with open(path, encoding="utf-8") as handle:
        # comments link nothing
        return [line.split("#", 1)[0] for line in handle]


def link_faults(source_dir):
    """Each library named in a folder's CMakeLists.txt that the folder may not use."""
    lists = {library: read_list(source_dir, library) for library in LIBRARIES}
    targets = {}
    for library, lines in lists.items():
        for match in LIBRARY_CALL.finditer("\n".join(lines)):
            targets[match.group(1)] = library
    faults = []
    for library, lines in lists.items():
        for number, line in enumerate(lines, 1):
            for token in re.findall(r"[\w:-]+", line):
                other = targets.get(token)
                if other and other not in USES[library]:
                    faults.append(Fault(f"{library}/CMakeLists.txt", number,
                                        f"links {token}: {library} may use only {', '.join(USES[library])}"))
    return faults


def check(source_dir):
    return include_faults(source_dir) + link_faults(source_dir)


# --- proof that the check can fail ---------------------------------------------

PLANTS = (
    # (what, file planted in the copy, text appended to it, words the report must hold)
    ("the device layer including a widget header", "devices/plantedlayering.cpp",
     '#include "widgets/theme/stylehelper.h"\n', '"widgets/theme/stylehelper.h"'),
    ("the core including the device layer", "core/plantedlayering.h",
     '#include "devices/recordfiles/recordfolder.h"\n', '"devices/recordfiles/recordfolder.h"'),
    ("the widget toolkit including the signal layer", "widgets/controls/plantedlayering.cpp",
     "#include <signal/iirfilter.h>\n", "<signal/iirfilter.h>"),
    ("the signal layer including upwards by a relative path", "signal/plantedlayering.cpp",
     '#include "../devices/sampletime.h"\n', '"../devices/sampletime.h"'),
    ("the signal layer including a header that does not exist yet", "signal/plantedmissing.cpp",
     '#include "widgets/notyetwritten.h"\n', '"widgets/notyetwritten.h"'),
    ("app's model including a page", "app/model/plantedlayering.cpp",
     '#include "app/pages/pagesettings.h"\n', '"app/pages/pagesettings.h"'),
    ("app's viewer including the shell beside it", "app/viewer/plantedlayering.cpp",
     '#include "../shell/mainwindow.h"\n', '"../shell/mainwindow.h"'),
    ("a folder of app/ on no floor", "app/plantedfloor/plantedlayering.cpp",
     '#include "core/platform/platform.h"\n', "on no floor"),
    ("core's platform layer including its settings, a floor above", "core/platform/plantedlayering.cpp",
     '#include "core/settings/zrsettings.h"\n', '"core/settings/zrsettings.h"'),
    ("a folder of core/ on no floor", "core/plantedroom/plantedlayering.cpp",
     '#include "core/logcategories.h"\n', "on no floor of core/"),
    ("a record's files including an experiment, a floor above", "devices/recordfiles/plantedlayering.cpp",
     '#include "devices/vasomeronlineexperiment.h"\n', '"devices/vasomeronlineexperiment.h"'),
    ("a folder of devices/ on no floor", "devices/plantedroom/plantedlayering.cpp",
     '#include "devices/logcategories.h"\n', "on no floor of devices/"),
    ("two of core's rooms on one floor in a circle, one half", "core/evaluators/plantedcircle.cpp",
     '#include "core/numbers/plantedcircle.h"\n', "a circle"),
    ("two of core's rooms on one floor in a circle, the other half", "core/numbers/plantedcircle.h",
     '#include "core/evaluators/plantedcircle.h"\n', "a circle"),
    ("the widget theme including a control, a floor above", "widgets/theme/plantedlayering.cpp",
     '#include "widgets/controls/zpushbutton.h"\n', '"widgets/controls/zpushbutton.h"'),
    ("a folder of widgets/ on no floor", "widgets/plantedroom/plantedlayering.cpp",
     '#include "widgets/logcategories.h"\n', "on no floor of widgets/"),
    ("two of widgets' rooms on one floor in a circle, one half", "widgets/controls/plantedcircle.cpp",
     '#include "widgets/layouts/plantedcircle.h"\n', "a circle"),
    ("two of widgets' rooms on one floor in a circle, the other half", "widgets/layouts/plantedcircle.h",
     '#include "widgets/controls/plantedcircle.h"\n', "a circle"),
    ("the device layer linking the widget toolkit", "devices/CMakeLists.txt",
     "target_link_libraries(VasomerDevices PRIVATE VasomerWidgets)\n", "links VasomerWidgets"),
)


def self_test(source_dir):
    with tempfile.TemporaryDirectory(prefix="layercheck-") as copy:
        for library in LIBRARIES:
            shutil.copytree(os.path.join(source_dir, library), os.path.join(copy, library))
        before = [str(fault) for fault in check(copy)]
        for _, path, text, _ in PLANTS:
            planted = os.path.join(copy, path)
            os.makedirs(os.path.dirname(planted), exist_ok=True)
            with open(planted, "a", encoding="utf-8") as handle:
                handle.write(text)
        faults = check(copy)
    missed = []
    for what, path, _, words in PLANTS:
        hit = [fault for fault in faults if fault.path == path and words in fault.text]
        print(f"{'found' if hit else 'MISSED'}: {what}" + (f" ({hit[0]})" if hit else ""))
        if not hit:
            missed.append(what)
    # a planted file must not make the check report what was not planted
    extra = [fault for fault in faults
             if str(fault) not in before and not any(fault.path == path for _, path, _, _ in PLANTS)]
    for fault in extra:
        print(f"reported besides the planted faults: {fault}")
    print(f"{len(PLANTS) - len(missed)} of {len(PLANTS)} planted faults reported")
    return 1 if missed or extra else 0


# (the library source whose compile command is borrowed, an include, whether it may compile)
COMPILER_PLANTS = (
    ("devices/recordfiles/recordfolder.cpp", "widgets/theme/stylehelper.h", False),
    ("devices/recordfiles/recordfolder.cpp", "app/model/vasomersettings.h", False),
    ("widgets/controls/zlistbox.cpp", "signal/iirfilter.h", False),
    ("signal/edfreader.cpp", "devices/sampletime.h", False),
    ("core/tables/csvwriter.cpp", "signal/montage.h", False),
    ("devices/recordfiles/recordfolder.cpp", "signal/montage.h", True),
    ("widgets/controls/zlistbox.cpp", "core/observable/zlist.h", True),
)
DROPPED_WITH_VALUE = ("-o", "-MF", "-MT", "-MQ")
DROPPED = ("-c", "-MD", "-MMD")


def compile_commands(build_dir):
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as handle:
        entries = json.load(handle)
    commands = {}
    for entry in entries:
        arguments = entry.get("arguments") or shlex.split(entry["command"])
        file = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        commands[file] = (entry["directory"], arguments)
        # A unity build compiles a library's files in batches: each file
        # borrows its batch's command, with its own name in the batch's place.
        for source in unity_sources(file):
            own = [source if os.path.realpath(os.path.join(entry["directory"], argument)) == file else argument
                   for argument in arguments]
            commands[source] = (entry["directory"], own)
    return commands


def compile_planted(command, source, planted):
    """The compiler's exit code and output for the planted file built as the source is."""
    directory, arguments = command
    out, i = [arguments[0]], 1
    while i < len(arguments):
        argument = arguments[i]
        if argument in DROPPED_WITH_VALUE:
            i += 2
            continue
        if argument not in DROPPED and os.path.realpath(os.path.join(directory, argument)) != source:
            out.append(argument)
        i += 1
    result = subprocess.run(out + ["-fsyntax-only", planted], cwd=directory,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return result.returncode, result.stdout


def compiler_self_test(source_dir, build_dir):
    commands = compile_commands(build_dir)
    missed = []
    with tempfile.TemporaryDirectory(prefix="layercheck-compile-") as work:
        for number, (borrowed, include, allowed) in enumerate(COMPILER_PLANTS):
            source = os.path.realpath(os.path.join(source_dir, borrowed))
            what = f'{library_of(borrowed)} including "{include}"'
            if source not in commands:
                print(f"MISSED: {what}: {borrowed} has no compile command in {build_dir}")
                missed.append(what)
                continue
            planted = os.path.join(work, f"planted{number}.cpp")
            with open(planted, "w", encoding="utf-8") as handle:
                handle.write(f'#include "{include}"\n')
            code, output = compile_planted(commands[source], source, planted)
            if allowed:
                ok = code == 0
                print(f"{'compiled' if ok else 'MISSED'}: {what}" + ("" if ok else f", which may compile:\n{output}"))
            else:
                ok = code != 0 and include in output
                print(f"{'refused' if ok else 'MISSED'}: {what}" + ("" if ok else ", which the compiler took"))
            if not ok:
                missed.append(what)
    print(f"{len(COMPILER_PLANTS) - len(missed)} of {len(COMPILER_PLANTS)} planted includes judged by the compiler")
    return missed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--self-test", action="store_true")
    parser.add_argument("--build-dir", help="with --self-test: also plant includes before the compiler")
    args = parser.parse_args()
    source_dir = os.path.abspath(args.source_dir)
    if args.self_test:
        status = self_test(source_dir)
        if args.build_dir and compiler_self_test(source_dir, os.path.abspath(args.build_dir)):
            status = 1
        return status
    faults = check(source_dir)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) or link(s) point up or across the libraries' layers")
        return 1
    print("every include and link of the libraries points downwards")
    return 0


if __name__ == "__main__":
    sys.exit(main())
