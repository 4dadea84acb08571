#!/usr/bin/python3
"""The real program driven as a person would drive it: started on a private X
server in a temporary home with one simulated device, used through the
accessibility bus by the visible texts of its buttons and editors, with the
real mouse and keyboard where a person would type.

    desktop_road.py <path of the Vasomer executable>            the road, an unprotected
                                                              measurement heard, and the settings
                                                              page heard in both languages
    desktop_road.py <executable> --only road settings:ru_RU    some of them (ctest runs each
                                                              as a test of its own)
    desktop_road.py <executable> --only keyboard:View_Tabs changelog
                                                              the experiment page walked with
                                                              Tab and Shift+Tab in one layout
                                                              (one and four devices), and the
                                                              About page's change log
    desktop_road.py <executable> --only heard:ru_RU           four devices as a screen reader meets
                                                              them in one language (panels, tabs,
                                                              the advice's pictures, the question
                                                              when closing during a measurement)
    desktop_road.py <executable> --only narrow:en_US          four devices at 1366 x 768: the panels'
                                                              buttons heard by their whole captions,
                                                              the focus kept in the panel after Save
    desktop_road.py <executable> --only spoken:ru_RU          two devices with the bus as the only eyes:
                                                              switches turned by its Toggle, the tab
                                                              bar's focus, the debug mode's hidden offer
                                                              by keys and ShowMenu, a measurement, a save
                                                              and an abort told as notifications
    desktop_road.py <executable> --only recovery              a measurement left by a killed run
                                                              offered at the next start, centred
                                                              on the window made big after it came
    desktop_road.py <executable> --only opener                "Open in explorer" where the opener runs
                                                              the program it opens, then the window
                                                              closed: that program runs on
    desktop_road.py <executable> --only startupid            a second start from a launcher: the running
                                                              window carries its startup id, and the
                                                              launcher hears the launch is complete
    desktop_road.py <executable> --tour <folder>               screenshots of every page in
                                                              both themes and both languages

Exit code 0 when the road was driven to its end, 77 when a package it needs
is missing (ctest reports the test as skipped; in CI, VASOMER_CI=1, where
build.sh installs them all, 1), 1 on a failure.

Everything it starts (X server, buses, the program) lives in one temporary
folder, home and XDG folders included, and nothing is written beside the
sources: no compiled Python is kept.
"""

import glob
import os
import re
import subprocess
import sys
import tempfile
import traceback

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktopsession as ds  # noqa: E402

RODENT = "Rat 7"
PPG_PLOT = "Photoplethysmogram (PPG)"
RESULTS = re.compile(r"^SBP (\d+) mmHg, DBP (\d+) mmHg, (\d+) bpm")


def settings_xml(language="en_US", theme="Light", virtual=1, debug=False, view="View_Grid"):
    return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VasomerSettings>\n"
            "    <Language>%s</Language>\n"
            "    <ColorTheme>%s</ColorTheme>\n"
            "    <StartFullscreen>false</StartFullscreen>\n"
            "    <ShowSuggestions>true</ShowSuggestions>\n"
            "    <ViewMode>%s</ViewMode>\n"
            "    <UseVirtualVasomer>%d</UseVirtualVasomer>\n"
            "    <DebugMode>%s</DebugMode>\n"
            "</VasomerSettings>\n" % (language, theme, view, virtual, "true" if debug else "false"))


class Run:
    """One start of the program in its own temporary home."""

    def __init__(self, desktop, executable, home, settings):
        self.desktop = desktop
        self.home = home
        self.data = os.path.join(home, ".local", "share", "Vasomer")
        os.makedirs(self.data, exist_ok=True)
        with open(os.path.join(self.data, "Settings.xml"), "w", encoding="utf-8") as file:
            file.write(settings)
        env = dict(os.environ)
        env.update({
            "HOME": home,
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "LANG": "en_US.UTF-8",
        })
        for name in ("LC_ALL", "LANGUAGE", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"):
            env.pop(name, None)
        self.env = env
        self.log = open(os.path.join(home, "vasomer.log"), "w")
        self.process = subprocess.Popen([executable], env=env, stdout=self.log, stderr=subprocess.STDOUT,
                                        cwd=home)
        self.ui = ds.Accessible("Vasomer")
        self.window = ds.wait_for(lambda: next(iter(desktop.windows("^Vasomer ")), None), 20, "the main window")
        # What a person does without a window manager: make the window big.
        desktop.xdotool("windowsize", "--sync", self.window, 1600, 1000)

    def close(self, timeout=20):
        """Closes the main window as the window's close button would."""
        self.desktop.close_window(self.window)
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise AssertionError("the program did not end after its window was closed")
        finally:
            self.log.close()

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if not self.log.closed:
            self.log.close()

    # The navigation buttons are page tabs, the current one checked. They
    # open the top panel, before the current page's header widgets.
    def navigation_buttons(self):
        buttons = [node for node in self.ui.find_all("page tab") if self.ui.extents(node).y < 40]
        return sorted(buttons, key=lambda node: self.ui.extents(node).x)[:4]

    def navigate(self, name):
        ui = self.ui
        ui.press(ui.find("page tab", name))
        ds.wait_for(lambda: ui.checked(ui.find("page tab", name)), 10, "page %s" % name)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def road(desktop, executable, workdir):
    run = Run(desktop, executable, os.path.join(workdir, "road"), settings_xml())
    try:
        ui = run.ui
        # The experiment page is current after start-up.
        check([node.get_name() for node in run.navigation_buttons()] == ["Experiment", "Records", "Settings", "About"],
              "navigation buttons")
        check(ui.checked(ui.find("page tab", "Experiment")), "the experiment page is not current")

        turn_on = ui.find("push button", "Turn on", timeout=30)
        ui.press(turn_on)
        # Started, with no pulse found yet: the crossed-out heart says so.
        ui.find(None, "No pulse", timeout=20)
        measure = ui.find("push button", "Measure")
        ds.wait_for(lambda: ui.enabled(measure), 20, "Measure to become available")
        # What a screen reader is told of the plots' descriptions from now on.
        descriptions = ui.listen("object:property-change:accessible-description")
        ui.press(measure)
        ui.find("push button", "Abort", timeout=20)

        # The heart rate shows while the device runs; the automatic stop ends
        # the measurement (Abort goes) once the cuff has deflated.
        rates = []

        def stopped():
            ui.pump()
            for label in ui.find_all("label"):
                words = label.get_name().split()
                if len(words) == 2 and words[1].lower() == "bpm" and words[0].isdigit():
                    rates.append(int(words[0]))
            return not ui.find_all("push button", "Abort")

        ds.wait_for(stopped, 90, "the automatic stop")
        check(rates, "no heart rate was shown")
        bpm = rates[-1]
        check(180 <= bpm <= 900, "heart rate %d shown" % bpm)

        # A screen reader finds the results on the named plots, with their
        # units, and was told when they came; the plots take the focus.
        ppg = ui.find(None, PPG_PLOT)
        pressure = ui.find(None, "Pressure")
        for plot in (ppg, pressure):
            check(RESULTS.match(plot.get_description() or ""),
                  "%s describes %r" % (plot.get_name(), plot.get_description()))
            check(plot.get_state_set().contains(ui.Atspi.StateType.FOCUSABLE), "%s takes no focus" % plot.get_name())
        check(ppg.get_description().startswith(pressure.get_description()), "the plots disagree")

        def told():
            ui.pump()
            return any(name == PPG_PLOT and RESULTS.match(detail or "") for name, detail in descriptions)

        ds.wait_for(told, 10, "the results announced on the PPG plot")
        save = ui.find("push button", "Save")
        check(ui.enabled(save), "Save is not available after the measurement")
        desktop.screenshot(os.path.join(workdir, "measured.png"))

        # The rodent's name typed as a person types it, into the first of the
        # panel's two editors (rodent, comment).
        editors = sorted((node for node in ui.find_all("text") if ui.enabled(node)),
                         key=lambda node: ui.extents(node).x)
        check(len(editors) >= 2, "the rodent and comment editors are missing")
        rodent = editors[0]

        # A click can land while the window is still busy with the stop; then
        # the keys go nowhere. Type only into the focused editor, and start
        # over from a cleared editor when the text did not arrive whole.
        def typed():
            for _ in range(3):
                x, y = ui.centre(rodent)
                desktop.click(x, y)
                try:
                    ds.wait_for(lambda: ui.focused(rodent), 5, "the rodent editor's focus")
                except TimeoutError:
                    continue
                desktop.xdotool("key", "ctrl+a", "BackSpace")
                desktop.xdotool("type", "--delay", "15", RODENT)
                try:
                    return ds.wait_for(lambda: ui.text(rodent) == RODENT, 5, "the typed rodent name")
                except TimeoutError:
                    continue
            return False

        check(typed(), "the rodent name could not be typed: %r" % ui.text(rodent))
        desktop.xdotool("key", "Tab")

        ui.press(save)
        dot = ui.find("push button", "New experiment in database", timeout=20)
        check(dot is not None, "no green dot")
        desktop.screenshot(os.path.join(workdir, "saved.png"))

        # The panel's record button opens the saved record on the records
        # page: the page lists it, selects it and shows it.
        opener = ds.wait_for(lambda: next((node for node in ui.find_all("push button")
                                           if (node.get_description() or "").startswith("Open ")), None),
                             10, "the saved record's button")
        ui.press(opener)
        ds.wait_for(lambda: ui.checked(ui.find("page tab", "Records")), 10, "the records page")
        ds.wait_for(lambda: not ui.find_all("push button", "New experiment in database"), 10,
                    "the green dot to go")
        ui.find("table cell", RODENT, timeout=20)
        ds.wait_for(lambda: not ui.find_all("label", "No data"), 10, "the record viewer")
        shown_results = ui.find(None, PPG_PLOT).get_description() or ""
        desktop.screenshot(os.path.join(workdir, "records.png"))
        # The pressure column lies beyond the table's visible part.
        table = ui.find("table")
        table_text = [cell.get_name() for cell in ui.find_all("table cell", within=table, only_showing=False)]

        code = run.close()
        check(code == 0, "exit code %s" % code)
    finally:
        run.kill()

    records = os.path.join(run.data, "Records")
    exp_files = glob.glob(os.path.join(records, "*.exp"))
    check(len(exp_files) == 1, "records on disk: %s" % os.listdir(records))
    base = exp_files[0][:-4]
    check(os.path.isfile(base + ".edf") and os.path.getsize(base + ".edf") > 256, "no .edf beside the .exp")
    with open(exp_files[0], encoding="utf-8") as file:
        record = file.read()
    check(RODENT in record, "the rodent's name is not in the record")
    sbp = float(record.split("<SBP>")[1].split("<")[0])
    dbp = float(record.split("<DBP>")[1].split("<")[0])
    check(0 < dbp < sbp, "SBP %s, DBP %s" % (sbp, dbp))
    shown = "%d/%d" % (round(sbp), round(dbp))
    check(any(shown in text for text in table_text),
          "SBP/DBP %s is not shown in the records table %s" % (shown, table_text))
    check(shown_results.startswith("SBP %d mmHg, DBP %d mmHg, " % (round(sbp), round(dbp))),
          "the records page's PPG plot describes %r for SBP %s, DBP %s" % (shown_results, sbp, dbp))
    with open(os.path.join(run.data, "Settings.xml"), encoding="utf-8") as file:
        settings = file.read()
    check("<Language>en_US</Language>" in settings, "Settings.xml lost its language")
    check(os.path.basename(exp_files[0]) in settings, "the saved record is not the last one opened")
    print("road driven: %d BPM, SBP %.0f, DBP %.0f" % (bpm, sbp, dbp))


def ready_to_measure(ui):
    """Turns the one device on; its Measure button, once it can start."""
    ui.press(ui.find("push button", "Turn on", timeout=30))
    measure = ui.find("push button", "Measure")
    ds.wait_for(lambda: ui.enabled(measure), 30, "Measure to become available")
    return measure


UNPROTECTED = "This measurement is not protected until it is saved: its copy cannot be written in "


def unprotected(desktop, executable, workdir):
    """A measurement whose copy for the next start cannot be written (a file
    stands where the recovery folder should be): the moment it stops, a
    screen reader is told by an alert that names the folder and the system's
    reason; SIGTERM then ends the program as closing it does."""
    home = os.path.join(workdir, "unprotected")
    data = os.path.join(home, ".local", "share", "Vasomer")
    os.makedirs(data, exist_ok=True)
    recovery = os.path.join(data, "Recovery")
    with open(recovery, "w", encoding="utf-8") as file:
        file.write("a file where the folder should be")
    run = Run(desktop, executable, home, settings_xml())
    try:
        ui = run.ui
        measure = ready_to_measure(ui)
        check(not ui.find_all("alert"), "an alert before the measurement")
        shown = ui.listen("object:state-changed:showing")
        ui.press(measure)
        ui.find("push button", "Abort", timeout=20)
        ds.wait_for(lambda: not ui.find_all("push button", "Abort"), 90, "the automatic stop")
        alert = ui.find("alert", timeout=10)
        name = alert.get_name()
        check(name.startswith(UNPROTECTED) and (recovery + "/") in name and "Not a directory" in name,
              "the alert reads %r" % name)

        def told():
            ui.pump()
            return any(heard == name for heard, _ in shown)

        ds.wait_for(told, 10, "the alert announced as it showed")
        desktop.screenshot(os.path.join(workdir, "unprotected.png"))
        run.process.terminate()
        code = run.process.wait(timeout=20)
        check(code == 0, "exit code %s after SIGTERM" % code)
    finally:
        run.kill()
    check(os.path.isfile(recovery) and not os.listdir(os.path.join(data, "Records")),
          "the refused folder or the records changed")
    print("unprotected measurement announced: %s" % name)


# The roles of the settings page's editors on the accessibility bus.
EDITOR_ROLES = ("combo box", "check box", "spin button", "text", "slider")

# A set-default marker, in each language: the start of its name, and its
# description while the value differs from the default or is the default.
MARKER_TEXTS = {
    "en_US": ("Set default to '", "The value differs from the default", "The value is the default"),
    "ru_RU": ("Установить по умолчанию '", "Значение отличается от значения по умолчанию",
              "Установлено значение по умолчанию"),
}


def heard_name(ui, node):
    """What a screen reader says a control is: the names of the labels it is
    labelled by, else its own name (for a combo box that is its entry)."""
    labels = []
    for relation in node.get_relation_set() or []:
        if relation.get_relation_type() == ui.Atspi.RelationType.LABELLED_BY:
            labels += [relation.get_target(i).get_name() for i in range(relation.get_n_targets())]
    return " ".join(labels) if labels else node.get_name()


def settings_heard(desktop, executable, workdir, language):
    """The settings page with every setting shown (the debug ones too): each
    editor is heard with the text of the label that names its row on screen,
    not by its value."""
    run = Run(desktop, executable, os.path.join(workdir, "settings-" + language),
              settings_xml(language, debug=True))
    try:
        ui = run.ui
        buttons = run.navigation_buttons()
        check(len(buttons) == 4, "navigation buttons: %s" % [node.get_name() for node in buttons])
        settings_button = buttons[2]
        ui.press(settings_button)
        ds.wait_for(lambda: ui.checked(settings_button), 10, "the settings page")

        marker_start, differs, is_default = MARKER_TEXTS[language]

        def editors():
            found = []
            for node in ui.walk():
                try:
                    role = node.get_role_name()
                    if (role in EDITOR_ROLES or (role == "push button" and
                                                 (node.get_name() or "").startswith(marker_start))) \
                            and ui.extents(node).y > 60:
                        found.append(node)
                except Exception:
                    continue
            return found if len(found) >= 12 else None

        shown = ds.wait_for(editors, 10, "the settings' editors")
        labels = [node for node in ui.find_all("label") if node.get_name() and ui.extents(node).y > 60]
        roles = set()
        wrong = []
        markers = []
        described = {}
        for editor in shown:
            box = ui.extents(editor)
            # A set-default marker (a 24 x 24 px target beside its editor) is
            # a control of its own, named by what it does, with the default
            # as the editor shows it in the interface language ("... '200/50
            # mmHg'"): never a value as the settings file writes it ("true",
            # "Pressure_200_50"). A check box editor may be as small, but is
            # named by its row.
            name = editor.get_name() or ""
            if box.width <= 26 and box.height <= 26 and (not name or name.endswith("'")):
                quoted = name.partition("'")[2]
                if not name:
                    wrong.append("a set-default marker without a name")
                elif re.search(r"\btrue\b|\bfalse\b|_|::", quoted):
                    wrong.append("a set-default marker named with a raw value: %r" % name)
                # A button that says what pressing does; whether the value
                # differs is its description, never a "checked" that would
                # read as the default being set.
                states = editor.get_state_set()
                if editor.get_role_name() != "push button" or states.contains(ui.Atspi.StateType.CHECKABLE) \
                        or states.contains(ui.Atspi.StateType.CHECKED):
                    wrong.append("the marker %r is heard as a %s%s" % (
                        name, editor.get_role_name(), ", checked" if states.contains(ui.Atspi.StateType.CHECKED)
                        else ""))
                described[name] = editor.get_description()
                markers.append(name)
                continue
            middle = box.y + box.height / 2
            # The row's label: on the editor's left, level with it.
            row = [label for label in labels
                   if ui.extents(label).x + ui.extents(label).width <= box.x
                   and ui.extents(label).y <= middle <= ui.extents(label).y + ui.extents(label).height]
            expected = max(row, key=lambda label: ui.extents(label).x).get_name() if row else None
            heard = heard_name(ui, editor)
            roles.add(editor.get_role_name())
            if expected is None or heard != expected:
                wrong.append("%s %r heard as %r, its row reads %r" % (editor.get_role_name(), editor.get_name(),
                                                                       heard, expected))
        check(not wrong, "%s settings: %s" % (language, "; ".join(wrong)))
        # Every row is named in words, none by its property's name.
        raw = [label.get_name() for label in labels
               if re.fullmatch(r"[A-Z][a-z]+(?:[A-Z][a-z]+)+", label.get_name())]
        check(not raw, "%s settings: rows named by their property: %s" % (language, raw))
        # Start maximized, on by default.
        switch = {"en_US": "Set default to 'on'", "ru_RU": "Установить по умолчанию 'включено'"}[language]
        check(switch in markers, "%s settings: no marker reads %r: %s" % (language, switch, markers))
        # Started not maximized, in the light theme: both differ from their
        # defaults, and the markers say so; the others mostly hold theirs.
        theme = {"en_US": "Set default to 'System'", "ru_RU": "Установить по умолчанию 'Системная'"}[language]
        for marker in (switch, theme):
            check(described.get(marker) == differs, "%s settings: %r is described as %r" % (
                language, marker, described.get(marker)))
        check(is_default in described.values() and set(described.values()) <= {differs, is_default},
              "%s settings: the markers are described as %s" % (language, sorted(set(described.values()))))
        check({"combo box", "check box", "spin button"} <= roles, "%s settings: editors %s" % (language, roles))
        desktop.screenshot(os.path.join(workdir, "settings-%s.png" % language))
        code = run.close()
        check(code == 0, "exit code %s" % code)
    finally:
        run.kill()
    return len(shown)


def press_and_follow(desktop, ui, taken, key, what="the focus to move"):
    """Presses `key` and waits until a control takes the focus; its
    (role, name, node)."""
    ui.pump()
    before = len(taken)
    desktop.xdotool("key", key)

    def moved():
        ui.pump()
        return len(taken) > before

    ds.wait_for(moved, 10, what)
    return taken[-1]


def walk_focus(desktop, ui, taken, key, limit):
    """Presses `key` (Tab or shift+Tab) until the focus comes back to the
    control it was on, at most `limit` times; the (role, name, node) of each
    control the focus went to. A press that moves the focus nowhere is a
    dead end."""
    start = None
    met = []
    for _ in range(limit):
        try:
            stop = press_and_follow(desktop, ui, taken, key)
        except TimeoutError:
            raise AssertionError("%s goes nowhere from %r: %s" % (key, met[-1][:2] if met else None,
                                                                    [stop[:2] for stop in met]))
        met.append(stop)
        if start is None:
            start = stop
        elif stop[:2] == start[:2] and same_place(ui, stop[2], start[2]):
            return met[:-1]
    raise AssertionError("%s did not come round in %d presses: %s" % (key, limit, [stop[:2] for stop in met]))


def same_place(ui, one, other):
    a, b = ui.extents(one), ui.extents(other)
    return (a.x, a.y, a.width, a.height) == (b.x, b.y, b.width, b.height)


def focus_page_switch(desktop, run, index=0):
    """The page switch at `index` takes the focus from a click, as a person
    starts; the focus events from then on are kept."""
    ui = run.ui
    taken = ui.focus_changes()
    switch = run.navigation_buttons()[index]
    x, y = ui.centre(switch)
    desktop.click(x, y)
    ds.wait_for(lambda: ui.focused(switch), 10, "the first page switch's focus")
    return taken


def keyboard_walk(desktop, executable, workdir, view, devices):
    """The experiment page walked with Tab and Shift+Tab: every control of
    every panel shown is reached both ways, each named, in the order of the
    screen."""
    run = Run(desktop, executable, os.path.join(workdir, "keys-%s-%d" % (view, devices)),
              settings_xml(virtual=devices, view=view))
    try:
        ui = run.ui
        panels = devices if view == "View_Grid" else 1
        ds.wait_for(lambda: len(ui.find_all(None, PPG_PLOT)) == panels, 30, "%d panels" % panels)
        taken = focus_page_switch(desktop, run)
        forwards = walk_focus(desktop, ui, taken, "Tab", 120)
        names = [(role, name) for role, name, _ in forwards]
        label = "%s, %d devices: " % (view, devices)
        check(all(name for _, name in names), label + "a stop without a name: %s" % names)
        check(names[-1] == ("page tab", "Experiment"), label + "the walk did not start at the page switch")
        plots = [i for i, (_, name) in enumerate(names) if name == PPG_PLOT]
        check(len(plots) == panels, label + "PPG plots reached: %d of %d: %s" % (len(plots), panels, names))
        for control in ("Rodent", "Comment", "Pressure"):
            count = sum(1 for _, name in names if name == control)
            check(count == panels, label + "%s reached %d times for %d panels" % (control, count, panels))
        # The switch in the top panel, then the column beside the panels.
        suggestions = [i for i, (_, name) in enumerate(names) if name == "Suggestions"]
        check(len(suggestions) == 2 and suggestions[0] < plots[0] and suggestions[1] > plots[-1],
              label + "the suggestions switch and column are not reached around the panels: %s" % names)
        if devices > 1:
            order = [name for _, name in names]
            start_all = next(i for i, name in enumerate(order) if name.startswith("Start all"))
            check(start_all < order.index("Shows devices in grid"),
                  label + "Start all comes after the grid/tabs switch: %s" % names)

        # From where the walk came round, back the same way.
        backwards = walk_focus(desktop, ui, taken, "shift+Tab", 120)
        expected = list(reversed(names))
        check([(role, name) for role, name, _ in backwards] == expected,
              label + "Shift+Tab goes another way: %s" % [(role, name) for role, name, _ in backwards])
        desktop.screenshot(os.path.join(workdir, "keys-%s-%d.png" % (view, devices)))
        code = run.close()
        check(code == 0, "exit code %s" % code)
    finally:
        run.kill()
    return len(names)


# What the window says, in each language, where the part below listens.
HEARD_TEXTS = {
    "en_US": {"device": "Device %s", "turn on": ("Turn on",), "measure": ("Measure",), "abort": ("Abort",),
              "turn off": "Turn off",
              "tabs": "Shows devices in tabs", "advice": "Before conducting an experiment:", "picture": "Picture: ",
              "stop": "Stop and discard", "cancel": "Cancel", "discard": "Discard", "description": "ID: %s\nState: Connected",
              "unsaved": "Result: not saved"},
    "ru_RU": {"device": "Устройство %s", "turn on": ("Включить",), "measure": ("Измерение",),
              "abort": ("Прервать",), "turn off": "Выключить",
              "tabs": "Показывать устройства во вкладках", "advice": "Перед проведением эксперимента:",
              "picture": "Рисунок: ", "stop": "Остановить без сохранения", "cancel": "Отмена", "discard": "Не сохранять",
              "description": "ID: %s\nСостояние: Подключен", "unsaved": "Результат: не сохранён"},
}
DEVICES = ("V1", "V2", "V3", "V4")


def buttons_named(ui, names):
    """The push buttons shown under any of the names."""
    return [node for node in ui.find_all("push button") if node.get_name() in names]


def group_of(ui, node):
    """The nearest named group (panel) that holds `node`: what a screen
    reader says on entering it."""
    current = node.get_parent()
    while current is not None:
        try:
            if current.get_role_name() == "panel" and current.get_name():
                return current.get_name()
            current = current.get_parent()
        except Exception:
            return None
    return None


def heard(desktop, executable, workdir, language):
    """Four devices as a screen reader meets them: each panel a group named
    after its device, in the grid and in the tabs; the tabs described in
    plain words, the one holding a result not saved saying so; the tab shown
    selected, before and after switching, and none focused while the focus
    is elsewhere; the advice's pictures described; and closing while a
    device measures asks a question whose Enter keeps the measurement."""
    words = HEARD_TEXTS[language]
    run = Run(desktop, executable, os.path.join(workdir, "heard-" + language),
              settings_xml(language, virtual=len(DEVICES)))
    try:
        ui = run.ui
        groups = [words["device"] % device for device in DEVICES]

        # The grid: every panel's controls lie in the group of their device.
        def panels_heard():
            found = sorted(group_of(ui, node) or "" for node in buttons_named(ui, words["turn on"]))
            return found if found == groups else None

        try:
            ds.wait_for(panels_heard, 30, "four panels")
        except TimeoutError:
            raise AssertionError("%s grid: the Turn on buttons lie in %s" % (
                language, [group_of(ui, node) for node in buttons_named(ui, words["turn on"])]))

        # The advice's pictures in words, none as an object replacement.
        advice = ds.wait_for(lambda: next((node for node in ui.find_all("label")
                                           if (node.get_name() or "").startswith(words["advice"])), None),
                             10, "the advice")
        for text in (advice.get_name(), ui.text(advice)):
            check("\ufffc" not in text, "%s: the advice holds an object replacement: %r" % (language, text[:200]))
            check(text.count(words["picture"]) == 7, "%s: %d pictures described in %r" % (
                language, text.count(words["picture"]), text))

        # Closing while V2 measures: Enter keeps the measurement, as Escape
        # does.
        panel = next(node for node in buttons_named(ui, words["turn on"])
                     if group_of(ui, node) == groups[1])
        ui.press(panel)
        measure = ds.wait_for(lambda: next((node for node in buttons_named(ui, words["measure"])
                                            if group_of(ui, node) == groups[1] and ui.enabled(node)), None),
                              30, "Measure on V2")
        ui.press(measure)
        ds.wait_for(lambda: [node for node in buttons_named(ui, words["abort"])
                             if group_of(ui, node) == groups[1]], 20, "V2 to measure")
        for key in ("Return", "Escape"):
            desktop.close_window(run.window)
            stop = ui.find("push button", words["stop"])
            cancel = ui.find("push button", words["cancel"])
            check(cancel.get_state_set().contains(ui.Atspi.StateType.IS_DEFAULT)
                  and not stop.get_state_set().contains(ui.Atspi.StateType.IS_DEFAULT),
                  "%s: the stop question's default is not %s" % (language, words["cancel"]))
            ds.wait_for(lambda: ui.focused(cancel), 10, "the focus on %s" % words["cancel"])
            desktop.screenshot(os.path.join(workdir, "heard-question-%s.png" % language))
            desktop.xdotool("key", key)
            ds.wait_for(lambda: not ui.find_all("push button", words["stop"]), 10, "the question to go")
            check(run.process.poll() is None, "%s: %s ended the program" % (language, key))
            check([node for node in buttons_named(ui, words["abort"]) if group_of(ui, node) == groups[1]],
                  "%s: %s stopped the measurement" % (language, key))

        ds.wait_for(lambda: not [node for node in buttons_named(ui, words["abort"])
                                 if group_of(ui, node) == groups[1]], 90, "the automatic stop")

        # The tabs: each described in plain words; the panel in front is the
        # group of its tab's device.
        # Turned by the accessibility bus's Toggle, as a screen reader turns it.
        act(ui.find(None, words["tabs"]), "Toggle")
        def device_tabs():
            found = [node for node in ui.find_all("page tab") if node.get_name() in DEVICES]
            return found if len(found) == len(DEVICES) else None

        tabs = ds.wait_for(device_tabs, 20, "the device tabs")
        for tab in tabs:
            # V2 holds the measurement that ended on its own, not saved.
            expected = words["description"] % tab.get_name()
            if tab.get_name() == "V2":
                expected += "\n" + words["unsaved"]
            check(tab.get_description() == expected, "%s: tab %s is described as %r, not %r" % (
                language, tab.get_name(), tab.get_description(), expected))

        def tab_states():
            return {tab.get_name(): (tab.get_state_set().contains(ui.Atspi.StateType.SELECTED),
                                     ui.focused(tab)) for tab in tabs}

        def shown_alone(device):
            states = tab_states()
            return all(selected == (name == device) and not focused for name, (selected, focused) in states.items())

        in_front = next(group_of(ui, node) for node in buttons_named(ui, words["turn on"]))
        front = next(device for device in DEVICES if words["device"] % device == in_front)
        check(shown_alone(front), "%s: %s is shown, the tabs report (selected, focused) %s" % (
            language, front, tab_states()))
        for device in ("V3", "V1"):
            ui.press(next(tab for tab in tabs if tab.get_name() == device))
            ds.wait_for(lambda: sorted(group_of(ui, node) for node in buttons_named(ui, words["turn on"]))
                        == [words["device"] % device], 10, "the panel of %s in front" % device)
            try:
                ds.wait_for(lambda: shown_alone(device), 10, "%s alone selected" % device)
            except TimeoutError:
                raise AssertionError("%s: %s is shown, the tabs report (selected, focused) %s" % (
                    language, device, tab_states()))
        desktop.screenshot(os.path.join(workdir, "heard-%s.png" % language))

        # The measurement ends on its own meanwhile; closing then asks
        # about the measurement not saved, and Discard lets the program end.
        desktop.close_window(run.window)
        ui.press(ui.find("push button", words["discard"]))
        code = run.process.wait(timeout=20)
        check(code == 0, "exit code %s" % code)
    finally:
        run.kill()


SPOKEN_TEXTS = {
    "en_US": {"grid": "Shows devices in grid", "suggestions": ("Suggestions", "Show experiment tips and recommendations"),
              "settings": "Settings", "debug": "Debug mode", "raw": "Save raw data",
              "finished": r"Measurement finished\. SBP \d+ mmHg, DBP \d+ mmHg, \d+ bpm\.",
              "saved": r"Record saved\.",
              "aborted": r"Measurement aborted\.( .*)?"},
    "ru_RU": {"grid": "Показывать устройства сеткой", "suggestions": ("Подсказки", "Показать советы и рекомендации по проведению эксперимента"),
              "settings": "Настройки", "debug": "Режим отладки", "raw": "Сохранять сырые данные",
              "finished": r"Измерение завершено\. САД \d+ мм\.рт\.ст\., ДАД \d+ мм\.рт\.ст\., \d+ уд/мин\.",
              "saved": r"Запись сохранена\.",
              "aborted": r"Измерение прервано\.( .*)?"},
}


def act(node, action):
    """Does the node's action of that name, as a screen reader's command
    does; an error names the actions it has."""
    iface = node.get_action_iface()
    names = [iface.get_action_name(i) for i in range(iface.get_n_actions())]
    check(action in names, "%r offers %s, not %s" % (node.get_name(), names, action))
    iface.do_action(names.index(action))


def spoken(desktop, executable, workdir, language):
    """Two devices with the accessibility bus as the only eyes, and the
    keyboard alone: the header's switches turned by the bus's Toggle act
    (the grid/tabs pair never both checked), the tab bar heard once, on its
    tab, when it takes the focus; the debug mode's hidden offer opened by the
    Menu key, Shift+F10 and the bus's ShowMenu on the Settings button, and the
    Save raw data box turned by the bus; and a measurement's end with its
    result, a save and an abort each told once as a notification, the device
    first. Each part is tried whatever the one before found, and all that
    failed is told at the end."""
    words = dict(HEARD_TEXTS[language], **SPOKEN_TEXTS[language])
    run = Run(desktop, executable, os.path.join(workdir, "spoken-" + language),
              settings_xml(language, virtual=2))
    problems = []

    def part(name, block):
        try:
            block()
        except (AssertionError, TimeoutError) as failure:
            problems.append("%s: %s" % (name, failure))

    try:
        ui = run.ui
        ds.wait_for(lambda: len(buttons_named(ui, words["turn on"])) == 2, 30, "two panels")
        # A click on the page's own switch makes the window the active one,
        # as a person starts; the bus's SetFocus acts only there.
        experiment = run.navigation_buttons()[0]
        desktop.click(*ui.centre(experiment))
        ds.wait_for(lambda: ui.focused(experiment), 10, "the window's focus")

        def device_tabs():
            ui.pump()
            found = [node for node in ui.find_all("page tab") if node.get_name() in DEVICES]
            return found if len(found) == 2 else None

        # The view switches, by the bus's Toggle: the tabs come, the grid
        # switch goes off; toggled again, the switch on stays on.
        def view_switches():
            tabs_switch = ui.find(None, words["tabs"])
            grid_switch = ui.find(None, words["grid"])
            act(tabs_switch, "Toggle")
            try:
                ds.wait_for(device_tabs, 10, "the device tabs")
            except TimeoutError:
                states = (ui.checked(tabs_switch), ui.checked(grid_switch))
                desktop.click(*ui.centre(tabs_switch))
                ds.wait_for(device_tabs, 10, "the device tabs after a click")
                raise AssertionError("Toggle on %r left the grid (checked: tabs %s, grid %s)"
                                     % (words["tabs"], states[0], states[1]))
            check(ui.checked(tabs_switch) and not ui.checked(grid_switch),
                  "the view switches read tabs %s, grid %s" % (ui.checked(tabs_switch), ui.checked(grid_switch)))
            act(tabs_switch, "Toggle")
            ui.pump()
            check(ui.checked(tabs_switch) and not ui.checked(grid_switch) and device_tabs(),
                  "a second Toggle turned the tabs switch off")

        part("view switches", view_switches)

        # The suggestions' switch, by the bus: the advice column goes.
        def advice_shown():
            return [node for node in ui.find_all("label") if (node.get_name() or "").startswith(words["advice"])]

        # Named by its caption, or by its tooltip where it shows no caption.
        def suggestions_node():
            return ds.wait_for(lambda: next((node for node in ui.find_all("check box")
                                             if node.get_name() in words["suggestions"]), None),
                               20, "the suggestions switch")

        def suggestions_switch():
            suggestions = suggestions_node()
            check(ui.checked(suggestions), "the suggestions start hidden")
            act(suggestions, "Toggle")
            try:
                ds.wait_for(lambda: not advice_shown(), 10, "the advice to go")
            except TimeoutError:
                checked = ui.checked(suggestions)
                desktop.click(*ui.centre(suggestions))
                raise AssertionError("Toggle on %r left the advice shown (checked %s)"
                                     % (suggestions.get_name(), checked))

        part("suggestions switch", suggestions_switch)

        # The tab bar takes the focus from the control before it: one focus
        # heard, on the tab in front (a screen reader speaks an object that
        # reads focused).
        def tab_bar_focus():
            suggestions = suggestions_node()
            act(suggestions, "SetFocus")
            ds.wait_for(lambda: ui.focused(suggestions), 10, "the suggestions switch's focus")
            ui.pump()
            changes = ui.focus_changes()
            desktop.xdotool("key", "Tab")
            ds.wait_for(lambda: ui.pump() or any(role == "page tab" for role, _, _ in changes), 10, "a tab's focus")
            ui.pump()
            told = [(role, name) for role, name, _ in changes]
            heard = [(role, name) for role, name, node in changes if ui.focused(node)]
            print("%s: the tab bar's focus told as %s, read as focused: %s" % (language, told, heard))
            check(heard == [("page tab", "V1")] and told[-1] == ("page tab", "V1"),
                  "the tab bar's focus is told as %s, of which %s read as focused" % (told, heard))

        part("tab bar focus", tab_bar_focus)

        # The debug mode's hidden offer: the Menu key and Shift+F10 on the
        # focused Settings button open it, Escape closes it; the bus's
        # ShowMenu too, and Enter takes it. Then Save raw data, by the bus.
        def debug_offer():
            settings_button = ui.find("page tab", words["settings"])
            failed = []
            # The offer opens with its one entry active: the entry takes the
            # focus, as a screen reader hears it (Qt shows no popup menu in
            # the bus's tree of this generation).
            changes = ui.focus_changes()
            for way in ("Menu", "shift+F10", "bus"):
                act(settings_button, "SetFocus")
                ds.wait_for(lambda: ui.focused(settings_button), 10, "the Settings button's focus")
                ui.pump()
                before = len(changes)
                if way == "bus":
                    names = [settings_button.get_action_iface().get_action_name(i)
                             for i in range(settings_button.get_action_iface().get_n_actions())]
                    if "ShowMenu" not in names:
                        failed.append("the Settings button offers %s" % names)
                        continue
                    act(settings_button, "ShowMenu")
                else:
                    desktop.xdotool("key", way)
                try:
                    ds.wait_for(lambda: ui.pump() or ("menu item", words["debug"]) in
                                [(role, name) for role, name, _ in changes[before:]], 10, "the offer")
                except TimeoutError:
                    failed.append("%s on the Settings button offers nothing" % way)
                    continue
                desktop.xdotool("key", "Escape" if way != "bus" else "Return")
                ds.wait_for(lambda: ui.focused(settings_button), 10, "the focus back from the offer")
            check(not failed, "; ".join(failed))
            run.navigate(words["settings"])
            raw = ui.find("check box", words["raw"], timeout=10)
            check(not ui.checked(raw), "raw data start saved")
            act(raw, "Toggle")
            ds.wait_for(lambda: ui.checked(raw), 10, "Save raw data checked")

        part("debug mode offer", debug_offer)
        run.navigate(run.navigation_buttons()[0].get_name())

        # A measurement on V1 to its automatic stop, its save, and one
        # aborted: the notifications shown on the bus, as they read then.
        notices = []

        def keep(event):
            try:
                if event.detail1 and event.source.get_role_name() == "notification":
                    notices.append(event.source.get_name())
            except Exception:
                notices.append(None)

        listener = ui.Atspi.EventListener.new(keep)
        listener.register("object:state-changed:showing")
        ui._listeners = getattr(ui, "_listeners", []) + [listener]
        device = words["device"] % "V1"

        def in_v1(names):
            return next((node for node in buttons_named(ui, names)
                         if group_of(ui, node) == device and ui.enabled(node)), None)

        def told(count):
            try:
                ds.wait_for(lambda: ui.pump() or len(notices) >= count, 10, "a notification")
            except TimeoutError:
                pass

        def measurement():
            ui.press(ds.wait_for(lambda: in_v1(words["turn on"]), 30, "Turn on on V1"))
            ui.press(ds.wait_for(lambda: in_v1(words["measure"]), 30, "Measure on V1"))
            ds.wait_for(lambda: in_v1(words["abort"]), 20, "V1 to measure")
            ds.wait_for(lambda: not in_v1(words["abort"]), 90, "the automatic stop")
            told(1)
            ui.press(ds.wait_for(lambda: next((node for node in ui.find_all("push button", SAVE_CAPTION[language])
                                               if group_of(ui, node) == device), None), 10, "Save on V1"))
            told(2)
            # The automatic stop turned the device off.
            ui.press(ds.wait_for(lambda: in_v1(words["turn on"]), 30, "Turn on on V1 again"))
            ui.press(ds.wait_for(lambda: in_v1(words["measure"]), 30, "Measure on V1 again"))
            ui.press(ds.wait_for(lambda: in_v1(words["abort"]), 20, "Abort on V1"))
            told(3)
            print("%s: notifications %s" % (language, notices))
            prefix = re.escape(device + ": ")
            expected = [words["finished"], words["saved"], words["aborted"]]
            check(len(notices) == 3 and all(re.fullmatch(prefix + pattern, notice or "")
                                            for pattern, notice in zip(expected, notices)),
                  "told %s" % notices)

        part("measurement told", measurement)
        code = run.close()
        check(code == 0, "exit code %s" % code)
    finally:
        run.kill()
    with open(os.path.join(run.data, "Settings.xml"), encoding="utf-8") as file:
        saved = file.read()
    missing = [setting for setting in ("<ViewMode>View_Tabs</ViewMode>", "<ShowSuggestions>false</ShowSuggestions>",
                                       "<SaveRawData>true</SaveRawData>", "<DebugMode>true</DebugMode>")
               if setting not in saved]
    if missing:
        problems.append("Settings.xml lacks %s" % missing)
    check(not problems, "%s: %s" % (language, "\n".join(problems)))


# The captions the panels shorten as they narrow, in each language: what a
# screen reader must not hear instead of the whole ones.
SHORT_CAPTIONS = {"en_US": ("On", "Off", "Meas.", "Stop"), "ru_RU": ("Вкл", "Выкл", "Изм", "Стоп")}
SAVE_CAPTION = {"en_US": "Save", "ru_RU": "Сохранить"}


def narrow_panels(desktop, executable, workdir, language):
    """Four devices in a window of 1366 x 768, where the panels shorten their
    captions and have no room for a saved record's button: a screen reader
    hears every action button by its whole caption, and after Save pressed
    by the keyboard the focus stays in the panel, on Measure (or Turn on),
    and the next Tab too."""
    words = HEARD_TEXTS[language]
    run = Run(desktop, executable, os.path.join(workdir, "narrow-" + language),
              settings_xml(language, virtual=len(DEVICES)))
    try:
        ui = run.ui
        desktop.xdotool("windowsize", "--sync", run.window, 1366, 768)
        groups = [words["device"] % device for device in DEVICES]

        def whole(key):
            found = sorted(group_of(ui, node) or "" for node in buttons_named(ui, words[key][:1]))
            return found if found == groups else None

        try:
            ds.wait_for(lambda: whole("turn on") and whole("measure"), 30, "four panels heard whole")
        except TimeoutError:
            raise AssertionError("%s: the panels' buttons are heard as %s" % (
                language, sorted(node.get_name() for node in ui.find_all("push button")
                                 if group_of(ui, node) in groups)))
        short = buttons_named(ui, SHORT_CAPTIONS[language])
        check(not short, "%s: buttons heard by a shortened caption: %s" % (
            language, [(node.get_name(), group_of(ui, node)) for node in short]))

        # V2 measures; its panel's buttons are found in its group.
        def in_panel(names, group=groups[1]):
            return [node for node in buttons_named(ui, names) if group_of(ui, node) == group]

        ui.press(in_panel(words["turn on"][:1])[0])
        measure = ds.wait_for(lambda: next((node for node in in_panel(words["measure"][:1]) if ui.enabled(node)),
                                           None), 30, "Measure on V2")
        ui.press(measure)
        ds.wait_for(lambda: in_panel(words["abort"][:1]), 20, "V2 to measure")
        ds.wait_for(lambda: not in_panel(words["abort"][:1]), 90, "the automatic stop")
        save = ds.wait_for(lambda: next((node for node in in_panel((SAVE_CAPTION[language],))
                                         if ui.enabled(node)), None), 20, "Save on V2")
        # Each panel's actions by their whole captions, V2's as well, which
        # the simulated device turned off with the automatic stop or not.
        actions = set(words["turn on"] + words["measure"] + words["abort"] + SHORT_CAPTIONS[language]
                      + (words["turn off"],))
        for group in groups:
            heard_actions = sorted(node.get_name() for node in ui.find_all("push button")
                                   if node.get_name() in actions and group_of(ui, node) == group)
            check(heard_actions in (sorted([words["turn on"][0], words["measure"][0]]),
                                    sorted([words["turn off"], words["measure"][0]])),
                  "%s: %s's actions are heard as %s" % (language, group, heard_actions))

        # Save reached by the keyboard from the action before it, and pressed
        # by Space; the focus is to come back to that action, the next thing
        # a person does (Measure while the device is on, else Turn on).
        taken = focus_page_switch(desktop, run)
        measure = next(node for node in in_panel(words["measure"][:1] + words["turn on"][:1]) if ui.enabled(node))
        measure.get_component_iface().grab_focus()
        ds.wait_for(lambda: ui.focused(measure), 10, "the focus on %s" % measure.get_name())
        for _ in range(4):
            if ui.focused(save):
                break
            press_and_follow(desktop, ui, taken, "Tab")
        check(ui.focused(save), "%s: Tab did not reach Save: %s" % (language, [stop[:2] for stop in taken]))
        desktop.xdotool("key", "space")
        ds.wait_for(lambda: not in_panel((SAVE_CAPTION[language],)), 20, "the record to be saved")
        try:
            ds.wait_for(lambda: ui.focused(measure), 10, "the focus on V2's %s after Save" % measure.get_name())
        except TimeoutError:
            ui.pump()
            raise AssertionError("%s: after Save the focus went to %s" % (
                language, [(stop[0], stop[1], group_of(ui, stop[2])) for stop in taken[-3:]]))
        desktop.screenshot(os.path.join(workdir, "narrow-saved-%s.png" % language))
        after = press_and_follow(desktop, ui, taken, "Tab")
        check(group_of(ui, after[2]) == groups[1], "%s: Tab after Save went to %r in %r" % (
            language, after[:2], group_of(ui, after[2])))
        code = run.close()
        check(code == 0, "exit code %s" % code)
    finally:
        run.kill()


def recovery_centred(desktop, executable, workdir):
    """A measurement not saved when the program was killed is offered at the
    next start, over the window; the offer stays centred on the window when
    the window is made big after it came."""
    home = os.path.join(workdir, "recovery")
    run = Run(desktop, executable, home, settings_xml())
    try:
        ui = run.ui
        ui.press(ready_to_measure(ui))
        ui.find("push button", "Abort", timeout=20)
        ds.wait_for(lambda: not ui.find_all("push button", "Abort"), 90, "the automatic stop")
        recovery = os.path.join(run.data, "Recovery")
        ds.wait_for(lambda: glob.glob(os.path.join(recovery, "*.edf")), 10, "the copy kept for the next start")
    finally:
        run.kill()

    run = Run(desktop, executable, home, settings_xml())
    try:
        ui = run.ui
        save = ui.find("push button", "Save", timeout=20)
        offer = save.get_parent()
        while offer is not None and offer.get_role_name() not in ("alert", "dialog"):
            offer = offer.get_parent()
        check(offer is not None, "the offer is not a dialog")
        window = next(child for child in (ui.application.get_child_at_index(i)
                                          for i in range(ui.application.get_child_count()))
                      if child.get_role_name() == "frame")

        def places():
            return [(box.x, box.y, box.width, box.height) for box in (ui.extents(offer), ui.extents(window))]

        def centred():
            (x, y, width, height), (wx, wy, wwidth, wheight) = places()
            # The window made big (Run) after the offer came.
            return (wwidth >= 1600 and abs(x + width / 2 - (wx + wwidth / 2)) <= 2
                    and abs(y + height / 2 - (wy + wheight / 2)) <= 2)

        try:
            ds.wait_for(centred, 10, "the offer centred on the window")
        except TimeoutError:
            raise AssertionError("the offer at %s, the window at %s" % tuple(places()))
        desktop.screenshot(os.path.join(workdir, "recovery-offer.png"))
        desktop.xdotool("key", "Escape")
        ds.wait_for(lambda: not ui.find_all("push button", "Save"), 10, "the offer to go")
        code = run.close()
        check(code == 0, "exit code %s" % code)
    finally:
        run.kill()


def process_state(pid):
    """A process's state letter ("S", "Z", ...), or None when there is none."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            text = stat.read()
    except OSError:
        return None
    return text[text.rindex(")") + 2]


def opener_outlives(desktop, executable, workdir):
    """The records folder opened ("Open in explorer") where the desktop's
    opener runs the program it opens in the foreground, as a generic
    desktop's xdg-open does (a stand-in first in PATH, never the machine's),
    then the window closed: the program opened for the person runs on, until
    the person closes it."""
    home = os.path.join(workdir, "opener")
    folder = os.path.join(home, "bin")
    os.makedirs(folder)
    pipe = os.path.join(home, "close")
    os.mkfifo(pipe)
    opened = os.path.join(home, "opened")
    opener = os.path.join(folder, "xdg-open")
    with open(opener, "w") as file:
        # The program it opens is itself: it runs until a line reaches the pipe.
        file.write("#!/bin/sh\necho $$ >'%s'\nread line <'%s'\n" % (opened, pipe))
    os.chmod(opener, 0o755)
    path = os.environ["PATH"]
    os.environ["PATH"] = folder + os.pathsep + path
    try:
        run = Run(desktop, executable, home, settings_xml())
    finally:
        os.environ["PATH"] = path
    try:
        run.navigate("Records")
        run.ui.press(run.ui.find("push button", "Open in explorer"))

        def started():
            try:
                with open(opened) as file:
                    return int(file.read().strip() or 0)
            except OSError:
                return 0

        pid = ds.wait_for(started, 20, "the opener")
        check(process_state(pid) not in (None, "Z"), "the opener ended at once")
        code = run.close()
        check(code == 0, "exit code %s" % code)
        state = process_state(pid)
        check(state not in (None, "Z"), "the program opened for the person ended with Vasomer (%s)"
              % ("gone" if state is None else "a zombie"))
        with open(os.path.join(home, "vasomer.log"), errors="replace") as log:
            destroyed = [line.strip() for line in log if "QProcess: Destroyed" in line]
        check(not destroyed, "the program's end destroyed a running process: %s" % destroyed)
    finally:
        run.kill()
        # The person closes the program opened: the stand-in this part started.
        try:
            end = os.open(pipe, os.O_WRONLY | os.O_NONBLOCK)
            os.write(end, b"\n")
            os.close(end)
        except OSError:
            pass  # none was running


def startup_id_used(desktop, executable, workdir):
    """A second start from a launcher (DESKTOP_STARTUP_ID set, as a launcher
    with busy feedback sets it) brings the running window forward instead:
    the window carries that launch's id to the window manager, and the
    launcher hears that the launch is complete ("remove"), so its busy
    feedback ends now rather than at its own timeout."""
    home = os.path.join(workdir, "startupid")
    run = Run(desktop, executable, home, settings_xml())
    launcher = ds.XClient(desktop.display)
    try:
        # The second id, with a quote and a backslash, quoted and escaped as
        # the startup notification's syntax asks.
        for startup_id, value in (("vasomer-road-%d-launch_TIME4242" % os.getpid(), None),
                                  ('vasomer-road-"%d"\\launch_TIME4243' % os.getpid(),
                                   '"vasomer-road-\\"%d\\"\\\\launch_TIME4243"' % os.getpid())):
            second = subprocess.run([executable], env=dict(run.env, DESKTOP_STARTUP_ID=startup_id), cwd=home,
                                    capture_output=True, text=True, timeout=60)
            check(second.returncode == 0, "a second start ended with %s: %s" % (second.returncode, second.stdout))
            expected = "remove: ID=" + (value or startup_id)
            try:
                ds.wait_for(lambda: expected in launcher.read_startup_messages(), 10, "the launch's \"remove\"")
            except TimeoutError:
                raise AssertionError("the launcher heard %s, not %s" % (launcher.startup_messages, expected))
            carried = launcher.property(run.window, "_NET_STARTUP_ID")
            check(carried == startup_id.encode(), "the window carries %r as _NET_STARTUP_ID" % carried)
        check(run.process.poll() is None, "the running copy ended")
        code = run.close()
        check(code == 0, "exit code %s" % code)
    finally:
        launcher.close()
        run.kill()


FEEDBACK_ADDRESS = "support@vasomer.example.org"


def change_log_walk(desktop, executable, workdir):
    """About, ChangeLog opened by the keyboard: the focus goes into the
    change log, its close button is named, what it covers is neither reached
    by Tab nor read, and closing it gives the focus back to ChangeLog."""
    run = Run(desktop, executable, os.path.join(workdir, "changelog"), settings_xml())
    try:
        ui = run.ui
        run.navigate("About")
        change_log = ui.find("push button", "ChangeLog")
        ui.find("push button", FEEDBACK_ADDRESS)
        taken = focus_page_switch(desktop, run, 3)
        for _ in range(12):
            if press_and_follow(desktop, ui, taken, "Tab")[:2] == ("push button", "ChangeLog"):
                break
        check(ui.focused(change_log), "Tab did not reach ChangeLog: %s" % [stop[:2] for stop in taken])
        inside = press_and_follow(desktop, ui, taken, "space", "the focus to go into the change log")
        check(inside[:2] in (("filler", "ChangeLog"), ("push button", "Close")),
              "the focus went to %r, not into the change log" % (inside[:2],))
        close = ui.find("push button", "Close")
        covered = [node.get_name() for node in ui.find_all("push button", FEEDBACK_ADDRESS)]
        covered += [node.get_name() for node in ui.find_all("push button", "ChangeLog")]
        covered += [node.get_name() for node in ui.find_all("label", "Version")]
        check(not covered, "what the change log covers is still read: %s" % covered)
        desktop.screenshot(os.path.join(workdir, "changelog-open.png"))

        stops = walk_focus(desktop, ui, taken, "Tab", 40)
        names = [(role, name) for role, name, _ in stops]
        pages = ("Experiment", "Records", "Settings", "About")
        others = [stop for stop in names if stop[1] not in pages and stop not in (("push button", "Close"),
                                                                                  ("filler", "ChangeLog"))]
        check(not others, "Tab reaches what the change log covers: %s" % names)
        check(("push button", "Close") in names, "Tab does not reach Close: %s" % names)
        for _ in range(len(stops)):
            if ui.focused(close):
                break
            press_and_follow(desktop, ui, taken, "Tab")
        back = press_and_follow(desktop, ui, taken, "space", "the focus to leave the change log")
        check(back[:2] == ("push button", "ChangeLog"), "the focus went back to %r" % (back[:2],))
        ui.find("push button", FEEDBACK_ADDRESS)
        check(not ui.find_all("push button", "Close"), "the change log is still shown")
        code = run.close()
        check(code == 0, "exit code %s" % code)
    finally:
        run.kill()


def tour(desktop, executable, workdir, folder):
    os.makedirs(folder, exist_ok=True)
    for language in ("en_US", "ru_RU"):
        for theme in ("Light", "Dark"):
            home = os.path.join(workdir, "tour-%s-%s" % (language, theme))
            run = Run(desktop, executable, home, settings_xml(language, theme))
            try:
                buttons = run.navigation_buttons()
                if len(buttons) != 4:
                    raise AssertionError("navigation buttons: %s" % [node.get_name() for node in buttons])
                for index, button in enumerate(buttons):
                    run.ui.press(button)
                    ds.wait_for(lambda: run.ui.checked(button), 10, "page %d" % index)
                    desktop.screenshot(os.path.join(folder, "%s-%s-%d.png" % (language, theme, index)))
                run.close()
            finally:
                run.kill()


# The records page's texts in each language: the list's column headers and
# its records' rodents.
RECORDS_HEADERS = {
    "en_US": ["Title", "Rodent", "Comment", "Pressure"],
    "ru_RU": ["Название", "Грызун", "Комментарий", "Давление"],
}


def records_in_view(desktop, executable, workdir, language):
    """Six records of one day, all selected in a window of 800 x 600: the
    list's headers are heard whole, each record's pressure lies inside the
    list's visible part beside the several records' table, and that table's
    values lie inside its own."""
    home = os.path.join(workdir, "records-" + language)
    records = os.path.join(home, ".local", "share", "Vasomer", "Records")
    os.makedirs(records)
    edf = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "fuzz", "corpus", "edf", "record.edf")
    for i in range(6):
        base = os.path.join(records, "2026.12.15-02.%02d.02.303 (VS-1003)" % (i * 7))
        subprocess.run(["cp", edf, base + ".edf"], check=True)
        with open(base + ".exp", "w", encoding="utf-8") as file:
            file.write("<?xml version=\"1.0\"?>\n<VasomerExperiment>\n    <Rodent>Rat %d</Rodent>\n"
                       "    <Comment>Baseline</Comment>\n    <SBP>%.1f</SBP>\n    <SBPTime>1</SBPTime>\n"
                       "    <DBP>80.6</DBP>\n    <DBPTime>1.5</DBPTime>\n    <BPM>400</BPM>\n    <SN></SN>\n"
                       "</VasomerExperiment>\n" % (i, 121.4 + i))
    run = Run(desktop, executable, home, settings_xml(language, virtual=0))
    try:
        ui = run.ui
        desktop.xdotool("windowsize", "--sync", run.window, 800, 600)
        ui.press(run.navigation_buttons()[1])
        first = ui.find("table cell", "Rat 5", timeout=20)
        desktop.click(*ui.centre(first))
        desktop.xdotool("key", "ctrl+a")

        def tables():
            shown = ui.find_all("table")
            return sorted(shown, key=lambda node: ui.extents(node).x) if len(shown) == 2 else None

        listing, several = ds.wait_for(tables, 10, "the several records' table beside the list")
        desktop.screenshot(os.path.join(workdir, "records-%s.png" % language))
        headers = [listing.get_column_header(column).get_name() for column in range(listing.get_n_columns())]
        check(headers == RECORDS_HEADERS[language], "the list's headers are heard as %s" % headers)

        def outside(node, cells):
            box = ui.extents(node)
            return ["%s at %d-%d" % (cell.get_name(), ui.extents(cell).x, ui.extents(cell).x + ui.extents(cell).width)
                    for cell in cells
                    if ui.extents(cell).x < box.x or ui.extents(cell).x + ui.extents(cell).width > box.x + box.width]

        pressures = [listing.get_accessible_at(row, 3) for row in range(listing.get_n_rows())]
        check(len(pressures) == 6, "%d records listed" % len(pressures))
        out = outside(listing, pressures)
        check(not out, "pressures out of the list's view (%d-%d): %s"
              % (ui.extents(listing).x, ui.extents(listing).x + ui.extents(listing).width, out))
        cells = [several.get_accessible_at(row, column) for row in range(6) for column in (3, 4, 5)]
        out = outside(several, cells)
        check(not out, "several records' values out of view: %s" % out)
        run.close()
    finally:
        run.kill()


ALL_PARTS = ("road", "unprotected", "settings:en_US", "settings:ru_RU", "keyboard:View_Grid", "keyboard:View_Tabs",
             "changelog", "heard:en_US", "heard:ru_RU", "recovery", "records:en_US", "records:ru_RU",
             "narrow:en_US", "narrow:ru_RU", "opener", "spoken:en_US", "spoken:ru_RU", "startupid")


def main():
    if len(sys.argv) < 2 or (len(sys.argv) >= 3 and sys.argv[2] not in ("--tour", "--only")) \
            or (len(sys.argv) >= 3 and sys.argv[2] == "--only"
                and not set(sys.argv[3:]) <= set(ALL_PARTS)):
        print("usage: desktop_road.py <Vasomer executable> [--tour <folder> | --only %s...]"
              % "|".join(ALL_PARTS), file=sys.stderr)
        return 2
    executable = os.path.abspath(sys.argv[1])
    try:
        ds.require_packages()
    except ds.Skip as missing:
        text = "the desktop test needs the Debian package %s, which is not installed" % missing
        if os.environ.get("VASOMER_CI") == "1":
            print("FAIL: %s; in CI (VASOMER_CI=1) build.sh installs it" % text)
            return 1
        print("SKIP: " + text)
        return ds.SKIP
    with tempfile.TemporaryDirectory(prefix="vasomer-desktop-") as workdir:
        ds.private_home(os.path.join(workdir, "session"))
        desktop = ds.Desktop(workdir)
        try:
            desktop.start()
            if len(sys.argv) >= 4 and sys.argv[2] == "--tour":
                tour(desktop, executable, workdir, os.path.abspath(sys.argv[3]))
            else:
                # ctest runs the road and each language's settings as tests of their own, side by side
                parts = sys.argv[3:] if len(sys.argv) >= 4 and sys.argv[2] == "--only" else ALL_PARTS
                for part in parts:
                    if part == "road":
                        road(desktop, executable, workdir)
                    elif part == "unprotected":
                        unprotected(desktop, executable, workdir)
                    elif part == "changelog":
                        change_log_walk(desktop, executable, workdir)
                        print("change log walked by the keyboard")
                    elif part == "opener":
                        opener_outlives(desktop, executable, workdir)
                        print("the program the desktop opened outlives the window")
                    elif part == "startupid":
                        startup_id_used(desktop, executable, workdir)
                        print("a second start's startup id brought to the window and its launch ended")
                    elif part == "recovery":
                        recovery_centred(desktop, executable, workdir)
                        print("the recovery offer stays centred on the window")
                    elif part.startswith("heard:"):
                        heard(desktop, executable, workdir, part.split(":", 1)[1])
                        print("four devices heard (%s)" % part.split(":", 1)[1])
                    elif part.startswith("spoken:"):
                        spoken(desktop, executable, workdir, part.split(":", 1)[1])
                        print("switches, focus, hidden offer and measurement heard through the bus (%s)"
                              % part.split(":", 1)[1])
                    elif part.startswith("narrow:"):
                        narrow_panels(desktop, executable, workdir, part.split(":", 1)[1])
                        print("four narrow panels heard whole, the focus kept after Save (%s)"
                              % part.split(":", 1)[1])
                    elif part.startswith("records:"):
                        language = part.split(":", 1)[1]
                        records_in_view(desktop, executable, workdir, language)
                        print("records' values in view beside the several records' table (%s)" % language)
                    elif part.startswith("keyboard:"):
                        view = part.split(":", 1)[1]
                        for devices in (1, 4):
                            count = keyboard_walk(desktop, executable, workdir, view, devices)
                            print("%s with %d devices walked both ways: %d stops" % (view, devices, count))
                    else:
                        language = part.split(":", 1)[1]
                        count = settings_heard(desktop, executable, workdir, language)
                        print("settings heard by their rows' names (%s): %d editors" % (language, count))
        except Exception:
            traceback.print_exc()
            for log in glob.glob(os.path.join(workdir, "*", "vasomer.log")):
                with open(log, errors="replace") as file:
                    sys.stderr.write("--- %s\n%s" % (log, file.read()[-4000:]))
            keep = os.environ.get("VASOMER_DESKTOP_KEEP")
            if keep:
                subprocess.run(["cp", "-r", workdir, keep])
            return 1
        finally:
            desktop.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
