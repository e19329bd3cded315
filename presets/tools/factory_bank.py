#!/usr/bin/env python3
"""Authoring aid for the factory bank.

Holds the 128 presets in a compact form, checks the bank's invariants and
writes presets/FactoryPresets.cpp. The generated C++ table is what the product
ships and what the tests audit; this script only helps to write it.

    python3 presets/tools/factory_bank.py          # check and print coverage
    python3 presets/tools/factory_bank.py --write  # check and regenerate the table
"""

import math
import sys
from collections import Counter
from pathlib import Path

CATEGORY_SEQUENCE = [("Bass", 10), ("Keys", 10), ("Pads", 10), ("Leads", 10),
                     ("Plucks", 8), ("Bells", 8), ("FX", 8)]

# (start, end, interval) of every parameter a preset may name.
RANGES = {"algorithm": (0, 9, 1), "lfo_wave": (0, 1, 1), "filter_type": (0, 2, 1)}
for n in range(1, 5):
    RANGES.update({f"op{n}_wave": (0, 3, 1), f"op{n}_coarse": (0.25, 16, 0.01),
                   f"op{n}_fine": (-100, 100, 0.1), f"op{n}_level": (0, 1, 0.01),
                   f"op{n}_attack": (0.001, 5, 0.001), f"op{n}_decay": (0.001, 5, 0.001),
                   f"op{n}_sustain": (0, 1, 0.01), f"op{n}_release": (0.001, 10, 0.001)})
RANGES.update({
    "pitch_attack": (0.001, 5, 0.001), "pitch_decay": (0.001, 5, 0.001),
    "pitch_sustain": (0, 1, 0.01), "pitch_release": (0.001, 10, 0.001),
    "pitch_depth": (-24, 24, 0.1), "lfo_rate": (0.01, 20, 0.01), "lfo_pitch": (0, 2, 0.01),
    "lfo_level": (0, 1, 0.01), "filter_cutoff": (20, 20000, 1), "filter_reso": (0.5, 10, 0.01),
    "rev_mix": (0, 1, 0.01), "rev_size": (0, 1, 0.01), "rev_damp": (0, 1, 0.01),
    "dly_time": (1, 1000, 1), "dly_fdbk": (0, 0.95, 0.01), "dly_mix": (0, 1, 0.01),
    "cho_rate": (0.05, 10, 0.01), "cho_depth": (0, 1, 0.01), "cho_mix": (0, 1, 0.01),
    "master": (0, 1, 0.01), "bend_range": (0, 12, 0.1), "macro_brightness": (0, 1, 0.01),
    "macro_movement": (0, 1, 0.01), "macro_body": (0, 1, 0.01), "macro_space": (0, 1, 0.01)})

NEVER_SET = {"op4_wave", "op4_fine", "rev_damp", "bend_range"}
ALWAYS_SET = ["algorithm", "op1_level", "op1_attack", "op1_decay", "op1_sustain", "op1_release",
              "op2_level", "op2_decay", "op2_sustain", "op3_level", "op3_decay", "op4_level",
              "op4_decay"]
COVERAGE = {
    "op1_wave": 54, "op1_coarse": 8, "op1_fine": 4, "op2_wave": 18, "op2_coarse": 72,
    "op2_fine": 14, "op2_attack": 126, "op2_release": 127, "op3_wave": 12, "op3_coarse": 96,
    "op3_fine": 10, "op3_attack": 126, "op3_sustain": 126, "op3_release": 126,
    "op4_coarse": 51, "op4_attack": 124, "op4_sustain": 125, "op4_release": 124,
    "pitch_attack": 15, "pitch_decay": 15, "pitch_sustain": 15, "pitch_release": 15,
    "pitch_depth": 15, "lfo_wave": 4, "lfo_rate": 22, "lfo_pitch": 14, "lfo_level": 9,
    "filter_type": 99, "filter_cutoff": 99, "filter_reso": 51, "rev_mix": 93, "rev_size": 16,
    "dly_time": 14, "dly_fdbk": 7, "dly_mix": 55, "cho_rate": 14, "cho_depth": 1, "cho_mix": 49,
    "master": 4, "macro_brightness": 43, "macro_movement": 23, "macro_body": 22,
    "macro_space": 41}
COVERAGE.update({pid: 128 for pid in ALWAYS_SET})

# Ranges the bank keeps so that every preset stays a playable sound.
GUIDE = {"level": (0.08, 1), "sustain": (0, 0.95), "time": (0.001, 3.2), "coarse": (0.5, 11.4),
         "fine": (-14, 14), "pitch_depth": (-24, 24), "lfo_rate": (0.15, 9), "lfo_pitch": (0.2, 0.9),
         "lfo_level": (0.3, 0.8), "filter_cutoff": (300, 9500), "filter_reso": (1, 8),
         "rev_mix": (0.15, 0.7), "rev_size": (0.75, 0.9), "dly_time": (160, 560),
         "dly_fdbk": (0.45, 0.6), "dly_mix": (0.15, 0.55), "cho_rate": (0.25, 6),
         "cho_depth": (0.7, 0.7), "cho_mix": (0.2, 0.65), "macro": (0.6, 0.9)}


# ---------------------------------------------------------------------------
# Building blocks, each emitting its pairs in the authored order.

def op(n, l, d, a=None, s=None, r=None, w=None, c=None, f=None):
    pairs = []
    for suffix, value in (("wave", w), ("coarse", c), ("level", l), ("fine", f),
                          ("attack", a), ("decay", d), ("sustain", s), ("release", r)):
        if value is not None:
            pairs.append((f"op{n}_{suffix}", value))
    return pairs


def pitch(depth, a, d, r):
    return [("pitch_depth", depth), ("pitch_attack", a), ("pitch_decay", d),
            ("pitch_sustain", 0), ("pitch_release", r)]


def lfo(wave=None, rate=None, depth=None, level=None):
    return [(k, v) for k, v in (("lfo_wave", wave), ("lfo_rate", rate), ("lfo_pitch", depth),
                                ("lfo_level", level)) if v is not None]


def lp(cutoff, reso=None):
    return [("filter_type", 1), ("filter_cutoff", cutoff)] + ([("filter_reso", reso)] if reso else [])


def hp(cutoff, reso=None):
    return [("filter_type", 2), ("filter_cutoff", cutoff)] + ([("filter_reso", reso)] if reso else [])


def cho(mix, rate=None, depth=None):
    return [(k, v) for k, v in (("cho_mix", mix), ("cho_rate", rate), ("cho_depth", depth))
            if v is not None]


def dly(mix, time=None, fdbk=None):
    return [(k, v) for k, v in (("dly_mix", mix), ("dly_time", time), ("dly_fdbk", fdbk))
            if v is not None]


def rev(mix, size=None):
    return [("rev_mix", mix)] + ([("rev_size", size)] if size is not None else [])


def mac(b=None, m=None, body=None, s=None):
    return [(k, v) for k, v in (("macro_brightness", b), ("macro_movement", m),
                                ("macro_body", body), ("macro_space", s)) if v is not None]


MASTER = [("master", 0.85)]

PRESETS = {}


def P(index, name, alg, *parts):
    pairs = [("algorithm", alg)]
    for part in parts:
        pairs += part
    PRESETS[index] = (name, pairs)


def given(index, name, text):
    pairs = []
    for item in text.split(";"):
        pid, value = item.split()
        pairs.append((pid, float(value)))
    PRESETS[index] = (name, pairs)


# ---------------------------------------------------------------------------
# The eight presets every version of the bank holds unchanged.

given(0, "Sub Boom", "algorithm 2; op1_coarse 0.5; op1_level 0.95; op1_attack 0.005; op1_decay 0.35; op1_sustain 0.9; op1_release 0.25; op2_level 0.45; op2_decay 0.3; op2_sustain 0.8; op2_release 0.25; op3_coarse 0.5; op3_level 0.75; op3_attack 0.005; op3_decay 0.35; op3_sustain 0.9; op3_release 0.25; op4_level 0.3; op4_decay 0.3; op4_sustain 0.8; filter_type 1; filter_cutoff 420; filter_reso 1.5; macro_body 0.85; master 0.85")
given(10, "DX Rhodes", "algorithm 1; op1_level 0.8; op1_attack 0.005; op1_decay 1.1; op1_sustain 0.45; op1_release 0.6; op2_level 0.85; op2_attack 0.005; op2_decay 0.25; op2_sustain 0.35; op2_release 0.6; op3_coarse 1.41; op3_level 0.5; op3_attack 0.005; op3_decay 0.35; op3_sustain 0.35; op3_release 0.6; op4_coarse 2; op4_level 0.3; op4_attack 0.005; op4_decay 0.3; op4_sustain 0.3; op4_release 0.6; cho_mix 0.35; cho_rate 0.7; rev_mix 0.25; macro_space 0.65")
given(20, "Warm Pad", "algorithm 0; op1_level 0.8; op1_attack 0.9; op1_decay 0.5; op1_sustain 0.85; op1_release 1.8; op2_level 0.7; op2_fine 8; op2_attack 1; op2_decay 0.5; op2_sustain 0.85; op2_release 1.8; op3_level 0.7; op3_fine -8; op3_attack 1.1; op3_decay 0.5; op3_sustain 0.85; op3_release 1.8; op4_coarse 2.76; op4_level 0.4; op4_attack 0.9; op4_decay 0.5; op4_sustain 0.8; op4_release 1.8; filter_type 1; filter_cutoff 2200; cho_mix 0.5; rev_mix 0.5; macro_movement 0.65; macro_space 0.7")
given(30, "Saw Lead", "algorithm 0; op1_wave 3; op1_level 0.9; op1_attack 0.01; op1_decay 0.2; op1_sustain 0.85; op1_release 0.35; op2_wave 3; op2_level 0.8; op2_fine 8; op2_attack 0.01; op2_decay 0.2; op2_sustain 0.85; op2_release 0.35; op3_wave 3; op3_level 0.7; op3_fine -8; op3_attack 0.01; op3_decay 0.2; op3_sustain 0.85; op3_release 0.35; op4_level 0.4; op4_attack 0.01; op4_decay 0.2; op4_sustain 0.85; op4_release 0.35; filter_type 1; filter_cutoff 3200; filter_reso 2.5; dly_mix 0.3; rev_mix 0.25; macro_brightness 0.7")
given(40, "Pluck", "algorithm 1; op1_level 0.9; op1_attack 0.002; op1_decay 0.3; op1_sustain 0; op1_release 0.12; op2_coarse 2.76; op2_level 0.85; op2_attack 0.002; op2_decay 0.15; op2_sustain 0; op2_release 0.12; op3_level 0.5; op3_attack 0.002; op3_decay 0.22; op3_sustain 0; op3_release 0.12; op4_level 0.4; op4_attack 0.002; op4_decay 0.18; op4_sustain 0; op4_release 0.12; filter_type 1; filter_cutoff 3200; dly_mix 0.25; macro_brightness 0.65")
given(48, "FM Bell", "algorithm 1; op1_level 0.85; op1_attack 0.002; op1_decay 1.2; op1_sustain 0; op1_release 1.8; op2_coarse 3.5; op2_level 0.85; op2_attack 0.002; op2_decay 0.8; op2_sustain 0; op2_release 1.8; op3_level 0.5; op3_attack 0.002; op3_decay 1; op3_sustain 0; op3_release 1.8; op4_coarse 7.2; op4_level 0.35; op4_attack 0.002; op4_decay 0.5; op4_sustain 0; op4_release 1.8; rev_mix 0.4")
given(56, "Space Whale", "algorithm 1; op1_level 0.8; op1_attack 0.6; op1_decay 1; op1_sustain 0.6; op1_release 1.8; op2_level 0.85; op2_attack 0.6; op2_decay 1; op2_sustain 0.6; op2_release 1.8; op3_coarse 2.76; op3_level 0.55; op3_attack 0.6; op3_decay 1; op3_sustain 0.6; op3_release 1.8; op4_level 0.4; op4_attack 0.6; op4_decay 1; op4_sustain 0.6; op4_release 1.8; pitch_depth 12; pitch_attack 0.3; pitch_decay 1; pitch_sustain 0; pitch_release 0.5; rev_mix 0.7; rev_size 0.9; dly_mix 0.5; dly_time 500; dly_fdbk 0.5; macro_space 0.9")
given(99, "Chiptune Lead", "algorithm 0; op1_wave 2; op1_level 0.85; op1_attack 0.003; op1_decay 0.12; op1_sustain 0.8; op1_release 0.12; op2_wave 2; op2_coarse 2; op2_level 0.5; op2_attack 0.003; op2_decay 0.12; op2_sustain 0.8; op2_release 0.12; op3_wave 2; op3_coarse 3; op3_level 0.32; op3_attack 0.003; op3_decay 0.12; op3_sustain 0.8; op3_release 0.12; op4_level 0.25; op4_attack 0.003; op4_decay 0.12; op4_sustain 0.8; op4_release 0.12; lfo_wave 2; lfo_rate 7; lfo_pitch 0.5; filter_type 2; filter_cutoff 600; dly_mix 0.3; dly_time 240; macro_movement 0.65")

from designs import design_all  # noqa: E402  (the 120 designed presets)

design_all(P, op, pitch, lfo, lp, hp, cho, dly, rev, mac, MASTER)


# ---------------------------------------------------------------------------
# Checks.

def categories():
    names = []
    for category, count in CATEGORY_SEQUENCE * 2:
        names += [category] * count
    return names


def on_grid(pid, value):
    start, end, interval = RANGES[pid]
    steps = (value - start) / interval
    return start - 1e-9 <= value <= end + 1e-9 and abs(steps - round(steps)) < 1e-4


def guide_key(pid):
    suffix = pid.split("_", 1)[1] if pid.startswith("op") else pid
    if suffix in ("attack", "decay", "release") or pid in ("pitch_attack", "pitch_decay", "pitch_release"):
        return "time"
    if pid.startswith("macro_"):
        return "macro"
    return suffix if pid.startswith("op") else pid


def check():
    problems, notes = [], []
    if sorted(PRESETS) != list(range(128)):
        problems.append(f"missing presets: {sorted(set(range(128)) - set(PRESETS))}")
        return problems, notes
    cats = categories()
    counts = Counter()
    total = 0
    for i in range(128):
        name, pairs = PRESETS[i]
        ids = [p for p, _ in pairs]
        total += len(pairs)
        if len(set(ids)) != len(ids):
            problems.append(f"{i} {name}: repeated id")
        if not 22 <= len(pairs) <= 36:
            problems.append(f"{i} {name}: {len(pairs)} pairs")
        if len(pairs) in (22, 36) and i not in (2, 3, 101, 127):
            problems.append(f"{i} {name}: {len(pairs)} pairs is reserved")
        if i in (2, 3) and len(pairs) != 22 or i in (101, 127) and len(pairs) != 36:
            problems.append(f"{i} {name}: must hold {22 if i < 100 else 36} pairs, holds {len(pairs)}")
        if ids[0] != "algorithm":
            problems.append(f"{i} {name}: algorithm not first")
        if "master" in ids and ids[-1] != "master":
            problems.append(f"{i} {name}: master not last")
        if ("master" in ids) != (i in (0, 64, 71, 127)):
            problems.append(f"{i} {name}: master presence")
        for pid in ALWAYS_SET:
            if pid not in ids:
                problems.append(f"{i} {name}: lacks {pid}")
        pitch_ids = [p for p in ids if p.startswith("pitch_")]
        if pitch_ids and len(pitch_ids) != 5:
            problems.append(f"{i} {name}: partial pitch envelope")
        op_numbers = [int(p[2]) for p in ids if p.startswith("op")]
        if op_numbers != sorted(op_numbers):
            problems.append(f"{i} {name}: operators out of order")
        for pid, value in pairs:
            counts[pid] += 1
            if pid not in RANGES:
                problems.append(f"{i} {name}: unknown id {pid}")
                continue
            if pid in NEVER_SET:
                problems.append(f"{i} {name}: sets {pid}")
            if pid == "lfo_wave" and value == 2:
                if i not in (99, 122, 124):
                    problems.append(f"{i} {name}: lfo_wave 2")
                continue
            if not on_grid(pid, value):
                problems.append(f"{i} {name}: {pid} {value} off grid or out of range")
            if pid == "master" and value != 0.85:
                problems.append(f"{i} {name}: master {value}")
            if pid == "pitch_sustain" and value != 0:
                problems.append(f"{i} {name}: pitch_sustain {value}")
            if pid == "op1_coarse" and value != 0.5:
                problems.append(f"{i} {name}: op1_coarse {value}")
            key = guide_key(pid)
            if key in GUIDE:
                low, high = GUIDE[key]
                if not low - 1e-9 <= value <= high + 1e-9:
                    notes.append(f"{i} {name}: {pid} {value} outside the bank's usual {low}-{high}")
        lfo_waves = [v for p, v in pairs if p == "lfo_wave"]
        if i in (99, 122, 124) and lfo_waves != [2]:
            problems.append(f"{i} {name}: must hold lfo_wave 2")
    if total != 3762:
        problems.append(f"{total} pairs in all, not 3762")
    ones = [i for i in range(128) for p, v in PRESETS[i][1] if p == "lfo_wave" and v == 1]
    if len(ones) != 1:
        problems.append(f"lfo_wave 1 in {ones}")
    for pid in sorted(set(COVERAGE) | set(counts)):
        want, got = COVERAGE.get(pid, 0), counts.get(pid, 0)
        if want != got:
            notes.append(f"coverage {pid}: {got} (bank guide {want})")
    return problems, notes


def cpp_float(value):
    text = f"{value:.6g}"
    if "." not in text and "e" not in text:
        text += ".0"
    return text + "f"


def write_cpp(path):
    cats = categories()
    lines = ["// The factory bank. Written with presets/tools/factory_bank.py, which also checks",
             "// the bank's rules; the audit test checks this table itself.",
             "#include \"presets/FactoryPresets.h\"", "", "#include <cstddef>", "", "namespace", "{",
             "constexpr FactoryPresetValue pairs[] {"]
    offsets = []
    offset = 0
    for i in range(128):
        name, pairs = PRESETS[i]
        offsets.append((offset, offset + len(pairs)))
        offset += len(pairs)
        lines.append(f"    // {i} \"{name}\" ({cats[i]}, {len(pairs)} pairs)")
        row = "   "
        for pid, value in pairs:
            item = f" {{ \"{pid}\", {cpp_float(value)} }},"
            if len(row) + len(item) > 100:
                lines.append(row)
                row = "   "
            row += item
        lines.append(row)
    lines += ["};", "", "constexpr const FactoryPresetValue* at (std::size_t offset)", "{",
              "    return pairs + offset;", "}", "} // namespace", "",
              "constinit const std::array<FactoryPreset, numFactoryPresets> factoryPresets { {"]
    for i in range(128):
        name, _ = PRESETS[i]
        begin, end = offsets[i]
        lines.append(f"    {{ \"{name}\", \"{cats[i]}\", at ({begin}), at ({end}) }},")
    lines += ["} };", ""]
    Path(path).write_text("\n".join(lines))


if __name__ == "__main__":
    problems, notes = check()
    for line in notes:
        print("note:", line)
    for line in problems:
        print("PROBLEM:", line)
    if "--write" in sys.argv and not problems:
        write_cpp(Path(__file__).resolve().parents[1] / "FactoryPresets.cpp")
        print("wrote FactoryPresets.cpp")
    sys.exit(1 if problems else 0)
