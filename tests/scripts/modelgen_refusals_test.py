#!/usr/bin/env python3
"""modelgen refuses data that contradicts the design: each case changes one thing in a copy of
data/ and expects the generator to stop with the case's message, writing nothing.

Usage: modelgen_refusals_test.py <project root>
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../.."))
SCRIPT = os.path.join(ROOT, "tools", "modelgen", "modelgen.py")


def edit_row(path, match, column, value):
    """Sets one column (or a tuple of columns to a tuple of values) of the rows whose columns hold
    every value of match; a column of None takes the rows out."""
    changes = dict(zip(column, value)) if isinstance(column, tuple) else {column: value}
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    head = lines[0].split("\t")
    hits = 0
    for i, line in enumerate(lines[1:], 1):
        cells = line.split("\t")
        if all(cells[head.index(k)] == v for k, v in match.items()):
            if column is None:
                lines[i] = None
                hits += 1
                continue
            for name, text in changes.items():
                cells[head.index(name)] = text
            lines[i] = "\t".join(cells)
            hits += 1
    assert hits, "no row matches %r in %s" % (match, path)
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(line for line in lines if line is not None) + "\n")


MODEL, UI = "data/model/", "data/ui/"
# What modelgen checks the data against: the tray-bit table, the model record's size, the
# resource scripts and the sample descriptions whose options they name.
CODE_SOURCES = ["src/common/modules/chapter_module.cpp", "src/common/tables/shared_tables.h",
                "samples/KOLTFULL.rc", "samples/KOLTFULL2.rc", "samples/KOLTFULL.RPD", "samples/KOLTFEND.RPD"]


def copy_sources(tmp):
    shutil.copytree(os.path.join(ROOT, "data"), os.path.join(tmp, "data"))
    for source in CODE_SOURCES:
        os.makedirs(os.path.dirname(os.path.join(tmp, source)), exist_ok=True)
        shutil.copy(os.path.join(ROOT, source), os.path.join(tmp, source))
# (what the case does, file, row match, column, new value, part of the refusal)
CASES = [
    ("a designed row of another kind than the design gives", MODEL + "controls.tsv",
     {"page_id": "1003", "control_id": "2085"}, "kind", "48", "is kind 48, the design gives 47"),
    ("a preset-name choice outside the list kinds", MODEL + "named_controls.tsv",
     {"page_id": "4016", "control_id": "2921"}, "kind", "22", "the design gives 22"),
    ("a designed row taking an id the design names", MODEL + "controls.tsv",
     {"page_id": "1001", "name": "RPD_IDC_PRESET_GROUP_COPIES"}, "control_id", "2017", "takes the named id 2017"),
    ("a named control moved off its id", MODEL + "controls.tsv",
     {"page_id": "1020", "name": "RPD_IDC_STATUS_LIST"}, "control_id", "2439", "named control 2248 is not on page 1020"),
    ("a slider block on a plain slider", MODEL + "controls.tsv",
     {"page_id": "4024", "control_id": "3032"}, "extra_tag", "3", "no extra block with tag 3"),
    ("a step group naming a control of another page", MODEL + "extra_blocks.tsv",
     {"control_id": "2503", "tag": "5"}, "words", "2273 1 2029 1", "control 2029 is not on its page"),
    ("a summary entry cut short", MODEL + "extra_blocks.tsv",
     {"control_id": "2148", "tag": "4"}, "words", "1001 550", "a summary entry has three words"),
    ("a summary line whose key the named control does not carry, called given", MODEL + "summary_lists.tsv",
     {"control_id": "2148", "line": "14"}, "provenance", "given", "provenance given, its keys are derived"),
    ("a summary's lines given twice", MODEL + "extra_blocks.tsv",
     {"control_id": "3086", "tag": "4"}, "words", "13331 0 0", "lines both in extra_blocks.tsv and summary_lists.tsv"),
    ("a summary line moved to another list", MODEL + "summary_lists.tsv",
     {"control_id": "3086", "line": "10"}, "control_id", "2248", "line 10 out of order"),
    ("the stamp's size typed into a text edit", MODEL + "controls.tsv",
     {"page_id": "1022", "control_id": "2521"}, "kind", "61", "a text edit (kind 61) over the number setting 966"),
    ("a control's help id without a help topic", MODEL + "controls.tsv",
     {"page_id": "1001", "control_id": "2009"}, "help_id", "10199", "help id 10199 has no help topic"),
    ("a caption for a control the page's layout lacks", UI + "captions.tsv",
     {"page_id": "1006", "control_id": "2200"}, "control_id", "9999", "the layout has no such row"),
    ("one more centred picture than the design counts", UI + "picture_layout.tsv",
     {"picture_id": "6130"}, "flags", "0x50", "rows per flag value"),
    ("a caption for a control that is no picture button", UI + "button_captions.tsv",
     {"control_id": "2037"}, "control_id", "2036", "no picture button has the id"),
    ("an input tray row too few", UI + "tray_hotspots.tsv",
     {"table": "input", "row": "7"}, "table", "output", "6 input rows, 7 expected"),
    ("a code too wide for its byte setting", MODEL + "value_symbols.tsv",
     {"name": "RDMWATER_OFF"}, "option_code", "40048",
     "value row RDMWATER_OFF of RPD_StampKind (setting 117, u8): option code 40048 does not fit"),
    ("a code that fits its byte but is not the value stored", MODEL + "value_symbols.tsv",
     {"name": "RDMWUNIT_PAGE"}, "option_code", "7", "option code 7 is stored as itself, the row says 1"),
    ("a tray hot spot choosing no tray of the combo's setting", UI + "tray_hotspots.tsv",
     {"table": "input", "row": "1"}, "tray_value", "30004", "chooses 30004, no value of setting 13"),
    ("a copy-guard picture keyed on no colour", UI + "value_pictures.tsv",
     {"option_code": "13137"}, "option_code", "30283", "code 30283 of control 2937 is no value of setting 512"),
    ("a tray without a tray-bit row", MODEL + "value_symbols.tsv",
     {"name": "IDS_SOURCE_TRAY1"}, "option_code", "30001", "IDS_SOURCE_TRAY1 of setting 10276 (code 30001) has no row"),
    ("a tray named otherwise without a tray-bit row", MODEL + "value_symbols.tsv",
     {"name": "IDS_SOURCE_TRAY1", "owner": "RPD_IDC_MARK_CHOICE_TRAY"}, ("name", "option_code"),
     ("MARK_TRAY_FIRST", "30001"), "tray MARK_TRAY_FIRST of setting 123 (code 30001) has no row"),
    ("a stored value too wide for the byte of a setting with a value list", MODEL + "value_symbols.tsv",
     {"name": "IDS_MARGIN_SHIFT_LT"}, "stored_value", "300",
     "value row IDS_MARGIN_SHIFT_LT of RPD_IDC_MARGIN_CHOICE_POSITION (setting 95, u8): stored value 300 does not fit"),
    ("two options of one setting on one stored value", MODEL + "value_symbols.tsv",
     {"name": "IDS_MARGIN_TOP"}, "stored_value", "0",
     "setting 95: options IDS_MARGIN_LEFT (code 30264), IDS_MARGIN_TOP (code 30265) share the stored value 0"),
    ("two options of one landscape list on one stored value", MODEL + "value_symbols.tsv",
     {"name": "IDB_E_LAY_4B_L", "owner": "RPD_IDC_EDIT_CHOICE_NUP_TYPE_LAND"}, "stored_value", "33",
     "setting 92: options IDB_E_LAY_4A_L (code 6476), IDB_E_LAY_4B_L (code 6477) share the stored value 33"),
    ("a page's help id without a help topic", MODEL + "pages.tsv",
     {"page_id": "1001"}, "help_id", "10199", "page 1001 (RPD_IDD_PRESET): help id 10199 has no help topic"),
    ("an option name for a code the setting does not have", MODEL + "option_texts.tsv",
     {"symbol": "IDS_IMAGE_SPEED"}, "option_code", "3", "IDS_IMAGE_SPEED is no value of setting 174 with code 3"),
    ("an option name for a setting whose value list names its options", MODEL + "option_texts.tsv",
     {"symbol": "RDMWUNIT_PAGE"}, "setting_id", "13", "setting 13 is no setting without a value list"),
    ("a drop-down list reaching past the bottom of its page", UI + "layout.tsv",
     {"page_id": "1006", "control_id": "2134"}, "cy", "140",
     "layout of page 1006: control 2134 reaches 270 x 286, past the page's 452 x 268"),
    ("a control left of its page", UI + "layout.tsv",
     {"page_id": "1006", "control_id": "2134"}, "x", "-3", "layout of page 1006: control 2134 starts at -3, 146"),
    ("a control above its page", UI + "layout.tsv",
     {"page_id": "1006", "control_id": "2134"}, "y", "-1", "layout of page 1006: control 2134 starts at 120, -1"),
    ("a radio button whose id no value symbol of its list has", MODEL + "value_symbols.tsv",
     {"name": "IDC_OPTION_RADIO_PORTRAIT"}, "option_code", "2174",
     "control RPD_RADIOLIST_5 of page 1011: a radio button needs one value symbol with its id, has 0"),
    ("a preset number out of the presets' run of codes", MODEL + "value_symbols.tsv",
     {"name": "IDS_PRESET_KEY3"}, "option_code", "140", "preset 2 has codes [140], the run from 119 gives 121"),
    ("an option code no resource script defines", MODEL + "value_symbols.tsv",
     {"name": "IDS_MEDIATYPE_THICK"}, "option_code", "9997", "(code 9997): no resource script defines string 9997"),
    ("a caption row naming an undefined string", UI + "captions.tsv",
     {"page_id": "1002", "control_id": "2060"}, "caption", "#9996",
     "the caption caption of control 2060 on page 1002: no resource script defines string 9996"),
    ("a tip naming an undefined string", MODEL + "controls.tsv",
     {"page_id": "1001", "control_id": "2003"}, "tip_text", "9995",
     "the tip text of control 2003 on page 1001: no resource script defines string 9995"),
    ("a summary label naming an undefined string", MODEL + "summary_lists.tsv",
     {"control_id": "2148", "line": "2"}, "label", "9994",
     "the label of summary 2148 line 2: no resource script defines string 9994"),
    ("a message naming an undefined string", MODEL + "messages.tsv",
     {"message_id": "410"}, "string_id", "9993", "message 410 (RPD_ScaleIllegalMessage): no resource script"),
    ("a display string no resource script defines", MODEL + "option_display_strings.tsv",
     {"option_code": "2026"}, "string_id", "9992", "the display string of option code 2026: no resource script"),
    ("a display string naming its option otherwise than the option's own string",
     MODEL + "option_display_strings.tsv", {"option_code": "2127"}, "string_id", "60404",
     'the display string 60404 of option code 2127 reads "CAD drawings", the option\'s own string "Desktop publishing"'),
    ("two buttons of a radio list exempt from the fit check on one stored value", MODEL + "value_symbols.tsv",
     {"name": "IDC_BACKCOVER_RADIO_DPRINT"}, "stored_value", "1",
     "setting 126: options IDC_BACKCOVER_RADIO_SPRINT (code 3641), IDC_BACKCOVER_RADIO_DPRINT (code 3642) share"),
    ("a back-cover tray without a tray-bit row", MODEL + "value_symbols.tsv",
     {"name": "IDS_SOURCE_TRAY1", "owner": "RPD_IDC_BACKCOVER_CHOICE_TRAY"}, "option_code", "30001",
     "tray IDS_SOURCE_TRAY1 of setting 127 (code 30001) has no row"),
    ("an inside-cover tray without a tray-bit row", MODEL + "value_symbols.tsv",
     {"name": "IDS_SOURCE_MULTI", "owner": "RPD_IDC_REVERSECOVER_CHOICE_TRAY"}, "option_code", "30005",
     "tray IDS_SOURCE_MULTI of setting 408 (code 30005) has no row"),
    ("a control of no width", UI + "layout.tsv",
     {"page_id": "1006", "control_id": "2134"}, "cx", "0", "layout of page 1006: control 2134 is 0 x"),
    ("a control of a negative height", UI + "layout.tsv",
     {"page_id": "1006", "control_id": "2134"}, "cy", "-4", "layout of page 1006: control 2134 is"),
    ("a static drawn as a read-only value: only an edit is one", UI + "dialog_layout.tsv",
     {"page_id": "1025", "control_id": "2361"}, "style", "readonly",
     "layout of page 1025 control 2361: \"readonly\" is a style of edits only, not of a Static"),
    ("a counted option a list names without an option name", MODEL + "option_texts.tsv",
     {"setting_id": "117", "option_code": "2"}, None, None,
     "setting 117: option RDMWATER_IMG (code 2) has no option name, its code would load string 2"),
    ("a picture option on no bitmap", MODEL + "value_symbols.tsv",
     {"name": "IDB_E_LAY_4A_P"}, "option_code", "6999", "(code 6999): lands on no bitmap"),
    ("a picture option on another option's picture", MODEL + "value_symbols.tsv",
     {"name": "IDB_E_LAY_4A_P"}, "option_code", "6126",
     "IDB_E_LAY_4B_P of RPD_IDC_EDIT_CHOICE_NUP_TYPE (code 6126): lands on the picture of IDB_E_LAY_4A_P"),
    ("a picture option on a mark", MODEL + "value_symbols.tsv",
     {"name": "IDB_E_LAY_4A_P"}, "option_code", "7005", "(code 7005): lands on the mark of the choice list"),
    ("a model-record slot named twice", MODEL + "model_slots.tsv",
     {"name": "DriverVersion"}, "slot", "0", "model slot 0 (DriverVersion) twice"),
    ("a model-record slot past the record", MODEL + "model_slots.tsv",
     {"name": "HelpKind"}, "slot", "67", "model slot 67 outside the record's 67 slots"),
]


class RefusalTest(unittest.TestCase):
    def test_untouched_data_generates(self):
        with tempfile.TemporaryDirectory() as tmp:
            copy_sources(tmp)
            done = subprocess.run([sys.executable, SCRIPT, tmp], capture_output=True, text=True)
            self.assertEqual(done.returncode, 0, done.stderr)

    def test_a_read_only_value_is_an_edit_without_its_border(self):
        # The version box's values: read-only, and without the sunken border that asks for typing.
        with open(os.path.join(ROOT, "data", "ui", "pages.rc"), encoding="utf-8") as f:
            rc = f.read()
        for control in ("2944", "3091", "3094", "3095"):
            with self.subTest(control=control):
                style = int(re.search(r"CONTROL \"\" %s Edit (0x[0-9A-F]+)" % control, rc).group(1), 16)
                self.assertEqual(style & 0x0800, 0x0800, "ES_READONLY")
                self.assertEqual(style & 0x00800000, 0, "no WS_BORDER")

    def test_each_contradiction_is_refused(self):
        for what, name, match, column, value, message in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as tmp:
                copy_sources(tmp)
                edit_row(os.path.join(tmp, name), match, column, value)
                done = subprocess.run([sys.executable, SCRIPT, tmp], capture_output=True, text=True)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertIn(message, done.stderr)
                for written in ("src/common/tables/setting_ids.h", "src/common/foundation/model_slots.h"):
                    self.assertFalse(os.path.exists(os.path.join(tmp, written)), "nothing is written")


if __name__ == "__main__":
    unittest.main()
