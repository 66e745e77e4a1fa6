"""Design of the setting catalogue: every row's block, type, size and offset.

Given rows (public DEVMODE fields, the private header, the fixed private offsets, the stored
items) are taken as they stand; bit groups follow the built-in-function names (`BF_x_j` is bit j
of group x); every other field gets a type by what its name says it holds and is packed first-fit
in id order around the fixed fields."""
import re

BLOCK_SIZE = {1: 1236, 2: 5264, 3: 4084}

# Public DEVMODE: (offset, size, type); types from the public field types.
PUBLIC = {1: (0, 64, 11), 2: (64, 2, 5), 3: (66, 2, 5), 4: (68, 2, 5), 5: (70, 2, 5), 6: (72, 4, 6),
          7: (76, 2, 2), 8: (78, 2, 2), 9: (80, 2, 2), 10: (82, 2, 2), 11: (84, 2, 2), 12: (86, 2, 2),
          13: (88, 2, 2), 14: (90, 2, 2), 15: (92, 2, 2), 16: (94, 2, 2), 17: (96, 2, 2),
          18: (98, 2, 2), 19: (100, 2, 2), 20: (102, 64, 11), 21: (166, 2, 5), 22: (168, 4, 6),
          23: (172, 4, 6), 24: (176, 4, 6), 25: (180, 4, 6), 26: (184, 4, 6), 27: (188, 4, 6),
          28: (192, 4, 6), 29: (196, 4, 6), 30: (200, 4, 6), 31: (204, 4, 6), 32: (208, 4, 6),
          33: (212, 4, 6), 34: (216, 4, 6)}
# Private header fields and the environment bytes.
HEADER = {717: (228, 16, 10), 718: (244, 16, 10), 719: (260, 16, 10), 720: (276, 8, 10),
          721: (284, 1, 4), 722: (285, 32, 7), 723: (317, 32, 7), 724: (224, 4, 6)}
for _i in range(725, 743):
    HEADER[_i] = (1218 + _i - 725, 1, 4)
# Private settings at fixed DEVMODE offsets (single fields; bit groups are anchored below).
FIXED = {35: (368, 1, 4), 91: (446, 1, 4), 114: (469, 33, 10), 115: (502, 32, 10),
         242: (811, 1, 4), 348: (852, 4, 6), 525: (975, 32, 10), 598: (1040, 21, 10),
         689: (1178, 1, 4)}
# Bit groups at fixed offsets: first id of the group -> (offset, field size).
FIXED_GROUPS = {153: (576, 2), 234: (810, 1), 447: (896, 4), 562: (1020, 4)}

# Text fields whose sizes other parts of the system fix.
TEXT_SIZES = {202: 9, 203: 9, 204: 17, 205: 65, 206: 17, 207: 9, 208: 9, 231: 65, 524: 65,
              945: 37, 946: 513, 947: 33, 1141: 129, 1142: 193, 1143: 33, 1145: 229, 1146: 229,
              1292: 16}
TEXT_REASON = "text size fixed by the users of the field"

# Module condition groups that no module answers: computed, never stored (storage kind 0).
UNANSWERED_UCF = [g for g in range(10) if g not in (2, 9)]


def bit_groups(set2bf):
    """setting id -> (group name, bit index) from the built-in-function names."""
    out = {}
    for sid, bf in set2bf.items():
        m = re.fullmatch(r"BF_(\w+?)_(\d+)", bf)
        if m:
            out[sid] = (m.group(1), int(m.group(2)))
    # The five unnamed rows after the last not-cut bit complete that byte.
    for k, sid in enumerate(range(712, 717)):
        out[sid] = ("rdmPBindNotCut", 3 + k)
    return out


def numeric_type(name, block):
    """(type, size, reason) for a numeric field by what its name says it holds."""
    if name is None:
        return 6, 4, "unnamed work value: 32-bit"
    if re.search(r"LocaleID$", name):
        return 6, 4, "locale identifier: 32-bit"
    if re.search(r"PresetNo$", name):
        return 1, 1, "preset number, -1 for none: signed byte"
    if re.search(r"(Brightness|Contrast|Saturation|ColorBalance[RGB])", name):
        return (2, 2, "signed adjustment: i16") if block != 1 else (1, 1, "signed adjustment: i8")
    if re.search(r"(Length|Width|Margin|Offset|Dot$|Pos(?!i)|Creep|MM$|INCH|Space|Counter)", name):
        return 3, 4, "length or count in device units: i32"
    if re.search(r"(Paper|Media|Tray|Resolution|Scale[HV]$|Source|Copies|Cycle|Point|Angle|Pitch|"
                 r"Num$|Max$|Quot|Version|TrayID|Timer|Speed|Page$|ScaleType)", name):
        return 5, 2, "paper, media or tray code, resolution, scale or count: u16"
    return 4, 1, "small enumeration or switch: u8"


def text_field(sid, name, block):
    """(type, size, reason) when the field is text, else None."""
    if sid in TEXT_SIZES:
        return 10, TEXT_SIZES[sid], TEXT_REASON
    if name is None:
        return None
    if block == 1 and re.search(r"FileName$", name):
        return 10, 17, "job file name in the DEVMODE: ANSI, 16 characters as the document name"
    if block == 1 and re.search(r"Password$", name):
        return 10, 9, "job password in the DEVMODE: ANSI, 8 characters as the job password"
    if re.search(r"(FileName|Path|Directory|DependsFileName)$", name) or name == "wdmDllLogCode":
        return 10, 65, "file or folder name: ANSI, 64 characters"
    if re.search(r"(Password|NetworkKey)$", name):
        return 10, 33, "password: ANSI, 32 characters"
    if re.search(r"(Name|Comment|String|Char|Code|TelNo|VerStr|Str)$", name) and not \
            re.search(r"(CharSet|NameCharSet)$", name):
        size = 33
        if re.search(r"CustomMedia\d+Name$", name):
            size = 33
        if name in ("rdmLogCode",):
            size = 9
        return 10, size, "name or text: ANSI, 32 characters"
    return None


def design(cat_names, set2bf, stored, specials, attrs):
    ids = list(range(1, 1598)) + list(range(10001, 10435))
    groups = bit_groups(set2bf)
    stored_by_id = {r["id"]: r for r in stored}
    rows = {}
    for sid in ids:
        name = cat_names.get(sid)
        r = dict(id=sid, name=name or "", block=0, type=0, size=0, offset=-1, kind=1, section="",
                 value_name="", special=specials.get(sid, 0), attributes=attrs.get(sid, 0),
                 group="", prov="designed", reason="")
        if sid <= 742:
            r["block"] = 1
        elif sid <= 1494 or sid >= 1586 and sid <= 1597:
            r["block"] = 3
        else:
            r["block"] = 2
        if sid in range(1586, 1598) or \
                any(1302 + 16 * g <= sid < 1318 + 16 * g for g in UNANSWERED_UCF):
            r["kind"] = 0
        rows[sid] = r
    # Bit groups.
    members = {}
    for sid, (g, j) in groups.items():
        members.setdefault(g, []).append((j, sid))
    group_size = {}
    for g, ms in members.items():
        n = max(j for j, _ in ms) + 1
        size = 1 if n <= 8 else 2 if n <= 16 else 4
        group_size[g] = size
        for j, sid in ms:
            r = rows[sid]
            r.update(type=16 + j, size=size, group=g)
            r["reason"] = "bit %d of the %s group" % (j, g)
    # Fields by name.
    for sid, r in rows.items():
        if r["group"]:
            continue
        if sid in PUBLIC:
            off, size, typ = PUBLIC[sid]
            r.update(type=typ, size=size, offset=off, prov="given", reason="public DEVMODE field")
            continue
        if sid in HEADER:
            off, size, typ = HEADER[sid]
            r.update(type=typ, size=size, offset=off, prov="given",
                     reason="private header field" if sid < 725 else "environment byte")
            continue
        if sid in FIXED:
            off, size, typ = FIXED[sid]
            r.update(type=typ, size=size, offset=off, prov="given", reason="fixed private offset")
            continue
        t = text_field(sid, r["name"] or None, r["block"])
        if t is None:
            t = numeric_type(r["name"] or None, r["block"])
        r.update(type=t[0], size=t[1], reason=t[2])
        if sid in (10005, 10007, 10009, 10011):
            r.update(type=6, size=4, reason="list pointer: the value lives in the image's pointer slot, the field is unused")
    # Stored items are given in full.
    for sid, s in stored_by_id.items():
        r = rows[sid]
        assert r["block"] == s["block"], (sid, r["block"], s["block"])
        r.update(kind=s["kind"], section=s["section"], value_name=s["value_name"],
                 type=s["type"], size=s["size"], prov="given")
        if r["group"]:
            group_size[r["group"]] = s["size"]
            r["reason"] = "stored item; bit %d of the %s group" % (s["type"] - 16, r["group"])
        else:
            r["reason"] = "stored item"
    for sid, r in rows.items():
        if r["group"]:
            r["size"] = group_size[r["group"]]
    # Anchor the fixed bit groups.
    anchors = {}
    for first, (off, size) in FIXED_GROUPS.items():
        g = rows[first]["group"]
        assert group_size[g] == size, (g, group_size[g], size)
        anchors[g] = off
    layout(rows, members, anchors)
    for sid, r in rows.items():
        if r["kind"] == 0:
            r["reason"] += "; never stored: " + ("unnamed work item" if sid >= 1586 else
                                                 "module condition that no module answers")
        if 1504 <= sid <= 1585:
            r["reason"] += "; device block: custom functions and custom media live with the printer"
    return [rows[i] for i in ids]


def layout(rows, members, anchors):
    """First-fit packing, block by block, in id order around the fixed fields."""
    used = {b: bytearray(BLOCK_SIZE[b]) for b in BLOCK_SIZE}

    def mark(b, off, size):
        for k in range(off, off + size):
            assert not used[b][k], (b, off, size)
            used[b][k] = 1

    # Reserved: the whole private header and public part not held by settings, the pointer
    # slots of block 2 (block-2 bytes 348..379).
    for k in range(0, 368):
        used[1][k] = 1
    for k in range(1218, 1236):
        used[1][k] = 1
    for k in range(348, 380):
        used[2][k] = 1
    done = set()
    for g, off in anchors.items():
        ms = members[g]
        b = rows[ms[0][1]]["block"]
        size = rows[ms[0][1]]["size"]
        mark(b, off, size)
        for _, sid in ms:
            rows[sid]["offset"] = off
            rows[sid]["prov"] = "given" if rows[sid]["prov"] == "given" else "derived"
            done.add(sid)
    for sid, r in rows.items():
        if r["offset"] >= 0 and sid not in done:
            if r["block"] == 1 and sid <= 742:
                if sid > 34 and not (717 <= sid <= 742):
                    mark(1, r["offset"], r["size"])
            done.add(sid)
    units = []
    seen_groups = set()
    for sid in sorted(rows):
        r = rows[sid]
        if sid in done:
            continue
        if r["group"]:
            if r["group"] in seen_groups:
                continue
            seen_groups.add(r["group"])
            units.append((r["block"], r["size"], [s for _, s in sorted(members[r["group"]])]))
        else:
            units.append((r["block"], r["size"], [sid]))
    for b, size, sids in units:
        t = rows[sids[0]]["type"]
        align = 1
        if b != 1 and t not in (7, 10, 8, 11):
            align = min(size, 8)
        off = find_free(used[b], size, align)
        if off < 0:
            raise SystemExit("block %d full at setting %d (size %d)" % (b, sids[0], size))
        mark(b, off, size)
        for s in sids:
            rows[s]["offset"] = off
    return used


def find_free(used, size, align):
    off = 0
    n = len(used)
    while off + size <= n:
        if off % align:
            off += align - off % align
            continue
        run = used[off:off + size]
        if not any(run):
            return off
        # Jump past the last used byte of the window.
        last = max(k for k, v in enumerate(run) if v)
        off += last + 1
    return -1
