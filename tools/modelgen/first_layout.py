#!/usr/bin/env python3
"""Writes the first version of data/ui/layout.tsv from the page and control tables: every
control of every page placed in reading order on shelves of a fixed width, with a caption made
from its name, and the template buttons of the modal dialogs in a row at the bottom.

usage: first_layout.py ROOT

It was run once; the file is curated by hand since (rows marked "curated"), so this script
refuses to overwrite an existing layout. It is kept to show where the "laid out" rows came from."""
import csv
import os
import sys

# Size in dialog units of a control of each kind: width, height on its shelf, height in the
# template (a combo box's template height includes its dropped-down list).
SIZE = {"1": (84, 10, 10), "4": (84, 10, 10), "2": (34, 26, 26), "21": (60, 14, 14),
        "22": (84, 10, 10), "41": (84, 10, 10), "42": (84, 40, 40), "47": (84, 40, 40),
        "49": (120, 60, 60), "50": (160, 74, 74), "43": (84, 14, 80), "48": (84, 14, 80),
        "61": (84, 12, 12), "62": (84, 12, 12), "63": (40, 12, 12), "23": (10, 12, 12),
        "81": (10, 12, 12), "82": (84, 10, 10), "84": (84, 10, 10), "105": (120, 60, 60)}
# Pictures drawn larger than the small marks: the preview (108 x 91 pixels) and the printer.
PICTURE_SIZE = {"2039": (72, 56, 56), "2067": (112, 72, 72), "3203": (112, 72, 72)}
TEMPLATE_BUTTONS = {"1": "OK", "2": "Cancel", "8": "Close", "9": "Help"}
MARGIN, GAP, COLUMNS_WIDTH = 7, 4, 440
MODAL, SHEET = 0x4, 0x1 | 0x2 | 0x10 | 0x20
WORDS = {"STATIC", "CHOICE", "BUTTON", "EDIT", "SPIN", "BMP", "SCROLLBAR", "GROUP", "RADIO",
         "CHECK", "LIST", "COMBO"}


def read(root, name):
    with open(os.path.join(root, "data", "model", name), encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f, delimiter="\t"))


def words_of(name, page_word):
    """RPD_IDC_PRESET_STATIC_SOURCE_TRAY gives "Source tray"."""
    parts = name.split("_")[2:]
    if parts and parts[0] == page_word:
        parts = parts[1:]
    parts = [p for p in parts if p not in WORDS and not p.isdigit()] or parts[-1:]
    text = " ".join(p.lower() for p in parts)
    return text[:1].upper() + text[1:]


def caption(c, page_word):
    kind, cid = c["kind"], c["control_id"]
    if cid in TEMPLATE_BUTTONS:
        return TEMPLATE_BUTTONS[cid]
    if kind == "41":
        return "#" + cid  # a radio button's id is its option code, whose string is its text
    if kind in ("1", "4", "21", "22"):
        return words_of(c["name"], page_word)
    return ""


def page_style(flags):
    if flags & 0xFF00:
        return "0x40000440", "file dialog part: child, control, font"
    if flags & SHEET:
        return "0x40000440", "property page: child, control, font; the caption names its tab"
    return "0x80C800C0", "modal dialog: popup, caption, system menu, modal frame, font"


def layout_page(p, controls):
    flags = int(p["flags"], 0)
    page_word = p["name"].split("_")[-1]
    rows, buttons = [], []
    x = y = MARGIN
    shelf = 0
    for c in controls:
        if c["control_id"] in TEMPLATE_BUTTONS and flags & MODAL:
            buttons.append(c)
            continue
        w, h, th = PICTURE_SIZE.get(c["control_id"]) or SIZE.get(c["kind"], (84, 10, 10))
        if x + w > MARGIN + COLUMNS_WIDTH:
            x, y, shelf = MARGIN, y + shelf + GAP, 0
        rows.append((c["control_id"], x, y, w, th, caption(c, page_word)))
        x += w + GAP
        shelf = max(shelf, h)
    y += shelf + GAP
    if flags & MODAL and not flags & SHEET:
        have = {c["control_id"] for c in buttons}
        buttons += [{"control_id": i, "kind": "", "name": ""} for i in ("1", "2") if i not in have]
    height = y + (14 + MARGIN if buttons else MARGIN - GAP)
    width = max(MARGIN * 2 + COLUMNS_WIDTH, MARGIN + len(buttons) * 54)
    bx = width - MARGIN - len(buttons) * 54 + 4
    for c in buttons:
        rows.append((c["control_id"], bx, height - MARGIN - 14, 50, 14, TEMPLATE_BUTTONS[c["control_id"]]))
        bx += 54
    style, why = page_style(flags)
    title = " ".join(w.capitalize() for w in p["name"].split("_")[2 if p["name"].startswith("RPD_IDD") else 1:]
                     if w not in ("DIALOG",))
    return [(p["page_id"], "0", 0, 0, width, height, title, style, "laid out", why)] + \
        [(p["page_id"], cid, cx, cy, w, h, text, "0", "laid out", "placed in reading order")
         for cid, cx, cy, w, h, text in rows]


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    out = os.path.join(argv[1], "data", "ui", "layout.tsv")
    if os.path.exists(out):
        sys.stderr.write("first_layout: %s exists and is curated by hand\n" % out)
        return 1
    controls = {}
    for c in read(argv[1], "controls.tsv"):
        controls.setdefault(c["page_id"], []).append(c)
    lines = ["page_id\tcontrol_id\tx\ty\tcx\tcy\tcaption\tstyle\tprovenance\treason"]
    for p in read(argv[1], "pages.tsv"):
        for r in layout_page(p, controls[p["page_id"]]):
            lines.append("\t".join(str(v) for v in r))
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
