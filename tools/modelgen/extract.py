#!/usr/bin/env python3
"""Reads the name lists of the model from the design text (path given on the command line)
and returns them as plain Python data. Used once by bootstrap.py; the curated result lives in
data/model/*.tsv, which is the source from then on."""
import re


def _section(lines, start_pred, stop_pred):
    out, on = [], False
    for ln in lines:
        if not on and start_pred(ln):
            on = True
            continue
        if on and stop_pred(ln):
            break
        if on:
            out.append(ln)
    return out


def read_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read().split("\n")


def catalogue_names(lines):
    """(id, name) pairs of the setting-name list."""
    for ln in lines:
        if ln.startswith("1 dmDeviceName, 2 dmSpecVersion"):
            pairs = []
            for part in ln.split(", "):
                m = re.fullmatch(r"(\d+) (\S+)", part.strip().rstrip("."))
                if not m:
                    raise SystemExit("bad catalogue entry: " + part)
                pairs.append((int(m.group(1)), m.group(2)))
            return pairs
    raise SystemExit("setting-name list not found")


def stored_rows(lines):
    rows = []
    on = False
    for ln in lines:
        if ln.startswith("| id | setting | storage kind | INI section | value name | block | type code | size |"):
            on = True
            continue
        if on:
            if not ln.startswith("|"):
                if rows:
                    break
                continue
            if ln.startswith("|---"):
                continue
            c = [x.strip() for x in ln.strip("|").split("|")]
            rows.append(dict(id=int(c[0]), name=c[1].strip("`"), kind=int(c[2]), section=c[3],
                             value_name=c[4].strip('"'), block=int(c[5]), type=int(c[6]),
                             size=int(c[7])))
    return rows


def special_codes(lines):
    for ln in lines:
        if ln.startswith("Special codes (setting, id, code):"):
            return {int(m.group(2)): int(m.group(3))
                    for m in re.finditer(r"`(\w+)` \((\d+)\) (\d+)", ln)}
    raise SystemExit("special codes not found")


def value_list_items(lines):
    for ln in lines:
        if ln.startswith("Items with a value list"):
            body = ln.split("):", 1)[1]
            return re.findall(r"`(\w+)`", body)
    raise SystemExit("value-list items not found")


def class_groups(lines):
    groups = {}
    for ln in lines:
        m = re.match(r"- (\d+) \((\d+)\): (.*)", ln)
        if m and "`" in ln and int(m.group(1)) in (4, 16, 64, 68):
            names = re.findall(r"`(\w+)`", m.group(3))
            if len(names) == int(m.group(2)):
                groups[int(m.group(1))] = names
    return groups


def _comma_list(block):
    text = " ".join(x.strip() for x in block if x.strip())
    return [x.strip().rstrip(".") for x in text.split(",") if x.strip()]


def rpd_names(lines):
    block = _section(lines, lambda l: l.startswith("RPD names, in table order"),
                     lambda l: l.startswith("Value symbols, first part"))
    return _comma_list(block)


def value_symbols(lines, which):
    head = "Value symbols, first part" if which == 1 else "Value symbols, second part"
    stop = (lambda l: l.startswith("Value symbols, second part")) if which == 1 else \
        (lambda l: l.startswith("**Interfaces**"))
    groups = []
    for ln in _section(lines, lambda l: l.startswith(head), stop):
        m = re.match(r"- (\S+): (.*)", ln)
        if m:
            groups.append((m.group(1), [x.strip() for x in m.group(2).split(",") if x.strip()]))
    return groups


def messages(lines):
    rows, on = [], False
    for ln in lines:
        if ln.startswith("| Message id | String id | Name |"):
            on = True
            continue
        if on:
            if ln.startswith("|---"):
                continue
            if not ln.startswith("|"):
                break
            c = [x.strip() for x in ln.strip("|").split("|")]
            rows.append((int(c[0]), int(c[1]), c[2]))
    return rows


def model_value_counts(lines):
    """(setting name, count) of the model value-list table, in table order."""
    for ln in lines:
        if "The rows in table order, each with the number of values it lists:" in ln:
            body = ln.split("it lists:", 1)[1]
            return [(n, int(c)) for n, c in re.findall(r"`(\w+)` \((\d+)\)", body)]
    raise SystemExit("model value counts not found")
