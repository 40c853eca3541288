#!/usr/bin/env python3
"""Writes a demo firmware package for the development update server.

A package is Intel HEX text that begins with the character "1" (a title line), then part A (target 0)
after the marker line ":0000000aff" and, for a two-target product, part B (target 1) after
":0000000bff". Each part holds some program bytes at 0x1D000000 and the version block of the box's
memory map (0x1D07C000 for the demo boxes' 512 KiB program region): cluster type, language, count,
five 0xFF and the eight-character firmware version, so that reading the box after the update shows the
new version.

    make_demo_package.py --title "NF04 demo firmware 1.0.0" --part 3,9,2,1.0.0,64 OUT.hex
    make_demo_package.py --title "NF03 demo firmware 1.4.0" --part 2,9,1,1.4.0,96 \
        --part 2,9,1,2.1.0,48 OUT.hex

--part is cluster type, language, count, version text and the number of program bytes; the first
--part is part A, the second part B. Standard library only.
"""

import argparse

PROGRAM_BASE = 0x1D000000
VERSION_BLOCK = 0x1D07C000


def record(kind, address, data):
    body = bytes([len(data), (address >> 8) & 0xFF, address & 0xFF, kind]) + bytes(data)
    checksum = (-sum(body)) & 0xFF
    return ":" + (body + bytes([checksum])).hex().upper()


def block(address, data):
    lines = [record(4, 0, [(address >> 24) & 0xFF, (address >> 16) & 0xFF])]
    low = address & 0xFFFF
    for at in range(0, len(data), 16):
        lines.append(record(0, low + at, data[at:at + 16]))
    return lines


def part(part_argument, seed):
    cluster, language, count, version, size = part_argument.split(",")
    program = [(seed + 7 * i) & 0xFF for i in range(int(size))]
    text = version.encode("ascii")[:8].ljust(8, b"\0")
    version_block = [int(cluster), int(language), int(count)] + [0xFF] * 5 + list(text)
    return block(PROGRAM_BASE, program) + block(VERSION_BLOCK, version_block) + [record(1, 0, [])]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--title", required=True)
    parser.add_argument("--part", action="append", required=True)
    parser.add_argument("out")
    args = parser.parse_args()
    if len(args.part) > 2:
        parser.error("at most two parts")
    lines = ["1 " + args.title]
    for index, part_argument in enumerate(args.part):
        lines.append(":0000000aff" if index == 0 else ":0000000bff")
        lines += part(part_argument, 0x11 + 0x40 * index)
    with open(args.out, "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
