#!/usr/bin/env python3
"""The layer check over a small tree whose layers have sub-folders: a sub-folder belongs to its
layer, so the layers above reach it and the layers below do not; the bare-number rule holds
inside sub-folders too.

Usage: check_layers_test.py <project root>
"""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../.."))
SCRIPT = os.path.join(ROOT, "scripts", "check-layers")

# Each case: a file of the tree, the line it holds, and whether the check reports that line.
CASES = [
    ("src/common/persistence/lists/user_lists.cpp", '#include "settings/rules/rule_eval.h"', False),
    ("src/common/settings/values/value_checks.cpp", '#include "settings/rules/rule_eval.h"', False),
    ("src/common/settings/rules/rule_eval.cpp", '#include "settings/item_store.h"', False),
    ("src/common/description/desc_items.cpp", '#include "settings/item_store.h"', False),
    ("src/common/description/desc_rules.cpp", '#include "settings/rules/rule_eval.h"', True),
    ("src/common/settings/paper/paper_sync.cpp", '#include "persistence/lists/user_lists.h"', True),
    ("src/common/settings/paper/resolution.cpp", "int a = GetItemValue(context, 171);", True),
    ("src/common/persistence/store/lock_groups.cpp", "int b = GetItemValue(context, kSetting_dmCopies);", False),
]


def owner_headers():
    """The owner headers the script lists, so that the tree holds every one of them."""
    with open(SCRIPT, encoding="utf-8") as script:
        text = script.read()
    start = text.index("OWNER_INTERFACES = {")
    body = text[start:text.index("}", start)]
    return [line.split('"')[1] for line in body.splitlines() if line.strip().startswith('"')]


class SubFolderTest(unittest.TestCase):
    def test_sub_folders_belong_to_their_layer(self):
        with tempfile.TemporaryDirectory() as tree:
            for header in owner_headers():
                path = os.path.join(tree, "src/common", header)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                open(path, "w").close()
            for relative, line, _ in CASES:
                path = os.path.join(tree, relative)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w") as source:
                    source.write(line + "\n")
            run = subprocess.run([sys.executable, SCRIPT, tree], capture_output=True, text=True)
            reported = {line.split(":")[0] for line in run.stdout.splitlines()}
            for relative, line, expected in CASES:
                with self.subTest(file=relative, line=line):
                    self.assertEqual(relative in reported, expected, run.stdout)
            self.assertEqual(run.returncode, 1)


if __name__ == "__main__":
    unittest.main()
