#!/usr/bin/env python3
"""The module-cycle check over small trees: includes resolve as the compiler finds them (koltui's
with its name in front, the other deliverables' and the library's from their own roots, a bare
name from the including file's folder), each tree's cycles are reported apart, one line each,
and a tree without one passes.

Usage: check_module_cycles_test.py <project root>
"""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../.."))
SCRIPT = os.path.join(ROOT, "scripts", "check-layers")

# Each case: the tree's files with their text, and the lines the check prints (none: it passes).
CASES = [
    ("koltui's modules include each other by its name",
     {"src/code64/ui64/sheet/page.h": "", "src/code64/ui64/sheet/page.cpp": '#include "ui64/controls/edit.h"\n',
      "src/code64/ui64/controls/edit.h": "", "src/code64/ui64/controls/edit.cpp": '#include "ui64/sheet/page.h"\n'},
     ["src/code64/ui64: module cycle of 2: controls/edit sheet/page (controls/edit.cpp:1 includes sheet/page.h, "
      "sheet/page.cpp:1 includes controls/edit.h)"]),
    ("koltgr's and the library's modules from their own roots, each tree apart",
     {"src/code64/gr64/pdev/pdev.h": '#include "text/font.h"\n', "src/code64/gr64/text/font.h": "",
      "src/code64/gr64/text/font.cpp": '#include "pdev/pdev.h"\n', "src/common/settings/a.h": "",
      "src/common/settings/a.cpp": '#include "foundation/b.h"\n', "src/common/foundation/b.h": "",
      "src/common/foundation/b.cpp": '#include "settings/a.h"\n'},
     ["src/code64/gr64: module cycle of 2: pdev/pdev text/font", "src/common: module cycle of 2: foundation/b settings/a"]),
    ("a bare name resolves beside the including file, or from the deliverable's root",
     {"src/code64/ui64/sheet/page.h": "", "src/code64/ui64/sheet/page.cpp": '#include "tab.h"\n',
      "src/code64/ui64/sheet/tab.h": "", "src/code64/ui64/sheet/tab.cpp": '#include "ui64/sheet/page.h"\n',
      "src/code64/exclude/variant.h": "", "src/code64/exclude/variant.cpp": '#include "drv/frame.h"\n',
      "src/code64/exclude/drv/frame.h": "", "src/code64/exclude/drv/frame.cpp": '#include "variant.h"\n'},
     ["src/code64/exclude: module cycle of 2: drv/frame variant", "src/code64/ui64: module cycle of 2: sheet/page sheet/tab"]),
    ("an upward include through an owner header makes a cycle as any other include does",
     {"src/common/foundation/languages.h": "", "src/common/foundation/languages.cpp": '#include "settings/item_store.h"\n',
      "src/common/settings/item_store.h": "", "src/common/settings/item_store.cpp": '#include "foundation/languages.h"\n',
      "src/common/foundation/paths.h": "", "src/common/foundation/paths.cpp": '#include "context/names.h"\n',
      "src/common/context/names.h": "", "src/common/context/names.cpp": '#include "foundation/paths.h"\n'},
     ["src/common: module cycle of 2: context/names foundation/paths",
      "src/common: module cycle of 2: foundation/languages settings/item_store"]),
    ("a deliverable's include of the library's header makes no cycle",
     {"src/common/settings/a.h": "", "src/common/settings/a.cpp": "",
      "src/code64/ui64/settings/a.h": "", "src/code64/ui64/settings/a.cpp": '#include "settings/a.h"\n'}, []),
    ("a header and its source together include only lower modules",
     {"src/code64/ui64/controls/kinds.h": "", "src/code64/ui64/controls/kinds.cpp": '#include "ui64/controls/edit.h"\n',
      "src/code64/ui64/controls/edit.h": '#include "ui64/controls/kind_support.h"\n',
      "src/code64/ui64/controls/edit.cpp": '#include "ui64/controls/edit.h"\n',
      "src/code64/ui64/controls/kind_support.h": "", "src/code64/ui64/controls/kind_support.cpp": ""}, []),
]


class ModuleCycleTest(unittest.TestCase):
    def test_cases(self):
        for name, files, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as tree:
                for relative, text in files.items():
                    path = os.path.join(tree, relative)
                    os.makedirs(os.path.dirname(path), exist_ok=True)
                    with open(path, "w", encoding="utf-8") as source:
                        source.write(text)
                run = subprocess.run([sys.executable, SCRIPT, "--module-cycles", tree], capture_output=True, text=True)
                lines = run.stdout.splitlines()
                self.assertEqual(len(lines), len(expected), run.stdout)
                for line, start in zip(lines, expected):
                    self.assertTrue(line.startswith(start), run.stdout)
                self.assertEqual(run.returncode, 1 if expected else 0, run.stdout)


if __name__ == "__main__":
    unittest.main()
