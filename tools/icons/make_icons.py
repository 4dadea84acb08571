#!/usr/bin/env python3
"""Writes the monochrome SVG icons the application carries.

The drawings come from Material Design Icons (npm package @mdi/svg, Apache 2.0;
its licence lies beside the icons). Each is rewritten into one form: a 24 x 24
drawing whose root element carries fill="#303030" and whose shapes carry no
colour of their own, because a dark theme shows an icon by rewriting that
colour in the SVG text. The "-dark" variants are the sheet images of the dark
theme, which are not recoloured, so they are written light; the "_777" images
are the grey backgrounds of the rodent and comment editors.

A few icons exist in no set; they are put together here from drawings of the
same set (a diagonal bar for "off", a smaller drawing inside a stacked frame
for the "all devices" actions), so they keep the grid and the weight.

Run once by a developer; the build uses the committed files.

    npm pack @mdi/svg && tar xzf mdi-svg-*.tgz      # in a temporary folder
    python3 tools/icons/make_icons.py <temporary folder>/package resources
"""

import os
import re
import shutil
import sys

DARK = "#303030"
LIGHT = "#FFFFFF"
GREY = "#777777"

# Icon file (without .svg) -> Material Design Icons name, or a composite.
ICONS = {
    "ECG": "pulse",
    "alg-function": "function-variant",
    "alg-rhythm": "sine-wave",
    "alpha-a-box-outline": "alpha-a-box-outline",
    "arrow-left-bold": "arrow-left-bold",
    "arrow-left-right": "arrow-left-right",
    "arrow-left": "arrow-left",
    "arrow-right-bold": "arrow-right-bold",
    "arrow-right": "arrow-right",
    "arrow-up-down": "arrow-up-down",
    "auto-norm-off": ("off", "arrow-expand-vertical"),
    "auto-norm": "arrow-expand-vertical",
    "bipolar": "plus-minus-variant",
    "brightness": "theme-light-dark",
    "camera": "camera",
    "chart-bar": "chart-bar",
    "chart-line": "chart-line",
    "chart": "chart-areaspline",
    "check-circle-outline": "check-circle-outline",
    "check-dark": ("light", "check"),
    "check": "check",
    "check_circle": "check-circle",
    "checkbox-intermediate": "checkbox-intermediate",
    "chevron-down-dark": ("light", "chevron-down"),
    "chevron-down": "chevron-down",
    "chevron-left-dark": ("light", "chevron-left"),
    "chevron-left": "chevron-left",
    "chevron-right-dark": ("light", "chevron-right"),
    "chevron-right": "chevron-right",
    "chevron-up-dark": ("light", "chevron-up"),
    "chevron-up": "chevron-up",
    "circle_cross": "close-circle-outline",
    "clock-end": "clock-end",
    "clock-start": "clock-start",
    "clock": "clock-outline",
    "close-circle": "close-circle",
    "close-dark": ("light", "close"),
    "close": "close",
    "connection-all-animated": "lan-pending",
    "connection-all-arrows": "transit-connection-variant",
    "connection-all": "lan-connect",
    "connection-close": "lan-disconnect",
    "copy": "content-copy",
    "cursor-move": "cursor-move",
    "cursor-outline": "cursor-default-outline",
    "cursor-pointer": "cursor-pointer",
    "cursor": "cursor-default",
    "delete": "delete",
    "down": "menu-down",
    "download": "download",
    "edit": "pencil",
    "edit_rename": "rename-box",
    "eraser": "eraser",
    "excel": "microsoft-excel",
    "expand": "arrow-expand",
    "expand_screen": "fit-to-screen",
    "extension": "puzzle",
    "file-chart": "file-chart",
    "file-export": "file-export",
    "filmstrip": "filmstrip",
    "flag-variant": "flag-variant",
    "flash-auto": "flash-auto",
    "flash": "flash",
    "folder-list": "folder-table",
    "folder-open": "folder-open",
    "folder": "folder",
    "fullscreen": "fullscreen",
    "home": "home",
    "human": "human",
    "image": "image",
    "information": "information",
    "keyboard": "keyboard",
    "label": "label",
    "label_outline": "label-outline",
    "limitTo100_off": ("off", "percent-box-outline"),
    "limitTo100_on": "percent-box-outline",
    "list_black": "format-list-bulleted",
    "marker-check": "marker-check",
    "maximize": "window-maximize",
    "maximized": "window-restore",
    "menu": "menu",
    "microphone-off": "microphone-off",
    "microphone": "microphone",
    "minimize": "window-minimize",
    "minus": "minus",
    "monitor": "monitor",
    "network": "lan",
    "pause": "pause",
    "photo_camera": "camera-outline",
    "play": "play",
    "plus": "plus",
    "power": "power",
    "record": "record",
    "refresh": "refresh",
    "repeat": "repeat",
    "rodent": "rodent",
    "save": "content-save",
    "search": "magnify",
    "settings-advanced": "cogs",
    "settings": "cog",
    "shuffle": "shuffle-variant",
    "star": "star",
    "stop": "stop",
    "symbol_c": "alpha-c-circle-outline",
    "table-large": "table-large",
    "table": "table",
    "table_rhythm": "table-clock",
    "tag-outline": "tag-outline",
    "tag": "tag",
    "tools-outline": "wrench-outline",
    "tools": "tools",
    "translate": "translate",
    "up": "menu-up",
    "video-frame": "image-frame",
    "visibility_off": "eye-off",
    "visibility_on": "eye",
    "window_open": "open-in-new",
    "zero": "numeric-0-box-outline",
}

# Pages and panels of the application.
IMAGES = {
    "add_record": "database-plus",
    "calculate": "calculator-variant-outline",
    "comment_777": ("grey", "comment-text-outline"),
    "database": "database",
    "debug": "bug-outline",
    "grid_view": "view-grid-outline",
    "heart-off": "heart-off",
    "heart-pulse": "heart-pulse",
    "heart": "heart",
    "measure-all": ("all", "gauge-full"),
    "play-all": "play-box-multiple-outline",
    "play_circle": "play-circle-outline",
    "pressure-gauge": "gauge",
    "pressure": "speedometer",
    "rodent_777": ("grey", "rodent"),
    "save": "content-save-outline",
    "settings": "cog-outline",
    "stop-all": ("all", "stop"),
    "stop_circle": "stop-circle-outline",
    "stopmeasure-all": ("all", "gauge-empty"),
    "suggestions": "lightbulb-on-outline",
    "tabs_view": "tab",
    "usb": "usb",
}

# A bar from the top left to the bottom right, as the set draws "off".
OFF_BAR = "M2.81,1.39L1.39,2.81L21.19,22.61L22.61,21.19Z"
# Two stacked frames, the front one left empty for a smaller drawing.
STACK = ("M20,16V4H8V16H20M22,16A2,2 0 0,1 20,18H8C6.89,18 6,17.1 6,16V4"
         "C6,2.89 6.89,2 8,2H20A2,2 0 0,1 22,4V16M16,20V22H4A2,2 0 0,1 2,20V7H4V20H16Z")


def read_paths(package, name):
    with open(os.path.join(package, "svg", name + ".svg"), encoding="utf-8") as f:
        text = f.read()
    if re.search(r"<(g|circle|rect|polygon)\b|transform=|fill=|opacity", text):
        raise SystemExit("%s: not a plain path drawing" % name)
    paths = re.findall(r'<path d="([^"]+)"\s*/>', text)
    if not paths:
        raise SystemExit("%s: no path" % name)
    return paths


def svg(body, colour):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" '
            'viewBox="0 0 24 24" fill="%s">%s</svg>\n' % (colour, body))


def path(d, transform=None):
    extra = ' transform="%s"' % transform if transform else ""
    return '<path d="%s"%s/>' % (d, extra)


def make(package, spec):
    kind, name = spec if isinstance(spec, tuple) else ("plain", spec)
    paths = read_paths(package, name)
    colour = {"light": LIGHT, "grey": GREY}.get(kind, DARK)
    if kind == "off":
        body = "".join(path(d) for d in paths) + path(OFF_BAR)
    elif kind == "all":
        # The front frame's inside runs from 8,4 to 20,16; the drawing fills
        # ten twelfths of it, centred.
        body = path(STACK) + "".join(path(d, "translate(9,5) scale(0.4167)") for d in paths)
    else:
        body = "".join(path(d) for d in paths)
    return svg(body, colour)


def write_all(package, folder, table):
    os.makedirs(folder, exist_ok=True)
    for file_name, spec in sorted(table.items()):
        with open(os.path.join(folder, file_name + ".svg"), "w", encoding="utf-8", newline="\n") as f:
            f.write(make(package, spec))


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    package, resources = sys.argv[1], sys.argv[2]
    icons = os.path.join(resources, "icons")
    write_all(package, icons, ICONS)
    write_all(package, os.path.join(resources, "resources", "images"), IMAGES)
    shutil.copyfile(os.path.join(package, "LICENSE"), os.path.join(icons, "LICENSE-MaterialDesignIcons.txt"))
    print(len(ICONS), "icons,", len(IMAGES), "images")
    return 0


if __name__ == "__main__":
    sys.exit(main())
