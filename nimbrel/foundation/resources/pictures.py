#!/usr/bin/env python3
"""Draws the pictures of the built-in skin and the server's favicon.

    pictures.py OUTPUT_FOLDER

Every picture is a list of flat shapes (rounded rectangles, polygons,
circles) painted with 4x4 supersampling, then written as PNG (with alpha),
GIF (one transparent colour, edges blended over white) or, for
favicon.ico, as a 16 x 16 icon with 16 colours (318 bytes).
"""

import os
import struct
import sys
import zlib

ACCENT = (79, 70, 229)         # indigo, the skin's accent colour
ACCENT_DARK = (55, 48, 163)
AMBER = (245, 184, 61)
AMBER_DARK = (217, 149, 30)
PAPER = (248, 250, 252)
PAPER_EDGE = (148, 163, 184)
LINE = (99, 102, 241)
GREEN = (22, 163, 74)
WHITE = (255, 255, 255)
GREY = (100, 116, 139)
VIOLET = (124, 58, 237)


# ---- shapes: each answers whether a point lies inside ----------------------

def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            if (ay > y) != (by > y):
                if x < ax + (y - ay) * (bx - ax) / (by - ay):
                    hit = not hit
        return hit
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def scaled(shape, factor):
    return lambda x, y: shape(x / factor, y / factor)


# ---- painting ---------------------------------------------------------------

def paint(size, layers):
    """RGBA rows of a size x size picture; layers are (shape, colour) pairs
    in a 32-unit design space, painted in order."""
    scale = 32.0 / size
    samples = 4
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) * scale
                    y = (py + (sy + 0.5) / samples) * scale
                    colour = None
                    for shape, fill in layers:
                        if shape(x, y):
                            colour = fill
                    if colour is not None:
                        r += colour[0]
                        g += colour[1]
                        b += colour[2]
                        a += 1
            count = samples * samples
            if a:
                row.append((round(r / a), round(g / a), round(b / a), round(255 * a / count)))
            else:
                row.append((0, 0, 0, 0))
        pixels.append(row)
    return pixels


# ---- the pictures -----------------------------------------------------------

def folder_layers(body=AMBER, tab=AMBER_DARK):
    return [
        (rounded_rect(3, 7, 15, 13, 2), tab),
        (rounded_rect(3, 10, 29, 26, 2.5), body),
    ]


def badge(shape_layers, colour):
    """A small round badge in the lower right corner of an icon."""
    return [(circle(23, 22, 7.5), WHITE), (circle(23, 22, 6.2), colour)] + shape_layers


PICTURES = {
    "folder": folder_layers(),
    "file": [
        (polygon([(7, 3), (20, 3), (26, 9), (26, 29), (7, 29)]), PAPER_EDGE),
        (polygon([(8.2, 4.2), (19.5, 4.2), (24.8, 9.5), (24.8, 27.8), (8.2, 27.8)]), PAPER),
        (polygon([(19.5, 4.2), (24.8, 9.5), (19.5, 9.5)]), PAPER_EDGE),
        (rounded_rect(11, 13, 22, 14.6, 0.8), LINE),
        (rounded_rect(11, 17.5, 22, 19.1, 0.8), LINE),
        (rounded_rect(11, 22, 18, 23.6, 0.8), LINE),
    ],
    "folder_upper": folder_layers() + badge([
        (polygon([(23, 17.5), (27, 22), (24.3, 22), (24.3, 26), (21.7, 26), (21.7, 22), (19, 22)]), WHITE),
    ], ACCENT),
    "folder_mkdir": folder_layers() + badge([
        (rounded_rect(22, 18, 24, 26, 0.6), WHITE),
        (rounded_rect(19, 21, 27, 23, 0.6), WHITE),
    ], GREEN),
    "upload": [
        (polygon([(16, 3), (25, 13), (19.5, 13), (19.5, 21), (12.5, 21), (12.5, 13), (7, 13)]), ACCENT),
        (rounded_rect(4, 19, 7.5, 28, 1.2), ACCENT_DARK),
        (rounded_rect(24.5, 19, 28, 28, 1.2), ACCENT_DARK),
        (rounded_rect(4, 25, 28, 28.5, 1.5), ACCENT_DARK),
    ],
    "plugin": [
        (rounded_rect(5, 9, 24, 27, 3), VIOLET),
        (circle(14.5, 8, 4), VIOLET),
        (circle(25, 18, 4), VIOLET),
        (circle(14.5, 27.5, 3.2), WHITE),
    ],
    "login": [
        (circle(16, 11, 6), ACCENT),
        (polygon([(5, 29), (6.5, 22), (10, 19), (22, 19), (25.5, 22), (27, 29)]), ACCENT),
    ],
    "logo": [
        (rounded_rect(1, 1, 31, 31, 7), ACCENT),
        (rounded_rect(7, 10, 15, 14, 1.5), (199, 210, 254)),
        (rounded_rect(7, 12, 25, 24, 2), WHITE),
        (rounded_rect(10, 16, 22, 17.6, 0.8), ACCENT),
        (rounded_rect(10, 19.4, 18, 21, 0.8), ACCENT),
    ],
    "upsimple": [(polygon([(16, 9), (26, 21), (6, 21)]), GREY)],
    "downsimple": [(polygon([(6, 11), (26, 11), (16, 23)]), GREY)],
}

SIZES = {"logo": 64, "upsimple": 16, "downsimple": 16}


# ---- encoders ---------------------------------------------------------------

def png_bytes(pixels):
    height = len(pixels)
    width = len(pixels[0])
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def over_white(pixel):
    r, g, b, a = pixel
    f = a / 255.0
    return tuple(round(c * f + 255 * (1 - f)) for c in (r, g, b))


def lzw(indexes, min_code_size):
    clear = 1 << min_code_size
    end = clear + 1
    out = bytearray()
    bits = 0
    bit_count = 0

    def emit(code, size):
        nonlocal bits, bit_count
        bits |= code << bit_count
        bit_count += size
        while bit_count >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            bit_count -= 8

    table = {}
    size = min_code_size + 1
    next_code = end + 1
    emit(clear, size)
    current = ()
    for index in indexes:
        candidate = current + (index,)
        if len(candidate) == 1 or candidate in table:
            current = candidate
            continue
        emit(table[current] if len(current) > 1 else current[0], size)
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear, size)
            table = {}
            size = min_code_size + 1
            next_code = end + 1
        current = (index,)
    if current:
        emit(table[current] if len(current) > 1 else current[0], size)
    emit(end, size)
    if bit_count:
        out.append(bits & 0xFF)
    return bytes(out)


def gif_bytes(pixels):
    height = len(pixels)
    width = len(pixels[0])
    palette = [(255, 255, 255)]          # index 0: transparent
    lookup = {}
    indexes = []
    for row in pixels:
        for pixel in row:
            if pixel[3] < 96:
                indexes.append(0)
                continue
            colour = over_white(pixel)
            # Quantise to keep the palette within 255 colours.
            colour = tuple(min(255, (c + 4) // 8 * 8) for c in colour)
            if colour not in lookup:
                lookup[colour] = len(palette)
                palette.append(colour)
            indexes.append(lookup[colour])
    assert len(palette) <= 256
    depth = max(1, (len(palette) - 1).bit_length())
    table_size = 1 << depth
    palette += [(0, 0, 0)] * (table_size - len(palette))
    data = bytearray(b"GIF89a")
    data += struct.pack("<HHBBB", width, height, 0x80 | (depth - 1), 0, 0)
    for colour in palette:
        data += bytes(colour)
    data += b"\x21\xf9\x04\x01\x00\x00\x00\x00"      # transparent index 0
    data += b"\x2c" + struct.pack("<HHHHB", 0, 0, width, height, 0)
    min_code_size = max(2, depth)
    data.append(min_code_size)
    stream = lzw(indexes, min_code_size)
    for i in range(0, len(stream), 255):
        block = stream[i:i + 255]
        data.append(len(block))
        data += block
    data += b"\x00\x3b"
    return bytes(data)


def icon_bytes():
    """A 16 x 16 icon with a 16-colour palette: 318 bytes."""
    pixels = paint(16, PICTURES["logo"])
    palette = [(0, 0, 0)]
    for step in range(15):
        f = step / 14.0
        palette.append(tuple(round(ACCENT[i] * (1 - f) + 255 * f) for i in range(3)))
    rows_xor = []
    rows_and = []
    for row in pixels:
        xor_row = []
        and_row = []
        for pixel in row:
            if pixel[3] < 128:
                xor_row.append(0)
                and_row.append(1)
                continue
            colour = over_white(pixel)
            best = min(range(1, 16), key=lambda i: sum((colour[c] - palette[i][c]) ** 2 for c in range(3)))
            xor_row.append(best)
            and_row.append(0)
        rows_xor.append(xor_row)
        rows_and.append(and_row)
    image = bytearray(struct.pack("<IiiHHIIiiII", 40, 16, 32, 1, 4, 0, 128 + 64, 0, 0, 16, 0))
    for r, g, b in palette:
        image += bytes((b, g, r, 0))
    for row in reversed(rows_xor):
        for i in range(0, 16, 2):
            image.append((row[i] << 4) | row[i + 1])
    for row in reversed(rows_and):
        bits = 0
        for value in row:
            bits = (bits << 1) | value
        image += struct.pack(">H", bits) + b"\x00\x00"
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", 16, 16, 16, 0, 1, 4, len(image), 6 + 16)
    data = header + entry + bytes(image)
    assert len(data) == 318, len(data)
    return data


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    outputs = {
        "favicon.ico": icon_bytes(),
        "blank.png": png_bytes([[(0, 0, 0, 0)]]),
    }
    for name in ("folder", "file", "folder_upper", "folder_mkdir", "upload", "plugin"):
        outputs[name + ".gif"] = gif_bytes(paint(SIZES.get(name, 32), PICTURES[name]))
    for name in ("login", "logo", "upsimple", "downsimple"):
        outputs[name + ".png"] = png_bytes(paint(SIZES.get(name, 32), PICTURES[name]))
    for name, data in outputs.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
