#!/usr/bin/env python3
"""The driver's help file from data/model/help_topics.tsv: one HTML document holding every topic
file of the help-topic table as a section named by its path, with an element per anchor, so that
each path the sheets ask HTML Help to show names a place in the installed file.

Each topic says in words what its page or control does: a row's own text when the table gives
one (a "text" column), else words made from the model: the page's title and the labels of its
controls, or the control's label (its caption, or the caption of the label beside it), what a
person does with it, and its choices by name: a radio group's buttons, a list's option names as
the sheets load them (the string of the option's code, or the one the option-text rows give).
A page's topic also names the choices of each radio group or list that carries the page's own
help id, since F1 on such a control shows the page's topic.

Usage: make_help_file.py HELP_TOPICS_TSV OUT_FILE
(the model's tables, page templates and strings are read from the same project root)
"""
import csv
import html
import os
import re
import sys

# Help ids the dialog buttons share, whatever page shows them.
COMMON_WORDS = {
    "101": ("OK", "Keeps the changes and closes the window."),
    "102": ("Cancel", "Closes the window and leaves the settings as they were."),
    "103": ("Help", "Shows help on the window."),
    "104": ("Restore Defaults", "Puts the settings of the window back as the printer came."),
    "105": ("Close", "Closes the window."),
}
# The preset list: what its pictures are and what choosing one does.
PRESET_LIST_WORDS = ("Shows the presets as pictures, the printer's own and those saved from this window. "
                     "Choose one to use its settings: paper, copies, print type and the rest change to "
                     "the ones it was saved with.")
RESTORE_WORDS = ("Restore Defaults", "Puts the settings of this page back as the printer came.")

# What a person does with a control of each kind (control_kinds.tsv).
KIND_VERBS = {
    "CheckBox": "Tick it to turn {label} on; clear it to turn it off.",
    "RadioButton": "Choose one of the buttons to set {label}.",
    "ComboBox": "Choose {label} from the list.",
    "PictureCombo": "Choose {label} from the list.",
    "ListBox": "Choose {label} from the list.",
    "OwnerDrawnList": "Choose {label} from the list.",
    "IconList": "Choose {label} from the list.",
    "HiddenFunctionList": "Choose {label} from the list.",
    "Tree": "Choose {label} from the tree.",
    "TextEdit": "Type {label}.",
    "NumericEdit": "Type {label} as a number, or step it with the arrows beside it.",
    "Spin": "Step {label} with the arrows.",
    "UnitSpin": "Step {label} with the arrows.",
    "Slider": "Move the slider to set {label}.",
    "MirroredSlider": "Move the slider to set {label}.",
    "PictureButton": "Press {label} to open its window or do what it names.",
    "StaticText": "Shows {label}.",
    "LayeredPicture": "Shows {label} as a picture.",
    "GroupFrame": "Holds the settings of {label}.",
}
KIND_WORDS = {"STATIC", "CHOICE", "BUTTON", "EDIT", "SPIN", "BMP", "SCROLLBAR", "GROUP", "RADIO", "CHECK",
              "LIST", "COMBO", "SLIDER"}


def read_tsv(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f, delimiter="\t"))


def read_strings(paths):
    """Every STRINGTABLE row of the resource scripts: string id -> text."""
    strings = {}
    for path in paths:
        if not os.path.exists(path):
            continue
        inside = False
        for line in open(path, encoding="utf-8"):
            if line.startswith("STRINGTABLE"):
                inside = True
            elif line.startswith("END"):
                inside = False
            elif inside:
                m = re.match(r'\s+(\d+)\s+"((?:[^"\\]|\\.)*)"', line)
                if m:
                    strings.setdefault(int(m.group(1)), m.group(2).replace('\\"', '"'))
    return strings


def read_dialogs(path):
    """page id -> (title, {control id: caption}, {control id: (class, x, y, cx, cy)})"""
    dialogs = {}
    page = None
    for line in open(path, encoding="utf-8"):
        m = re.match(r"DIALOG (\d+) ", line)
        if m:
            page = int(m.group(1))
            dialogs[page] = ["", {}, {}]
            continue
        m = re.match(r'\s+CAPTION "(.*)"', line)
        if m and page is not None:
            dialogs[page][0] = m.group(1)
            continue
        m = re.match(r'\s+CONTROL (?:"((?:[^"\\]|\\.)*)"|(\d+)) (\d+) (\w+) \S+ (-?\d+) (-?\d+) (\d+) (\d+)', line)
        if m and page is not None:
            text = m.group(1) if m.group(1) is not None else "#" + m.group(2)
            dialogs[page][1][int(m.group(3))] = text
            dialogs[page][2][int(m.group(3))] = (m.group(4),) + tuple(int(m.group(i)) for i in range(5, 9))
    return dialogs


def plain(caption, strings):
    """A caption as a person reads it: a string id's text, without its access key or dots."""
    if caption.startswith("#") and caption[1:].isdigit():
        caption = strings.get(int(caption[1:]), "")
    return caption.replace("&", "").replace("...", "").strip().rstrip(":").strip()


# The kinds a person chooses among named options with; a picture's or a label's value rows name
# pictures and texts to show, never choices.
# A preset list's entries come from the machine and the person, not the model: it has no named
# choices of its own.
CHOICE_KINDS = {"RadioButton", "ComboBox", "PictureCombo", "ListBox", "OwnerDrawnList", "HiddenFunctionList"}
# What shows or frames a setting rather than sets it.
SHOWING_KINDS = {"StaticText", "GroupFrame", "LayeredPicture"}


class Model:
    def __init__(self, root):
        model = os.path.join(root, "data", "model")
        self.strings = read_strings([os.path.join(root, "samples", "KOLTFULL.rc"),
                                     os.path.join(root, "data", "ui", "pages.rc")])
        self.dialogs = read_dialogs(os.path.join(root, "data", "ui", "pages.rc"))
        self.kinds = {r["kind"]: r["name"] for r in read_tsv(os.path.join(model, "control_kinds.tsv"))}
        self.controls = read_tsv(os.path.join(model, "controls.tsv"))
        self.pages = {}
        for r in read_tsv(os.path.join(model, "pages.tsv")):
            self.pages.setdefault(r["help_id"], []).append(r)
        self.by_help = {}
        for r in self.controls:
            self.by_help.setdefault(r["help_id"], []).append(r)
        self.choices = {}
        for r in read_tsv(os.path.join(model, "value_symbols.tsv")):
            self.choices.setdefault(r["owner"], []).append((int(r["setting_id"]), int(r["option_code"])))
        # An option's name loads by its code, unless the option-text rows give the string.
        self.option_texts = {(int(r["setting_id"]), int(r["option_code"])): int(r["string_id"])
                             for r in read_tsv(os.path.join(model, "option_texts.tsv"))}

    def kind(self, row):
        return self.kinds.get(row["kind"], "")

    def caption(self, page_id, control_id):
        dialog = self.dialogs.get(int(page_id))
        return plain(dialog[1].get(int(control_id), ""), self.strings) if dialog else ""

    def place(self, page_id, control_id):
        dialog = self.dialogs.get(int(page_id))
        return dialog[2].get(int(control_id)) if dialog else None

    def title(self, page_id):
        dialog = self.dialogs.get(int(page_id))
        return plain(dialog[0], self.strings) if dialog else ""

    def group_title(self, row):
        """A radio group's name: the label on the row of its first button, else the caption of the
        group frame (else the label) the model lists last before its buttons."""
        first = min((int(r["control_id"]) for r in self.controls
                     if r["page_id"] == row["page_id"] and r["name"] == row["name"]), key=lambda cid: (
                         (self.place(row["page_id"], cid) or ("", 0, 0))[2], cid))
        beside = self.beside(dict(row, control_id=str(first)), gap=80, classes=("Static",))
        if beside:
            return beside
        frame = label = ""
        for other in self.controls:
            if other["page_id"] != row["page_id"]:
                continue
            if other["name"] == row["name"]:
                break
            text = self.caption(other["page_id"], other["control_id"])
            if self.kind(other) == "GroupFrame":
                frame = text or frame
            elif self.kind(other) == "StaticText":
                label = text or label
        return frame or label

    def label(self, row):
        """The control's caption, else the caption of the label named for the same thing."""
        if self.kind(row) == "RadioButton":
            return self.group_title(row)
        own = self.caption(row["page_id"], row["control_id"])
        if own:
            return own
        parts = row["name"].split("_")
        suffix = [p for p in parts[3:] if p not in KIND_WORDS]
        # A variant of a setting ("IMAGE600") is labelled as the setting.
        stems = (suffix, suffix[:-1] + [suffix[-1].rstrip("0123456789")] if suffix else suffix)
        for stem in stems:
            for other in self.controls:
                if other["page_id"] != row["page_id"] or other is row:
                    continue
                other_parts = other["name"].split("_")
                if [p for p in other_parts[3:] if p not in KIND_WORDS] == stem and stem:
                    text = self.caption(other["page_id"], other["control_id"])
                    if text:
                        return text
        # Else the label listed just before it on its page ("Icon:" before the icon list).
        before = ""
        for other in self.controls:
            if other is row:
                return before or self.beside(row)
            if other["page_id"] == row["page_id"] and self.kind(other) == "StaticText":
                text = self.caption(other["page_id"], other["control_id"])
                before = text if text else before
        return ""

    def beside(self, row, gap=12, classes=None):
        """The caption of the control just left of it on its row: its label, or the switch that
        turns it on."""
        at = self.place(row["page_id"], row["control_id"])
        dialog = self.dialogs.get(int(row["page_id"]))
        if not at or not dialog:
            return ""
        left = [(at[1] - (x + cx), cid) for cid, (cls, x, y, cx, cy) in dialog[2].items()
                if abs(y - at[2]) <= 4 and 0 <= at[1] - (x + cx) <= gap and (not classes or cls in classes)]
        for _, cid in sorted(left):
            text = self.caption(row["page_id"], cid)
            if text:
                return text
        return ""

    def switch_beside(self, row):
        """The caption of the switch just left of a control that has no label of its own."""
        if self.caption(row["page_id"], row["control_id"]):
            return ""
        at = self.place(row["page_id"], row["control_id"])
        text = self.beside(row)
        dialog = self.dialogs.get(int(row["page_id"]))
        if not text or not at or not dialog:
            return ""
        for cid, (cls, x, y, cx, cy) in dialog[2].items():
            if cls == "Button" and abs(y - at[2]) <= 4 and 0 <= at[1] - (x + cx) <= 12:
                return self.caption(row["page_id"], cid)
        return ""

    def option_names(self, row):
        """The names a person chooses among: a radio group's buttons, a list's options."""
        kind = self.kind(row)
        if kind == "RadioButton":
            texts = [self.caption(r["page_id"], r["control_id"]) for r in self.controls
                     if r["page_id"] == row["page_id"] and r["name"] == row["name"]]
        elif kind in CHOICE_KINDS:
            texts = [self.strings.get(self.option_texts.get(choice, choice[1]), "").strip()
                     for choice in self.choices.get(row["name"], [])]
        else:
            return []
        names = []
        for text in texts:
            if text and text not in names:
                names.append(text)
        return names


def control_words(model, rows):
    """The words of a control topic: the label and what one does, then the choices."""
    names = []
    for r in rows:
        for name in model.option_names(r):
            if name not in names:
                names.append(name)
    labelled = [(model.label(r), r) for r in rows]
    labelled = [(label, r) for label, r in labelled if label]
    if not labelled and any(model.kind(r) == "IconList" for r in rows):
        title = next((model.title(r["page_id"]) for r in rows if model.title(r["page_id"])), "")
        return title, PRESET_LIST_WORDS
    if not labelled:
        # A group no label names (the one setting of its window): the window's, by its choices.
        title = next((model.title(r["page_id"]) for r in rows if model.title(r["page_id"])), "")
        if not names or not title:
            return "", ""
        return title, "Choose one of: " + ", ".join(names) + "."
    label = labelled[0][0]
    acting = next((r for _, r in labelled if model.kind(r) not in SHOWING_KINDS), labelled[0][1])
    verb = KIND_VERBS.get(model.kind(acting), "Sets {label}.")
    switch = model.switch_beside(acting)
    if switch and verb.startswith("Choose"):
        # A list without a label of its own, turned on by the switch beside it.
        verb = "Tick \"%s\", then choose from the list beside it." % switch
    # Mid-sentence a label reads in lower case, unless it starts with an abbreviation ("N-up", "ID").
    in_sentence = label if label[:2].isupper() or "-" in label[:3] else label[:1].lower() + label[1:]
    sentence = verb.format(label=label if verb.startswith("Press") else in_sentence)
    if names:
        sentence += " The choices are: " + ", ".join(names) + "."
    return label, sentence


def page_words(model, page):
    title = model.title(page["page_id"]) or page["name"]
    labels = []
    for r in model.controls:
        if r["page_id"] != page["page_id"]:
            continue
        label = model.label(r) or (model.caption(r["page_id"], r["control_id"])
                                   if model.kind(r) == "RadioButton" else "")
        if label and label not in labels:
            labels.append(label)
    text = "The %s window." % title
    if labels:
        text += " It holds: " + ", ".join(labels) + "."
    return title, text


def page_setting_words(model, help_id):
    """(heading, text) for each setting of the pages whose controls carry the page's own help id
    and have choices (a radio group, a list): F1 on it shows the page's topic, which so names
    what the setting does and its choices."""
    out = []
    for page in model.pages.get(help_id, []):
        groups = {}
        for r in model.controls:
            if r["page_id"] == page["page_id"] and r["help_id"] == help_id and model.option_names(r):
                groups.setdefault(r["name"], []).append(r)
        for rows in groups.values():
            heading, text = control_words(model, rows)
            if heading and (heading, text) not in out:
                out.append((heading, text))
    return out


def topic_words(model, row, anchor, file_title):
    """(heading, text) of one row of the table, in words."""
    given = (row.get("text") or "").strip()
    help_id = row["help_id"]
    if help_id in COMMON_WORDS:
        heading, text = COMMON_WORDS[help_id]
    elif anchor == "restoredefaults":
        heading, text = RESTORE_WORDS
    elif help_id in model.pages:
        heading, text = page_words(model, model.pages[help_id][-1])
    else:
        heading, text = control_words(model, model.by_help.get(help_id, []))
    if not heading:
        heading, text = unlabelled_words(model, help_id, file_title)
    return heading, given or text


def unlabelled_words(model, help_id, file_title):
    """A topic whose controls carry no label of their own: what it is, on which window."""
    rows = model.by_help.get(help_id, [])
    title = next((model.title(r["page_id"]) for r in rows if model.title(r["page_id"])), file_title)
    kind = model.kinds.get(rows[0]["kind"], "") if rows else ""
    what = {"LayeredPicture": "The picture", "StaticText": "The text", "GroupFrame": "The group"}.get(kind, "This setting")
    heading = title or "This window"
    return heading, "%s of the %s window shows how its settings are now." % (what, heading) if kind in (
        "LayeredPicture", "StaticText", "GroupFrame") else "%s sets a part of the %s window." % (what, heading)


def file_heading(model, path, entries):
    """A topic file's heading: the title of the page whose topic it holds, else its first topic's."""
    for help_id, _ in entries:
        if help_id in model.pages:
            return model.title(model.pages[help_id][-1]["page_id"])
    for help_id, _ in entries:
        for r in model.by_help.get(help_id, []):
            title = model.title(r["page_id"])
            if title:
                return title
    name = path.split("/")[-1][:-len(".htm")]
    words = [w for w in name.split("_") if w not in ("IDH", "TAB", "DLG", "KEY", "COM")]
    return " ".join(words).capitalize()


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(argv[1]))))
    model = Model(root)
    rows = read_tsv(argv[1])
    topics = {}  # topic file path -> [(help id, anchor or None)]
    by_id = {}
    for cells in rows:
        path, _, anchor = cells["path"].partition("#")
        entries = topics.setdefault(path, [])
        by_id.setdefault(cells["help_id"], cells)
        if (cells["help_id"], anchor) not in entries:
            entries.append((cells["help_id"], anchor))
    out = ["<!DOCTYPE html>", "<html><head><meta charset=\"utf-8\"><title>Printer driver help</title></head><body>"]
    for path in sorted(topics):
        out.append("<section id=\"%s\">" % html.escape(path))
        title = file_heading(model, path, topics[path])
        out.append("<h1>%s</h1>" % html.escape(title))
        for help_id, anchor in topics[path]:
            heading, text = topic_words(model, by_id[help_id], anchor, title)
            words = "<b>%s</b>: %s" % (html.escape(heading), html.escape(text))
            if anchor:
                out.append("<p id=\"%s\">%s</p>" % (html.escape(anchor), words))
                continue
            out.append("<p>%s</p>" % words)
            if help_id in model.pages and help_id not in COMMON_WORDS:
                for heading, text in page_setting_words(model, help_id):
                    out.append("<p><b>%s</b>: %s</p>" % (html.escape(heading), html.escape(text)))
        out.append("</section>")
    out.append("</body></html>")
    with open(argv[2], "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
