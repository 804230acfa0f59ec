#!/usr/bin/env python3
"""Draws the main window's large side-bar images and stores them in its form.

Three 32 x 32 images go into the image list LIGrandes of resources/UPrincipal.dfm, at the
indexes the side bar's items name:
  0  a stack of project sheets (the group's picture; no item shows it)
  1  an opened folder  ("Abrir")
  2  a floppy disk     ("Salvar")
Every pixel outside the shapes is transparent (the list is masked).

The list is stored as its binary property "Bitmap": the bytes the common controls'
image-list writer gives for a masked list of device colours, i.e.
  the "IL" header (version 0x101: image count, capacity, growth step, image size,
  background colour, flags, four overlay slots), then the images as a bitmap file
  (32 bits a pixel, four images a row, bottom-up, transparent pixels black), then the
  mask as a bitmap file (1 bit a pixel, set = transparent).
The form text keeps its CRLF line endings; the rest of the form is left as it is.

Run from the source tree:  python3 tools/make-sidebar-images.py
"""

import pathlib
import re
import struct
import sys

SIZE = 32
TILES = 4          # images a row in the list's bitmaps
GROW = 4           # the list's AllocBy
CLR_NONE = 0xFFFFFFFF
FLAGS = 0x00FF     # device colours | masked
FORM = pathlib.Path(__file__).resolve().parent.parent / "resources" / "UPrincipal.dfm"


# --- Drawing ---------------------------------------------------------------------------

class Image:
    """A SIZE x SIZE picture; None is a transparent pixel, else (r, g, b)."""

    def __init__(self):
        self.px = [[None] * SIZE for _ in range(SIZE)]

    def rect(self, left, top, right, bottom, fill, outline=None):
        """Fills left..right x top..bottom (inclusive), with a one-pixel outline."""
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                edge = x in (left, right) or y in (top, bottom)
                self.px[y][x] = outline if (edge and outline) else fill

    def polygon(self, points, fill, outline):
        """Fills the pixels whose centres lie inside points, then outlines the polygon."""
        for y in range(SIZE):
            for x in range(SIZE):
                if inside(points, x + 0.5, y + 0.5):
                    self.px[y][x] = fill
        for a, b in zip(points, points[1:] + points[:1]):
            self.line(a, b, outline)

    def line(self, a, b, colour):
        (x0, y0), (x1, y1) = a, b
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            x = round(x0 + (x1 - x0) * i / steps)
            y = round(y0 + (y1 - y0) * i / steps)
            if 0 <= x < SIZE and 0 <= y < SIZE:
                self.px[y][x] = colour


def inside(points, x, y):
    result = False
    for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            result = not result
    return result


BROWN = (128, 80, 0)
TAN = (224, 176, 64)
YELLOW = (255, 224, 96)
WHITE = (255, 255, 255)
GREY = (160, 160, 160)
NAVY = (16, 32, 96)
BLUE = (40, 72, 168)
SILVER = (200, 200, 200)
INK = (64, 96, 200)


def project_sheets():
    img = Image()
    for left, top in ((12, 2), (8, 6), (4, 10)):       # three sheets, the front one last
        img.rect(left, top, left + 16, top + 20, WHITE, GREY)
    for y in (15, 19, 23):
        img.line((7, y), (17, y), INK)
    return img


def opened_folder():
    img = Image()
    img.rect(2, 5, 12, 8, TAN, BROWN)                 # the tab
    img.rect(2, 7, 26, 27, TAN, BROWN)                # the back
    img.rect(6, 3, 24, 18, WHITE, GREY)               # a sheet inside
    for y in (6, 9, 12):
        img.line((9, y), (21, y), GREY)
    img.polygon([(2, 27), (25, 27), (30, 13), (8, 13)], YELLOW, BROWN)  # the front, opened
    return img


def floppy_disk():
    img = Image()
    img.polygon([(3, 3), (26, 3), (29, 6), (29, 29), (3, 29)], BLUE, NAVY)  # the body
    img.rect(9, 3, 23, 12, SILVER, NAVY)              # the shutter
    img.rect(18, 5, 21, 10, NAVY)                     # its window
    img.rect(7, 16, 25, 29, WHITE, NAVY)              # the label
    for y in (20, 24):
        img.line((10, y), (22, y), INK)
    return img


# --- The stored list -------------------------------------------------------------------

def bitmap_file(width, height, bits, row_bytes, palette=b""):
    """A bitmap file as the list writer gives it (its file size counts the headers only)."""
    headers = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, row_bytes * height, 0, 0, 0, 0)
    return b"BM" + struct.pack("<IHHI", headers, 0, 0, headers) + info + palette


def image_list(images):
    count = len(images)
    capacity = GROW + 1  # room the list is made with (AllocBy + 1), grown by AllocBy
    while capacity < count:
        capacity += GROW
    rows = (capacity + TILES - 1) // TILES
    width, height = SIZE * TILES, SIZE * rows
    colour_row = width * 4
    mask_row = width // 8
    colours = bytearray(colour_row * height)
    mask = bytearray(mask_row * height)
    for index in range(capacity):
        left, top = (index % TILES) * SIZE, (index // TILES) * SIZE
        for y in range(SIZE):
            for x in range(SIZE):
                pixel = images[index].px[y][x] if index < count else None
                bx, by = left + x, height - 1 - (top + y)  # bottom-up rows
                if pixel is None:
                    if index < count:
                        mask[by * mask_row + bx // 8] |= 0x80 >> (bx % 8)
                else:
                    r, g, b = pixel
                    colours[by * colour_row + bx * 4:by * colour_row + bx * 4 + 4] = bytes((b, g, r, 0))
    header = struct.pack("<2sHHHHHHIH4h", b"IL", 0x101, count, capacity, GROW, SIZE, SIZE, CLR_NONE, FLAGS,
                         -1, -1, -1, -1)
    return (header + bitmap_file(width, height, 32, colour_row) + bytes(colours) +
            bitmap_file(width, height, 1, mask_row, bytes((0, 0, 0, 0, 255, 255, 255, 0))) + bytes(mask))


def form_text(data):
    """The list's object in the form's text style."""
    lines = ["  object LIGrandes: TImageList", "    Height = 32", "    Width = 32", "    Bitmap = {"]
    hexed = data.hex().upper()
    for i in range(0, len(hexed), 64):
        lines.append("      " + hexed[i:i + 64])
    lines[-1] += "}"
    lines.append("  end")
    return "\r\n".join(lines) + "\r\n"


def main():
    data = image_list([project_sheets(), opened_folder(), floppy_disk()])
    text = FORM.read_bytes().decode("latin-1")
    pattern = re.compile(r"  object LIGrandes: TImageList\r\n.*?\r\n  end\r\n", re.S)
    if len(pattern.findall(text)) != 1:
        sys.exit("LIGrandes not found once in " + str(FORM))
    text = pattern.sub(lambda _: form_text(data), text)
    temp = FORM.with_suffix(".dfm.tmp")
    temp.write_bytes(text.encode("latin-1"))
    temp.replace(FORM)


if __name__ == "__main__":
    main()
