#!/usr/bin/env python3
"""The driver's help file from data/model/help_topics.tsv: one HTML document holding every topic
file of the help-topic table as a section named by its path, with an element per anchor, so that
each path the sheets ask HTML Help to show names a place in the installed file.

Each topic says in words what its page or control does. Its heading and sentence come from the
reviewed table data/model/help_words.tsv (the label of the control that carries the help id, or
the window's title, and what the setting does to the printed page and when a person changes it);
then its choices by name: a radio group's buttons, a list's option names as the sheets load them
(the string of the option's code, or the one the option-text rows give), leaving out the names
of slots a person or the machine fills (presets, custom sizes) and keys. A topic without a row
falls back to words made from the model.

A topic that no control or page carries is left out of the file: no F1 shows it. The builder
refuses a topic whose words are only a template's ("Tick it to turn X on; clear it to turn it
off.", "Press X to open its window or do what it names.", "Help: Shows help.").

Usage: make_help_file.py HELP_TOPICS_TSV OUT_FILE
(the model's tables, page templates, strings and help words are read from the same project root)
"""
import csv
import html
import os
import re
import sys

# The words every topic of a kind would use whatever its control: a topic of these alone (its
# heading's words and the window's title aside) says nothing of its own.
TEMPLATE_WORDS = set("""a an the this it its to of or and on off from with as in one setting sets set part window
press open do what names tick turn clear choose list type number step arrows beside move slider shows show holds
buttons button help picture group text how settings are now is tree then""".split())
# Names of slots a person or the machine fills (custom sizes, custom quality sets), keys, and
# options the model names by a generic word and a number only (the sheets and the settings API
# leave those out too): no choice a topic can name.
SLOT_NAME = re.compile(r"^(?:[A-Za-z]+List\d+|(?:Custom|User) size \d+|Custom quality \d+|Set \d+(?:: .*)?|"
                       r"(?:[A-Za-z]+ )*(?i:personality|pattern|function|option|item|entry|setting|value) \d+)$")


def template_only(heading, text, title=""):
    """Whether the words, the choices' list and the names aside, say nothing of their own."""
    own = text.split("The choices are:")[0]
    names = set(re.findall(r"[a-z0-9]+", (heading + " " + title).lower()))
    return all(w in TEMPLATE_WORDS or w in names for w in re.findall(r"[a-z0-9]+", own.lower()))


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
CHOICE_KINDS = {"RadioButton", "ComboBox", "PictureCombo", "ListBox", "OwnerDrawnList", "HiddenFunctionList"}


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
        self.words = {r["help_id"]: (r["heading"], r["words"])
                      for r in read_tsv(os.path.join(model, "help_words.tsv"))}
        # The help ids a control or page carries: the topics F1 and the Help button can show.
        self.carried = (set(self.by_help) | set(self.pages)) - {"0"}

    def kind(self, row):
        return self.kinds.get(row["kind"], "")

    def caption(self, page_id, control_id):
        dialog = self.dialogs.get(int(page_id))
        return plain(dialog[1].get(int(control_id), ""), self.strings) if dialog else ""

    def title(self, page_id):
        dialog = self.dialogs.get(int(page_id))
        return plain(dialog[0], self.strings) if dialog else ""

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
            text = text.replace("...", "").strip()
            if text and text not in names and not SLOT_NAME.match(text):
                names.append(text)
        return names


def topic_words(model, help_id):
    """(heading, text) of a help id from the words table, its choices named after; None without a row."""
    if help_id not in model.words:
        return None
    heading, text = model.words[help_id]
    names = []
    for r in model.by_help.get(help_id, []):
        for name in model.option_names(r):
            if name not in names:
                names.append(name)
    if names:
        # A window's topic names the choices of the radio groups and lists that show it on F1.
        text += (" Its choices include: " if help_id in model.pages else " The choices are: ") + ", ".join(names) + "."
    return heading, text


def file_heading(model, entries):
    """A topic file's heading: the title of the window whose topic it holds, else the title of the
    window most of its topics' controls stand on (F1 on one of them shows the file under it), else
    its first topic's."""
    for help_id, _ in entries:
        if help_id in model.pages:
            return model.title(model.pages[help_id][-1]["page_id"])
    windows = {}
    for help_id, _ in entries:
        pages = {r["page_id"] for r in model.by_help.get(help_id, [])}
        if len(pages) == 1:  # a topic of the buttons many windows have (OK, Help) names none
            page_id = pages.pop()
            windows[page_id] = windows.get(page_id, 0) + 1
    for page_id in sorted(windows, key=lambda page_id: -windows[page_id]):
        if model.title(page_id):
            return model.title(page_id)
    return model.words.get(entries[0][0], ("",))[0]


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(argv[1]))))
    model = Model(root)
    topics = {}  # topic file path -> [(help id, anchor or "")], the topics a control or page carries
    for cells in read_tsv(argv[1]):
        if cells["help_id"] not in model.carried:
            continue
        path, _, anchor = cells["path"].partition("#")
        entries = topics.setdefault(path, [])
        if (cells["help_id"], anchor) not in entries:
            entries.append((cells["help_id"], anchor))
    # One anchor, one topic: two topics under one anchor would show F1 the first one's words.
    headings = {}
    for path, entries in topics.items():
        for help_id, anchor in entries:
            heading = model.words.get(help_id, ("",))[0]
            if anchor and headings.setdefault((path, anchor), heading) != heading:
                sys.stderr.write("make_help_file.py: %s#%s holds two topics: %s and %s\n"
                                 % (path, anchor, headings[(path, anchor)], heading))
                return 1
    out = ["<!DOCTYPE html>", "<html><head><meta charset=\"utf-8\"><title>Printer driver help</title></head><body>"]
    for path in sorted(topics):
        title = file_heading(model, topics[path])
        out.append("<section id=\"%s\">" % html.escape(path))
        out.append("<h1>%s</h1>" % html.escape(title))
        for help_id, anchor in topics[path]:
            words = topic_words(model, help_id)
            if words is None:
                sys.stderr.write("make_help_file.py: no words for topic %s (%s) in help_words.tsv\n" % (help_id, path))
                return 1
            heading, text = words
            if template_only(heading, text, title):
                sys.stderr.write("make_help_file.py: topic %s says only a template's words: %s: %s\n"
                                 % (help_id, heading, text))
                return 1
            paragraph = "<b>%s</b>: %s" % (html.escape(heading), html.escape(text))
            out.append(("<p id=\"%s\">%s</p>" % (html.escape(anchor), paragraph)) if anchor else
                       "<p>%s</p>" % paragraph)
        out.append("</section>")
    out.append("</body></html>")
    with open(argv[2], "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
