#!/usr/bin/env python3
"""The acceptance tests' shards split the run by cost and still run each test exactly once: with
the recorded costs, and with a cost table that makes one suite so costly that it is split.

Usage: shard_split_test.py <e2e test binary> <shards> <project root>
"""
import os
import subprocess
import sys
import tempfile
import unittest

BINARY, SHARDS, ROOT = sys.argv[1], int(sys.argv[2]), os.path.abspath(sys.argv[3])
del sys.argv[1:4]


def listed(env):
    """The full names of the tests the binary would run with the environment."""
    out = subprocess.run([BINARY, "--gtest_list_tests"], env=env, capture_output=True, text=True,
                         check=True).stdout
    names, suite = [], None
    for line in out.splitlines():
        if not line.strip():
            continue
        if not line.startswith(" "):
            suite = line.split("#")[0].strip()
        else:
            names.append(suite + line.split("#")[0].strip())
    return names


def shards(source_dir):
    env = dict(os.environ, KOLT_SOURCE_DIR=source_dir, GTEST_TOTAL_SHARDS=str(SHARDS))
    return [listed(dict(env, GTEST_SHARD_INDEX=str(i))) for i in range(SHARDS)]


class ShardSplit(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        env = {k: v for k, v in os.environ.items() if not k.startswith("GTEST_")}
        cls.everything = listed(env)

    def assertEachTestOnce(self, split):
        runs = [name for shard in split for name in shard]
        self.assertEqual(len(runs), len(set(runs)), "a test runs in two shards")
        self.assertEqual(sorted(runs), sorted(self.everything))

    def test_recorded_costs(self):
        self.assertEachTestOnce(shards(ROOT))

    def test_a_costly_suite_is_split_across_shards(self):
        suite = self.everything[0].split(".")[0]
        mine = [name for name in self.everything if name.split(".")[0] == suite]
        self.assertGreater(len(mine), 1, "the first suite has one test")
        with tempfile.TemporaryDirectory() as tmp:
            os.makedirs(os.path.join(tmp, "tests", "e2e"))
            with open(os.path.join(tmp, "tests", "e2e", "test_costs.tsv"), "w") as f:
                f.write("test\tseconds\n")
                for name in mine:
                    f.write("%s\t10000\n" % name)
            split = shards(tmp)
        self.assertEachTestOnce(split)
        holding = [i for i, shard in enumerate(split) if any(name in mine for name in shard)]
        self.assertEqual(len(holding), min(len(mine), SHARDS))


if __name__ == "__main__":
    unittest.main()
