#!/usr/bin/env python3
"""Writes the glyphs the bar menus show for an MDI child's system-menu commands into this
folder: close, restore, maximize and minimize, 16 by 16 pixels, 24 bits per pixel, black on
white (the bottom-left pixel, white, is the glyph's transparent colour).

Run it again after changing a picture; the outputs are kept in the tree."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 16


def close(x, y):
    # Two crossing diagonals, two pixels wide, from (4, 4) to (11, 11).
    return 4 <= x <= 11 and 4 <= y <= 11 and (x - y in (0, 1) or x + y in (15, 16))


def maximize(x, y):
    # A window: a box with a thick title line.
    inside = 3 <= x <= 12 and 3 <= y <= 12
    return inside and (x in (3, 12) or y in (3, 4, 12))


def minimize(x, y):
    # A bar at the bottom.
    return 4 <= x <= 10 and 11 <= y <= 12


def restore(x, y):
    # Two overlapping windows: the back one up and right, the front one down and left.
    back = 6 <= x <= 13 and 2 <= y <= 8 and (x in (6, 13) or y in (2, 3, 8))
    front = 2 <= x <= 9 and 6 <= y <= 13 and (x in (2, 9) or y in (6, 7, 13))
    front_inside = 3 <= x <= 8 and 8 <= y <= 12
    return front or (back and not front_inside)


GLYPHS = {"Close": close, "Restore": restore, "Maximize": maximize, "Minimize": minimize}


def bmp(shape):
    row_size = (SIZE * 3 + 3) // 4 * 4
    pixels = b""
    for y in reversed(range(SIZE)):
        row = b""
        for x in range(SIZE):
            row += b"\x00\x00\x00" if shape(x, y) else b"\xff\xff\xff"
        pixels += row + b"\x00" * (row_size - SIZE * 3)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    file_header = struct.pack("<2sIHHI", b"BM", 14 + len(header) + len(pixels), 0, 0, 14 + len(header))
    return file_header + header + pixels


for name, shape in GLYPHS.items():
    with open(os.path.join(HERE, "dxBarSystemMenu" + name + ".bmp"), "wb") as f:
        f.write(bmp(shape))
