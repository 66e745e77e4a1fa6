"""The generated help file says in words what each page and control does, with the choices by name."""
import html
import os
import re
import subprocess
import sys
import tempfile
import unittest

ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")


def generated():
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "help.html")
        subprocess.check_call([sys.executable, os.path.join(ROOT, "tools", "helpfile", "make_help_file.py"),
                               os.path.join(ROOT, "data", "model", "help_topics.tsv"), out])
        with open(out, encoding="utf-8") as f:
            return f.read()


def section(text, path):
    start = text.index('<section id="%s">' % path)
    return text[start:text.index("</section>", start)]


class HelpFileTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.text = generated()

    def test_paper_size_names_its_choices(self):
        preset = section(self.text, "kolt_rtf/IDH_TAB_PRESET.htm")
        self.assertIn("<h1>Presets</h1>", preset)
        paper = re.search(r'<p id="papersize">(.*?)</p>', preset).group(1)
        self.assertIn("<b>Paper size</b>", paper)
        self.assertIn("A4", paper)
        self.assertIn("Letter", paper)

    def test_a_topic_names_its_own_controls_choices(self):
        # (topic file, anchor or None for the file shown whole, words it holds, words it must not)
        cases = [
            # a list whose option codes are its stored values: its names, not the strings of 0, 1, 2
            ("kolt_rtf/IDH_DLG_PRINTQUALITY_CHANGE.htm", "qualitychoiceimage", ["Standard", "Fastest"],
             ["Tray 1"]),
            # a radio group's choices are its own buttons, not the pictures beside them
            ("kolt_rtf/IDH_TAB_PRESET.htm", "orientation", ["Portrait", "Landscape"], ["Feed", "Tray"]),
            # the preset list says what choosing a preset does
            ("kolt_rtf/IDH_TAB_PRESET.htm", "customsetteingname", ["Choose one to use its settings"], []),
            # lists and radio groups that carry their page's help id are named in the page's topic
            ("kolt_rtf/IDH_TAB_PRINTQUALITY_MISC.htm", None, ["600 dpi"], []),
            ("kolt_rtf/IDH_DLG_PRESET_TOOLS_MMINCH.htm", None, ["Millimetres", "Inches"], []),
            ("kolt_rtf/IDH_TAB_PRINTQUALITY.htm", None, ["<b>Balance</b>", "High speed"], []),
        ]
        for path, anchor, held, absent in cases:
            with self.subTest(path=path, anchor=anchor):
                text = section(self.text, path)
                if anchor:
                    text = re.search(r'<p id="%s">(.*?)</p>' % anchor, text).group(1)
                for words in held:
                    self.assertIn(words, text)
                for words in absent:
                    self.assertNotIn(words, text)

    def test_every_topic_is_words(self):
        self.assertNotIn("Help id", self.text)
        self.assertNotIn("IDH_", re.sub(r'<section id="[^"]*">', "", self.text))
        for words in re.findall(r"<p[^>]*>(.*?)</p>", self.text):
            m = re.match(r"<b>([^<]+)</b>: (.+)", words)
            self.assertTrue(m, words)
            self.assertRegex(html.unescape(m.group(2)), r"[A-Za-z]+ [a-z]+", words)

    def test_the_dialog_buttons_say_what_they_do(self):
        ok = section(self.text, "koltContext_rtf/IDH_KEY_COM_OK.htm")
        self.assertIn("Keeps the changes and closes the window.", ok)


if __name__ == "__main__":
    unittest.main()
