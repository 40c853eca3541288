#!/usr/bin/env python3
"""Writes the control-unit catalogues, the parameter names and the parameter-availability tables.

The rows are made up in the car maker's style (spare-part numbers, ASAM data-set names and groups are
drawn from a fixed-seed generator, not taken from any parts list); a few fixed rows pin the entries that
the program and its tests rely on. Running it again gives the same files byte for byte.

    generate_catalogues.py [--out DIR]    (default: the folder of this script)

Files (8-bit text, one row a line, LF):
  EngineTpCatalogue.txt ... CentElectTpCatalogue.txt   entries of 14 (TP) or 37 (UDS) characters
  EngineTpFlags.txt ... AutoTransUdsFlags.txt           one row per group, one '0'/'1' per column
  ParameterNames.txt                                    the 194 display-parameter names
"""

import argparse
import os
import sys

SEED = 0x5EC7A10C

# ---------------------------------------------------------------------------------------------
# A small deterministic generator (splitmix64), so the output never depends on the interpreter's
# own random module.


class Rng:
    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFFFFFF

    def next64(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & 0xFFFFFFFFFFFFFFFF
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & 0xFFFFFFFFFFFFFFFF
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & 0xFFFFFFFFFFFFFFFF
        return z ^ (z >> 31)

    def below(self, n):
        return self.next64() % n

    def between(self, lo, hi):
        return lo + self.below(hi - lo + 1)

    def chance(self, percent):
        return self.below(100) < percent

    def choice(self, seq):
        return seq[self.below(len(seq))]

    def shuffle(self, items):
        for i in range(len(items) - 1, 0, -1):
            j = self.below(i + 1)
            items[i], items[j] = items[j], items[i]

    def sample(self, seq, k):
        items = list(seq)
        self.shuffle(items)
        return items[:k]


DIGITS = "0123456789"
LETTERS = "ABCDEFGHJKLMNPRSTUVWXYZ"  # the index letters of a part number skip I, O and Q

# ---------------------------------------------------------------------------------------------
# Entry layouts.


def tp_entry(number, group):
    assert 9 <= len(number) <= 11, number
    return "%-11s %02X" % (number, group)


def uds_entry(name, version, group):
    assert len(name) <= 25 and len(version) == 3, (name, version)
    return "%-26sVer. %s%03X" % (name, version, group)


def split_sizes(rng, total, count, minimum):
    """Splits total into count group sizes of at least minimum, with uneven random weights."""
    weights = [rng.between(1, 8) for _ in range(count)]
    left = total - minimum * count
    shares = [left * w // sum(weights) for w in weights]
    sizes = [minimum + s for s in shares]
    for _ in range(left - sum(shares)):
        sizes[rng.below(count)] += 1
    return sizes


def suffix(rng, none_percent=8, one_percent=37):
    roll = rng.below(100)
    if roll < none_percent:
        return ""
    if roll < none_percent + one_percent:
        return rng.choice(LETTERS)
    return rng.choice(LETTERS) + rng.choice(LETTERS)


def digits(rng, count):
    return "".join(rng.choice(DIGITS) for _ in range(count))


def engine_number(rng):
    """An engine control unit's number: engine-type prefix, 906 or 907, three digits, index."""
    if rng.chance(65):
        prefix = "0" + rng.choice("123456789") + rng.choice(LETTERS)
    else:
        prefix = "0" + digits(rng, 2)
    return prefix + rng.choice(["906", "906", "907"]) + digits(rng, 3) + suffix(rng)


def body_prefix(rng):
    """A vehicle-body prefix such as digit, letter, digit."""
    return rng.choice("12345678") + rng.choice(LETTERS) + rng.choice("0000123")


def gearbox_number(rng):
    if rng.chance(55):
        prefix = "0" + rng.choice("ABCD") + rng.choice(LETTERS)
        group = rng.choice(["927", "300", "325"])
    else:
        prefix = body_prefix(rng)
        group = "927"
    return prefix + group + digits(rng, 3) + suffix(rng, 5, 30)


def body_number(rng):
    return body_prefix(rng) + rng.choice(["937", "937", "907"]) + digits(rng, 3) + suffix(rng, 10, 35)


def x_variant(rng, number):
    """The form of a number that stands for all its variants: 'x' where the variants differ."""
    core = number[:9]  # prefix, part group and three digits
    kind = rng.below(4)
    if kind == 0:
        return core + "xx"
    if kind == 1:
        return "xxx" + number[3:]
    if kind == 2:
        return "xxx" + core[3:] + "xx"
    return core[:8] + "xxx"


def odd_engine_number(rng, kind):
    """The few engine numbers typed with lower-case letters, inner blanks or stray marks."""
    base = "0" + rng.choice("123456789") + rng.choice(LETTERS) + "906" + digits(rng, 3)
    if kind == 0:
        return (base + rng.choice(LETTERS) + rng.choice(LETTERS)).lower()
    if kind == 1:
        return base + (rng.choice(LETTERS) + rng.choice(LETTERS)).lower()
    if kind == 2:
        return base[:3] + " " + base[3:6] + " " + base[6:]
    if kind == 3:
        return base + "." + rng.choice(LETTERS)
    if kind == 4:
        return base[:3] + "." + base[3:6] + "." + base[6:]
    if kind == 5:
        return base + "," + rng.choice(LETTERS)
    if kind == 6:
        return base[:-2] + "??"
    return base + "?"


def unique(rng, make, used):
    while True:
        value = make(rng)
        if value not in used:
            used.add(value)
            return value


def build_tp_block(rng, groups, sizes, make, used, forced, first=None, last=None):
    """Entries of ascending groups: per group its forced numbers at random places plus fresh ones;
    first and last pin the catalogue's opening and closing numbers."""
    rows = []
    for index, group in enumerate(groups):
        numbers = list(forced.get(group, []))
        pinned = (1 if first and first[1] == group else 0) + (1 if last and last[1] == group else 0)
        while len(numbers) < sizes[index] - pinned:
            numbers.append(unique(rng, make, used))
        rng.shuffle(numbers)
        if first and first[1] == group:
            numbers.insert(0, first[0])
        if last and last[1] == group:
            numbers.append(last[0])
        rows.extend((n, group) for n in numbers)
    return rows


# ---------------------------------------------------------------------------------------------
# The five catalogues.


def engine_tp_catalogue(rng):
    groups = list(range(0x01, 0x39))
    sizes = split_sizes(rng, 3393, len(groups), 3)
    used = {"022906032CA", "036906032", "03H906032HB", "03H906032HM"}
    forced = {0x02: ["036906032"], 0x0D: ["03H906032HB"], 0x38: ["03H906032HB"]}
    for kind in range(9):
        group = rng.choice(groups[1:-1])
        number = unique(rng, lambda r: odd_engine_number(r, kind % 8), used)
        forced.setdefault(group, []).append(number)
    rows = build_tp_block(rng, groups, sizes, engine_number, used, forced,
                          first=("022906032CA", 0x01), last=("03H906032HM", 0x38))
    return [tp_entry(n, g) for n, g in rows]


def engine_asam_name(rng):
    return ("EV_ECM" + rng.choice(["00", "10", "12", "14", "16", "18", "20", "25", "27", "30", "36",
                                   "40", "42", "50", "52", "60", "68"])
            + rng.choice(["TDI", "TFS", "TSI", "TMP", "MPI", "FSI", "CNG", "TDB"])
            + rng.choice(["011", "012", "021", "022", "031", "101", "111"])
            + engine_number(rng))


def data_set_version(rng):
    roll = rng.below(100)
    if roll < 78:
        return "00" + rng.choice("123456789")
    if roll < 93:
        return "0" + rng.choice("12") + rng.choice(DIGITS)
    return rng.choice("AB") + "0" + rng.choice("123")


def engine_uds_catalogue(rng):
    groups = list(range(0x100, 0x2FB))
    sizes = split_sizes(rng, 6581, len(groups), 2)
    first = ("EV_ECM00TDI011057907309B", "001")
    last = ("EV_ECM16TDI02103L906023MS", "002")
    shared = ("EV_ECM68TMP01107V907018A", "001")
    used = {first, last, shared}
    rows = []
    for index, group in enumerate(groups):
        entries = []
        if group in (0x102, 0x105):
            entries.append(shared)
        pinned = 1 if group in (0x100, 0x2FA) else 0
        while len(entries) < sizes[index] - pinned:
            entries.append(unique(rng, lambda r: (engine_asam_name(r), data_set_version(r)), used))
        rng.shuffle(entries)
        if group == 0x100:
            entries.insert(0, first)
        if group == 0x2FA:
            entries.append(last)
        rows.extend([name, version, group] for name, version in entries)
    # 51 more list texts that stand twice: a later entry takes over the name and version of an
    # entry a few groups before it.
    keep = {0, len(rows) - 1}
    keep.update(i for i, r in enumerate(rows) if (r[0], r[1]) == shared)
    by_group = {}
    for i, r in enumerate(rows):
        by_group.setdefault(r[2], []).append(i)
    copies = 0
    while copies < 51:
        target = rng.below(len(rows))
        source_group = rows[target][2] - rng.between(1, 6)
        if target in keep or source_group < 0x100:
            continue
        source = rng.choice(by_group[source_group])
        if source in keep:
            continue
        rows[target][0], rows[target][1] = rows[source][0], rows[source][1]
        keep.update((target, source))
        copies += 1
    return [uds_entry(n, v, g) for n, v, g in rows]


def auto_trans_tp_catalogue(rng):
    used = {"4A0927156AB", "0AM300053xx", "02E30006xxx"}
    head_groups = list(range(0x02, 0x0E))
    tail_size = 14
    sizes = split_sizes(rng, 227 - tail_size, len(head_groups), 4)
    forced = {0x0A: ["0AM300053xx"]}
    for _ in range(5):
        group = rng.choice(head_groups[1:])
        forced.setdefault(group, []).append(unique(rng, lambda r: x_variant(r, gearbox_number(r)), used))
    rows = build_tp_block(rng, head_groups, sizes, gearbox_number, used, forced,
                          first=("4A0927156AB", 0x02))
    # Later additions of lower groups, the first group among them, close the catalogue.
    tail_groups = [0x01, 0x01, 0x01] + [rng.between(0x01, 0x0C) for _ in range(tail_size - 4)]
    rng.shuffle(tail_groups)
    for group in tail_groups:
        make = (lambda r: x_variant(r, gearbox_number(r))) if rng.chance(30) else gearbox_number
        rows.append((unique(rng, make, used), group))
    rows.append(("02E30006xxx", 0x06))
    return [tp_entry(n, g) for n, g in rows]


TCM_FAMILIES = ["DL501", "AQ160", "DQ200", "DQ250", "AQ250", "DQ381", "AL551", "DQ400E", "AQ300",
                "DL382", "DQ500"]


def auto_trans_uds_catalogue(rng):
    groups = list(range(0x000, 0x00B))
    sizes = split_sizes(rng, 42, len(groups), 2)
    first = ("EV_TCMDL501", "A02")
    last = ("EV_TCMDQ500021", "A01")
    used = {first, last}
    rows = []
    for index, group in enumerate(groups):
        family = "EV_TCM" + TCM_FAMILIES[group]
        entries = []
        pinned = 1 if group in (0x000, 0x00A) else 0
        while len(entries) < sizes[index] - pinned:
            variant = rng.choice(["", "", "0" + digits(rng, 2), digits(rng, 3), "_" + digits(rng, 2)])
            version = rng.choice(["A01", "A02", "A03", "B01", "001", "002", "003"])
            entry = (family + variant, version)
            if entry not in used:
                used.add(entry)
                entries.append(entry)
        rng.shuffle(entries)
        if group == 0x000:
            entries.insert(0, first)
        if group == 0x00A:
            entries.append(last)
        rows.extend((n, v, group) for n, v in entries)
    return [uds_entry(n, v, g) for n, v, g in rows]


def cent_elect_tp_catalogue(rng):
    used = {"1K0937049", "xxx937084xx", "xxx907087xx"}
    head_groups = list(range(0x01, 0x0B)) + [0x10]
    tail_size = 7
    sizes = split_sizes(rng, 85 - tail_size, len(head_groups), 4)
    forced = {0x10: ["xxx937084xx"]}
    for _ in range(4):
        group = rng.choice(head_groups)
        forced.setdefault(group, []).append(unique(rng, lambda r: x_variant(r, body_number(r)), used))
    rows = build_tp_block(rng, head_groups, sizes, body_number, used, forced, first=("1K0937049", 0x01))
    # Later additions: lower groups, and last the variant form of a number of the highest group.
    for _ in range(tail_size - 1):
        make = (lambda r: x_variant(r, body_number(r))) if rng.chance(40) else body_number
        rows.append((unique(rng, make, used), rng.between(0x01, 0x0A)))
    rows.append(("xxx907087xx", 0x10))
    return [tp_entry(n, g) for n, g in rows]


# ---------------------------------------------------------------------------------------------
# The display-parameter names, indexed by parameter number.

PARAMETER_NAMES = [
    'Vehicle speed',  # 0
    'Outside temperature',  # 1
    'Engine RPM',  # 2
    'Fuel volume in tank',  # 3
    'Engine power used',  # 4
    'Vehicle lateral G-force',  # 5
    *["Reserved"] * 10,  # 6..15
    'Vehicle longitudinal G-force',  # 16
    'Battery Voltage',  # 17
    'Oil temperature (Calculated)',  # 18
    'Oil temperature',  # 19
    'Ambient temperature',  # 20
    'Intake temperature',  # 21
    'Coolant temperature',  # 22
    'Coolant temperature at engine outlet',  # 23
    'Coolant temperature at radiator outlet',  # 24
    'Fuel temperature',  # 25
    'Temperature before turbo',  # 26
    'D.P.F. Bank 1 Temperature',  # 27
    'D.P.F. Bank 2 Temperature',  # 28
    'D.P.F. Input temperature',  # 29
    'D.P.F. Output temperature',  # 30
    'Temperature before catalyst converter',  # 31
    'Exhaust temperature Bank 1',  # 32
    'Exhaust temperature Bank 2',  # 33
    'Exhaust Gas Temperature (E.G.T.) Sensor 1',  # 34
    'Exhaust Gas Temperature (E.G.T.) Sensor 2',  # 35
    'Exhaust Gas Temperature (E.G.T.) Sensor 3',  # 36
    'Exhaust Gas Temperature (E.G.T.) Sensor 4',  # 37
    'Boost pressure (Specified)',  # 38
    'Boost pressure',  # 39
    'Atmospheric pressure',  # 40
    'Intake Manifold Absolute Pressure (I.M.A.P.)',  # 41
    'Low fuel pressure (Specified)',  # 42
    'Low fuel pressure',  # 43
    'High fuel pressure (Specified)',  # 44
    'High fuel pressure',  # 45
    'Ful rail pressure (Specified)',  # 46
    'Ful rail pressure',  # 47
    'Brake pressure',  # 48
    'Brake booster pressure',  # 49
    'A/C Pressure',  # 50
    'Oil pressure',  # 51
    'Engine load (Specified)',  # 52
    'Engine load',  # 53
    'Generator load',  # 54
    'Mass Air Flow (M.A.F.) Bank 1',  # 55
    'Mass Air Flow (M.A.F.) Bank 2',  # 56
    'Accelerator pedal Sensor 1',  # 57
    'Accelerator pedal Sensor 2',  # 58
    'Accelerator valve Sensor 1',  # 59
    'Accelerator valve Sensor 2',  # 60
    'Engine torque (Specified)',  # 61
    'Engine torque',  # 62
    'Torque reduction DSG',  # 63
    'Torque reduction active',  # 64
    'Compressor torque',  # 65
    'Oil level',  # 66
    'Oil minimum level',  # 67
    'Injection timing',  # 68
    'Ignition angle',  # 69
    'Misfires sum',  # 70
    'Misfires Cylinder 1',  # 71
    'Misfires Cylinder 2',  # 72
    'Misfires Cylinder 3',  # 73
    'Misfires Cylinder 4',  # 74
    'Misfires Cylinder 5',  # 75
    'Misfires Cylinder 6',  # 76
    'Misfires Cylinder 7',  # 77
    'Misfires Cylinder 8',  # 78
    'Misfires Cylinder 9',  # 79
    'Misfires Cylinder 10',  # 80
    'Misfires Cylinder 11',  # 81
    'Misfires Cylinder 12',  # 82
    'Misfires x1000 Cylinder 1',  # 83
    'Misfires x1000 Cylinder 2',  # 84
    'Misfires x1000 Cylinder 3',  # 85
    'Misfires x1000 Cylinder 4',  # 86
    'Misfires x1000 Cylinder 5',  # 87
    'Misfires x1000 Cylinder 6',  # 88
    'Misfires x1000 Cylinder 7',  # 89
    'Misfires x1000 Cylinder 8',  # 90
    'Misfires x1000 Cylinder 9',  # 91
    'Misfires x1000 Cylinder 10',  # 92
    'Misfires x1000 Cylinder 11',  # 93
    'Misfires x1000 Cylinder 12',  # 94
    'Angle delay Cylinder 1',  # 95
    'Angle delay Cylinder 2',  # 96
    'Angle delay Cylinder 3',  # 97
    'Angle delay Cylinder 4',  # 98
    'Angle delay Cylinder 5',  # 99
    'Angle delay Cylinder 6',  # 100
    'Angle delay Cylinder 7',  # 101
    'Angle delay Cylinder 8',  # 102
    'Angle delay Cylinder 9',  # 103
    'Angle delay Cylinder 10',  # 104
    'Angle delay Cylinder 11',  # 105
    'Angle delay Cylinder 12',  # 106
    'Lambda (Calculated)',  # 107
    'Air Flow Ration (A.F.R.) Lambda Bank 1',  # 108
    'Air Flow Ration (A.F.R.) Lambda Bank 2',  # 109
    'Lambda adaptation idle Bank 1',  # 110
    'Lambda adaptation idle Bank 2',  # 111
    'Lambda adaptation partial Bank 1',  # 112
    'Lambda adaptation partial Bank 2',  # 113
    'Rear fuel pump dutyu cycle',  # 114
    'Fuel trim Bank 1-3',  # 115
    'Fuel trim Bank 2-4',  # 116
    'N75 Duty cycle (Specified)',  # 117
    'N75 Duty cycle',  # 118
    'Injection quantity',  # 119
    'Injection start (Specified)',  # 120
    'Injection start',  # 121
    'Injection duration (Specified)',  # 122
    'Injection duration',  # 123
    'Injection start quantity',  # 124
    'Injection quantity Cylinder 1',  # 125
    'Injection quantity Cylinder 2',  # 126
    'Injection quantity Cylinder 3',  # 127
    'Injection quantity Cylinder 4',  # 128
    'Injection quantity Cylinder 5',  # 129
    'Injection quantity Cylinder 6',  # 130
    'Injection quantity Cylinder 7',  # 131
    'Injection quantity Cylinder 8',  # 132
    'E.G.R. Duty cycle Bank 1',  # 133
    'E.G.R. Duty cycle Bank 2',  # 134
    'Chargue pressure control (Specified)',  # 135
    'Chargue pressure control',  # 136
    'D.P.F. Oil ash volume Bank 1',  # 137
    'D.P.F. Oil ash volume Bank 1',  # 138
    'D.P.F. Soot mass Bank 1 (Calculated)',  # 139
    'D.P.F. Soot mass Bank 2 (Calculated)',  # 140
    'D.P.F. Soot mass Bank 1',  # 141
    'D.P.F. Soot mass Bank 2',  # 142
    'D.P.F. Oil ash mass',  # 143
    'D.P.F. Filling (Calculated)',  # 144
    'D.P.F. Filling',  # 145
    'D.P.F. Diferential pressure',  # 146
    'D.P.F. Requested regenerations',  # 147
    'D.P.F. Regeneration status',  # 148
    'D.P.F. Distance driven since last regeneration',  # 149
    'D.P.F. Time driven since last regeneration',  # 150
    'Ad-Blue filling',  # 151
    'Ad-Blue used',  # 152
    'Alternator power',  # 153
    'Fuel alcohol',  # 154
    'Fuel consumption equivalent (F.C.E.)',  # 155
    *["Reserved"] * 19,  # 156..174
    'Auto Trans. Module temperature',  # 175
    'Auto Trans. Fluid temperature',  # 176
    'Auto Trans. Clutch oil temperature',  # 177
    'Auto Trans. Clutch 1 temperature',  # 178
    'Auto Trans. Clutch 2 temperature',  # 179
    'Auto Trans. Clutch 1 pressure',  # 180
    'Auto Trans. Clutch 2 pressure',  # 181
    'Auto Trans. Pressure MF',  # 182
    'Auto Trans. Clutch 1 friction coeficient',  # 183
    'Auto Trans. Clutch 2 friction coeficient',  # 184
    'Auto Trans. Clutch 1 curve',  # 185
    'Auto Trans. Clutch 2 curve',  # 186
    'Auto Trans. Clutch 1 torque',  # 187
    'Auto Trans. Clutch 2 torque',  # 188
    'Auto Trans. Driving position',  # 189
    'Auto Trans. Driving gear',  # 190
    'Auto Trans. Pre-selected gear',  # 191
    'Auto Trans. Input speed shaft 1',  # 192
    'Auto Trans. Input speed shaft 2',  # 193
]


# ---------------------------------------------------------------------------------------------
# Parameter-availability tables: one row per group, one column per parameter of the unit's range
# (engine 16..155, automatic transmission 175..193).

ENGINE_COLUMNS = 140
AUTO_TRANS_COLUMNS = 19
TORQUE_COLUMN = 46  # parameter 62, "Engine torque"; also decides parameter 4


def spans(*items):
    """Parameter numbers from single numbers and (first, last) ranges."""
    out = []
    for item in items:
        out.extend(range(item[0], item[1] + 1) if isinstance(item, tuple) else [item])
    return out


def row_of(params, first_param, columns):
    row = [0] * columns
    for p in params:
        row[p - first_param] = 1
    return row


def random_engine_row(rng):
    density = rng.between(12, 40)
    return [1 if rng.chance(density) else 0 for _ in range(ENGINE_COLUMNS)]


ENGINE_TP_GROUP_01 = spans(16, 19, 20, 21, 22, 23, 24, 32, 33, 41, 52, 53, 55, 57, 58, 59, 60, 61, 62,
                           63, 65, (68, 76), (95, 100), (108, 113))
ENGINE_UDS_GROUP_100 = spans(29, 30, 34, 35, 36, 37)
ENGINE_UDS_GROUP_101 = spans(17, 19, 20, 21, 22, 31, 32, 40, 47, 52, 53, 55, 57, 58, 59, 67, 69, 70, 108,
                             115)
ENGINE_UDS_GROUP_2FA = spans((16, 25), 32, 34, 36, 37, 38, 39, 40, 41, 44, 45, 47, 52, 53, 54, 55, 57,
                             58, 59, 62, 65, 107, 119, 121, (123, 128), 133, 135, 136, 137, 139, 141,
                             146, 147, 149, 150, 151, 154)


def engine_tp_flags(rng):
    rows = []
    for group in range(0x01, 0x39):
        if group == 0x01:
            row = row_of(ENGINE_TP_GROUP_01, 16, ENGINE_COLUMNS)
        elif group == 0x38:
            row = [0] * ENGINE_COLUMNS
        else:
            row = random_engine_row(rng)
            row[TORQUE_COLUMN] = 0 if group in (0x13, 0x14, 0x2A) else 1
        rows.append(row)
    return rows


def engine_uds_flags(rng):
    without_torque = set(rng.sample(range(0x102, 0x2FA), 45)) | {0x100, 0x101}
    rows = []
    for group in range(0x100, 0x2FB):
        if group == 0x100:
            row = row_of(ENGINE_UDS_GROUP_100, 16, ENGINE_COLUMNS)
        elif group == 0x101:
            row = row_of(ENGINE_UDS_GROUP_101, 16, ENGINE_COLUMNS)
        elif group == 0x2FA:
            row = row_of(ENGINE_UDS_GROUP_2FA, 16, ENGINE_COLUMNS)
        else:
            row = random_engine_row(rng)
            row[TORQUE_COLUMN] = 0 if group in without_torque else 1
        rows.append(row)
    return rows


AUTO_TRANS_TP_FLAGS = [  # groups 0x01..0x0D
    spans(176, 180, 182, 189, 190),
    spans(176),
    spans(176),
    spans(176, 189, 190, 191),
    spans(176, 189, 190),
    spans(175, 176, 177, 180, 181, 189, 190, 192, 193),
    spans(175, 176, 189, 190),
    spans(176),
    spans(175, 176, 189, 190),
    spans(175, 178, 179, (183, 190)),
    spans(176, 177, 189),
    spans(176, 177, 189, 190),
    spans(176, 177, 189),
]

AUTO_TRANS_UDS_FLAGS = [  # groups 256..266
    spans(177, 180, 181),
    spans(176),
    spans(176, 190),
    spans(176, 189, 190),
    spans(176, 180, 181, 190),
    spans(175, 190),
    spans(175, 178, 190),
    spans(175, 177, 178, 179, (187, 193)),
    spans(175, 176, 177, 180, 181, (189, 193)),
    spans((175, 182), (187, 193)),
    spans((175, 182), (187, 193)),
]


def auto_trans_flags(table):
    return [row_of(params, 175, AUTO_TRANS_COLUMNS) for params in table]


# ---------------------------------------------------------------------------------------------
# Output.


def flag_lines(rows):
    return ["".join(str(v) for v in row) for row in rows]


def build_files():
    """Every file, name to lines, in a fixed order: each table draws from its own generator so a
    change to one leaves the others as they were."""
    return {
        "EngineTpCatalogue.txt": engine_tp_catalogue(Rng(SEED + 1)),
        "EngineUdsCatalogue.txt": engine_uds_catalogue(Rng(SEED + 2)),
        "AutoTransTpCatalogue.txt": auto_trans_tp_catalogue(Rng(SEED + 3)),
        "AutoTransUdsCatalogue.txt": auto_trans_uds_catalogue(Rng(SEED + 4)),
        "CentElectTpCatalogue.txt": cent_elect_tp_catalogue(Rng(SEED + 5)),
        "EngineTpFlags.txt": flag_lines(engine_tp_flags(Rng(SEED + 6))),
        "EngineUdsFlags.txt": flag_lines(engine_uds_flags(Rng(SEED + 7))),
        "AutoTransTpFlags.txt": flag_lines(auto_trans_flags(AUTO_TRANS_TP_FLAGS)),
        "AutoTransUdsFlags.txt": flag_lines(auto_trans_flags(AUTO_TRANS_UDS_FLAGS)),
        "ParameterNames.txt": list(PARAMETER_NAMES),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.dirname(os.path.abspath(__file__)))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, lines in build_files().items():
        with open(os.path.join(args.out, name), "wb") as f:
            f.write(("\n".join(lines) + "\n").encode("latin-1"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
