"""The generated help file says in words what each page and control does, with the choices by name."""
import html
import os
import re
import shutil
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


def built_with_words(edit, edit_topics=None):
    """The builder's answer over a copy of the model whose help words edit(rows) changed (and its
    topic rows edit_topics(rows))."""
    with tempfile.TemporaryDirectory() as folder:
        shutil.copytree(os.path.join(ROOT, "data", "model"), os.path.join(folder, "data", "model"))
        os.symlink(os.path.join(os.path.abspath(ROOT), "data", "ui"), os.path.join(folder, "data", "ui"))
        os.symlink(os.path.join(os.path.abspath(ROOT), "samples"), os.path.join(folder, "samples"))
        words = os.path.join(folder, "data", "model", "help_words.tsv")
        with open(words, encoding="utf-8") as f:
            rows = f.read().splitlines()
        with open(words, "w", encoding="utf-8") as f:
            f.write("\n".join(edit(rows)) + "\n")
        topics = os.path.join(folder, "data", "model", "help_topics.tsv")
        with open(topics, encoding="utf-8") as f:
            rows = f.read().splitlines()
        with open(topics, "w", encoding="utf-8") as f:
            f.write("\n".join((edit_topics or (lambda r: r))(rows)) + "\n")
        return subprocess.run([sys.executable, os.path.join(ROOT, "tools", "helpfile", "make_help_file.py"),
                               os.path.join(folder, "data", "model", "help_topics.tsv"),
                               os.path.join(folder, "help.html")], capture_output=True, text=True)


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
            ("kolt_rtf/IDH_TAB_PRESET.htm", "customsetteingname", ["choose one to print with its paper"], []),
            # lists and radio groups that carry their page's help id are named in the page's topic
            ("kolt_rtf/IDH_TAB_PRINTQUALITY_MISC.htm", None, ["600 dpi"], []),
            ("kolt_rtf/IDH_DLG_PRESET_TOOLS_MMINCH.htm", None, ["Millimetres", "Inches"], []),
            # the emulations the model names by number only are no choices, whatever their string
            ("kolt_rtf/IDH_TAB_MISC.htm", "emulation", ["PS3"], ["P15", "P16", "Personality"]),
            ("kolt_rtf/IDH_TAB_PRINTQUALITY.htm", None, ["Print Quality", "Standard", "Photo"], []),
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
        self.assertIn("<h1>OK</h1>", ok)
        self.assertIn("Keeps the changes made in this window and closes it", ok)

    def test_each_topic_stands_under_the_label_of_the_control_that_shows_it(self):
        # (path, the heading): the zoom, its scale switch and the custom quality's button apart
        cases = [("kolt_rtf/IDH_TAB_SETUP.htm#scale", "Zoom (%)"),
                 ("kolt_rtf/IDH_TAB_SETUP.htm#scaletype", "Scale to"),
                 ("kolt_rtf/IDH_TAB_PRINTQUALITY_QUALITY.htm#user", "Use custom quality"),
                 ("kolt_rtf/IDH_TAB_PRINTQUALITY_QUALITY.htm#usersettings", "User settings"),
                 ("kolt_rtf/IDH_TAB_UTILITY.htm#imageoverlay", "Image overlay"),
                 ("kolt_rtf/IDH_TAB_PRINTQUALITY.htm#tonersavemode", "Save toner in any print mode"),
                 ("kolt_rtf/IDH_TAB_PRINTQUALITY.htm#savetoner", "Level 2: save more, print lighter"),
                 # a number's label names its unit (or its range, where it has none)
                 ("kolt_rtf/IDH_DLG_EDIT_STAMPADDTEXT.htm#chareditsize", "Size (pt)"),
                 ("kolt_rtf/IDH_DLG_EDIT_STAMPADDTEXT.htm#chareditdensity", "Density (%)"),
                 ("kolt_rtf/IDH_DLG_EDIT_STAMPADDTEXT.htm#angle", "Angle (degrees)"),
                 ("kolt_rtf/IDH_DLG_EDIT_STAMPADDBMP.htm#imageeditsize", "Size (%)"),
                 ("kolt_rtf/IDH_DLG_EDIT_MARGINDETAIL.htm#size", "Size (pt)"),
                 ("kolt_rtf/IDH_DLG_EDIT_ILLEGALCOPY.htm#protecteditdensity", "Density (1-255)"),
                 # radio buttons under a heading stand under it, not under their window's title
                 ("koltvosh_rtf/IDH_DLG_PRESET_TOOLS_JOBLOAD.htm#processingmode", "Processing mode"),
                 ("kolt_rtf/IDH_DLG_PRESET_TOOLS.htm#bypassorientation", "Paper in the bypass tray")]
        for path, heading in cases:
            with self.subTest(path=path):
                file, anchor = path.split("#")
                paragraph = re.search(r'<p id="%s">(.*?)</p>' % re.escape(anchor), section(self.text, file))
                self.assertTrue(paragraph, path)
                self.assertTrue(html.unescape(paragraph.group(1)).startswith("<b>%s</b>: " % heading), paragraph.group(1))

    def test_the_toner_saving_switch_and_its_level_say_apart_what_each_does(self):
        page = section(self.text, "kolt_rtf/IDH_TAB_PRINTQUALITY.htm")
        words = {anchor: re.search(r'<p id="%s">(.*?)</p>' % anchor, page).group(1)
                 for anchor in ("tonersavemode", "savetoner")}
        self.assertNotEqual(words["tonersavemode"].split(": ", 1)[1], words["savetoner"].split(": ", 1)[1])
        self.assertIn("print mode", words["tonersavemode"])
        self.assertIn("level 1", words["savetoner"])

    def test_a_topic_file_stands_under_the_title_of_the_window_its_controls_are_on(self):
        # files no page's own help names: F1 on one of their controls shows them under this title
        cases = [("kolt_rtf/IDH_TAB_PRINTQUALITY_QUALITY.htm", "Print Quality"),
                 ("koltDobb_rtf/IDH_DLG_COVERMARK_CHAPTER.htm", "Chapter"),
                 ("koltDobb_rtf/IDH_TAB_COVERMARK.htm", "Covers and Chapters"),
                 ("koltColor_rtf/IDH_KEY_PRINTQUALITY_MATCH_QCM_BROWSE.htm", "Add a Colour Profile"),
                 ("koltvosh_rtf/IDH_DLG_PRESET_TOOLS_JOBLOAD.htm", "Printer Commands"),
                 # a button every window has stands under its own name
                 ("koltContext_rtf/IDH_KEY_COM_HELP.htm", "Help")]
        for path, title in cases:
            with self.subTest(path=path):
                self.assertIn("<h1>%s</h1>" % title, section(self.text, path))

    def test_no_topic_names_a_key_or_a_slot_placeholder(self):
        for words in ("PresetList", "Custom size 1,", "Personality 1", "Custom quality 1", "Set 1:"):
            self.assertNotIn(words, self.text)

    def test_a_custom_size_slot_has_one_name_in_the_paper_list_and_its_own_list(self):
        sys.path.insert(0, os.path.join(ROOT, "tools", "helpfile"))
        import make_help_file
        strings = make_help_file.read_strings([os.path.join(ROOT, "samples", "KOLTFULL.rc")])
        for slot in range(10):
            self.assertEqual(strings[67 + slot], strings[109 + slot])

    def test_a_topic_nothing_carries_is_left_out(self):
        # the Close button's topic and the preset page's unused "default" anchor: no control has them
        self.assertNotIn('<section id="koltContext_rtf/IDH_KEY_COM_CLOSE.htm">', self.text)
        self.assertNotIn('<p id="default">', section(self.text, "kolt_rtf/IDH_TAB_PRESET.htm"))

    def test_the_builder_refuses_a_topic_of_template_words_or_without_words(self):
        def replaced(help_id, words):
            return lambda rows: [r if not r.startswith(help_id + "\t") else
                                 "\t".join(r.split("\t")[:2] + [words] + r.split("\t")[3:]) for r in rows]
        cases = [
            ("103", "Shows help."),
            ("15105", "Tick it to turn image overlay on; clear it to turn it off."),
            ("12010", "Press Extensions to open its window or do what it names."),
            ("11004", "Choose paper source from the tree."),
            ("12007", "This setting sets a part of the Basic window."),
        ]
        for help_id, words in cases:
            with self.subTest(help_id=help_id):
                result = built_with_words(replaced(help_id, words))
                self.assertNotEqual(result.returncode, 0)
                self.assertIn("topic %s says only a template's words" % help_id, result.stderr)
        result = built_with_words(lambda rows: [r for r in rows if not r.startswith("12014\t")])
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("no words for topic 12014", result.stderr)
        # the folding button's topic under the fold switch's anchor: F1 would show the switch's
        result = built_with_words(lambda rows: rows, lambda rows: [
            r.replace("IDH_TAB_FINISH.htm#foldingbutton", "IDH_TAB_FINISH.htm#folding") for r in rows])
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("IDH_TAB_FINISH.htm#folding holds two topics", result.stderr)
        self.assertEqual(built_with_words(lambda rows: rows).returncode, 0)


if __name__ == "__main__":
    unittest.main()
