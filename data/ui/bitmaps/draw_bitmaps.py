#!/usr/bin/env python3
"""Draws the sample pictures of the fuller model's two UI resource modules as small BMP files
beside this script: page illustrations and slider tracks of module 1, marks, check boxes and
the information and lock marks of module 2. Each is drawn from a few rectangles, at 1, 4 or 8 bits a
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


def lock_mark():
    """Beside a setting the administrator locked: a closed padlock, its shackle over its body."""
    pixels = canvas(16, 16, KEY)
    frame(pixels, 4, 1, 12, 9, BLACK)
    frame(pixels, 5, 2, 11, 9, GREY)
    rect(pixels, 2, 7, 14, 15, (240, 200, 0))
    frame(pixels, 2, 7, 14, 15, BLACK)
    rect(pixels, 7, 9, 9, 13, BLACK)
    return pixels


# Digits of three by five pixels, one row a string, for page numbers on small pictures.
DIGITS = {
    "0": ["###", "#.#", "#.#", "#.#", "###"], "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["###", "..#", "###", "#..", "###"], "3": ["###", "..#", ".##", "..#", "###"],
    "4": ["#.#", "#.#", "###", "..#", "..#"], "5": ["###", "#..", "###", "..#", "###"],
    "6": ["###", "#..", "###", "#.#", "###"], "7": ["###", "..#", ".#.", ".#.", ".#."],
    "8": ["###", "#.#", "###", "#.#", "###"], "9": ["###", "#.#", "###", "..#", "###"],
}


def number(pixels, centre_x, centre_y, value, colour):
    text = str(value)
    left = centre_x - (4 * len(text) - 1) // 2
    top = centre_y - 2
    for i, digit in enumerate(text):
        for row, line in enumerate(DIGITS[digit]):
            for column, cell in enumerate(line):
                if cell == "#":
                    rect(pixels, left + 4 * i + column, top + row, left + 4 * i + column + 1, top + row + 1, colour)


def sheet(pixels, left, top, right, bottom, ink):
    """A white sheet with its outline and a grey shadow at the bottom and the right."""
    rect(pixels, left + 2, top + 2, right + 2, bottom + 2, GREY)
    rect(pixels, left, top, right, bottom, WHITE)
    frame(pixels, left, top, right, bottom, ink)


def sheet_box(width, height, landscape, margin):
    """The sheet's rectangle centred in the picture, portrait or landscape."""
    across, down = (62, 44) if landscape else (44, 62)
    across, down = min(across, width - 2 * margin), min(down, height - 2 * margin)
    left, top = (width - across) // 2, (height - down) // 2
    return left, top, left + across, top + down


def n_up(count, order, landscape, disabled):
    """N pages on one sheet in reading order: across or down, from the left or the right."""
    ink = GREY if disabled else BLACK
    pixels = canvas(77, 78, KEY)
    left, top, right, bottom = sheet_box(77, 78, landscape, 4)
    sheet(pixels, left, top, right, bottom, ink)
    if count == 2:
        columns, rows = (2, 1) if landscape else (1, 2)
    else:
        columns = rows = {4: 2, 9: 3, 16: 4}[count]
    cell_w, cell_h = (right - left - 4) / columns, (bottom - top - 4) / rows
    for index in range(count):
        across = order in "AC"
        column, row = (index % columns, index // columns) if across else (index // rows, index % rows)
        if order in "CD" or (count == 2 and order == "B"):
            column = columns - 1 - column
            if count == 2 and columns == 1:
                row = rows - 1 - row
        x0, y0 = int(left + 2 + column * cell_w), int(top + 2 + row * cell_h)
        x1, y1 = int(left + 2 + (column + 1) * cell_w), int(top + 2 + (row + 1) * cell_h)
        rect(pixels, x0 + 1, y0 + 1, x1 - 1, y1 - 1, LIGHT)
        frame(pixels, x0 + 1, y0 + 1, x1 - 1, y1 - 1, GREY if disabled else BLUE)
        number(pixels, (x0 + x1) // 2, (y0 + y1) // 2, index + 1, ink)
    return pixels


def poster(count, landscape, disabled):
    """One page spread over N sheets: the page's frame cut by the sheets' edges."""
    ink = GREY if disabled else BLACK
    pixels = canvas(77, 78, KEY)
    left, top, right, bottom = sheet_box(77, 78, landscape, 4)
    sheet(pixels, left, top, right, bottom, ink)
    columns, rows = {2: ((1, 2), (2, 1)), 4: ((2, 2), (2, 2)), 9: ((3, 3), (3, 3))}[count][landscape]
    for c in range(1, columns):
        x = left + (right - left) * c // columns
        for y in range(top, bottom, 4):
            rect(pixels, x, y, x + 1, y + 2, RED)
    for r in range(1, rows):
        y = top + (bottom - top) * r // rows
        for x in range(left, right, 4):
            rect(pixels, x, y, x + 2, y + 1, RED)
    number(pixels, (left + right) // 2, (top + bottom) // 2, count, ink)
    return pixels


def binding(edge, landscape, disabled):
    """The bound sheets: a stack whose sheets line up on the bound edge and fan out from it, that
    edge held by the binding's rings drawn across it, so the bound edge reads at a glance."""
    ink = GREY if disabled else BLACK
    ring = GREY if disabled else BLUE
    pixels = canvas(91, 51, KEY)
    across, down = (46, 32) if landscape else (28, 38)
    left, top = (91 - across) // 2, (51 - down) // 2 - 2
    step_x, step_y = {"L": (3, 0), "R": (-3, 0), "T": (0, 3)}[edge]
    for behind in (2, 1, 0):
        x, y = left + behind * step_x, top + behind * step_y
        sheet(pixels, x, y, x + across, y + down, ink)
    number(pixels, left + across // 2, top + down // 2, 1, ink)
    if edge == "T":
        rect(pixels, left, top, left + across, top + 2, ink)
        for x in range(left + 3, left + across - 2, 5):
            rect(pixels, x, top - 3, x + 2, top + 4, ring)
    else:
        spine = left if edge == "L" else left + across - 2
        rect(pixels, spine, top, spine + 2, top + down, ink)
        for y in range(top + 3, top + down - 2, 5):
            rect(pixels, spine - 2, y, spine + 4, y + 2, ring)
    return pixels


def booklet(direction, back, landscape, disabled):
    """An open booklet: two facing pages about the fold, numbered in the order they are read."""
    ink = GREY if disabled else BLACK
    pixels = canvas(91, 51, KEY)
    fold = GREY if disabled else BLUE
    if landscape:
        left, top, right, bottom = 26, 3, 65, 47
        middle = (top + bottom) // 2
        sheet(pixels, left, top, right, bottom, ink)
        rect(pixels, left, middle, right, middle + 2, fold)
        first, second = ((middle - 11, middle + 12) if direction == "T" else (middle + 12, middle - 11))
        number(pixels, (left + right) // 2, first, 1, ink)
        number(pixels, (left + right) // 2, second, 2, ink)
    else:
        left, top, right, bottom = 17, 5, 74, 45
        middle = (left + right) // 2
        sheet(pixels, left, top, right, bottom, ink)
        rect(pixels, middle - 1, top, middle + 1, bottom, fold)
        first, second = (middle + 14, middle - 14) if direction == "L" else (middle - 14, middle + 14)
        number(pixels, first, (top + bottom) // 2, 1, ink)
        number(pixels, second, (top + bottom) // 2, 2, ink)
    if back:
        for x in range(left + 3, right - 3, 3):
            rect(pixels, x, bottom - 5, x + 1, bottom - 4, GREY)
    return pixels


def collated_sets(disabled):
    """Standard sorting: two copies, each a stack of pages 1-2-3 in order, side by side."""
    ink = GREY if disabled else BLACK
    pixels = canvas(16, 16, KEY)
    for left in (0, 8):
        for step in (2, 1, 0):
            sheet_left, sheet_top = left + step * 2, step * 2 + 4
            rect(pixels, sheet_left, sheet_top - 4, sheet_left + 4, sheet_top + 5, WHITE)
            frame(pixels, sheet_left, sheet_top - 4, sheet_left + 4, sheet_top + 5, ink)
        number(pixels, left + 1, 10, 1, BLUE if not disabled else GREY)
    return pixels


# The copy-guard patterns, each a tile of its own texture: one row a string, "#" the ink.
PATTERN_TILES = [
    ["#.......", "........", "........", "........", "....#...", "........", "........", "........"],  # dots
    ["#...#...", ".#.#.#.#", "..#...#.", ".#.#.#.#"],  # mesh
    ["#.......", ".#......", "..#.....", "...#....", "....#...", ".....#..", "......#.", ".......#"],  # slant
    [".......#", "......#.", ".....#..", "....#...", "...#....", "..#.....", ".#......", "#......."],  # slant back
    ["########", "........", "........", "........"],  # lines across
    ["#...", "#...", "#...", "#..."],  # lines down
    ["#...#...", "........", "..#...#.", "........"],  # scattered dots
    ["########", "#.......", "#.......", "#.......", "########", "....#...", "....#...", "....#..."],  # bricks
    ["#######.", "#.....#.", "#.....#.", "#.....#.", "#.....#.", "#.....#.", "#######.", "........"],  # squares
    ["...#....", "..#.#...", ".#...#..", "#.....#.", ".#...#..", "..#.#...", "...#....", "........"],  # diamonds
]


def pattern(tile):
    """A sheet-shaped swatch filled with the pattern's tile: a person picks the pattern by its look
    and its name, so no slot number stands in it."""
    pixels = canvas(77, 45, KEY)
    sheet(pixels, 2, 2, 73, 41, BLACK)
    for y in range(4, 39):
        for x in range(4, 71):
            if tile[(y - 4) % len(tile)][(x - 4) % len(tile[0])] == "#":
                rect(pixels, x, y, x + 1, y + 1, GREY)
    return pixels


def quality_set(slot, disabled):
    """A quality set's icon: a printed sheet in the set's own colour, so the sets tell apart at a
    glance; the lists name each set beside its icon, so the icon carries no number."""
    colours = [BLUE, RED, (0, 140, 60), (240, 200, 0), BLUE, RED, (0, 140, 60), (240, 200, 0)]
    ink = GREY if disabled else BLACK
    tint = GREY if disabled else colours[slot]
    pixels = canvas(42, 42, KEY)
    sheet(pixels, 11, 6, 31, 31, ink)
    for y in range(10, 28, 4):
        rect(pixels, 14, y, 28 - (y % 8), y + 2, tint)
    return pixels


def refused_mark():
    """Beside a choice that cannot be taken now: a grey no-entry sign."""
    pixels = canvas(16, 16, KEY)
    for y in range(16):
        for x in range(16):
            if (x - 7.5) ** 2 + (y - 7.5) ** 2 <= 49:
                pixels[y][x] = GREY
    rect(pixels, 3, 7, 13, 9, WHITE)
    return pixels


def ink_swatch(colour, disabled):
    """A square of the ink's colour in its frame; greyed while the choice is disabled."""
    pixels = canvas(16, 16, KEY)
    rect(pixels, 2, 2, 14, 14, LIGHT if disabled else colour)
    frame(pixels, 2, 2, 14, 14, GREY if disabled else BLACK)
    return pixels


# The preview box of the pages: a sheet in the middle of the box, its pages laid out in reading
# order, with the sheet size and place the page overlays (stamp, copy guard) draw into.
PREVIEW = (108, 91)


def preview_sheet(landscape):
    """The preview's sheet rectangle: 50 x 69 upright, 68 x 50 lying, centred in the box."""
    across, down = (68, 50) if landscape else (50, 69)
    width, height = PREVIEW
    left, top = (width - across) // 2, (height - down) // 2 - 1
    return left, top, left + across, top + down


def text_lines(pixels, left, top, right, bottom):
    """Lines of text on a page, a short one ending each paragraph."""
    for y in range(top + 3, bottom - 3, 3):
        short = (y - top) % 12 == 0
        rect(pixels, left + 3, y, right - 3 - ((right - left) // 3 if short else 0), y + 1, GREY)


def preview_page(count, page_landscape):
    """The sheet as it prints: one page, or count pages of the page's orientation on it. Two
    upright pages share a lying sheet and two lying pages an upright one."""
    sheet_landscape = page_landscape != (count == 2)
    pixels = canvas(PREVIEW[0], PREVIEW[1], KEY)
    left, top, right, bottom = preview_sheet(sheet_landscape)
    sheet(pixels, left, top, right, bottom, BLACK)
    if count == 1:
        text_lines(pixels, left + 2, top + 2, right - 2, bottom - 2)
        return pixels
    side = {2: 1, 4: 2, 9: 3, 16: 4}[count]
    columns, rows = (side, side) if count != 2 else ((2, 1) if sheet_landscape else (1, 2))
    cell_w, cell_h = (right - left - 4) / columns, (bottom - top - 4) / rows
    for index in range(count):
        column, row = index % columns, index // columns
        x0, y0 = int(left + 2 + column * cell_w), int(top + 2 + row * cell_h)
        x1, y1 = int(left + 2 + (column + 1) * cell_w), int(top + 2 + (row + 1) * cell_h)
        frame(pixels, x0 + 1, y0 + 1, x1 - 1, y1 - 1, BLUE)
        if count <= 4:
            text_lines(pixels, x0 + 1, y0 + 1, x1 - 1, y1 - 1)
        if count <= 9:
            number(pixels, (x0 + x1) // 2, (y0 + y1) // 2, index + 1, BLACK)
    return pixels


def preview_two_sided(edge, sheet_landscape):
    """Laid over the sheet: the sheet's back peeping out above and beside it, and the bound
    edge held by the binding's rings, at the left or the top, as the binding list draws them."""
    pixels = canvas(PREVIEW[0], PREVIEW[1], KEY)
    left, top, right, bottom = preview_sheet(sheet_landscape)
    rect(pixels, left + 4, top - 3, right + 4, bottom - 3, WHITE)
    frame(pixels, left + 4, top - 3, right + 4, bottom - 3, BLACK)
    rect(pixels, left, top, right + 2, bottom + 2, KEY)  # the front sheet and its shadow show
    if edge == "L":
        rect(pixels, left, top, left + 2, bottom, BLACK)
        for y in range(top + 3, bottom - 2, 5):
            rect(pixels, left - 2, y, left + 4, y + 2, BLUE)
    else:
        rect(pixels, left, top, right, top + 2, BLACK)
        for x in range(left + 3, right - 2, 5):
            rect(pixels, x, top - 3, x + 2, top + 4, BLUE)
    return pixels


def preview_pictures():
    """The preview box's pictures (6013-6022 the sheet with 1, 2, 4, 9 or 16 pages of an upright
    and a lying page; 6070, 6071, 6074, 6075 the two-sided marks of an upright and a lying sheet
    bound at the left and the top), in the ids the model gives them."""
    pictures = {}
    picture = 6013
    for count in (1, 2, 4, 9, 16):
        for page_landscape in (False, True):
            pictures[picture] = preview_page(count, page_landscape)
            picture += 1
    for picture, edge, sheet_landscape in ((6070, "L", False), (6071, "L", True), (6074, "T", False),
                                           (6075, "T", True)):
        pictures[picture] = preview_two_sided(edge, sheet_landscape)
    return pictures


def model_codes():
    """The picture codes the model gives the named pictures of the choice lists."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "model", "value_symbols.tsv")
    codes = {}
    with open(path, encoding="utf-8") as tsv:
        for line in tsv.read().splitlines()[1:]:
            fields = line.split("\t")
            if len(fields) > 4 and fields[2].startswith("IDB_") and fields[4].isdigit():
                codes.setdefault(fields[2], int(fields[4]))
    return codes


def layout_pictures():
    """The N-up and poster list's pictures and the two-sided list's: an enabled and a disabled
    form of each, portrait and landscape, at the codes the model gives their names."""
    named = {}
    portrait = [(2, "A"), (2, "B")] + [(n, o) for n in (4, 9, 16) for o in "ABCD"]
    landscape = [(2, "A")] + [(n, o) for n in (4, 9, 16) for o in "ABCD"]
    for is_landscape, layouts in ((False, portrait), (True, landscape)):
        side = "L" if is_landscape else "P"
        for disabled in (False, True):
            state = "D" if disabled else "E"
            for count, order in layouts:
                named["IDB_%s_LAY_%d%s_%s" % (state, count, order, side)] = n_up(count, order, is_landscape,
                                                                               disabled)
            for count in (2, 4, 9):
                named["IDB_%s_POS_%d_%s" % (state, count, side)] = poster(count, is_landscape, disabled)
            for edge in "LRT":
                named["IDB_%s_DUP_%s_%s" % (state, edge, side)] = binding(edge, is_landscape, disabled)
            if is_landscape:
                named["IDB_%s_BOO_AT_L" % state] = booklet("T", False, True, disabled)
                named["IDB_%s_BOO_BT_L" % state] = booklet("T", True, True, disabled)
                continue
            for name, direction, back in (("AL", "L", False), ("AR", "R", False), ("BL", "L", True),
                                          ("BR", "R", True)):
                named["IDB_%s_BOO_%s_P" % (state, name)] = booklet(direction, back, False, disabled)
    codes = model_codes()
    return {codes[name]: pixels for name, pixels in named.items() if name in codes}


def feed_mark(turned):
    """The tray list's feed mark, as tall as a list row: a sheet upright, or lying when the tray
    feeds it turned, with an arrow at its leading edge."""
    pixels = canvas(14, 12, KEY)
    left, top, right, bottom = (1, 5, 13, 12) if turned else (3, 4, 11, 12)
    rect(pixels, left, top, right, bottom, WHITE)
    frame(pixels, left, top, right, bottom, BLACK)
    middle = (left + right) // 2
    for i in range(3):
        rect(pixels, middle - 1 - i, top - 3 + i, middle + 1 + i, top - 2 + i, BLUE)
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
        7007: (lock_mark(), 8, palette_8 + [(240, 200, 0)]),
        8213: (mark((0, 140, 60)), 8, palette_8),
        # module 1: standard sorting in the sort dialog
        6250: (collated_sets(False), 8, palette_8),
        # module 2: the mark beside a choice a list refuses
        7005: (refused_mark(), 8, palette_8),
    }
    inks = palette_8 + [(240, 200, 0), (200, 0, 140), (0, 160, 220)]
    # The copy-guard patterns (6313-6322), in the order the model lists them.
    for i, tile in enumerate(PATTERN_TILES):
        pictures[6313 + i] = (pattern(tile), 8, inks)
    # The icons a saved quality set may take (6369-6376), one a slot; the quality page's list of
    # saved sets shows them at 6137 + row, and greyed at 6152 + row.
    for slot in range(8):
        pictures[6369 + slot] = (quality_set(slot, False), 8, inks)
        pictures[6137 + slot] = (quality_set(slot, False), 8, inks)
        pictures[6152 + slot] = (quality_set(slot, True), 8, inks)
    # The tray list's feed marks: the tray feeds its paper as the machine does, or turned.
    pictures[6193] = (feed_mark(False), 8, palette_8)
    pictures[6194] = (feed_mark(True), 8, palette_8)
    # The copy-guard colours of module 2: magenta, cyan, black, yellow and their disabled forms.
    for i, colour in enumerate(((200, 0, 140), (0, 160, 220), BLACK, (240, 200, 0))):
        pictures[7445 + i] = (ink_swatch(colour, False), 8, inks)
        pictures[7449 + i] = (ink_swatch(colour, True), 8, inks)
    for picture, pixels in preview_pictures().items():
        pictures[picture] = (pixels, 4, PALETTE_4)
    for picture, pixels in layout_pictures().items():
        if picture in pictures:
            sys.exit("picture %d is drawn twice" % picture)
        pictures[picture] = (pixels, 4, PALETTE_4)
    for picture, (pixels, bits, palette) in pictures.items():
        if bits == 4 and pixels[-1][0] not in palette:
            palette = palette + [pixels[-1][0]]
        write_bmp(os.path.join(out, "%d.bmp" % picture), pixels, bits, palette)


if __name__ == "__main__":
    main()
