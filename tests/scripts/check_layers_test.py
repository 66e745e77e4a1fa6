#!/usr/bin/env python3
"""The layer check over a copy of the project's sources: clean, it finds nothing; each planted
fault below is reported (and the check exits 1).

Usage: check_layers_test.py [project root]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../.."))
CHECK = os.path.join(ROOT, "scripts/check-layers")

# Each case: files to append to (created when missing), text replacements in files, and the
# lines the check must print.
CASES = [
    ("a low koltgr folder includes the top one",
     {"src/code64/gr64/pdev/pdev.cpp": '#include "ddi/device_caps.h"\n'}, {},
     ["code64/gr64's pdev/ may not include ddi/", "src/code64/gr64: folder cycle ", "pdev -> ddi at src/code64/gr64/pdev/pdev.cpp"]),
    ("koltexc's frame includes the status items",
     {"src/code64/exclude/drv/api_frame.cpp": '#include "status/status_table.h"\n'}, {},
     ["code64/exclude's drv/ may not include status/",
      "src/code64/exclude: folder cycle drv -> status -> drv (drv -> status at src/code64/exclude/drv/api_frame.cpp"]),
    ("koltgr includes koltexc's frame",
     {"src/code64/gr64/text/text_math.cpp": '#include "drv/api_frame.h"\n'}, {},
     ["drv/ is not a folder of code64/gr64 (includes between deliverables are refused)"]),
    ("a koltgr folder the table does not know",
     {"src/code64/gr64/extra/extra.cpp": '#include "pdev/pdev.h"\n'}, {},
     ["src/code64/gr64/extra/extra.cpp:1: lies outside the folders of code64/gr64's table"]),
    ("koltui includes its own folder without its name",
     {"src/code64/ui64/sheet/page.cpp": '#include "entry/docprops.h"\n'}, {},
     ['code64/ui64 includes its own headers as "ui64/…" and no other deliverable\'s']),
    ("a low koltui folder includes a higher one",
     {"src/code64/ui64/ui_tables/rows.cpp": '#include "ui64/sheet/page.h"\n'}, {},
     ["code64/ui64's ui_tables/ may not include sheet/"]),
    ("the sheet framework includes a feature page",
     {"src/code64/ui64/sheet/sheet_session.cpp": '#include "ui64/features/preset_page.h"\n'}, {},
     ["code64/ui64's sheet/ may not include features/"]),
    ("a low koltui header declares what a feature page defines",
     {"src/code64/ui64/printer/printer_access.h": "int RefreshPresetsOnFirstUse(PrinterContext* context, int kind);\n"},
     {}, ["src/code64/ui64/printer/printer_access.h:", "declares RefreshPresetsOnFirstUse, which features/ defines"]),
    ("winsub's graphics include a window-system header",
     {"src/platform/gdi/region.cpp": '#include "winsub/user.h"\n'}, {},
     ["src/platform/gdi/region.cpp:", "includes winsub/user.h: winsub's gdi/ may not include user/"]),
    ("winsub's kernel includes the spooler's store",
     {"src/platform/kernel/files.cpp": '#include "spooler/spooler_store.h"\n'}, {},
     ["winsub's kernel/ may not include spooler/"]),
    ("a winsub control includes the window table",
     {"src/platform/user/controls/button.cpp": '#include "user/window/window_table.h"\n'}, {},
     ["src/platform/user/controls/button.cpp:", "winsub's user/controls/ may not include user/window/"]),
    ("winsub's window manager includes a top-level file of user/",
     {"src/platform/user/shared.h": "#pragma once\n",
      "src/platform/user/window/messages.cpp": '#include "user/shared.h"\n'}, {},
     ["winsub's user/window/ may not include user/'s top-level files"]),
    ("a USER room the table does not know",
     {"src/platform/user/extra/extra.cpp": '#include "user/window/window_table.h"\n'}, {},
     ["src/platform/user/extra/extra.cpp:1: lies outside the rooms of winsub's user/"]),
    ("a kolthost command through the DLLs calls the common library",
     {"tools/kolthost/through_dlls/print_cmd.cpp": '#include "context/printer_context.h"\n'}, {},
     ["tools/kolthost/through_dlls/print_cmd.cpp:", "only kolthost's in_process/ commands call the common library"]),
    ("koltui's folder becomes an include root of its own",
     {"src/code64/ui64/modules/rows.h": "#pragma once\n",
      "src/code64/ui64/CMakeLists.txt": "target_include_directories(koltui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})\n"},
     {}, ["include roots src/code64/ui64, src/common all offer a folder modules/"]),
    ("the module bus reaches up into the settings core",
     {"src/common/bus/module_dispatch.cpp": '#include "settings/rules/rule_eval.h"\n'}, {},
     ["src/common/bus/module_dispatch.cpp:", "bus may not include settings/"]),
    ("foundation raises a module event",
     {"src/common/foundation/locks.cpp": '#include "bus/module_bus.h"\n'}, {},
     ["src/common/foundation/locks.cpp:", "foundation may not include bus/"]),
    ("the notes lose an owner header",
     {}, {"docs/architecture.md": ("| `context/template_context.h` |", "| template context |")},
     ["the upward-call table lacks context/template_context.h, which scripts/check-layers allows"]),
    ("the notes name a koltgr folder that is not in the script",
     {}, {"docs/architecture.md": ("| `escape/` |", "| `escapes/` |")},
     ["the folder table of `src/code64/gr64` lists"]),
    ("the notes name a winsub folder that is not in the script",
     {}, {"docs/architecture.md": ("| `printer_ui/` |", "| `printer_dialogs/` |")},
     ["the folder table of `src/platform` lists"]),
]

# What the check must let pass: koltui's folders in order, included by name, the settings core
# raising module events through the bus beneath it, and the rooms of winsub's USER in order.
ALLOWED = {
    "src/code64/ui64/sheet/page.cpp": '#include "ui64/controls/edit.h"\n#include "ui64/ui_tables/rows.h"\n',
    "src/code64/ui64/entry/docprops.cpp": '#include "ui64/sheet/page.h"\n#include "settings/item_store.h"\n',
    "src/common/settings/rules/rule_eval.cpp": '#include "bus/module_bus.h"\n',
    "src/platform/user/companions/clipboard.cpp": '#include "user/dialogs/dialog_box.h"\n'
                                                  '#include "user/controls/words.h"\n',
}


def read(path):
    with open(path, encoding="utf-8") as source:
        return source.read()


def run_check(root):
    done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return done.returncode, done.stdout


class LayerCheckTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temporary = tempfile.TemporaryDirectory()
        cls.root = cls.temporary.name
        for part in ("src", "include", "docs"):
            shutil.copytree(os.path.join(ROOT, part), os.path.join(cls.root, part),
                            ignore=shutil.ignore_patterns("build*"))

    @classmethod
    def tearDownClass(cls):
        cls.temporary.cleanup()

    def planted(self, appends, replacements):
        """Applies the changes and gives back what undoes them."""
        saved = {}
        for relative in list(appends) + list(replacements):
            path = os.path.join(self.root, relative)
            saved[path] = read(path) if os.path.exists(path) else None
        for relative, text in appends.items():
            path = os.path.join(self.root, relative)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "a", encoding="utf-8") as out:
                out.write(text)
        for relative, (old, new) in replacements.items():
            path = os.path.join(self.root, relative)
            text = read(path)
            self.assertIn(old, text)
            with open(path, "w", encoding="utf-8") as out:
                out.write(text.replace(old, new))
        return saved

    def restore(self, saved):
        for path, text in saved.items():
            if text is None:
                os.remove(path)
            else:
                with open(path, "w", encoding="utf-8") as out:
                    out.write(text)

    def test_clean_copy_passes(self):
        self.assertEqual(run_check(self.root), (0, ""))

    def test_koltui_folders_in_order_pass(self):
        saved = self.planted(ALLOWED, {})
        try:
            self.assertEqual(run_check(self.root), (0, ""))
        finally:
            self.restore(saved)

    def test_each_planted_fault_is_reported(self):
        for name, appends, replacements, expected in CASES:
            with self.subTest(name):
                saved = self.planted(appends, replacements)
                try:
                    code, output = run_check(self.root)
                finally:
                    self.restore(saved)
                self.assertEqual(code, 1, output)
                for line in expected:
                    self.assertIn(line, output)


if __name__ == "__main__":
    unittest.main()
