#!/usr/bin/env python3
"""Draws the sample pictures of the fuller model's two UI resource modules as small BMP files
beside this script: page illustrations and slider tracks of module 1, marks, check boxes and
the information mark of module 2. Each is drawn from a few rectangles, at 1, 4 or 8 bits a
pixel; transparent parts carry the key colour (8 and 1 bits) or the bottom-left pixel's colour
(4 bits). Run it again after a change and look at the pictures; the files are committed.

Usage: draw_bitmaps.py [output folder]
"""
import os
import struct
import sys

KEY = (0xCC, 0x00, 0x33)  # red, green, blue of the transparent key
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
GREY = (128, 128, 128)
LIGHT = (192, 192, 192)
BLUE = (0, 70, 160)
RED = (200, 30, 30)
PALETTE_4 = [KEY, BLACK, WHITE, GREY, LIGHT, BLUE, RED, (0, 140, 60), (240, 200, 0)] + [BLACK] * 7


def canvas(width, height, fill):
    return [[fill] * width for _ in range(height)]


def rect(pixels, left, top, right, bottom, colour):
    for y in range(max(top, 0), min(bottom, len(pixels))):
        for x in range(max(left, 0), min(right, len(pixels[0]))):
            pixels[y][x] = colour


def frame(pixels, left, top, right, bottom, colour):
    rect(pixels, left, top, right, top + 1, colour)
    rect(pixels, left, bottom - 1, right, bottom, colour)
    rect(pixels, left, top, left + 1, bottom, colour)
    rect(pixels, right - 1, top, right, bottom, colour)


def write_bmp(path, pixels, bits, palette):
    height, width = len(pixels), len(pixels[0])
    index = {colour: i for i, colour in reversed(list(enumerate(palette)))}
    stride = (width * bits + 31) // 32 * 4
    rows = b""
    for row in reversed(pixels):  # bottom-up
        line = bytearray(stride)
        for x, colour in enumerate(row):
            value = index[colour]
            bit = x * bits
            line[bit // 8] |= value << (8 - bits - bit % 8)
        rows += bytes(line)
    table = palette + [BLACK] * ((1 << bits) - len(palette))
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in table)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(rows), 0, 0, 0, 0)
    offset = 14 + len(header) + len(colours)
    with open(path, "wb") as out:
        out.write(b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset) + header + colours + rows)


def page_illustration(landscape, marks):
    """A sheet with lines of text on a transparent field (4 bits: the bottom-left is the key)."""
    width, height = (90, 66) if landscape else (66, 90)
    pixels = canvas(width, height, KEY)
    rect(pixels, 4, 4, width - 4, height - 4, WHITE)
    frame(pixels, 4, 4, width - 4, height - 4, BLACK)
    rect(pixels, width - 4, 7, width - 2, height - 2, GREY)
    rect(pixels, 7, height - 4, width - 2, height - 2, GREY)
    for line in range(10, height - 12, 6):
        rect(pixels, 9, line, width - 10 - (line * 7) % 13, line + 2, BLUE if marks else GREY)
    return pixels


def slider_track(active):
    pixels = canvas(128, 14, KEY)
    rect(pixels, 2, 5, 126, 9, LIGHT)
    frame(pixels, 2, 5, 126, 9, GREY)
    for x in range(4, 126, 12):
        rect(pixels, x, 11, x + 1, 14, BLACK if active else GREY)
    return pixels


def mark(colour):
    pixels = canvas(13, 13, KEY)
    rect(pixels, 2, 2, 11, 11, colour)
    frame(pixels, 2, 2, 11, 11, BLACK)
    return pixels


def check_box(checked, disabled):
    ink = GREY if disabled else BLACK
    pixels = canvas(13, 13, WHITE if not disabled else LIGHT)
    frame(pixels, 0, 0, 13, 13, ink)
    if checked:
        for i in range(5):
            rect(pixels, 3 + i, 5 + i // 2, 4 + i, 8 + i // 2, ink)
            rect(pixels, 7 + i // 2, 8 - i, 8 + i // 2, 10 - i, ink)
    return pixels


def info_mark():
    pixels = canvas(16, 16, KEY)
    rect(pixels, 3, 1, 13, 15, BLUE)
    rect(pixels, 1, 3, 15, 13, BLUE)
    rect(pixels, 7, 3, 9, 5, WHITE)
    rect(pixels, 7, 6, 9, 13, WHITE)
    return pixels


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    palette_8 = [KEY, BLACK, WHITE, GREY, LIGHT, BLUE, RED, (0, 140, 60)]
    pictures = {
        # module 1
        6001: (page_illustration(False, False), 4, PALETTE_4),
        6002: (page_illustration(True, False), 4, PALETTE_4),
        6003: (page_illustration(False, True), 4, PALETTE_4),
        6004: (page_illustration(True, True), 4, PALETTE_4),
        6162: (slider_track(True), 8, palette_8),
        6163: (slider_track(False), 8, palette_8),
        6801: (mark(RED), 8, palette_8),
        6802: (mark(BLUE), 8, palette_8),
        # module 2
        7001: (check_box(False, False), 1, [WHITE, BLACK]),
        7002: (check_box(False, True), 8, palette_8),
        7003: (check_box(True, False), 1, [WHITE, BLACK]),
        7004: (check_box(True, True), 8, palette_8),
        7006: (info_mark(), 8, palette_8),
        8213: (mark((0, 140, 60)), 8, palette_8),
    }
    for picture, (pixels, bits, palette) in pictures.items():
        if bits == 4 and pixels[-1][0] not in palette:
            palette = palette + [pixels[-1][0]]
        write_bmp(os.path.join(out, "%d.bmp" % picture), pixels, bits, palette)


if __name__ == "__main__":
    main()
