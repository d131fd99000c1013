#!/usr/bin/env python3
"""Writes the factory presets from compact recipes and packs them into the archive the program embeds.

    make_factory_presets.py OUTPUT_FOLDER ARCHIVE INIT_DOCUMENT

The recipes are in factory_recipes.py beside this script. OUTPUT_FOLDER receives
<category>/<name>.quiravelmontPreset for every recipe (it is emptied first, so a removed recipe leaves
no file behind); ARCHIVE becomes the zip archive of that folder: one stored folder entry per category,
then its presets, deflated. The archive's bytes depend only on the recipes, so the build re-embeds it
only when a recipe changed. INIT_DOCUMENT receives a copy of "User/Init", the Init preset the program
embeds.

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

# The parameters of the program with their defaults, in layout order: the global block, then per
# source the editing and sound blocks, per filter, per modulator, and the revision counter last. A
# unit test compares this table with the parameter set the program builds, so the two cannot drift.
GLOBAL_PARAMETERS = (
    ("activeVoices_", 4), ("portamento_", 0.0), ("mainGain_", -12.0), ("mainPan_", 0.5),
    ("stereoSpread_", 0.0), ("distortion_", 0.0), ("filterRoute_", 0), ("entangleMode_", 0),
    ("entangleContinuous_", 1), ("entangleAngle_", 0.125), ("entangleAB_", 0.75), ("entangleBA_", 0.75),
)
SOURCE_EDITING_PARAMETERS = (
    ("editInitOnly_", 0), ("autoSaveEdits_", 1), ("particleMode_", 0), ("velocityParticle_", 0.3),
    ("widthParticle_", 0.41), ("iPhaseParticle_", 0.0), ("potentialMode_", 0), ("potBarrierStrength_", 0.5),
    ("potTrapStrength_", 0.25), ("potLatticeFreq_", 0.25), ("potWellDepth_", 0.5), ("potLensStrength_", 0.5),
    ("potGratingDepth_", 0.5), ("potPlateHeight_", 0.5), ("potSlopeStrength_", 0.5), ("potPrismStrength_", 0.5),
    ("potAxiconStrength_", 0.5), ("potCubicStrength_", 0.5), ("potChirpRate_", 0.2), ("eraseMode_", 0),
    ("iPhaseDraw_", 0.0), ("extDraw_", 0), ("extDrawX_", 0.5), ("extDrawY_", 0.5), ("waveFile_", 17),
    ("widthWave_", 1.0), ("iPhaseWave_", 0.0),
)
# enabledSource_ is on for source I and off for source II; its entry here is source II's.
SOURCE_SOUND_PARAMETERS = (
    ("enabledSource_", 0), ("transpose_", 0), ("fineTuning_", 0.0), ("valueMode_", 0), ("combinedMode_", 0),
    ("collapseMode_", 0), ("collapseShape_", 0), ("absValues_", 0), ("bandlimit_", 1), ("useImaginary_", 0),
    ("stereoPlanes_", 0), ("simSpeed_", 0.25), ("linkSpeed_", 0), ("simReverse_", 0), ("simFramerate_", 1),
    ("kineticStrength_", 0.5), ("potentialStrength_", 0.2), ("ampMode_", 1), ("compressThreshold_", 0.0),
    ("preGain_", 0.7), ("postGain_", 0.0), ("waveSmooth_", 0.0), ("waveDamp_", 0.0), ("waveStretch_", 0.5),
    ("waveWarp_", 0.5), ("fmDepth_", 0.0), ("fmRatio_", 0.0), ("peakWidth_", 0.5), ("waveStep_", 0),
    ("edgeMode_", 0), ("edgeFade_", 0.2), ("flipEdges_", 0), ("dirtyEdges_", 0), ("legatoReinit_", 1),
    ("autoReinit_", 0), ("autoReinitSync_", 1), ("autoReinitTimeMs_", 0.6), ("autoReinitTimeSync_", 8),
    ("gain_", 0.725), ("pan_", 0.5), ("toFilterA_", 0.0), ("toFilterB_", -70.0), ("ampEnvA_", 0.063),
    ("ampEnvD_", 0.23), ("ampEnvS_", 0.9), ("ampEnvR_", 0.13),
)
# filterEnabled_ is on for filter A and off for filter B; its entry here is filter B's.
FILTER_PARAMETERS = (("filterEnabled_", 0), ("shapeMode_", 0), ("cutoff_", 1.0), ("q_", 0.3148))
MODULATOR_PARAMETERS = (
    ("lfoMode_", 0), ("lfoSync_", 0), ("lfoFreqHz_", 0.08), ("lfoFreqSync_", 8), ("lfoRetrig_", 1),
    ("lfoPhaseOffset_", 0.0), ("envLegato_", 0), ("envAttack_", 0.4), ("envDecay_", 0.5), ("envSustain_", 0.0),
    ("envRelease_", 0.6), ("envReps_", 0),
)
SOURCE_SUFFIXES, FILTER_SUFFIXES, MODULATOR_SUFFIXES = ("I", "II"), ("A", "B"), ("1", "2")


def default_parameters():
    """Every parameter ID with its default, as the program builds its parameter set."""
    defaults = dict(GLOBAL_PARAMETERS)
    for suffix in SOURCE_SUFFIXES:
        for base, value in SOURCE_EDITING_PARAMETERS + SOURCE_SOUND_PARAMETERS:
            defaults[base + suffix] = value
    for suffix in FILTER_SUFFIXES:
        for base, value in FILTER_PARAMETERS:
            defaults[base + suffix] = value
    for suffix in MODULATOR_SUFFIXES:
        for base, value in MODULATOR_PARAMETERS:
            defaults[base + suffix] = value
    defaults["enabledSource_I"] = 1
    defaults["filterEnabled_A"] = 1
    defaults["editRevision"] = 0
    return defaults


BASE_PARAMETERS = default_parameters()


class Recipe:
    """One preset: where it goes, the parameters it changes, its modulation routes, and per source its
    initial wave and potentials.

    routes maps a modulation source name to {target index: depth}.
    waves holds per source a pair (real values, imaginary values) of WAVE_SIZE numbers each, or None
    for a silent wave.
    potentials holds per source a list of (potential type index, position 0..511).
    stamp overrides the root attributes of PROGRAM_STAMP.
    """

    def __init__(self, category, name, parameters=None, routes=None, waves=(None, None),
                 potentials=((), ()), stamp=None):
        self.category = category
        self.name = name
        self.parameters = parameters or {}
        self.routes = routes or {}
        self.waves = tuple(waves)
        self.potentials = tuple(potentials)
        self.stamp = dict(PROGRAM_STAMP, **(stamp or {}))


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
    root.children.append(Element("WAVES", [("version", "1")], [
        wave_element("SRC_%s_INITIAL" % suffix, wave) for suffix, wave in zip(SOURCE_SUFFIXES, recipe.waves)
    ]))
    root.children.append(Element("POTENTIALS", [("version", "1")], [
        potentials_element("SRC_%s_POTENTIALS" % suffix, placed, recipe)
        for suffix, placed in zip(SOURCE_SUFFIXES, recipe.potentials)
    ]))
    root.children.append(modulation_section(recipe))
    return document_text(root)


WAVE_SIZE = 512
MAX_POTENTIALS = 24


def base64_text(data):
    """The framework's MemoryBlock text form: the byte count, a dot, then six bits per character taken
    from the low bits upwards, in its own alphabet."""
    alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
    bits = int.from_bytes(data, "little")
    count = len(data) * 8 // 6 + 3
    return "%d.%s" % (len(data), "".join(alphabet[(bits >> (6 * i)) & 63] for i in range(count)))


def floats_text(values):
    if len(values) != WAVE_SIZE:
        raise ValueError("a wave has %d values" % WAVE_SIZE)
    return base64_text(struct.pack("<%df" % WAVE_SIZE, *values))


def wave_element(tag, wave):
    real, imaginary = wave if wave is not None else ([0.0] * WAVE_SIZE, [0.0] * WAVE_SIZE)
    return Element(tag, [("version", "1"), ("size", str(WAVE_SIZE)),
                         ("real_b64", floats_text(real)), ("imag_b64", floats_text(imaginary))])


def potentials_element(tag, placed, recipe):
    if len(placed) > MAX_POTENTIALS:
        raise ValueError("%s/%s places more than %d potentials" % (recipe.category, recipe.name, MAX_POTENTIALS))
    positions = [position for _, position in placed] + [0] * (MAX_POTENTIALS - len(placed))
    types = [kind for kind, _ in placed] + [0] * (MAX_POTENTIALS - len(placed))
    if not all(0 <= p < WAVE_SIZE for p in positions) or not all(0 <= t < 12 for t in types):
        raise ValueError("%s/%s places a potential outside the frame or of no known type"
                         % (recipe.category, recipe.name))
    return Element(tag, [("version", "2"), ("potsN", str(MAX_POTENTIALS)), ("numPotentials", str(len(placed))),
                         ("potPos_b64", base64_text(struct.pack("<%di" % MAX_POTENTIALS, *positions))),
                         ("potType_b64", base64_text(struct.pack("<%di" % MAX_POTENTIALS, *types)))])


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
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    folder, archive, init_document = argv[1:]
    sys.dont_write_bytecode = True  # the build leaves the source tree as it was
    from factory_recipes import RECIPES  # the sound design lives beside this script
    check_recipes(RECIPES)
    files = write_presets(RECIPES, folder)
    os.makedirs(os.path.dirname(os.path.abspath(archive)), exist_ok=True)
    write_archive(folder, files, archive)
    # The embedded Init preset is the archive's "User/Init", byte for byte.
    with open(os.path.join(folder, "User", "Init" + FILE_EXTENSION), "rb") as f:
        init_bytes = f.read()
    write_if_changed(init_document, init_bytes)
    return 0


def write_if_changed(path, data):
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    if os.path.isfile(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    partial = path + ".partial"
    with open(partial, "wb") as f:
        f.write(data)
    os.replace(partial, path)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
