#!/usr/bin/env python3
"""One-off: reads the name lists from the design text and writes the first version of the model
source, data/model/*.tsv. From then on the TSV files are the source and are curated by hand;
modelgen.py turns them into C++.

usage: bootstrap.py SETTINGS_TEXT PAGES_TEXT OUT_DIR
  SETTINGS_TEXT  the text that lists the catalogue and the vocabulary
  PAGES_TEXT     the text that holds the page table (for the page order of the keys)"""
import os
import re
import sys

import design_catalogue as dc
import design_controls as dcl
import design_vocabulary as dv
import extract as ex


def page_rows(lines):
    rows = []
    for ln in lines:
        m = re.match(r"\| (\d+) \| (\d+) \| `(RPD_\w+)` \| (0x[0-9a-fA-F]+) \| ([\d-]+) \| (\d+) \|", ln)
        if m:
            rows.append(dict(page=int(m.group(2)), name=m.group(3), flags=int(m.group(4), 16),
                             help=0 if m.group(5) == "-" else int(m.group(5)),
                             count=int(m.group(6))))
    if len(rows) != 80:
        raise SystemExit("page table: %d rows" % len(rows))
    return rows


def page_names(lines):
    return [r["name"] for r in page_rows(lines)]


def bf_settings(bf_names):
    cmd2set = {}
    for a, b, s in dv.RESET_RUNS:
        for c in range(a, b + 1):
            cmd2set[c] = s + (c - a)
    codes = {}
    set2bf = {}
    for k, n in enumerate(bf_names):
        # The last fifteen names take their settings' reset commands; the slot before them
        # (position 1922) has no reset row and keeps its position's code.
        c = 10000 + k if k < 1977 else 11979 + (k - 1977)
        codes[n] = c
        s = cmd2set.get(c)
        if s is not None and s not in set2bf:
            set2bf[s] = n
    return codes, set2bf


def rpd_keys(names, pages):
    keys = {}
    page_set = set(pages)
    order = [n for n in names[454:1923] if n in page_set]
    assert order == pages, "page names are not in page-table order"
    nxt = 544
    for p, n in enumerate(names, 1):
        if p <= 454:
            keys[n] = p + 9
        elif p >= 1924:
            keys[n] = p - 1923
        elif n in page_set:
            keys[n] = 464 + pages.index(n)
        else:
            keys[n] = nxt
            nxt += 1
    assert nxt == 1933
    return keys


def rpd_setting(name, by_name, value_names, catalogue):
    """(setting id, provenance, reason) of one RPD name."""
    tail = name[len("RPD_IDC_"):] if name.startswith("RPD_IDC_") else None
    if tail in dv.CONTROL_SETTING_NAMES and not re.search(r"_(SPIN|SCROLLBAR)_", name):
        sid = by_name.get(dv.CONTROL_SETTING_NAMES[tail].lower())
        if not sid:
            raise SystemExit("control %s: unknown setting %s" % (name, dv.CONTROL_SETTING_NAMES[tail]))
        return sid, "designed", "control shows this setting"
    if name in dv.GIVEN_SETTINGS:
        return dv.GIVEN_SETTINGS[name], "given", "telling row"
    if name in dv.CONDITIONS:
        return dv.CONDITIONS[name], "given", "condition keyword"
    if name in dv.CONTROL_SETTINGS:
        return dv.CONTROL_SETTINGS[name], "designed", "control shows this setting"
    if name in dv.ALIASES:
        return dv.ALIASES[name], "designed", "setting word differs from the setting name"
    if not name.startswith("RPD_") or name.startswith(("RPD_IDC_", "RPD_IDD_", "RPD_RADIOLIST_")):
        return 0, "designed", ""
    if name.endswith("Message") or name in ("RPD_ConvertDevmode", "RPD_ConditionOption",
                                            "RPD_PrintTypePasswordMessage2"):
        return 0, "given" if name in ("RPD_ConvertDevmode", "RPD_ConditionOption") else "derived", ""
    w = name[4:]
    for p in ("", "rdm", "wdm", "dm"):
        s = by_name.get((p + w).lower())
        if s:
            return s, "derived", "spells the setting name"
    s = None
    for cand in (w, re.sub(r"^Option", "", w)):
        s = s or value_names.get(cand) or value_names.get(re.sub(r"Tray$", "", cand))
    if s:
        return s, "derived", "spells the stored value name"
    m = re.fullmatch(r"(Tray[1-4]|TrayCut[12]|TrayRoll[1-4]|Manual)(PaperSize|MediaType|Orient|"
                     r"Lock|Field)", w)
    if m:
        return (dv.TRAY_BASE[m.group(2)] + dv.TRAY_INDEX[m.group(1)], "derived",
                "tray setting by tray index")
    m = re.fullmatch(r"HiddenFunc(\d\d)", w)
    if m:
        n = int(m.group(1))
        base = 349 if n < 32 else 447 if n < 64 else 615
        return base + n % 32, "derived", "hidden-function bit by number"
    m = re.fullmatch(r"OptSupport(\w+)", w)
    if m:
        for sid, cn in catalogue:
            if re.fullmatch(r"rdm(In|Out)Option\d?Support" + m.group(1), cn, re.I):
                return sid, "derived", "option-support bit of the same option"
    m = re.fullmatch(r"FreeSize(\d+)OrientPort", w)
    if m:
        return 1152 + 4 * (int(m.group(1)) - 1), "derived", "orientation of custom size slot"
    return 0, "designed", "no setting"


def main():
    settings_text, pages_text, out = sys.argv[1:4]
    L = ex.read_text(settings_text)
    P = ex.read_text(pages_text)
    catalogue = ex.catalogue_names(L)
    cat = dict(catalogue)
    stored = ex.stored_rows(L)
    parts = {1: ex.value_symbols(L, 1), 2: ex.value_symbols(L, 2)}
    bf_names = [n for o, ns in parts[1] if o == "RPD_BuiltInFunc" for n in ns if n.startswith("BF_")]
    bf_codes, set2bf = bf_settings(bf_names)
    attrs = {}
    for v, names in ex.class_groups(L).items():
        for n in names:
            ids = [i for i, x in catalogue if x == n]
            assert len(ids) == 1, n
            attrs[ids[0]] = v
    rows = dc.design(cat, set2bf, stored, ex.special_codes(L), attrs)

    names = ex.rpd_names(L)
    keys = rpd_keys(names, page_names(P))
    by_name = {}
    for sid, n in catalogue:
        by_name.setdefault(n.lower(), sid)
    for sid, n in set2bf.items():
        by_name.setdefault(n[3:].lower(), sid)
    value_names = {r["value_name"]: r["id"] for r in stored}
    rpd = []
    for p, n in enumerate(names, 1):
        sid, prov, why = rpd_setting(n, by_name, value_names, catalogue)
        kprov = "given" if n in ("RPD_rdmSheafer", "RPD_ConvertDevmode", "RPD_ConditionOption",
                                 "RPD_Tray1PaperSize", "RPD_IDD_BASIC",
                                 "RPD_IDC_BASIC_CHOICE_PRESETNAME") else "derived"
        rpd.append(dict(pos=p, name=n, setting=sid, key=keys[n], prov=prov if sid else kprov,
                        reason=why))
    setting_of = {r["name"]: r["setting"] for r in rpd}
    first_key = {}
    for r in rpd:
        if r["setting"] and r["setting"] not in first_key:
            first_key[r["setting"]] = r["key"]
    for r in rows:
        r["key"] = first_key.get(r["id"], 0)

    symbols = design_symbols(parts, setting_of, keys, bf_codes)
    write_tsv(os.path.join(out, "catalogue.tsv"),
              ["id", "name", "key", "block", "type", "size", "offset", "storage_kind",
               "ini_section", "value_name", "special", "attributes", "provenance", "reason"],
              [[r["id"], r["name"], r["key"], r["block"], r["type"], r["size"], r["offset"],
                r["kind"], r["section"], r["value_name"], r["special"], r["attributes"],
                r["prov"], r["reason"]] for r in rows])
    write_tsv(os.path.join(out, "rpd_names.tsv"),
              ["position", "name", "setting_id", "key", "provenance", "reason"],
              [[r["pos"], r["name"], r["setting"], r["key"], r["prov"], r["reason"]] for r in rpd])
    write_tsv(os.path.join(out, "value_symbols.tsv"),
              ["part", "owner", "name", "setting_id", "option_code", "value_flag", "stored_value",
               "provenance", "reason"],
              [[s["part"], s["owner"], s["name"], s["setting"], s["code"], s["flag"], s["stored"],
                s["prov"], s["reason"]] for s in symbols])
    write_tsv(os.path.join(out, "messages.tsv"), ["message_id", "string_id", "name", "provenance"],
              [[m, s, n, "given"] for m, s, n in ex.messages(L)])
    vl = []
    for sid, owner in sorted(dv.VALUE_LIST_OWNERS.items()):
        vl.append([sid, 0, owner, "designed", "values of the control that shows the setting"
                   if owner.startswith(("RPD_IDC", "RPD_RADIO")) else "values of the setting"])
        if sid in dv.LANDSCAPE_LIST_OWNERS:
            vl.append([sid, 1, dv.LANDSCAPE_LIST_OWNERS[sid], "designed",
                       "landscape choices of the same setting"])
    write_tsv(os.path.join(out, "value_lists.tsv"),
              ["setting_id", "list", "owner", "provenance", "reason"], vl)
    write_pages_and_controls(out, P, names, keys, rpd, rows, symbols)
    write_tsv(os.path.join(out, "model_values.tsv"),
              ["setting_id", "name", "count", "values", "provenance", "reason"],
              design_model_values(ex.model_value_counts(L), catalogue, symbols, vl))


def write_pages_and_controls(out, P, names, keys, rpd, items, symbols):
    pages = page_rows(P)
    plist = [(p["page"], p["name"], p["count"]) for p in pages]
    blocks = dcl.page_blocks(names, plist)
    blocks[-1] = blocks[-1][:8]  # the message-box buttons follow the last page
    setting_of = {r["name"]: r["setting"] for r in rpd}
    item_type = {r["id"]: r["type"] for r in items}
    radio = {}
    nsym = {}
    for s in symbols:
        nsym[s["owner"]] = nsym.get(s["owner"], 0) + 1
        if s["owner"].startswith("RPD_RADIOLIST_"):
            radio.setdefault(s["owner"], []).append(s["code"])
    rows = dcl.design(plist, blocks, keys, setting_of, radio,
                      lambda n: item_type.get(setting_of.get(n, 0), 0) if setting_of.get(n) else 0,
                      lambda n: nsym.get(n, 0))
    write_tsv(os.path.join(out, "pages.tsv"),
              ["row", "page_id", "name", "key", "flags", "help_id", "control_count", "provenance"],
              [[k + 1, p["page"], p["name"], keys[p["name"]], "0x%X" % p["flags"], p["help"],
                p["count"], "given"] for k, p in enumerate(pages)])
    write_tsv(os.path.join(out, "controls.tsv"),
              ["page_id", "name", "key", "control_id", "kind", "help_id", "tip_text", "info_text",
               "linked", "change_class", "extra_tag", "flags", "lock_text", "lock_setting",
               "provenance", "reason"],
              [[r["page"], r["name"], r["key"], r["id"], r["kind"], r["help"], r["tip"],
                r["info"], r["linked"], r["change"], r["extra"], "0x%X" % r["flags"],
                r["lock_text"], r["lock_setting"],
                "given" if r["name"] in dcl.GIVEN else "designed",
                "%s; id %s" % (r["reason"], r["id_prov"])] for r in rows])


def design_model_values(counts, catalogue, symbols, value_lists):
    """The values each setting of the model value-list table accepts: its vocabulary values
    first, then the smallest unused numbers up to the given count."""
    ids = {}
    for sid, n in catalogue:
        ids.setdefault(n, sid)
    own = {}
    for s in symbols:
        if s["flag"]:
            lst = own.setdefault(s["setting"], [])
            if s["stored"] not in lst:
                lst.append(s["stored"])
    by_owner = {}
    for s in symbols:
        if s["flag"]:
            lst = by_owner.setdefault(s["owner"], [])
            if s["stored"] not in lst:
                lst.append(s["stored"])
    borrowed = {}
    for sid, idx, owner, _, _ in value_lists:
        borrowed.setdefault(sid, [])
        for v in by_owner.get(owner, []):
            if v not in borrowed[sid]:
                borrowed[sid].append(v)
    rows = []
    for name, count in counts:
        sid = ids[name]
        # The values of the setting's catalogue value list must all be accepted.
        values = list(borrowed.get(sid, []))
        if len(values) > count:
            raise SystemExit("model values of %s: value list has %d values, %d allowed"
                             % (name, len(values), count))
        for v in own.get(sid, []):
            if v not in values and len(values) < count:
                values.append(v)
        known = len(values)
        nxt = 0
        while len(values) < count:
            if nxt not in values:
                values.append(nxt)
            nxt += 1
        why = "vocabulary values" if known == count else \
            "%d vocabulary values, then the smallest unused numbers" % known if known else \
            "no vocabulary values: the smallest numbers"
        rows.append([sid, name, count, " ".join(str(v) for v in values),
                     "given count, designed values", why])
    return rows


def design_symbols(parts, setting_of, keys, bf_codes):
    """Option code and stored value of every value-symbol row."""
    rows = []
    for part in (1, 2):
        for owner, syms in parts[part]:
            osid = setting_of.get(owner, 0)
            for k, n in enumerate(syms):
                value = osid != 0 and not n.startswith(("Opt_", "IDB_D_")) and \
                    not (n.startswith("IDB_") and not owner.startswith(("RPD_IDC_EDIT_CHOICE",
                                                                         "RPD_IDC_ILLEGALCOPY_PROTECT_CHOICE",
                                                                         "RPD_IDC_SAVE_USER_CHOICE")))
                rows.append(dict(part=part, owner=owner, name=n, setting=osid if value else 0,
                                 flag=1 if value else 0, index=k, code=None, stored=None,
                                 prov="designed", reason=""))
    codes = assign_codes(rows, bf_codes)
    stored = assign_values(rows, codes)
    for r in rows:
        r["code"], cprov = codes[r["name"]]
        r["stored"], sprov = stored[r["name"]] if r["flag"] else (0, "designed")
        if r["flag"] and r["name"].startswith(("BF_", "BUILT_IN_FUNC_")):
            r["stored"] = r["code"]
        r["prov"] = "given" if cprov == sprov == "given" or r["name"] in dv.GIVEN_CODES else \
            "derived" if "designed" not in (cprov, sprov) else "designed"
        if not r["flag"] and r["name"] in dv.GIVEN_CODES:
            r["prov"] = "given"
        r["reason"] = "code " + cprov + ", value " + sprov
    return rows


def assign_codes(rows, bf_codes):
    codes = {}
    for n, c in dv.GIVEN_CODES.items():
        codes[n] = (c, "given")
    for n, c in dv.DERIVED_CODES.items():
        codes[n] = (c, "derived from the control id")
    for n, c in bf_codes.items():
        if n not in codes:
            codes[n] = (c, "derived from the reset command of the setting")
    bi = [r["name"] for r in rows if r["name"].startswith("BUILT_IN_FUNC_")]
    for n, c in zip(bi, dv.BUILT_IN_CODES):
        codes[n] = (c, "by position" if c in dv.BUILT_IN_BY_POSITION else
                    "derived from the command it sends")
    for n in [r["name"] for r in rows]:
        m = re.fullmatch(r"R?DMRESO_(\d+)DPI", n)
        if m and n not in codes:
            codes[n] = (int(m.group(1)), "resolution in dpi, as the 150 dpi row")
        m = re.fullmatch(r"DMRES_(HIGH|MEDIUM|LOW|DRAFT)", n)
        if m and n not in codes:
            codes[n] = (dv.PUBLIC_VALUES[n], "public constant as u16, as the HIGH row")
        m = re.fullmatch(r"IDS_PRESET_KEY(\d+)", n)
        if m:
            codes[n] = (118 + int(m.group(1)), "derived: preset keys are strings 119 to 134")
        m = re.fullmatch(r"Opt_\w+", n)
    opts = []
    for r in rows:
        if r["name"].startswith("Opt_") and r["name"] not in opts:
            opts.append(r["name"])
    for k, n in enumerate(opts):
        codes.setdefault(n, (1 + k, "designed: condition options numbered from 1"))
    # Paper and media families anchored on their telling rows.
    anchor_family(rows, codes, "RPD_Tray1PaperSize", "IDS_PAPERSIZE_A4", 41)
    anchor_family(rows, codes, "RPD_Tray1MediaType", "IDS_MEDIATYPE_TRACINGPAPER", 14)
    used = {c for c, _ in codes.values()}
    counters = {"IDB_": 6001, "IDS_": 30001, "IDC_": 3601, "": 40001}
    for r in rows:
        n = r["name"]
        if n in codes:
            continue
        fam = next((p for p in ("IDB_", "IDS_", "IDC_") if n.startswith(p)), "")
        c = counters[fam]
        while c in used:
            c += 1
        codes[n] = (c, "designed")
        used.add(c)
        counters[fam] = c + 1
    return codes


def anchor_family(rows, codes, owner, anchor, code):
    names = [r["name"] for r in rows if r["owner"] == owner]
    base = code - names.index(anchor)
    for k, n in enumerate(names):
        if n not in codes:
            codes[n] = (base + k, "designed: numbered around " + anchor)


def assign_values(rows, codes):
    vals = {}
    for n, v in dv.FIXED_VALUES.items():
        vals[n] = (v, "given")
    for n, v in dv.PUBLIC_VALUES.items():
        vals[n] = (v, "public constant")
    for k, lang in enumerate(dv.LANGUAGES):
        vals["RDMLANG_" + lang] = (dv.LANGUAGE_NUMBERS[k], "given language number")
    for n, v in dv.SHIFT_VALUES.items():
        vals[n] = (v, "designed: shift direction by the sign rule of the margins")
    vals["IDC_PRINTQUALITY_RADIO_PHOTO_SP"] = (1, "designed: the photo mode, faster")
    for r in rows:
        n = r["name"]
        if n in vals:
            continue
        m = re.fullmatch(r"IDB_E_LAY_(\w+?)_[PL]", n)
        if m and m.group(1) in dv.NUP_LAYOUT_VALUES:
            vals[n] = (dv.NUP_LAYOUT_VALUES[m.group(1)], "derived: the N-up value of the layout")
            continue
        m = re.fullmatch(r"IDB_E_POS_(\d+)_[PL]", n)
        if m:
            vals[n] = (dv.NUP_POSTER_VALUES[m.group(1)], "designed: poster by page count")
            continue
        m = re.fullmatch(r"IDB_E_(DUP_[LRT]|BOO_[AB][LRT])_[PL]", n)
        if m:
            vals[n] = (dv.DUPLEX_VALUES[m.group(1)], "derived: duplex id groups")
            continue
        m = re.fullmatch(r"IDS_PAPERSIZE_(\w+)", n)
        if m and m.group(1) in dv.PAPER_VALUES:
            vals[n] = (dv.PAPER_VALUES[m.group(1)], "paper code")
            continue
        m = re.fullmatch(r"IDS_PAPERROLL_WIDTH_(\w+)", n)
        if m and m.group(1) in dv.ROLL_VALUES:
            vals[n] = (dv.ROLL_VALUES[m.group(1)], "roll width code")
            continue
        m = re.fullmatch(r"IDS_SOURCE_(\w+)", n)
        if m and m.group(1) in dv.TRAY_VALUES:
            vals[n] = (dv.TRAY_VALUES[m.group(1)], "tray code")
            continue
        m = re.fullmatch(r"IDS_MEDIATYPE_(\w+)", n)
        if m and m.group(1) in dv.MEDIA_VALUES:
            vals[n] = (dv.MEDIA_VALUES[m.group(1)], "media code")
            continue
        m = re.fullmatch(r"R?DMRESO_(\d+)DPI|IDS_RESOLUTION_(\d+)", n)
        if m:
            vals[n] = (int(m.group(1) or m.group(2)), "resolution in dpi")
            continue
        if n.startswith("IDC_") and re.search(r"_PORTRAIT", n):
            vals[n] = (1, "public orientation constant")
            continue
        if n.startswith("IDC_") and re.search(r"_LANDSCAPE", n):
            vals[n] = (2, "public orientation constant")
            continue
    # Papers, media and trays without a known code get driver codes of their own, unique
    # across the family so that every setting listing them maps one way.
    families = [("IDS_PAPERSIZE_", 600), ("IDS_PAPERROLL_", 700), ("IDS_MEDIATYPE_", 1100),
                ("IDS_SOURCE_", 300)]
    for prefix, start in families:
        taken = {v for n, (v, _) in vals.items() if n.startswith(prefix)}
        nxt = start
        for r in rows:
            n = r["name"]
            if n.startswith(prefix) and n not in vals:
                while nxt in taken:
                    nxt += 1
                vals[n] = (nxt, "designed driver code")
                taken.add(nxt)
    # Everything else: its position in the first list that names it.
    for r in rows:
        if r["flag"] and r["name"] not in vals:
            vals[r["name"]] = (r["index"], "designed: position in its first list")
    return vals


def write_tsv(path, header, rows):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\t".join(header) + "\n")
        for r in rows:
            f.write("\t".join(str(x) for x in r) + "\n")


if __name__ == "__main__":
    main()
