#!/usr/bin/env python3
"""The driver's help file from data/model/help_topics.tsv: one HTML document holding every topic
file of the help-topic table as a section named by its path, with an element per anchor, so that
each path the sheets ask HTML Help to show names a place in the installed file.

Each topic says in words what its page or control does: a row's own text when the table gives
one (a "text" column), else words made from the model: the page's title and the labels of its
controls, or the control's label (its caption, or the caption of the label beside it), what a
person does with it, and its choices by name (the option names of its value list).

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
    """page id -> (title, {control id: caption})"""
    dialogs = {}
    page = None
    for line in open(path, encoding="utf-8"):
        m = re.match(r"DIALOG (\d+) ", line)
        if m:
            page = int(m.group(1))
            dialogs[page] = ["", {}]
            continue
        m = re.match(r'\s+CAPTION "(.*)"', line)
        if m and page is not None:
            dialogs[page][0] = m.group(1)
            continue
        m = re.match(r'\s+CONTROL (?:"((?:[^"\\]|\\.)*)"|(\d+)) (\d+) ', line)
        if m and page is not None:
            text = m.group(1) if m.group(1) is not None else "#" + m.group(2)
            dialogs[page][1][int(m.group(3))] = text
    return dialogs


def plain(caption, strings):
    """A caption as a person reads it: a string id's text, without its access key or dots."""
    if caption.startswith("#") and caption[1:].isdigit():
        caption = strings.get(int(caption[1:]), "")
    return caption.replace("&", "").replace("...", "").strip().rstrip(":").strip()


class Model:
    def __init__(self, root):
        model = os.path.join(root, "data", "model")
        self.strings = read_strings([os.path.join(root, "samples", "KOLTFULL.rc"),
                                     os.path.join(root, "data", "ui", "pages.rc")])
        self.dialogs = read_dialogs(os.path.join(root, "data", "ui", "pages.rc"))
        self.kinds = {r["kind"]: r["name"] for r in read_tsv(os.path.join(model, "control_kinds.tsv"))}
        self.controls = read_tsv(os.path.join(model, "controls.tsv"))
        self.pages = {r["help_id"]: r for r in read_tsv(os.path.join(model, "pages.tsv"))}
        self.by_help = {}
        for r in self.controls:
            self.by_help.setdefault(r["help_id"], []).append(r)
        self.choices = {}
        for r in read_tsv(os.path.join(model, "value_symbols.tsv")):
            self.choices.setdefault(r["owner"], []).append(int(r["option_code"]))

    def caption(self, page_id, control_id):
        dialog = self.dialogs.get(int(page_id))
        return plain(dialog[1].get(int(control_id), ""), self.strings) if dialog else ""

    def title(self, page_id):
        dialog = self.dialogs.get(int(page_id))
        return plain(dialog[0], self.strings) if dialog else ""

    def label(self, row):
        """The control's caption, else the caption of the label named for the same thing."""
        own = self.caption(row["page_id"], row["control_id"])
        if own:
            return own
        parts = row["name"].split("_")
        suffix = [p for p in parts[3:] if p not in KIND_WORDS]
        for other in self.controls:
            if other["page_id"] != row["page_id"] or other is row:
                continue
            other_parts = other["name"].split("_")
            if [p for p in other_parts[3:] if p not in KIND_WORDS] == suffix and suffix:
                text = self.caption(other["page_id"], other["control_id"])
                if text:
                    return text
        # Else the label listed just before it on its page ("Icon:" before the icon list).
        before = ""
        for other in self.controls:
            if other is row:
                return before
            if other["page_id"] == row["page_id"] and self.kinds.get(other["kind"]) == "StaticText":
                text = self.caption(other["page_id"], other["control_id"])
                before = text if text else before
        return ""

    def option_names(self, row):
        names = []
        for code in self.choices.get(row["name"], []):
            text = self.strings.get(code, "").strip()
            if text and text not in names:
                names.append(text)
        return names


def control_words(model, rows):
    """The words of a control topic: the label and what one does, then the choices."""
    labelled = [(model.label(r), r) for r in rows]
    labelled = [(label, r) for label, r in labelled if label]
    if not labelled:
        return "", ""
    label = labelled[0][0]
    acting = next((r for _, r in labelled if model.kinds.get(r["kind"]) not in ("StaticText", "GroupFrame")),
                  labelled[0][1])
    verb = KIND_VERBS.get(model.kinds.get(acting["kind"], ""), "Sets {label}.")
    # Mid-sentence a label reads in lower case, unless it starts with an abbreviation ("N-up", "ID").
    in_sentence = label if label[:2].isupper() or "-" in label[:3] else label[:1].lower() + label[1:]
    sentence = verb.format(label=label if verb.startswith("Press") else in_sentence)
    names = []
    for r in rows:
        for name in model.option_names(r):
            if name not in names:
                names.append(name)
    if names:
        sentence += " The choices are: " + ", ".join(names) + "."
    return label, sentence


def page_words(model, page):
    title = model.title(page["page_id"]) or page["name"]
    labels = []
    for r in model.controls:
        if r["page_id"] != page["page_id"]:
            continue
        label = model.label(r)
        if label and label not in labels:
            labels.append(label)
    text = "The %s window." % title
    if labels:
        text += " It holds: " + ", ".join(labels) + "."
    return title, text


def topic_words(model, row, anchor, file_title):
    """(heading, text) of one row of the table, in words."""
    given = (row.get("text") or "").strip()
    help_id = row["help_id"]
    if help_id in COMMON_WORDS:
        heading, text = COMMON_WORDS[help_id]
    elif anchor == "restoredefaults":
        heading, text = RESTORE_WORDS
    elif help_id in model.pages:
        heading, text = page_words(model, model.pages[help_id])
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
            return model.title(model.pages[help_id]["page_id"])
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
            else:
                out.append("<p>%s</p>" % words)
        out.append("</section>")
    out.append("</body></html>")
    with open(argv[2], "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
