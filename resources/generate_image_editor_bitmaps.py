#!/usr/bin/env python3
"""Writes the image and BLOB editors' bitmaps into this folder: the six images of the image
editor's context menu (16 by 16, the mask colour taken from the bottom-left pixel) and the
eight icons of the BLOB editor (16 by 16, olive as the transparent colour): an empty and a
filled form of each value kind (binary, text, picture, object).

Run it again after changing a picture; the outputs are kept in the tree."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

OLIVE = (0x80, 0x80, 0x00)    # RGB
WHITE = (0xFF, 0xFF, 0xFF)
BLACK = (0x00, 0x00, 0x00)
GRAY = (0x80, 0x80, 0x80)
NAVY = (0x00, 0x00, 0x80)
BLUE = (0x00, 0x00, 0xFF)
RED = (0xC0, 0x00, 0x00)
GREEN = (0x00, 0x80, 0x00)
YELLOW = (0xFF, 0xFF, 0x00)
TEAL = (0x00, 0x80, 0x80)
MAGENTA = (0xFF, 0x00, 0xFF)


def canvas(bg):
    return [[bg] * 16 for _ in range(16)]


def rect(g, x0, y0, x1, y1, c):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            g[y][x] = c


def frame(g, x0, y0, x1, y1, c):
    for x in range(x0, x1 + 1):
        g[y0][x] = c
        g[y1][x] = c
    for y in range(y0, y1 + 1):
        g[y][x0] = c
        g[y][x1] = c


def line(g, x0, y0, x1, y1, c):
    n = max(abs(x1 - x0), abs(y1 - y0))
    for i in range(n + 1):
        x = x0 + (x1 - x0) * i // n if n else x0
        y = y0 + (y1 - y0) * i // n if n else y0
        g[y][x] = c


def write_bmp(name, g):
    rows = []
    for y in range(15, -1, -1):   # bottom-up
        row = b"".join(bytes((b, gg, r)) for (r, gg, b) in g[y])
        rows.append(row)          # 48 bytes: already a multiple of 4
    pixels = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, 16, 16, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(header + info + pixels)


# --- The context menu (mask colour magenta, the bottom-left pixel).

def menu_cut():
    g = canvas(MAGENTA)
    line(g, 4, 1, 9, 9, BLACK)
    line(g, 11, 1, 6, 9, BLACK)
    frame(g, 2, 10, 6, 14, NAVY)
    frame(g, 9, 10, 13, 14, NAVY)
    return g


def menu_copy():
    g = canvas(MAGENTA)
    rect(g, 1, 1, 8, 10, WHITE)
    frame(g, 1, 1, 8, 10, BLACK)
    rect(g, 6, 5, 14, 14, WHITE)
    frame(g, 6, 5, 14, 14, NAVY)
    for y in (7, 9, 11):
        line(g, 8, y, 12, y, GRAY)
    return g


def menu_paste():
    g = canvas(MAGENTA)
    rect(g, 1, 2, 10, 14, (0x80, 0x60, 0x20))
    frame(g, 1, 2, 10, 14, BLACK)
    rect(g, 4, 1, 7, 3, GRAY)
    rect(g, 6, 6, 14, 14, WHITE)
    frame(g, 6, 6, 14, 14, NAVY)
    return g


def menu_delete():
    g = canvas(MAGENTA)
    line(g, 2, 2, 13, 13, RED)
    line(g, 3, 2, 14, 13, RED)
    line(g, 13, 2, 2, 13, RED)
    line(g, 14, 2, 3, 13, RED)
    return g


def menu_load():
    g = canvas(MAGENTA)
    rect(g, 1, 5, 13, 14, YELLOW)
    frame(g, 1, 5, 13, 14, (0x80, 0x80, 0x00))
    rect(g, 1, 3, 6, 5, YELLOW)
    frame(g, 1, 3, 6, 5, (0x80, 0x80, 0x00))
    return g


def menu_save():
    g = canvas(MAGENTA)
    rect(g, 1, 1, 14, 14, NAVY)
    rect(g, 4, 1, 11, 6, WHITE)
    rect(g, 4, 9, 11, 14, GRAY)
    rect(g, 9, 10, 10, 13, BLACK)
    return g


# --- The BLOB icons (olive is transparent); the empty forms are outlines only.

def sheet(filled):
    g = canvas(OLIVE)
    rect(g, 3, 1, 12, 14, WHITE if filled else OLIVE)
    frame(g, 3, 1, 12, 14, BLACK if filled else GRAY)
    return g


def blob(filled):
    g = sheet(filled)
    if filled:
        for y in (4, 7, 10):
            for x in range(5, 11, 2):
                g[y][x] = GREEN
    return g


def memo(filled):
    g = sheet(filled)
    if filled:
        for y in (4, 6, 8, 10, 12):
            line(g, 5, y, 10, y, NAVY)
    return g


def pict(filled):
    g = sheet(filled)
    if filled:
        rect(g, 5, 9, 10, 12, GREEN)
        line(g, 5, 9, 8, 5, TEAL)
        line(g, 8, 5, 10, 9, TEAL)
        rect(g, 9, 3, 10, 4, YELLOW)
    return g


def ole(filled):
    g = sheet(filled)
    if filled:
        frame(g, 5, 4, 10, 8, BLUE)
        rect(g, 7, 9, 8, 12, RED)
    return g


if __name__ == "__main__":
    for name, fn in [("cxMenuImageCut.bmp", menu_cut), ("cxMenuImageCopy.bmp", menu_copy),
                     ("cxMenuImagePaste.bmp", menu_paste), ("cxMenuImageDelete.bmp", menu_delete),
                     ("cxMenuImageLoad.bmp", menu_load), ("cxMenuImageSave.bmp", menu_save)]:
        write_bmp(name, fn())
    for kind, fn in [("Blob", blob), ("Memo", memo), ("Pict", pict), ("Ole", ole)]:
        write_bmp("cxBlob%sNull.bmp" % kind, fn(False))
        write_bmp("cxBlob%s.bmp" % kind, fn(True))
