#!/usr/bin/env python3
"""Draws the window's pictures: toolbar strips, tab, log, transfer and share
images as bitmaps, and the program and tray icons.

    pictures.py OUTPUT_FOLDER

Shapes and the supersampled painter come from the server's picture script.
Each strip is written twice: NAME.bmp with 32 bits and alpha, NAME-24.bmp
with 24 bits, where magenta, RGB(255, 0, 255), stands for transparent and
soft edges are blended over the button face colour.
"""

import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "foundation", "resources"))
from pictures import (ACCENT, ACCENT_DARK, AMBER, GREEN, GREY, LINE, PAPER, PAPER_EDGE, PICTURES, WHITE,  # noqa: E402
                      circle, folder_layers, paint, polygon, rounded_rect)

RED = (220, 38, 38)
RED_DARK = (153, 27, 27)
ORANGE = (234, 88, 12)
BLUE = (37, 99, 235)
FACE = (240, 240, 240)
MAGENTA = (255, 0, 255)


def ring(cx, cy, outer, inner):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= outer * outer and (x - cx) ** 2 + (y - cy) ** 2 >= inner * inner


def paper(edge=PAPER_EDGE, fill=PAPER):
    return [
        (polygon([(7, 3), (20, 3), (26, 9), (26, 29), (7, 29)]), edge),
        (polygon([(8.2, 4.2), (19.5, 4.2), (24.8, 9.5), (24.8, 27.8), (8.2, 27.8)]), fill),
        (polygon([(19.5, 4.2), (24.8, 9.5), (19.5, 9.5)]), edge),
    ]


def lines():
    return [(rounded_rect(11, y, 22, y + 1.8, 0.8), LINE) for y in (12, 16.5, 21)]


def badge(layers, colour):
    return [(circle(23, 22, 8), WHITE), (circle(23, 22, 6.6), colour)] + layers


PLUS = [(rounded_rect(22, 17.5, 24, 26.5, 0.6), WHITE), (rounded_rect(18.5, 21, 27.5, 23, 0.6), WHITE)]
MINUS = [(rounded_rect(18.5, 21, 27.5, 23, 0.6), WHITE)]
CROSS = [(polygon([(18, 18.5), (19.5, 17), (28, 25.5), (26.5, 27)]), WHITE),
         (polygon([(26.5, 17), (28, 18.5), (19.5, 27), (18, 25.5)]), WHITE)]


def arrows(down, colour):
    def arrow(x0):
        if down:
            return polygon([(x0 + 2, 4), (x0 + 8, 4), (x0 + 8, 16), (x0 + 12, 16), (x0 + 5, 27), (x0 - 2, 16), (x0 + 2, 16)])
        return polygon([(x0 + 5, 4), (x0 + 12, 15), (x0 + 8, 15), (x0 + 8, 27), (x0 + 2, 27), (x0 + 2, 15), (x0 - 2, 15)])
    return [(arrow(4), colour), (arrow(17), colour)]


def gear(colour):
    teeth = []
    for (x0, y0, x1, y1) in ((14, 2, 18, 30), (2, 14, 30, 18)):
        teeth.append((rounded_rect(x0, y0, x1, y1, 1), colour))
    teeth.append((polygon([(6, 8.8), (8.8, 6), (26, 23.2), (23.2, 26)]), colour))
    teeth.append((polygon([(23.2, 6), (26, 8.8), (8.8, 26), (6, 23.2)]), colour))
    return teeth + [(circle(16, 16, 10), colour), (circle(16, 16, 4.5), WHITE)]


STRIPS = {
    # main toolbar, 32 x 32: server on/off, options, add share, exit
    "main": (32, [
        [(ring(16, 17, 12, 8.5), GREEN), (rounded_rect(13.5, 6, 18.5, 12, 1.5), WHITE),
         (rounded_rect(14.25, 2, 17.75, 17, 1.5), GREEN)],
        gear(GREY),
        folder_layers() + badge(PLUS, GREEN),
        [(rounded_rect(6, 3, 22, 29, 2), ACCENT_DARK), (rounded_rect(8.5, 5.5, 19.5, 26.5, 1), (199, 210, 254)),
         (polygon([(18, 13), (26, 13), (26, 9), (31, 16), (26, 23), (26, 19), (18, 19)]), RED)],
    ]),
    "logo": (32, [PICTURES["logo"]]),
    # address toolbar, 16 x 16: copy, browse
    "address": (16, [
        [(rounded_rect(4, 2, 20, 22, 2), PAPER_EDGE), (rounded_rect(5.5, 3.5, 18.5, 20.5, 1.5), PAPER),
         (rounded_rect(11, 9, 28, 30, 2), PAPER_EDGE), (rounded_rect(12.5, 10.5, 26.5, 28.5, 1.5), PAPER)],
        [(circle(16, 16, 13), BLUE), (circle(16, 16, 11), (191, 219, 254)),
         (rounded_rect(15, 3, 17, 29, 0.5), BLUE), (rounded_rect(3, 15, 29, 17, 0.5), BLUE),
         (ring(16, 16, 7, 5), BLUE)],
    ]),
    # share toolbar, 16 x 16: remove share, share properties
    "share": (16, [folder_layers() + badge(MINUS, RED), paper() + lines()]),
    # transfer toolbar, 16 x 16: disconnect, speed limit
    "transfer": (16, [
        [(circle(16, 16, 13), RED), (polygon([(9, 11), (11, 9), (23, 21), (21, 23)]), WHITE),
         (polygon([(21, 9), (23, 11), (11, 23), (9, 21)]), WHITE)],
        [(lambda x, y: y <= 21 and ring(16, 21, 13, 9.5)(x, y), ORANGE),
         (polygon([(15, 20), (17, 20), (24, 9), (22, 8)]), GREY), (circle(16, 20, 3), GREY)],
    ]),
    # log toolbar, 16 x 16: filter, clear log
    "log": (16, [
        [(polygon([(3, 4), (29, 4), (19, 16), (19, 28), (13, 24), (13, 16)]), BLUE)],
        paper() + lines() + badge(CROSS, RED),
    ]),
    # tabs, 16 x 16: shares, transfer status, log
    "tabs": (16, [folder_layers(), arrows(True, BLUE), paper() + lines()]),
    # log levels 2, 4, 8, 16, 32
    "levels": (16, [
        folder_layers(),
        [(circle(16, 16, 12), ORANGE), (rounded_rect(14, 7, 18, 19, 1.5), WHITE), (circle(16, 24, 2.2), WHITE)],
        [(circle(16, 16, 13), RED), (polygon([(9, 11), (11, 9), (23, 21), (21, 23)]), WHITE),
         (polygon([(21, 9), (23, 11), (11, 23), (9, 21)]), WHITE)],
        [(circle(16, 16, 13), BLUE), (circle(16, 9, 2.3), WHITE), (rounded_rect(14, 13, 18, 25, 1.5), WHITE)],
        [(polygon([(16, 2), (30, 28), (2, 28)]), RED_DARK), (rounded_rect(14.25, 10, 17.75, 20, 1.5), WHITE),
         (circle(16, 24, 2), WHITE)],
    ]),
    # transfer rows: none, download, upload
    "rows": (16, [[(circle(16, 16, 4), GREY)], arrows(True, BLUE), arrows(False, RED)]),
    # share rows, 32 x 32: missing share, file, folder
    "missing": (32, [paper() + badge(CROSS, RED)]),
    "file": (32, [PICTURES["file"]]),
    "folder": (32, [PICTURES["folder"]]),
}


def bmp(rows, bits):
    height, width = len(rows), len(rows[0])
    stride = (width * (bits // 8) + 3) & ~3
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for (r, g, b, a) in row:
            if bits == 32:
                line += bytes((b, g, r, a))
            elif a < 128:
                line += bytes((MAGENTA[2], MAGENTA[1], MAGENTA[0]))
            else:
                f = a / 255.0
                line += bytes(round(c * f + FACE[i] * (1 - f)) for i, c in ((2, b), (1, g), (0, r)))
        line += b"\0" * (stride - len(line))
        data += line
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(data), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(data), 0, 0, 14 + len(header)) + header + data


def strip(size, pictures):
    images = [paint(size, layers) for layers in pictures]
    return [sum((image[y] for image in images), []) for y in range(size)]


def icon_image(pixels):
    size = len(pixels)
    data = bytearray()
    for row in reversed(pixels):
        for (r, g, b, a) in row:
            data += bytes((b, g, r, a))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(pixels):
        bits = bytearray(mask_stride)
        for x, pixel in enumerate(row):
            if pixel[3] < 128:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(data) + len(mask), 0, 0, 0, 0)
    return header + bytes(data) + bytes(mask)


def ico(layers, sizes):
    images = [icon_image(paint(size, layers)) for size in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return out + b"".join(images)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, (size, pictures) in STRIPS.items():
        rows = strip(size, pictures)
        with open(os.path.join(folder, name + ".bmp"), "wb") as f:
            f.write(bmp(rows, 32))
        with open(os.path.join(folder, name + "-24.bmp"), "wb") as f:
            f.write(bmp(rows, 24))
    with open(os.path.join(folder, "nimbrel.ico"), "wb") as f:
        f.write(ico(PICTURES["logo"], [32, 16]))
    tray = [(rounded_rect(1, 1, 31, 31, 7), GREEN)] + PICTURES["logo"][1:]
    with open(os.path.join(folder, "tray.ico"), "wb") as f:
        f.write(ico(tray, [16, 32]))


if __name__ == "__main__":
    main()
