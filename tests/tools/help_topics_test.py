"""The help-topic generator refuses data that strays from the table's fixed shape."""
import csv
import os
import sys
import unittest

ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tools", "modelgen"))
import help_topics  # noqa: E402


class Refused(Exception):
    pass


def refuse(message):
    raise Refused(message)


def committed_rows():
    with open(os.path.join(ROOT, "data", "model", "help_topics.tsv"), encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f, delimiter="\t"))


def index_of(rows, help_id):
    return next(i for i, r in enumerate(rows) if r["help_id"] == str(help_id))


class HelpTopicsTest(unittest.TestCase):
    def test_committed_rows_pass(self):
        rows = committed_rows()
        text = help_topics.generate(rows, refuse)
        self.assertIn('{13405, u"koltColor_rtf/', text)
        self.assertTrue(text.rstrip().endswith("return kHelpTopics; }"))

    def test_each_broken_rule_is_refused(self):
        def swapped(rows):
            i = index_of(rows, 12018)
            rows[i], rows[i + 1] = rows[i + 1], rows[i]

        def without_second_13405(rows):
            i = index_of(rows, 13405)
            rows[i + 1] = dict(rows[i + 1], help_id="13406")
            del rows[index_of(rows, 13406) + 1]

        def unequal_13405(rows):
            i = index_of(rows, 13405)
            rows[i + 1] = dict(rows[i + 1], path=rows[i + 1]["path"] + "x")

        def moved_folder(rows):
            i = index_of(rows, 12018)
            rows[i] = dict(rows[i], path=rows[i]["path"].replace("kolt_rtf/", "koltDobb_rtf/").replace(
                "IDH_TAB_SETUP", "IDH_TAB_COVERMARK"))

        def unknown_file(rows):
            i = index_of(rows, 12018)
            rows[i] = dict(rows[i], path="kolt_rtf/IDH_TAB_OTHER.htm#inputtray")

        def unused_file(rows):
            i = index_of(rows, 11701)  # the only row of its topic file
            rows[i] = dict(rows[i], path="kolt_rtf/IDH_TAB_SETUP.htm#view")

        def one_row_less(rows):
            del rows[max(i for i, r in enumerate(rows) if r["provenance"] != "added")]

        def empty_anchor(rows):
            i = index_of(rows, 12018)
            rows[i] = dict(rows[i], path="kolt_rtf/IDH_TAB_SETUP.htm#")

        def added_row_of_unknown_file(rows):
            i = index_of(rows, 23301)
            rows[i] = dict(rows[i], path="kolt_rtf/IDH_TAB_USERCODE.htm")

        def added_row_out_of_order(rows):
            i = index_of(rows, 23301)
            rows[i] = dict(rows[i], help_id="23202")
            rows[i - 1], rows[i] = rows[i], rows[i - 1]

        def fixed_row_called_added(rows):
            i = index_of(rows, 12018)
            rows[i] = dict(rows[i], provenance="added")

        cases = [swapped, without_second_13405, unequal_13405, moved_folder, unknown_file, unused_file,
                 one_row_less, empty_anchor, added_row_of_unknown_file, added_row_out_of_order,
                 fixed_row_called_added]
        for case in cases:
            with self.subTest(case.__name__):
                rows = committed_rows()
                case(rows)
                with self.assertRaises(Refused):
                    help_topics.generate(rows, refuse)


if __name__ == "__main__":
    unittest.main()
