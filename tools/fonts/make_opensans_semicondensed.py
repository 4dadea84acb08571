#!/usr/bin/env python3
"""Makes the four "Open Sans SemiCondensed" faces the application carries.

Debian's Open Sans has no semi-condensed cut, so the faces are instanced from
the variable Open Sans (OFL) published on npm as @fontsource-variable/open-sans:
its width axis at 87.5 and its weight axis at 400 and 700, upright and italic,
with the Latin and Cyrillic subsets merged into one face each.

Run once by a developer; the build uses the committed TTF files.

    npm pack @fontsource-variable/open-sans          # in a temporary folder
    tar xzf fontsource-variable-open-sans-*.tgz
    apt-get install python3-fonttools python3-brotli
    /usr/bin/python3 tools/fonts/make_opensans_semicondensed.py \
        <temporary folder>/package/files resources/resources/fonts/OpenSans
"""

import os
import sys
import tempfile

from fontTools.merge import Merger
from fontTools.ttLib import TTFont
from fontTools.varLib.instancer import instantiateVariableFont

FAMILY = "Open Sans SemiCondensed"
WIDTH = 87.5
SUBSETS = ("latin", "cyrillic")
FACES = (
    # file style, weight, italic, style name
    ("Regular", 400, False, "Regular"),
    ("Italic", 400, True, "Italic"),
    ("Bold", 700, False, "Bold"),
    ("BoldItalic", 700, True, "Bold Italic"),
)


def instance(path, weight):
    font = TTFont(path)
    return instantiateVariableFont(font, {"wdth": WIDTH, "wght": weight}, updateFontNames=False)


def rename(font, weight, italic, style):
    postscript = "OpenSansSemiCondensed-" + style.replace(" ", "")
    full = FAMILY + " " + style
    name = font["name"]
    # Only the names that identify the face are kept; the variable font's
    # instance and axis names would describe faces this file does not hold.
    keep = {0, 7, 8, 9, 11, 12, 13, 14}
    name.names = [record for record in name.names if record.nameID in keep]
    for name_id, text in (
        (1, FAMILY),
        (2, style),
        (3, "3.003;" + postscript),
        (4, full),
        (5, "Version 3.003; instanced at wdth %g" % WIDTH),
        (6, postscript),
        (16, FAMILY),
        (17, style),
    ):
        name.setName(text, name_id, 3, 1, 0x409)
        name.setName(text, name_id, 1, 0, 0)

    os2 = font["OS/2"]
    os2.usWeightClass = weight
    os2.usWidthClass = 4  # semi-condensed
    selection = os2.fsSelection & ~(0x01 | 0x20 | 0x40)
    if italic:
        selection |= 0x01
    if weight >= 700:
        selection |= 0x20
    if not italic and weight < 700:
        selection |= 0x40
    os2.fsSelection = selection
    mac_style = 0
    if weight >= 700:
        mac_style |= 0x01
    if italic:
        mac_style |= 0x02
    font["head"].macStyle = mac_style
    for table in ("STAT",):
        if table in font:
            del font[table]


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    source, target = sys.argv[1], sys.argv[2]
    os.makedirs(target, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        for file_style, weight, italic, style in FACES:
            kind = "italic" if italic else "normal"
            parts = []
            for subset in SUBSETS:
                font = instance(os.path.join(source, "open-sans-%s-wdth-%s.woff2" % (subset, kind)), weight)
                font.flavor = None
                part = os.path.join(scratch, "%s-%s.ttf" % (file_style, subset))
                font.save(part)
                parts.append(part)
            merged = Merger().merge(parts)
            rename(merged, weight, italic, style)
            out = os.path.join(target, "OpenSans_SemiCondensed-%s.ttf" % file_style)
            merged.save(out)
            print(out, os.path.getsize(out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
