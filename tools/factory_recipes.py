"""The factory presets' sound design, as compact recipes for make_factory_presets.py.

Each category is built from a few families of sounds. A family is a function that turns a handful of
choices (wave, potentials, speeds, filter, envelopes, routes) into a Recipe; the lists below name each
preset and give its choices. Choices are plain numbers in the parameters' own ranges (choices as item
indices, switches as 0 or 1). Where a family varies a detail per preset, it draws from a random
generator seeded with the preset's name, so the archive stays the same from build to build.
"""

import math
import random

from make_factory_presets import Recipe, WAVE_SIZE

# Potential types, by their short names.
SB, HT, L, DW, TL, DG, PP, LS, P, A, CP, CG = range(12)

# Modulation targets: per source 16 (source II adds 16), then the shared ones.
GAIN, PAN, PITCH, SPEED, KINETIC, POTENTIAL, REVERSE, PREGAIN, FM_DEPTH, FM_RATIO, STRETCH, WARP, STEPS, \
    WIDTH, SMOOTH, AUTO_RATE = range(16)
CUT_A, Q_A, CUT_B, Q_B, ENTANGLE_ANGLE, ENTANGLE_AB, ENTANGLE_BA, LFO_RATE_1, LFO_RATE_2 = range(32, 41)

# Choice items used below.
LP, HP, BP, KN, RES, LP24, HP12, BP12, LP12, KN2, BELL = range(11)
HARD_CLIP, SOFT_CLIP, FOLD, NORMALIZE, COMPRESS = range(5)
COLLAPSE_OFF, COLLAPSE_POSITION, COLLAPSE_MOMENTUM = range(3)
MONO, VOICES_8, VOICES_16 = 0, 4, 6


# ------------------------------------------------------------------------------------------------
# Initial waves: (real values, imaginary values).

def _grid():
    return [x / WAVE_SIZE for x in range(WAVE_SIZE)]


def sine(cycles=1, phase=0.0):
    """Cycles of a sine in the real part; a silent imaginary part."""
    real = [math.sin(2 * math.pi * cycles * t + phase) for t in _grid()]
    return real, [0.0] * WAVE_SIZE


def fundamental():
    """(1 + e^(i 2 pi t)) / 2: its intensity (1 + cos 2 pi t) / 2, what the default combine mode "r² + i²"
    plays, makes one cycle per frame, so the note sounds at its own pitch. (A plain sine in the real
    part would sound an octave up: its square makes two cycles.)"""
    real = [(1.0 + math.cos(2 * math.pi * t)) / 2 for t in _grid()]
    imaginary = [math.sin(2 * math.pi * t) / 2 for t in _grid()]
    return real, imaginary


def packet(cycles=3.0, width=0.05, centre=0.5, amplitude=1.0):
    """A Gaussian wave packet moving round the frame with the given momentum."""
    real, imaginary = [], []
    for t in _grid():
        d = (t - centre + 0.5) % 1.0 - 0.5
        envelope = amplitude * math.exp(-0.5 * (d / width) ** 2)
        real.append(envelope * math.cos(2 * math.pi * cycles * t))
        imaginary.append(envelope * math.sin(2 * math.pi * cycles * t))
    return real, imaginary


def harmonics(amplitudes, imaginary_share=0.0):
    """A sum of harmonics in the real part, and the same shifted a quarter cycle in the imaginary part
    as far as imaginary_share says."""
    real, imaginary = [], []
    for t in _grid():
        real.append(sum(a * math.sin(2 * math.pi * (k + 1) * t) for k, a in enumerate(amplitudes)))
        imaginary.append(imaginary_share * sum(a * math.cos(2 * math.pi * (k + 1) * t) for k, a in enumerate(amplitudes)))
    peak = max(max(map(abs, real)), 1e-9)
    return [v / peak for v in real], [v / peak for v in imaginary]


def grains(seed, count=24, smoothing=6):
    """A smoothed random wave: noise turned into a bright, grainy cycle."""
    rng = random.Random(seed)
    points = [rng.uniform(-1, 1) for _ in range(count)]
    real = []
    for t in _grid():
        x = t * count
        i = int(x)
        f = x - i
        f = f * f * (3 - 2 * f) if smoothing else f
        real.append(points[i % count] * (1 - f) + points[(i + 1) % count] * f)
    return real, [0.0] * WAVE_SIZE


def saw(cycles=1):
    """A plain rising ramp in the real part; the band limiter tames its edge."""
    return [2 * ((cycles * t) % 1.0) - 1 for t in _grid()], [0.0] * WAVE_SIZE


# ------------------------------------------------------------------------------------------------
# Building presets.

def src(suffix, **values):
    return {base + suffix: value for base, value in values.items()}


def make(category, name, waves, potentials=((), ()), routes=None, **parameters):
    return Recipe(category, name, parameters=parameters, routes=routes or {}, waves=waves, potentials=potentials)


def merged(*dicts):
    result = {}
    for d in dicts:
        result.update(d)
    return result


def rng_for(category, name):
    return random.Random(category + "/" + name)


# ------------------------------------------------------------------------------------------------
# The clean starting point: one cycle at the note's pitch in each source, everything else at its default.

def init_preset():
    return Recipe("User", "Init", routes={"Vel": {GAIN: 0.1636948436498642, 16 + GAIN: 0.1595277786254883}},
                  waves=(fundamental(), fundamental()),
                  stamp={"version": "0.1.0", "createdWith": "0.1.1", "buildCode": "257"})


# ------------------------------------------------------------------------------------------------
# Basics: one idea each.

def basics():
    c = "Basics"
    return [
        make(c, "Sine Packet", (packet(2, 0.08), None), routes={"Vel": {GAIN: 0.2}},
             **src("I", simSpeed_=0.2)),
        make(c, "Two Sources", (sine(1), packet(4, 0.06)), routes={"Vel": {GAIN: 0.2, 16 + GAIN: 0.2}},
             **merged(src("I", pan_=0.3), src("II", enabledSource_=1, pan_=0.7, transpose_=12, gain_=0.6))),
        make(c, "Potential Well", (packet(3, 0.05, 0.3), None), (((DW, 256),), ()),
             **src("I", potentialStrength_=0.3, simSpeed_=0.15, waveSmooth_=0.2)),
        make(c, "Filtered Sweep", (harmonics([1, 0.5, 0.33, 0.25, 0.2, 0.16]), None),
             routes={"Env1": {CUT_A: 0.5}},
             cutoff_A=0.3, q_A=0.5, envAttack_1=0.1, envDecay_1=0.35, envSustain_1=0.1),
    ]


# ------------------------------------------------------------------------------------------------
# Bass: mono or few voices, low transposition, the filter opened by an envelope.

def bass_family(c, name, wave, pots=(), transpose=-12, cutoff=0.3, q=0.4, env_depth=0.4, decay=0.4,
                speed=0.2, potential=0.3, clip=SOFT_CLIP, voices=MONO, glide=0.0, drive=0.0, extra=None, routes=None):
    r = rng_for(c, name)
    parameters = merged(
        src("I", transpose_=transpose, simSpeed_=speed, potentialStrength_=potential, ampMode_=clip,
            ampEnvA_=0.02, ampEnvD_=decay, ampEnvS_=round(r.uniform(0.55, 0.85), 3), ampEnvR_=0.12),
        dict(activeVoices_=voices, portamento_=glide, distortion_=drive, cutoff_A=cutoff, q_A=q, shapeMode_A=LP24,
             envAttack_1=0.05, envDecay_1=decay, envSustain_1=round(r.uniform(0.0, 0.3), 3), envRelease_1=0.3),
        extra or {})
    all_routes = {"Env1": {CUT_A: env_depth}, "Vel": {GAIN: 0.15, CUT_A: 0.1}}
    for source, targets in (routes or {}).items():
        all_routes.setdefault(source, {}).update(targets)
    return make(c, name, (wave, None), (pots, ()), all_routes, **parameters)


def bass():
    c = "Bass"
    return [
        bass_family(c, "Well Bottom", packet(2, 0.06), ((DW, 256),), cutoff=0.28),
        bass_family(c, "Trap Door", packet(3, 0.04), ((HT, 256),), potential=0.4, cutoff=0.32, q=0.6),
        bass_family(c, "Lattice Sub", sine(1), ((L, 128), (L, 384)), transpose=-24, cutoff=0.4),
        bass_family(c, "Barrier Bounce", packet(5, 0.03), ((SB, 128), (SB, 384)), cutoff=0.35, env_depth=0.5),
        bass_family(c, "Rubber Pluck", packet(4, 0.05), ((TL, 256),), decay=0.3, env_depth=0.55),
        bass_family(c, "Grating Growl", harmonics([1, 0.6, 0.4, 0.3]), ((DG, 256),), drive=0.35, cutoff=0.3),
        bass_family(c, "Phase Plate", sine(2), ((PP, 200),), transpose=-24, cutoff=0.45),
        bass_family(c, "Slope Slide", packet(3, 0.07), ((LS, 256),), glide=0.35, cutoff=0.3),
        bass_family(c, "Prism Sub", packet(2, 0.1), ((P, 256),), transpose=-24, q=0.2),
        bass_family(c, "Axicon Buzz", saw(1), ((A, 256),), cutoff=0.25, q=0.7, env_depth=0.5),
        bass_family(c, "Cubic Knock", packet(6, 0.03), ((CP, 256),), decay=0.25, cutoff=0.3),
        bass_family(c, "Chirped Reese", packet(3, 0.05), ((CG, 256),), cutoff=0.35,
                    extra=merged(src("II", enabledSource_=1, transpose_=-12, fineTuning_=0.12),
                                 dict(stereoSpread_=0.3)), routes={}),
        bass_family(c, "Collapse Thump", packet(4, 0.06), ((DW, 256),), decay=0.3,
                    extra=src("I", collapseMode_=COLLAPSE_POSITION, autoReinit_=1, autoReinitSync_=0,
                              autoReinitTimeMs_=0.45)),
        bass_family(c, "Momentum Drop", packet(5, 0.05), ((HT, 256),), cutoff=0.3,
                    extra=src("I", collapseMode_=COLLAPSE_MOMENTUM)),
        bass_family(c, "Folded Sub", sine(1), (), clip=FOLD, transpose=-24,
                    extra=src("I", preGain_=0.78)),
        bass_family(c, "Hard Square", harmonics([1, 0, 0.33, 0, 0.2, 0, 0.14]), (), clip=HARD_CLIP, cutoff=0.3),
        bass_family(c, "Wobble", packet(3, 0.06), ((DW, 256),), cutoff=0.3, env_depth=0.1,
                    extra=dict(lfoSync_1=1, lfoFreqSync_1=12), routes={"LFO1": {CUT_A: 0.3}}),
        bass_family(c, "Kinetic Push", packet(4, 0.04), ((SB, 256),), speed=0.35,
                    extra=src("I", kineticStrength_=0.7)),
        bass_family(c, "Smooth Operator", harmonics([1, 0.3, 0.1]), (), cutoff=0.5, env_depth=0.2,
                    extra=src("I", waveSmooth_=0.4)),
        bass_family(c, "FM Rumble", sine(1), (), transpose=-12, cutoff=0.4,
                    extra=src("I", fmDepth_=0.35, fmRatio_=0.35), routes={"Env1": {FM_DEPTH: 0.3}}),
        bass_family(c, "Stepped Grit", packet(3, 0.05), ((L, 256),), cutoff=0.35,
                    extra=src("I", waveStep_=6)),
        bass_family(c, "Warped Well", packet(2, 0.07), ((DW, 256),), cutoff=0.3,
                    extra=src("I", waveWarp_=0.75, waveStretch_=0.6)),
        bass_family(c, "Entangled Low", packet(3, 0.05), ((DW, 256),), cutoff=0.35,
                    extra=merged(src("II", enabledSource_=1, transpose_=-12, fineTuning_=-0.08),
                                 dict(entangleMode_=1, entangleAngle_=0.3))),
        bass_family(c, "Slide Mono", packet(2, 0.06), ((HT, 256),), glide=0.5, cutoff=0.33,
                    routes={"M_Slide": {CUT_A: 0.3}}),
        bass_family(c, "Pressure Bass", packet(3, 0.05), ((TL, 256),), voices=VOICES_8, cutoff=0.28,
                    routes={"M_Press": {CUT_A: 0.35, GAIN: 0.1}, "After": {CUT_A: 0.2}}),
        bass_family(c, "Compressed Knock", packet(5, 0.03), ((SB, 256),), clip=COMPRESS, decay=0.3,
                    extra=src("I", compressThreshold_=-18.0, postGain_=6.0)),
    ]


# ------------------------------------------------------------------------------------------------
# Keys: polyphonic, struck, velocity opens the filter.

def keys_family(c, name, wave, pots=(), transpose=0, decay=0.45, sustain=0.35, cutoff=0.55, q=0.35,
                filter_type=LP, second=None, extra=None, routes=None):
    r = rng_for(c, name)
    parameters = merged(
        src("I", transpose_=transpose, simSpeed_=round(r.uniform(0.15, 0.35), 3),
            potentialStrength_=round(r.uniform(0.2, 0.45), 3), ampEnvA_=0.01, ampEnvD_=decay,
            ampEnvS_=sustain, ampEnvR_=0.3),
        dict(activeVoices_=VOICES_16, cutoff_A=cutoff, q_A=q, shapeMode_A=filter_type, stereoSpread_=0.25,
             envAttack_1=0.02, envDecay_1=decay, envSustain_1=0.1, envRelease_1=0.35),
        src("II", enabledSource_=1, transpose_=second[0], fineTuning_=second[1], gain_=0.6,
            ampEnvA_=0.01, ampEnvD_=decay * 0.9, ampEnvS_=sustain, ampEnvR_=0.3) if second else {},
        extra or {})
    all_routes = {"Env1": {CUT_A: 0.3}, "Vel": {GAIN: 0.2, CUT_A: 0.2}}
    if second:
        all_routes["Vel"][16 + GAIN] = 0.2
    for source, targets in (routes or {}).items():
        all_routes.setdefault(source, {}).update(targets)
    waves = (wave, second[2] if second else None)
    return make(c, name, waves, (pots, second[3] if second else ()), all_routes, **parameters)


def keys():
    c = "Keys"
    bell = harmonics([1, 0, 0.5, 0, 0, 0.3, 0, 0, 0.2])
    organ = harmonics([1, 0.7, 0.5, 0.4, 0, 0.3, 0, 0.25])
    e_piano = harmonics([1, 0.4, 0.12, 0.06], 0.5)
    return [
        keys_family(c, "Quantum Piano", packet(3, 0.04), ((HT, 256),), decay=0.5, sustain=0.2),
        keys_family(c, "Glass Lattice", bell, ((L, 256),), decay=0.55, sustain=0.15, cutoff=0.7),
        keys_family(c, "Well Tine", e_piano, ((DW, 256),), sustain=0.25),
        keys_family(c, "Organ Pipes", organ, (), decay=0.3, sustain=0.85, cutoff=0.7),
        keys_family(c, "Barrier Clav", packet(6, 0.025), ((SB, 170), (SB, 340)), decay=0.3, sustain=0.2,
                    filter_type=BP, cutoff=0.45),
        keys_family(c, "Lens Bell", bell, ((TL, 256),), transpose=12, decay=0.55, sustain=0.1),
        keys_family(c, "Grating Harp", packet(5, 0.04), ((DG, 256),), decay=0.45, sustain=0.05),
        keys_family(c, "Phase Mallet", sine(2), ((PP, 256),), decay=0.35, sustain=0.0),
        keys_family(c, "Slope Keys", packet(2, 0.06), ((LS, 256),), sustain=0.4),
        keys_family(c, "Prism Celesta", bell, ((P, 256),), transpose=24, decay=0.45, sustain=0.05, cutoff=0.8),
        keys_family(c, "Axicon Vibes", sine(1), ((A, 256),), decay=0.5, sustain=0.2,
                    extra=dict(lfoFreqHz_1=0.35), routes={"LFO1": {GAIN: 0.15}}),
        keys_family(c, "Cubic Marimba", packet(4, 0.05), ((CP, 256),), decay=0.3, sustain=0.0),
        keys_family(c, "Chirp Keys", packet(3, 0.05), ((CG, 256),), sustain=0.3),
        keys_family(c, "Detuned Upright", e_piano, ((HT, 256),), second=(0, 0.08, e_piano, ((HT, 256),))),
        keys_family(c, "Octave Keys", packet(3, 0.05), ((DW, 256),), second=(12, 0.0, sine(1), ())),
        keys_family(c, "Fifth Stack", organ, (), sustain=0.7, second=(7, 0.0, organ, ())),
        keys_family(c, "Collapse Keys", packet(4, 0.05), ((DW, 256),), sustain=0.3,
                    extra=src("I", collapseMode_=COLLAPSE_POSITION)),
        keys_family(c, "Momentum Keys", packet(4, 0.05), ((HT, 256),), sustain=0.3,
                    extra=src("I", collapseMode_=COLLAPSE_MOMENTUM)),
        keys_family(c, "Folded Keys", sine(1), (), extra=src("I", ampMode_=FOLD, preGain_=0.75)),
        keys_family(c, "FM Keys", sine(1), (), decay=0.4, sustain=0.2,
                    extra=src("I", fmDepth_=0.3, fmRatio_=0.4), routes={"Env1": {FM_DEPTH: 0.3}}),
        keys_family(c, "Entangled Keys", packet(3, 0.05), ((DW, 256),),
                    second=(0, 0.03, packet(5, 0.04), ((HT, 256),)),
                    extra=dict(entangleMode_=1, entangleAngle_=0.2)),
        keys_family(c, "Cross Keys", packet(3, 0.05), ((L, 256),),
                    second=(12, 0.0, packet(2, 0.08), ((TL, 256),)),
                    extra=dict(entangleMode_=2, entangleAB_=0.6, entangleBA_=0.6)),
        keys_family(c, "Soft Wurly", e_piano, (), cutoff=0.45, extra=src("I", waveSmooth_=0.3)),
        keys_family(c, "Stepped Toy", sine(1), (), transpose=12, decay=0.35, sustain=0.1,
                    extra=src("I", waveStep_=4)),
        keys_family(c, "Stretched Keys", packet(3, 0.05), ((HT, 256),), extra=src("I", waveStretch_=0.7)),
        keys_family(c, "Warped Keys", packet(3, 0.05), ((SB, 256),), extra=src("I", waveWarp_=0.3)),
        keys_family(c, "Wide Keys", organ, (), sustain=0.6,
                    extra=merged(src("I", stereoPlanes_=1, useImaginary_=1), dict(stereoSpread_=0.6))),
        keys_family(c, "Highpass Keys", harmonics([1, 0.8, 0.6, 0.5, 0.4]), (), filter_type=HP12, cutoff=0.3),
        keys_family(c, "Resonant Keys", packet(3, 0.05), ((DW, 256),), filter_type=RES, cutoff=0.5, q=0.6),
        keys_family(c, "Bell Filter Keys", organ, (), filter_type=BELL, cutoff=0.55, q=0.5),
        keys_family(c, "Tremolo Keys", e_piano, (), sustain=0.5,
                    extra=dict(lfoFreqHz_1=0.4, lfoMode_1=2), routes={"LFO1": {GAIN: 0.2}}),
        keys_family(c, "Mod Wheel Keys", packet(3, 0.05), ((HT, 256),),
                    routes={"ModW": {CUT_A: 0.3, SPEED: 0.2}}),
        keys_family(c, "Pressure Keys", packet(3, 0.05), ((DW, 256),),
                    routes={"M_Press": {CUT_A: 0.3}, "M_Slide": {POTENTIAL: 0.3}}),
    ]


# ------------------------------------------------------------------------------------------------
# Pads: slow attack, long release, two detuned sources, modulation moving the simulation.

def pad_family(c, name, wave_i, wave_ii, pots_i=(), pots_ii=(), detune=0.1, transpose_ii=0, cutoff=0.5,
               filter_type=LP12, lfo_target=SPEED, lfo_depth=0.2, entangle=0, extra=None, routes=None):
    r = rng_for(c, name)
    parameters = merged(
        src("I", simSpeed_=round(r.uniform(0.1, 0.25), 3), potentialStrength_=round(r.uniform(0.2, 0.5), 3),
            ampEnvA_=round(r.uniform(0.2, 0.28), 3), ampEnvD_=0.5, ampEnvS_=0.9, ampEnvR_=0.55, pan_=0.35),
        src("II", enabledSource_=1, transpose_=transpose_ii, fineTuning_=detune,
            simSpeed_=round(r.uniform(0.1, 0.25), 3), potentialStrength_=round(r.uniform(0.2, 0.5), 3),
            ampEnvA_=round(r.uniform(0.2, 0.28), 3), ampEnvD_=0.5, ampEnvS_=0.9, ampEnvR_=0.55, pan_=0.65,
            gain_=0.65),
        dict(activeVoices_=VOICES_16, cutoff_A=cutoff, shapeMode_A=filter_type, stereoSpread_=0.5,
             lfoFreqHz_1=round(r.uniform(0.05, 0.15), 3), lfoMode_1=r.choice((0, 2, 8)),
             lfoFreqHz_2=round(r.uniform(0.02, 0.08), 3), lfoMode_2=8, entangleMode_=entangle),
        extra or {})
    all_routes = {"LFO1": {lfo_target: lfo_depth, 16 + lfo_target: -lfo_depth}, "LFO2": {CUT_A: 0.15},
                  "Vel": {GAIN: 0.1, 16 + GAIN: 0.1}}
    for source, targets in (routes or {}).items():
        all_routes.setdefault(source, {}).update(targets)
    return make(c, name, (wave_i, wave_ii), (pots_i, pots_ii), all_routes, **parameters)


def pads():
    c = "Pads"
    soft = harmonics([1, 0.5, 0.25, 0.12])
    choir = harmonics([1, 0.2, 0.5, 0.1, 0.3], 0.7)
    return [
        pad_family(c, "Double Well Dream", packet(2, 0.08), packet(3, 0.06), ((DW, 256),), ((DW, 256),)),
        pad_family(c, "Harmonic Haze", soft, soft, ((HT, 256),), ((HT, 256),), detune=0.15),
        pad_family(c, "Lattice Choir", choir, choir, ((L, 256),), ((L, 128), (L, 384)), transpose_ii=12),
        pad_family(c, "Barrier Breath", packet(3, 0.05), packet(3, 0.05), ((SB, 256),), ((SB, 128),)),
        pad_family(c, "Lens Flare", packet(2, 0.1), sine(1), ((TL, 256),), (), transpose_ii=7),
        pad_family(c, "Grating Shimmer", packet(4, 0.04), packet(6, 0.03), ((DG, 256),), ((DG, 256),),
                   transpose_ii=12, cutoff=0.7),
        pad_family(c, "Phase Plate Drift", sine(1), sine(2), ((PP, 256),), ((PP, 128),), lfo_target=POTENTIAL),
        pad_family(c, "Slope Wash", packet(2, 0.07), packet(2, 0.07), ((LS, 256),), ((LS, 256),), detune=0.2),
        pad_family(c, "Prism Glow", soft, packet(3, 0.05), ((P, 256),), ((P, 256),), transpose_ii=-12),
        pad_family(c, "Axicon Air", packet(5, 0.04), packet(5, 0.04), ((A, 256),), ((A, 256),), cutoff=0.65,
                   filter_type=BP12),
        pad_family(c, "Cubic Cloud", packet(3, 0.06), soft, ((CP, 256),), (), lfo_target=KINETIC),
        pad_family(c, "Chirped Sky", packet(3, 0.05), packet(4, 0.05), ((CG, 256),), ((CG, 256),)),
        pad_family(c, "Entangled Strings", choir, choir, ((HT, 256),), ((DW, 256),), entangle=1),
        pad_family(c, "Crossed Beams", packet(3, 0.05), packet(4, 0.05), ((DW, 256),), ((L, 256),), entangle=2,
                   routes={"LFO2": {ENTANGLE_ANGLE: 0.2}}),
        pad_family(c, "Collapsing Stars", packet(4, 0.05), packet(3, 0.05), ((DW, 256),), ((HT, 256),),
                   extra=merged(src("I", collapseMode_=COLLAPSE_POSITION),
                                src("II", collapseMode_=COLLAPSE_MOMENTUM))),
        pad_family(c, "Slow Reinit", packet(3, 0.05), soft, ((HT, 256),), (),
                   extra=src("I", autoReinit_=1, autoReinitSync_=0, autoReinitTimeMs_=0.75)),
        pad_family(c, "Warm Blanket", soft, soft, (), (), cutoff=0.35, detune=0.06),
        pad_family(c, "Bright Blanket", choir, soft, (), (), cutoff=0.8, filter_type=HP12),
        pad_family(c, "Wide Planes", packet(3, 0.05), packet(3, 0.05), ((DW, 256),), ((DW, 256),),
                   extra=merged(src("I", stereoPlanes_=1), src("II", stereoPlanes_=1))),
        pad_family(c, "Smoothed Sea", grains(7, 16), grains(8, 16), (), (),
                   extra=merged(src("I", waveSmooth_=0.5), src("II", waveSmooth_=0.5))),
        pad_family(c, "Mod Wheel Pad", soft, choir, ((HT, 256),), (), routes={"ModW": {CUT_A: 0.4}}),
        pad_family(c, "Pressure Pad", choir, soft, ((DW, 256),), (),
                   routes={"M_Press": {CUT_A: 0.3, GAIN: 0.1}, "M_Slide": {SPEED: 0.3}}),
        pad_family(c, "Aftertouch Swell", soft, soft, (), (), routes={"After": {GAIN: 0.2, CUT_A: 0.3}}),
        pad_family(c, "FM Halo", sine(1), sine(1), (), (), transpose_ii=12,
                   extra=merged(src("I", fmDepth_=0.2, fmRatio_=0.3), src("II", fmDepth_=0.15, fmRatio_=0.5))),
        pad_family(c, "Stretched Time", packet(3, 0.05), packet(3, 0.05), ((TL, 256),), ((TL, 256),),
                   lfo_target=STRETCH, lfo_depth=0.25),
        pad_family(c, "Warped Drift", packet(2, 0.06), packet(3, 0.06), ((SB, 256),), ((SB, 256),),
                   lfo_target=WARP, lfo_depth=0.25),
    ]


# ------------------------------------------------------------------------------------------------
# Insanity: the simulation pushed hard: fast, folded, collapsing, stepped and modulated by noise.

def insane_family(c, name, wave, pots, clip=FOLD, collapse=COLLAPSE_OFF, extra=None, routes=None):
    r = rng_for(c, name)
    parameters = merged(
        src("I", simSpeed_=round(r.uniform(0.4, 0.8), 3), potentialStrength_=round(r.uniform(0.4, 0.8), 3),
            kineticStrength_=round(r.uniform(0.4, 0.8), 3), ampMode_=clip, collapseMode_=collapse,
            collapseShape_=r.randrange(11), preGain_=round(r.uniform(0.7, 0.85), 3),
            ampEnvA_=0.02, ampEnvD_=0.4, ampEnvS_=0.8, ampEnvR_=0.25),
        dict(activeVoices_=VOICES_8, distortion_=round(r.uniform(0.0, 0.5), 3), cutoff_A=round(r.uniform(0.5, 0.9), 3),
             q_A=round(r.uniform(0.3, 0.7), 3), lfoMode_1=r.choice((4, 5, 6, 7, 8)),
             lfoFreqHz_1=round(r.uniform(0.2, 0.6), 3)),
        extra or {})
    all_routes = {"LFO1": {r.choice((SPEED, POTENTIAL, KINETIC, STRETCH, WARP)): 0.3}, "Vel": {GAIN: 0.15}}
    for source, targets in (routes or {}).items():
        all_routes.setdefault(source, {}).update(targets)
    return make(c, name, (wave, None), (pots, ()), all_routes, **parameters)


def insanity():
    c = "Insanity"
    names = ("Tunnel Vision", "Wave Function Riot", "Schrodinger Screams", "Barrier Breaker", "Fold Storm",
             "Collapse Loop", "Momentum Madness", "Lattice Shredder", "Grating Grinder", "Chirp Chaos",
             "Axicon Alarm", "Prism Panic", "Cubic Crush", "Phase Jumper", "Slope Skid", "Lens Melt",
             "Trap Rattle", "Well Quake", "Spike Field", "Logistic Map", "Noise Collapse", "Step Sequencer",
             "Reverse Time", "Entangled Fury", "Cross Talk", "Pressure Cooker", "Slide Siren")
    potential_sets = (
        ((SB, 100), (SB, 200), (SB, 300), (SB, 400)), ((HT, 256), (DG, 128)), ((L, 256), (CP, 100)),
        ((DW, 128), (DW, 384)), ((TL, 256), (A, 100)), ((DG, 256),), ((CG, 256), (PP, 64)),
        ((LS, 256), (P, 300)), ((A, 256),), ((CP, 256), (SB, 64)),
    )
    recipes = []
    for i, name in enumerate(names):
        r = rng_for(c, name)
        wave = (packet(r.randint(2, 9), r.uniform(0.02, 0.08), r.random()) if i % 3 == 0 else
                grains(name, r.randint(8, 40)) if i % 3 == 1 else
                harmonics([r.random() for _ in range(r.randint(3, 9))], r.random()))
        pots = potential_sets[i % len(potential_sets)]
        clip = (FOLD, HARD_CLIP, SOFT_CLIP, NORMALIZE, COMPRESS)[i % 5]
        collapse = (COLLAPSE_OFF, COLLAPSE_POSITION, COLLAPSE_MOMENTUM)[(i // 5) % 3]
        extra = src("I", waveStep_=r.choice((0, 0, 3, 8)), fmDepth_=round(r.choice((0.0, r.uniform(0.1, 0.5))), 3),
                    fmRatio_=round(r.random(), 3), simReverse_=int(name == "Reverse Time"),
                    dirtyEdges_=int(i % 4 == 0), edgeMode_=i % 3, compressThreshold_=-20.0 if clip == COMPRESS else 0.0,
                    autoReinit_=int(i % 2 == 0), autoReinitSync_=1, autoReinitTimeSync_=r.choice((12, 14, 16)))
        routes = {}
        if name in ("Entangled Fury", "Cross Talk"):
            extra.update(src("II", enabledSource_=1, transpose_=r.choice((-12, 7, 12)), simSpeed_=0.6,
                             potentialStrength_=0.6, ampMode_=FOLD))
            extra.update(entangleMode_=1 if name == "Entangled Fury" else 2, entangleAB_=0.9, entangleBA_=0.9)
            routes["LFO1"] = {ENTANGLE_AB: 0.3}
        if name == "Pressure Cooker":
            routes["M_Press"] = {POTENTIAL: 0.4, CUT_A: 0.3}
        if name == "Slide Siren":
            routes["M_Slide"] = {PITCH: 0.2, SPEED: 0.3}
        if name == "Logistic Map":
            extra.update(src("I", collapseShape_=9))
        if name == "Noise Collapse":
            extra.update(src("I", collapseShape_=4))
        if name == "Phase Jumper":
            extra.update(src("I", collapseShape_=6))
        recipes.append(insane_family(c, name, wave, pots, clip, collapse, extra, routes))
    return recipes


# ------------------------------------------------------------------------------------------------
# Xtra: expressive instruments and the odd corners: MPE, aftertouch, the mod wheel, the envelope
# repeats, sync and stereo planes.

def xtra():
    c = "Xtra"
    names = ("MPE Cello", "MPE Flute", "MPE Glass", "MPE Growl", "MPE Voice", "MPE Well", "Slide Filter",
             "Press Potential", "Aftertouch Brass", "Mod Wheel Morph", "Envelope Repeats", "Synced Gate",
             "Synced Speed", "Stereo Planes", "Imaginary Pair", "Auto Reinit Pulse", "Edge Mirror",
             "Edge Scroll", "Noisy Edges", "Flipped Edges", "Peak Width", "Value Single", "Angle Mode",
             "Softmax Mode", "Absolute Values", "Low Resolution", "Link Speed", "Glide Lead")
    recipes = []
    for i, name in enumerate(names):
        r = rng_for(c, name)
        wave = (packet(r.randint(2, 6), r.uniform(0.03, 0.08)) if i % 2 == 0 else
                harmonics([1.0 / (k + 1) ** r.uniform(0.8, 1.6) for k in range(r.randint(3, 10))], r.random()))
        pots = (((DW, HT, L, TL, SB, DG)[i % 6], 256),)
        parameters = merged(
            src("I", simSpeed_=round(r.uniform(0.15, 0.4), 3), potentialStrength_=round(r.uniform(0.2, 0.5), 3),
                ampEnvA_=round(r.uniform(0.05, 0.3), 3), ampEnvD_=0.4, ampEnvS_=0.8, ampEnvR_=0.3),
            dict(activeVoices_=VOICES_16, cutoff_A=round(r.uniform(0.4, 0.7), 3), q_A=round(r.uniform(0.3, 0.6), 3),
                 shapeMode_A=r.choice((LP, LP24, BP, LP12))))
        routes = {"Vel": {GAIN: 0.15}}
        if name.startswith("MPE"):
            routes.update({"M_Slide": {CUT_A: 0.35, r.choice((POTENTIAL, SPEED, STRETCH)): 0.2},
                           "M_Press": {GAIN: 0.2, CUT_A: 0.2}})
        extras = {
            "Slide Filter": ({}, {"M_Slide": {CUT_A: 0.5, Q_A: 0.2}}),
            "Press Potential": ({}, {"M_Press": {POTENTIAL: 0.5}}),
            "Aftertouch Brass": (src("I", ampEnvA_=0.2), {"After": {CUT_A: 0.4, GAIN: 0.1}}),
            "Mod Wheel Morph": ({}, {"ModW": {STRETCH: 0.3, WARP: 0.3}}),
            "Envelope Repeats": (dict(envReps_1=6, envAttack_1=0.15, envDecay_1=0.3), {"Env1": {CUT_A: 0.4}}),
            "Synced Gate": (dict(lfoSync_1=1, lfoFreqSync_1=14, lfoMode_1=3), {"LFO1": {GAIN: 0.3}}),
            "Synced Speed": (dict(lfoSync_1=1, lfoFreqSync_1=10, lfoMode_1=1), {"LFO1": {SPEED: 0.3}}),
            "Stereo Planes": (src("I", stereoPlanes_=1), {}),
            "Imaginary Pair": (src("I", useImaginary_=1, stereoPlanes_=1), {}),
            "Auto Reinit Pulse": (src("I", autoReinit_=1, autoReinitSync_=0, autoReinitTimeMs_=0.4), {}),
            "Edge Mirror": (src("I", edgeMode_=1, edgeFade_=0.4), {}),
            "Edge Scroll": (src("I", edgeMode_=2), {}),
            "Noisy Edges": (src("I", dirtyEdges_=1), {}),
            "Flipped Edges": (src("I", flipEdges_=1), {}),
            "Peak Width": (src("I", peakWidth_=0.8), {"LFO1": {WIDTH: 0.2}}),
            "Value Single": (src("I", valueMode_=1), {}),
            "Angle Mode": (src("I", combinedMode_=7), {}),
            "Softmax Mode": (src("I", combinedMode_=10), {}),
            "Absolute Values": (src("I", absValues_=1, combinedMode_=1), {}),
            "Low Resolution": (src("I", simFramerate_=2), {}),
            "Link Speed": (src("I", linkSpeed_=1), {}),
            "Glide Lead": (dict(activeVoices_=MONO, portamento_=0.4), {"LFO1": {PITCH: 0.02}}),
        }
        more_parameters, more_routes = extras.get(name, ({}, {}))
        parameters.update(more_parameters)
        for source, targets in more_routes.items():
            routes.setdefault(source, {}).update(targets)
        recipes.append(make(c, name, (wave, None), (pots, ()), routes, **parameters))
    return recipes


# Level trims in decibels, added to each preset's main gain so that the archive plays at one loudness:
# measured from the renderings of a held note and a chord, aiming at a chord peak near -9 dBFS.
LEVEL_TRIMS = {
    "Basics/Filtered Sweep": 13.0,
    "Basics/Potential Well": 12.0,
    "Basics/Sine Packet": 3.5,
    "Basics/Two Sources": 1.5,
    "Bass/Axicon Buzz": 9.5,
    "Bass/Barrier Bounce": 11.5,
    "Bass/Chirped Reese": 11.0,
    "Bass/Collapse Thump": 11.5,
    "Bass/Compressed Knock": 5.5,
    "Bass/Cubic Knock": 11.5,
    "Bass/Entangled Low": 12.0,
    "Bass/FM Rumble": 17.0,
    "Bass/Folded Sub": 13.0,
    "Bass/Grating Growl": 12.5,
    "Bass/Hard Square": 12.0,
    "Bass/Kinetic Push": 11.0,
    "Bass/Lattice Sub": 10.0,
    "Bass/Momentum Drop": 8.5,
    "Bass/Phase Plate": 12.5,
    "Bass/Pressure Bass": 4.0,
    "Bass/Prism Sub": 10.5,
    "Bass/Rubber Pluck": 11.0,
    "Bass/Slide Mono": 8.0,
    "Bass/Slope Slide": 10.5,
    "Bass/Smooth Operator": 17.0,
    "Bass/Stepped Grit": 8.5,
    "Bass/Trap Door": 8.5,
    "Bass/Warped Well": 15.0,
    "Bass/Well Bottom": 9.0,
    "Bass/Wobble": 12.0,
    "Insanity/Axicon Alarm": 1.0,
    "Insanity/Barrier Breaker": 5.0,
    "Insanity/Chirp Chaos": 13.5,
    "Insanity/Collapse Loop": 14.5,
    "Insanity/Cross Talk": 4.0,
    "Insanity/Cubic Crush": 6.5,
    "Insanity/Entangled Fury": 1.5,
    "Insanity/Fold Storm": 3.0,
    "Insanity/Grating Grinder": 2.0,
    "Insanity/Lattice Shredder": 6.5,
    "Insanity/Lens Melt": 10.5,
    "Insanity/Logistic Map": -3.5,
    "Insanity/Momentum Madness": 5.5,
    "Insanity/Noise Collapse": 7.5,
    "Insanity/Phase Jumper": 4.0,
    "Insanity/Pressure Cooker": 3.5,
    "Insanity/Prism Panic": -1.5,
    "Insanity/Reverse Time": 10.5,
    "Insanity/Schrodinger Screams": 1.5,
    "Insanity/Slide Siren": 3.0,
    "Insanity/Slope Skid": 1.0,
    "Insanity/Spike Field": 2.0,
    "Insanity/Step Sequencer": 15.5,
    "Insanity/Trap Rattle": 1.5,
    "Insanity/Tunnel Vision": 4.5,
    "Insanity/Wave Function Riot": 3.5,
    "Insanity/Well Quake": 2.5,
    "Keys/Axicon Vibes": -7.5,
    "Keys/Barrier Clav": 17.0,
    "Keys/Bell Filter Keys": 13.0,
    "Keys/Chirp Keys": 4.5,
    "Keys/Collapse Keys": 4.0,
    "Keys/Cross Keys": 2.5,
    "Keys/Cubic Marimba": 7.5,
    "Keys/Detuned Upright": 2.5,
    "Keys/Entangled Keys": 4.0,
    "Keys/FM Keys": 4.0,
    "Keys/Fifth Stack": 1.0,
    "Keys/Folded Keys": 3.0,
    "Keys/Glass Lattice": 4.5,
    "Keys/Grating Harp": 5.5,
    "Keys/Highpass Keys": 20.0,
    "Keys/Lens Bell": 1.5,
    "Keys/Mod Wheel Keys": 3.5,
    "Keys/Momentum Keys": 3.5,
    "Keys/Octave Keys": 4.5,
    "Keys/Organ Pipes": 2.5,
    "Keys/Phase Mallet": 3.0,
    "Keys/Pressure Keys": 5.5,
    "Keys/Prism Celesta": 4.5,
    "Keys/Quantum Piano": 3.5,
    "Keys/Resonant Keys": 6.0,
    "Keys/Slope Keys": 3.5,
    "Keys/Soft Wurly": 4.5,
    "Keys/Stepped Toy": 4.5,
    "Keys/Stretched Keys": 2.5,
    "Keys/Tremolo Keys": -6.0,
    "Keys/Warped Keys": 2.0,
    "Keys/Well Tine": 4.5,
    "Keys/Wide Keys": 2.5,
    "Pads/Aftertouch Swell": 9.0,
    "Pads/Axicon Air": 4.0,
    "Pads/Barrier Breath": 8.5,
    "Pads/Bright Blanket": 15.0,
    "Pads/Chirped Sky": 13.5,
    "Pads/Collapsing Stars": 14.5,
    "Pads/Crossed Beams": 12.0,
    "Pads/Cubic Cloud": 7.0,
    "Pads/Double Well Dream": 10.5,
    "Pads/Entangled Strings": 7.5,
    "Pads/FM Halo": 11.5,
    "Pads/Grating Shimmer": 8.0,
    "Pads/Harmonic Haze": 9.5,
    "Pads/Lattice Choir": 8.5,
    "Pads/Lens Flare": 7.0,
    "Pads/Mod Wheel Pad": 6.0,
    "Pads/Phase Plate Drift": 8.5,
    "Pads/Pressure Pad": 8.5,
    "Pads/Prism Glow": 9.0,
    "Pads/Slope Wash": 8.0,
    "Pads/Slow Reinit": 8.5,
    "Pads/Smoothed Sea": 14.5,
    "Pads/Stretched Time": 8.5,
    "Pads/Warm Blanket": 15.0,
    "Pads/Warped Drift": 8.0,
    "Pads/Wide Planes": 12.0,
    "Xtra/Absolute Values": 10.0,
    "Xtra/Aftertouch Brass": 11.5,
    "Xtra/Angle Mode": 19.5,
    "Xtra/Auto Reinit Pulse": 15.0,
    "Xtra/Edge Mirror": 5.5,
    "Xtra/Edge Scroll": 16.0,
    "Xtra/Envelope Repeats": 6.0,
    "Xtra/Flipped Edges": 1.0,
    "Xtra/Glide Lead": 23.0,
    "Xtra/Imaginary Pair": 4.5,
    "Xtra/Link Speed": 5.0,
    "Xtra/Low Resolution": 13.0,
    "Xtra/MPE Cello": 3.5,
    "Xtra/MPE Flute": 2.5,
    "Xtra/MPE Glass": 11.0,
    "Xtra/MPE Growl": 5.0,
    "Xtra/MPE Voice": 11.5,
    "Xtra/MPE Well": 17.0,
    "Xtra/Mod Wheel Morph": 9.0,
    "Xtra/Noisy Edges": 8.5,
    "Xtra/Peak Width": 1.5,
    "Xtra/Press Potential": 3.0,
    "Xtra/Slide Filter": 14.0,
    "Xtra/Softmax Mode": 10.5,
    "Xtra/Stereo Planes": 10.0,
    "Xtra/Synced Gate": -3.5,
    "Xtra/Synced Speed": 7.0,
    "Xtra/Value Single": 5.5,
}


# The main gain keeps headroom below its +10 dB end; a quiet sound takes the rest of its trim at the
# sources' post-gain.
MAIN_GAIN_CEILING = 4.0


def trimmed(recipe):
    if recipe.category == "User":
        return recipe  # Init stays at the defaults
    main_gain = recipe.parameters.get("mainGain_", -12.0) + LEVEL_TRIMS.get(recipe.category + "/" + recipe.name, 0.0)
    excess = max(0.0, main_gain - MAIN_GAIN_CEILING)
    recipe.parameters["mainGain_"] = main_gain - excess
    if excess > 0.0:
        for suffix, enabled_by_default in (("I", 1), ("II", 0)):
            if recipe.parameters.get("enabledSource_" + suffix, enabled_by_default):
                recipe.parameters["postGain_" + suffix] = recipe.parameters.get("postGain_" + suffix, 0.0) + excess
    return recipe


RECIPES = tuple(trimmed(r) for r in [init_preset()] + basics() + bass() + insanity() + keys() + pads() + xtra())
