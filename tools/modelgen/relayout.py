#!/usr/bin/env python3
"""Lays the pages of data/ui/layout.tsv and data/ui/dialog_layout.tsv out again as forms: a label ending in ":" stands on the
shelf of the control it names, a spin beside its edit, a group's title on a shelf of its own
above its members, and every control takes the size of its present kind (a list box its rows, a
combo box its closed height on the shelf), so that no two controls overlap. Captions, styles
and pages whose rows are designed (the file dialogs' parts) are kept as they are.

usage: relayout.py ROOT

Run it after adding or changing a page's controls, then regenerate with modelgen."""
import csv
import os
import sys

# Width, height on its shelf and height in the template, by control kind (a combo box's
# template height includes its dropped-down list).
SIZE = {"1": (84, 10, 10), "4": (84, 10, 10), "2": (34, 26, 26), "3": (34, 26, 26),
        "21": (60, 14, 14), "24": (60, 14, 14), "22": (84, 10, 10), "41": (84, 10, 10),
        "42": (84, 40, 40), "47": (84, 40, 40), "49": (120, 60, 60), "50": (160, 74, 74),
        "43": (96, 14, 80), "48": (96, 14, 80), "61": (84, 12, 12), "62": (84, 12, 12),
        "63": (40, 12, 12), "23": (10, 12, 12), "81": (10, 12, 12), "82": (84, 10, 10),
        "84": (84, 10, 10), "85": (84, 14, 14), "104": (200, 60, 60), "105": (120, 60, 60)}
PICTURE_SIZE = {"2039": (72, 56, 56), "2067": (112, 72, 72), "3203": (112, 72, 72)}
FIELDS = {"42", "43", "47", "48", "49", "61", "62", "63", "82", "84", "85"}
SPINS = {"23", "81"}
EDITS = {"61", "62", "63"}
TEMPLATE_BUTTONS = {"1", "2", "8", "9"}
MARGIN, GAP, LABEL_WIDTH, SHELF_WIDTH = 7, 4, 76, 440
MODAL, SHEET = 0x4, 0x1 | 0x2 | 0x10 | 0x20


def read(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f, delimiter="\t"))


def size_of(row, kind):
    if row["control_id"] in PICTURE_SIZE:
        return PICTURE_SIZE[row["control_id"]]
    w, h, th = SIZE.get(kind, (84, 10, 10))
    if kind in ("21", "24", "22", "41"):
        w = max(w, int(row["cx"]))  # a caption widened by hand stays wide
    return w, h, th


def is_label(row, kinds):
    return kinds.get(row["control_id"]) == "1" and row["caption"].endswith(":")


def field_of_labels(rows, kinds):
    """For each label, the control it names: in a run of labels followed by a run of fields,
    the field of the label's place in its run; else the field just before it."""
    taken, pairs = set(), {}
    i = 0
    while i < len(rows):
        if not is_label(rows[i], kinds):
            i += 1
            continue
        labels = i
        while labels < len(rows) and is_label(rows[labels], kinds):
            labels += 1
        fields = labels
        while fields < len(rows) and kinds.get(rows[fields]["control_id"]) in FIELDS:
            fields += 1
        for k, label in enumerate(range(i, labels)):
            if labels + k < fields:
                pairs[label] = labels + k
            elif label - 1 >= 0 and kinds.get(rows[label - 1]["control_id"]) in FIELDS and \
                    label - 1 not in taken and label - 1 not in pairs.values():
                pairs[label] = label - 1
            if label in pairs:
                taken.add(pairs[label])
        i = labels
    return pairs


def items_of(rows, kinds):
    """The page's controls grouped into what stands together on a shelf; a group title alone."""
    pairs = field_of_labels(rows, kinds)
    paired = set(pairs.values())
    items = []
    for i, row in enumerate(rows):
        if i in paired:
            continue
        members = [row] + ([rows[pairs[i]]] if i in pairs else [])
        last = pairs.get(i, i)
        if kinds.get(members[-1]["control_id"]) in EDITS and last + 1 < len(rows) and \
                kinds.get(rows[last + 1]["control_id"]) in SPINS:
            members.append(rows[last + 1])
            paired.add(last + 1)
        items.append((kinds.get(row["control_id"]) == "4", members))
    return items


def layout_page(head, rows, kinds, flags):
    buttons = [r for r in rows if r["control_id"] in TEMPLATE_BUTTONS and flags & MODAL]
    body = [r for r in rows if r not in buttons]
    x = y = MARGIN
    shelf = 0
    for title, members in items_of(body, kinds):
        sizes = [size_of(m, kinds.get(m["control_id"], "")) for m in members]
        if len(members) > 1 and kinds.get(members[0]["control_id"]) == "1":
            sizes[0] = (LABEL_WIDTH, sizes[0][1], sizes[0][2])
        width = sum(s[0] for s in sizes) + GAP * (len(sizes) - 1)
        if title or (x > MARGIN and x + width > MARGIN + SHELF_WIDTH):
            x, y, shelf = MARGIN, y + shelf + GAP if shelf else y, 0
        top = max(s[1] for s in sizes)
        for m, (w, h, th) in zip(members, sizes):
            m["x"], m["y"], m["cx"], m["cy"] = x, y + (top - h) // 2, w, th
            x += w + GAP
        shelf = max(shelf, top)
        if title:
            x, y, shelf = MARGIN, y + shelf + GAP, 0
    y += shelf + GAP if shelf else 0
    height = max(int(head["cy"]), y + (14 + MARGIN if buttons else MARGIN - GAP))
    head["cy"] = height
    width = int(head["cx"])
    bx = width - MARGIN - len(buttons) * 54 + 4
    for b in buttons:
        b["x"], b["y"], b["cx"], b["cy"] = bx, height - MARGIN - 14, 50, 14
        bx += 54


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    root = argv[1]
    for name in ("layout.tsv", "dialog_layout.tsv"):
        relayout_file(root, os.path.join(root, "data", "ui", name))
    return 0


def relayout_file(root, path):
    rows = read(path)
    fields = list(rows[0].keys())
    kinds = {}
    for c in read(os.path.join(root, "data", "model", "controls.tsv")):
        kinds.setdefault(c["page_id"], {})[c["control_id"]] = c["kind"]
    flags = {p["page_id"]: int(p["flags"], 0) for p in read(os.path.join(root, "data", "model", "pages.tsv"))}
    by_page = {}
    for r in rows:
        by_page.setdefault(r["page_id"], []).append(r)
    for page, page_rows in by_page.items():
        if any(r["provenance"] == "designed" for r in page_rows):
            continue
        head = next(r for r in page_rows if r["control_id"] == "0")
        layout_page(head, [r for r in page_rows if r["control_id"] != "0"], kinds.get(page, {}),
                    flags.get(page, 0))
    with open(path, "w", encoding="utf-8", newline="") as f:
        out = csv.DictWriter(f, fieldnames=fields, delimiter="\t", lineterminator="\n")
        out.writeheader()
        out.writerows(rows)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
