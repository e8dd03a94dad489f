#!/usr/bin/env python3
"""Writes the cursors and bitmaps of the colour controls (run it here after
changing a drawing; the files are kept in the repository)."""
import math
import struct


def mono_rows(width, height, pixel):
    """Rows bottom-up of a 1-bit image; pixel(x, y) -> 0 or 1."""
    stride = (width + 31) // 32 * 4
    rows = []
    for y in reversed(range(height)):
        row = bytearray(stride)
        for x in range(width):
            if pixel(x, y):
                row[x // 8] |= 0x80 >> (x % 8)
        rows.append(bytes(row))
    return b"".join(rows)


def write_cursor(name, hot_x, hot_y, shape):
    """shape(x, y) -> 'b' black, 'w' white, ' ' transparent."""
    xor = mono_rows(32, 32, lambda x, y: shape(x, y) == "w")
    mask = mono_rows(32, 32, lambda x, y: shape(x, y) == " ")
    header = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 1, 0, len(xor) + len(mask), 0, 0, 2, 0)
    palette = struct.pack("<II", 0x000000, 0xFFFFFF)
    image = header + palette + xor + mask
    directory = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", 32, 32, 0, 0, hot_x, hot_y, len(image), 22)
    with open(name, "wb") as f:
        f.write(directory + image)


def write_bitmap(name, width, height, pixel, bits):
    """pixel(x, y) -> 0/1 for 1-bit images, (r, g, b) for 24-bit ones."""
    if bits == 1:
        data = mono_rows(width, height, pixel)
        palette = struct.pack("<II", 0x000000, 0xFFFFFF)
    else:
        stride = (width * 3 + 3) // 4 * 4
        rows = []
        for y in reversed(range(height)):
            row = bytearray()
            for x in range(width):
                r, g, b = pixel(x, y)
                row += bytes((b, g, r))
            row += bytes(stride - len(row))
            rows.append(bytes(row))
        data = b"".join(rows)
        palette = b""
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(data), 0, 0, 0, 0)
    offset = 14 + len(info) + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    with open(name, "wb") as f:
        f.write(header + info + palette + data)


def ring(cx, cy, inner, outer):
    return lambda x, y: inner <= math.hypot(x - cx, y - cy) <= outer


def circle_cursor(x, y):
    d = math.hypot(x - 7, y - 7)
    if 4.5 <= d <= 5.7:
        return "b"
    if 3.5 <= d <= 6.7:
        return "w"
    return "b" if (x, y) == (7, 7) else " "


def magnify_cursor(x, y):
    d = math.hypot(x - 7, y - 7)
    if 4.5 <= d <= 5.7:
        return "b"
    handle = x >= 11 and y >= 11 and abs(x - y) <= 1 and x <= 17
    if handle:
        return "b"
    if 3.5 <= d <= 6.7 or (x >= 10 and y >= 10 and abs(x - y) <= 2 and x <= 18):
        return "w"
    return " "


def outlined(black):
    """A cursor of black pixels with a white outline around them."""
    def shape(x, y):
        if (x, y) in black:
            return "b"
        if any((x + dx, y + dy) in black for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
            return "w"
        return " "
    return shape


# A horizontal double arrow whose shaft runs through (5, 5).
SCROLL_ARROW = {(x, 5) for x in range(11)} | {
    (x, 5 + d) for d in (-3, -2, -1, 1, 2, 3) for x in (abs(d), 10 - abs(d))
}


def list_glyph(bold):
    def pixel(x, y):
        rows = (2, 5, 8) if not bold else (2, 3, 5, 6, 8, 9)
        line = y in rows and 2 <= x <= 9
        return 0 if line else 1
    return pixel


def colour_ring(x, y):
    d = math.hypot(x - 7.5, y - 7.5)
    if 5.5 <= d <= 6.9:
        return (0, 0, 0)
    if 4.4 <= d < 5.5:
        return (255, 255, 255)
    return (255, 0, 255)


def set_arrow(x, y):
    # A black triangle pointing right, 5 wide and 9 high, centred.
    dy = abs(y - 7.5)
    return 0 if 1 <= x <= 6 and dy <= 4.5 - (x - 1) * 0.8 else 1


write_cursor("circle.cur", 7, 7, circle_cursor)
write_cursor("magnify.cur", 7, 7, magnify_cursor)
write_cursor("invisible.cur", 0, 0, lambda x, y: " ")
write_cursor("scroll_h.cur", 5, 5, outlined(SCROLL_ARROW))
write_bitmap("context_normal.bmp", 12, 12, list_glyph(False), 1)
write_bitmap("context_hover.bmp", 12, 12, list_glyph(True), 1)
write_bitmap("dialog_ring.bmp", 16, 16, colour_ring, 24)
write_bitmap("dialog_set.bmp", 8, 16, set_arrow, 1)
