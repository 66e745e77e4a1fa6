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
