#!/usr/bin/env python3
"""Writes the status bar's seven state-indicator lamps into this folder: 17 by 8 pixels,
16 colours (4 bits per pixel). Every lamp has the same shape: a one-pixel border and the
lower-right part in the dark shade of its colour, the upper-left part in the light shade,
and a white diagonal highlight from the top-left corner.

Run it again after changing a picture; the outputs are kept in the tree."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
WIDTH, HEIGHT = 17, 8

LAMPS = {
    "Gray": ((128, 128, 128), (192, 192, 192)),
    "Yellow": ((128, 128, 0), (255, 255, 0)),
    "Blue": ((0, 0, 128), (0, 0, 255)),
    "Green": ((0, 128, 0), (0, 255, 0)),
    "Red": ((128, 0, 0), (255, 0, 0)),
    "Teal": ((0, 128, 128), (0, 255, 255)),
    "Purple": ((128, 0, 128), (255, 0, 255)),
}

DARK, LIGHT, WHITE = 0, 1, 2


def picture():
    rows = []
    for y in range(HEIGHT):
        row = []
        for x in range(WIDTH):
            border = x in (0, WIDTH - 1) or y in (0, HEIGHT - 1)
            # Below the line from the top-right to the bottom-left corner: the dark part.
            lower_right = x * (HEIGHT - 1) + y * (WIDTH - 1) > (WIDTH - 1) * (HEIGHT - 1)
            highlight = 1 <= y <= 3 and 2 * y - 1 <= x <= 2 * y
            row.append(DARK if border or lower_right else WHITE if highlight else LIGHT)
        rows.append(row)
    return rows


def write_bmp(path, dark, light):
    palette = [dark, light, (255, 255, 255)] + [(0, 0, 0)] * 13
    stride = ((WIDTH * 4 + 31) // 32) * 4
    pixels = bytearray()
    for row in reversed(picture()):
        line = bytearray()
        for x in range(0, WIDTH, 2):
            hi = row[x]
            lo = row[x + 1] if x + 1 < WIDTH else 0
            line.append((hi << 4) | lo)
        line += bytes(stride - len(line))
        pixels += line
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    offset = 14 + 40 + len(pal)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 4, 0, len(pixels), 2835, 2835, 16, 0)
    with open(path, "wb") as f:
        f.write(header + info + pal + pixels)


if __name__ == "__main__":
    for name, (dark, light) in LAMPS.items():
        write_bmp(os.path.join(HERE, "dxStatusBar%s.bmp" % name), dark, light)
