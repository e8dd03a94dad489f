#!/usr/bin/env python3
"""Writes the pictures of the framework tests' resource script.

    test_pictures.py OUTPUT_FOLDER

strip24.bmp: three 16 x 16 images side by side, 24 bits, the first image
red, the second green, the third blue, each with a magenta (transparent)
border of one pixel. strip32.bmp: the same as 32 bits with alpha. frame.ico:
a 32 x 32 and a 16 x 16 image, 32 bits.
"""

import os
import struct
import sys

RED, GREEN, BLUE, MAGENTA = (255, 0, 0), (0, 160, 0), (0, 0, 255), (255, 0, 255)


def strip_pixels(size, count):
    colours = [RED, GREEN, BLUE]
    rows = []
    for y in range(size):
        row = []
        for x in range(size * count):
            inner = x % size
            border = inner == 0 or inner == size - 1 or y == 0 or y == size - 1
            row.append(MAGENTA if border else colours[(x // size) % 3])
        rows.append(row)
    return rows


def bmp(rows, bits):
    height, width = len(rows), len(rows[0])
    stride = (width * (bits // 8) + 3) & ~3
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for (r, g, b) in row:
            line += bytes((b, g, r))
            if bits == 32:
                line.append(0 if (r, g, b) == MAGENTA else 255)
        line += b"\0" * (stride - len(line))
        data += line
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(data), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(data), 0, 0, 14 + len(header)) + header + data


def icon_image(size):
    rows = [[BLUE if 2 <= x < size - 2 and 2 <= y < size - 2 else MAGENTA for x in range(size)] for y in range(size)]
    pixels = bytearray()
    for row in reversed(rows):
        for (r, g, b) in row:
            pixels += bytes((b, g, r, 0 if (r, g, b) == MAGENTA else 255))
    mask_stride = ((size + 31) // 32) * 4
    mask = b"\0" * (mask_stride * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return header + pixels + mask


def ico(sizes):
    images = [icon_image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return out + b"".join(images)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    rows = strip_pixels(16, 3)
    with open(os.path.join(folder, "strip24.bmp"), "wb") as f:
        f.write(bmp(rows, 24))
    with open(os.path.join(folder, "strip32.bmp"), "wb") as f:
        f.write(bmp(rows, 32))
    with open(os.path.join(folder, "frame.ico"), "wb") as f:
        f.write(ico([32, 16]))


if __name__ == "__main__":
    main()
