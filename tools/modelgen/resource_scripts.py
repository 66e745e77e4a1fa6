"""Reads the ids the models' resource scripts define: the string ids of their string tables and
the ids of their pictures, as winsub-rc compiles them (one statement a line, # comments,
INCLUDE in place). modelgen checks every id the model data loads a string or a picture by
against them, so that no control, summary or message shows an empty text."""
import os
import shlex

# The resource scripts of the models' UI resource modules, relative to the project root: the
# first module's strings, pages and pictures, the second module's pictures.
SCRIPTS = ("samples/KOLTFULL.rc", "samples/KOLTFULL2.rc")
# The page templates and their string table, which modelgen itself writes and the first script
# includes: their ids come from the generated text, not from the file on disk.
PAGES_SCRIPT = "data/ui/pages.rc"


class Resources:
    def __init__(self):
        self.strings = {}  # string id -> where it is defined
        self.texts = {}  # string id -> its text
        self.bitmaps = {}  # picture id -> where it is defined


def number(word):
    try:
        return int(word, 0)
    except ValueError:
        return None


def words_of(line):
    lexer = shlex.shlex(line, posix=True)
    lexer.whitespace_split = True
    lexer.commenters = "#"
    lexer.escape = "\\"
    return list(lexer)


def read_script(path, text, generated, out, fail, depth=0):
    in_strings = in_dialog = False
    for n, line in enumerate(text.splitlines(), 1):
        where = "%s line %d" % (os.path.basename(path), n)
        try:
            w = words_of(line)
        except ValueError:
            fail("%s: cannot read the line" % where)
        if not w:
            continue
        if in_strings or in_dialog:
            if w == ["END"]:
                in_strings = in_dialog = False
            elif in_strings:
                sid = number(w[0])
                if sid is None:
                    fail("%s: expected a string id" % where)
                if sid in out.strings:
                    fail("%s: string %d is defined twice (first in %s)" % (where, sid, out.strings[sid]))
                out.strings[sid] = where
                out.texts[sid] = w[1] if len(w) > 1 else ""
            continue
        if w[0] == "STRINGTABLE":
            in_strings = True
        elif w[0] == "DIALOG":
            in_dialog = True
        elif w[0] == "INCLUDE" and len(w) == 2 and depth < 8:
            name = os.path.normpath(os.path.join(os.path.dirname(path), w[1]))
            if name in generated:
                read_script(name, generated[name], generated, out, fail, depth + 1)
            else:
                with open(name, encoding="utf-8") as f:
                    read_script(name, f.read(), generated, out, fail, depth + 1)
        elif w[0] == "BITMAP" and len(w) == 3 and number(w[1]) is not None:
            out.bitmaps.setdefault(number(w[1]), where)


def read_resources(root, pages_text, fail):
    """The string and picture ids of every script, the generated page script in place of the
    committed one."""
    out = Resources()
    generated = {os.path.normpath(os.path.join(root, PAGES_SCRIPT)): pages_text}
    for script in SCRIPTS:
        path = os.path.normpath(os.path.join(root, script))
        try:
            with open(path, encoding="utf-8") as f:
                text = f.read()
        except OSError:
            fail("cannot read the resource script %s" % script)
        read_script(path, text, generated, out, fail)
    return out
