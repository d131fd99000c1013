#!/usr/bin/env python3
"""Writes the factory presets from compact recipes and packs them into the archive the program embeds.

    make_factory_presets.py OUTPUT_FOLDER ARCHIVE

OUTPUT_FOLDER receives <category>/<name>.quiravelmontPreset for every recipe (it is emptied first, so a
removed recipe leaves no file behind); ARCHIVE becomes the zip archive of that folder: one stored folder
entry per category, then its presets, deflated. The archive's bytes depend only on the recipes, so the
build re-embeds it only when a recipe changed.

A preset is a whole state document, written in the framework's own XML text format (UTF-8 declaration,
CR LF line ends, attributes wrapped after 60 columns), so that a factory preset reads like one the user
saved. Only the Python standard library is used.
"""

import io
import os
import shutil
import struct
import sys
import zipfile

CATEGORIES = ("Basics", "Bass", "Insanity", "Keys", "Pads", "User", "Xtra")
FILE_EXTENSION = ".quiravelmontPreset"
ROOT_TYPE = "Quiravelmont"

# The modulation sources in index order; routes name them, the document stores their index.
MOD_SOURCES = ("LFO1", "LFO2", "Env1", "Env2", "Spray1", "Spray2",
               "Key", "Vel", "After", "ModW", "M_Slide", "M_Press")
NUM_MOD_TARGETS = 41

# What a state saved by this version of the program is stamped with.
PROGRAM_STAMP = {"version": "1.0.0", "createdWith": "1.0.0", "buildCode": "65536"}

# Every preset starts from these parameter values and lists only what it changes. The table holds
# the parameters the program has so far, at their defaults.
BASE_PARAMETERS = {
    "enabledSource_I": 1.0,
    "enabledSource_II": 0.0,
}


class Recipe:
    """One preset: where it goes, the parameters it changes and its modulation routes.

    routes maps a modulation source name to {target index: depth}.
    stamp overrides the root attributes of PROGRAM_STAMP.
    """

    def __init__(self, category, name, parameters=None, routes=None, stamp=None):
        self.category = category
        self.name = name
        self.parameters = parameters or {}
        self.routes = routes or {}
        self.stamp = dict(PROGRAM_STAMP, **(stamp or {}))


RECIPES = (
    # The clean starting point. Its stamp and routes are those the Init preset has always carried.
    Recipe("User", "Init",
           routes={"Vel": {0: 0.1636948436498642, 16: 0.1595277786254883}},
           stamp={"version": "0.1.0", "createdWith": "0.1.1", "buildCode": "257"}),
)


# ------------------------------------------------------------------------------------------------
# The framework's XML text format.

def _is_legal_xml_char(c):
    return c.isascii() and (c.isalnum() or c in " .,;:-()_+=?!$#@[]/|*%~{}'\\")


def escape_attribute(text):
    named = {"&": "&amp;", '"': "&quot;", ">": "&gt;", "<": "&lt;"}
    return "".join(c if _is_legal_xml_char(c) else named.get(c, "&#%d;" % ord(c)) for c in text)


class Element:
    def __init__(self, tag, attributes=(), children=()):
        self.tag = tag
        self.attributes = list(attributes)
        self.children = list(children)

    def write(self, out, indent, wrap=60, newline="\r\n"):
        out.write(" " * indent + "<" + self.tag)
        attribute_indent = indent + len(self.tag) + 1
        line_length = 0
        for name, value in self.attributes:
            if line_length > wrap:
                out.write(newline + " " * attribute_indent)
                line_length = 0
            text = ' %s="%s"' % (name, escape_attribute(value))
            out.write(text)
            line_length += len(text)
        if not self.children:
            out.write("/>")
            return
        out.write(">")
        for child in self.children:
            out.write(newline)
            child.write(out, indent + 2, wrap, newline)
        out.write(newline + " " * indent + "</" + self.tag + ">")


def document_text(root):
    out = io.StringIO()
    out.write('<?xml version="1.0" encoding="UTF-8"?>\r\n\r\n')
    root.write(out, 0)
    out.write("\r\n")
    return out.getvalue()


def number_text(value):
    """A parameter value or depth as the program writes it: a float widened to double, in the
    framework's text form for doubles."""
    x = struct.unpack("f", struct.pack("f", float(value)))[0]
    magnitude = abs(x)

    if magnitude >= 1.0e6 or magnitude <= 1.0e-5:
        mantissa, exponent = ("%.15e" % x).split("e")
        exponent_sign = "-" if exponent.startswith("-") else ""
        exponent_digits = exponent.lstrip("+-").lstrip("0")
        return _without_trailing_zeros(mantissa) + ("e" + exponent_sign + exponent_digits if exponent_digits else "")

    if x == int(x):
        return "%.1f" % x

    for limit, places in ((1.0e-4, 20), (1.0e-3, 19), (1.0e-2, 18), (1.0e-1, 17), (1.0, 16),
                          (1.0e1, 15), (1.0e2, 14), (1.0e3, 13), (1.0e4, 12), (1.0e5, 11)):
        if magnitude < limit:
            break
    else:
        places = 10
    return _without_trailing_zeros("%.*f" % (places, x))


def _without_trailing_zeros(number):
    whole, _, fraction = number.partition(".")
    return whole + "." + (fraction.rstrip("0") or "0")


# ------------------------------------------------------------------------------------------------
# The state document.

def preset_document(recipe):
    parameters = dict(BASE_PARAMETERS)
    unknown = set(recipe.parameters) - set(BASE_PARAMETERS)
    if unknown:
        raise ValueError("%s/%s sets unknown parameters: %s" % (recipe.category, recipe.name, sorted(unknown)))
    parameters.update(recipe.parameters)

    root = Element(ROOT_TYPE, [
        ("presetName", recipe.name),
        ("version", recipe.stamp["version"]),
        ("presetCategory", recipe.category),
        ("presetSchema", "1"),
        ("createdWith", recipe.stamp["createdWith"]),
        ("buildCode", recipe.stamp["buildCode"]),
    ])

    # The parameter state lists its parameters in byte-wise order of their IDs.
    for parameter_id in sorted(parameters, key=lambda p: p.encode("utf-8")):
        root.children.append(Element("PARAM", [("id", parameter_id), ("value", number_text(parameters[parameter_id]))]))

    root.children.append(Element("SAMPLES", [("version", "1")], [
        Element("SRC_I_SAMPLE", [("path", "")]),
        Element("SRC_II_SAMPLE", [("path", "")]),
    ]))
    root.children.append(Element("WAVES", [("version", "1")]))
    root.children.append(Element("POTENTIALS", [("version", "1")], [
        Element("SRC_I_POTENTIALS", [("numPotentials", "0")]),
        Element("SRC_II_POTENTIALS", [("numPotentials", "0")]),
    ]))
    root.children.append(modulation_section(recipe))
    return document_text(root)


def modulation_section(recipe):
    unknown = set(recipe.routes) - set(MOD_SOURCES)
    if unknown:
        raise ValueError("%s/%s routes unknown sources: %s" % (recipe.category, recipe.name, sorted(unknown)))

    mods = Element("MODS", [("version", "1")])
    for index, source in enumerate(MOD_SOURCES):
        mod = Element("MOD", [("index", str(index))])
        for target, depth in recipe.routes.get(source, {}).items():
            if not 0 <= target < NUM_MOD_TARGETS:
                raise ValueError("%s/%s routes to target %d" % (recipe.category, recipe.name, target))
            if abs(depth) > 1e-6:
                mod.attributes.append(("d_%d" % target, number_text(depth)))
        mods.children.append(mod)
    return mods


# ------------------------------------------------------------------------------------------------

def check_recipes(recipes):
    seen = set()
    for recipe in recipes:
        if recipe.category not in CATEGORIES:
            raise ValueError("unknown category %r" % recipe.category)
        if not recipe.name or any(c in recipe.name for c in '/\\:*?"<>|') or recipe.name.startswith("."):
            raise ValueError("%r is no usable file name" % recipe.name)
        # Case-insensitive file systems would merge names that differ only in case.
        key = (recipe.category, recipe.name.lower())
        if key in seen:
            raise ValueError("%s/%s is there twice" % (recipe.category, recipe.name))
        seen.add(key)


def write_presets(recipes, folder):
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    files = []
    for category in CATEGORIES:
        os.makedirs(os.path.join(folder, category))
        for recipe in (r for r in recipes if r.category == category):
            relative = category + "/" + recipe.name + FILE_EXTENSION
            with open(os.path.join(folder, relative), "wb") as f:
                f.write(preset_document(recipe).encode("utf-8"))
            files.append(relative)
    return files


def write_archive(folder, files, archive):
    # Fixed time stamps keep the archive's bytes the same from build to build.
    stamp = (2026, 1, 1, 0, 0, 0)
    partial = archive + ".partial"
    with zipfile.ZipFile(partial, "w") as z:
        for category in CATEGORIES:
            entry = zipfile.ZipInfo(category + "/", stamp)
            entry.external_attr = 0o40755 << 16
            z.writestr(entry, b"", zipfile.ZIP_STORED)
            for relative in (f for f in files if f.startswith(category + "/")):
                entry = zipfile.ZipInfo(relative, stamp)
                entry.external_attr = 0o100644 << 16
                with open(os.path.join(folder, relative), "rb") as f:
                    z.writestr(entry, f.read(), zipfile.ZIP_DEFLATED, 9)
    os.replace(partial, archive)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    folder, archive = argv[1], argv[2]
    check_recipes(RECIPES)
    files = write_presets(RECIPES, folder)
    os.makedirs(os.path.dirname(os.path.abspath(archive)), exist_ok=True)
    write_archive(folder, files, archive)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
