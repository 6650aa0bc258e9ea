#!/usr/bin/env python3
"""Checks the synthetic catalogue writer: its files are reproducible, read by
the planner to the end, and hold the distributions they promise.
Usage: make_synthetic_catalogue_test.py PLANNER_EXECUTABLE"""

import math
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_synthetic_catalogue as synthetic  # noqa: E402

SCRIPT = os.path.join(HERE, "make_synthetic_catalogue.py")
PLANNER = None


def dms_to_dec(units_text, minutes_text, seconds_text):
    """The catalogue reader's reading of a sexagesimal triple."""
    units, minutes, seconds = int(units_text), int(minutes_text), float(seconds_text)
    if units == 0 and minutes < 0:
        return minutes / 60 - abs(seconds) / 3600
    value = abs(units) + minutes / 60 + seconds / 3600
    return -value if units < 0 else value


def make(folder, count, seed, name="s.cat"):
    path = os.path.join(folder, name)
    subprocess.run([sys.executable, SCRIPT, str(count), str(seed), path], check=True)
    with open(path, "rb") as f:
        return path, f.read()


class SyntheticCatalogue(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def test_same_seed_same_bytes_other_seed_other_stars(self):
        _, first = make(self.folder.name, 50, 3, "a.cat")
        _, again = make(self.folder.name, 50, 3, "b.cat")
        _, other = make(self.folder.name, 50, 4, "c.cat")
        self.assertEqual(first, again)
        self.assertNotEqual(first, other)
        # A longer file of the same seed starts with the shorter one.
        _, longer = make(self.folder.name, 80, 3, "d.cat")
        self.assertTrue(longer.startswith(first))

    def test_declinations_round_trip_through_the_reader(self):
        cases = [0.0, 0.5, -0.5, -0.01, -0.00001, -0.999999, -1.0, -12.3456,
                 89.999999, -89.999999, 45.25, -0.2833]
        for dec_deg in cases:
            with self.subTest(dec_deg=dec_deg):
                fields = synthetic.declination_text(dec_deg).split()
                self.assertEqual(len(fields), 3)
                self.assertAlmostEqual(dms_to_dec(*fields), dec_deg, delta=0.05 / 3600 + 1e-12)
        for ra_hours in [0.0, 23.99999999, 12.5, 6.0001]:
            with self.subTest(ra_hours=ra_hours):
                fields = synthetic.right_ascension_text(ra_hours).split()
                difference = (dms_to_dec(*fields) - ra_hours + 12) % 24 - 12
                self.assertLess(abs(difference), 0.05 / 3600 + 1e-12)
                self.assertLess(int(fields[0]), 24)

    def test_fields_follow_the_promised_distributions(self):
        _, data = make(self.folder.name, 4000, 11)
        lines = data.split(b"\r\n")
        self.assertEqual(lines[-1], b"")
        names, numbers = lines[0:-1:2], lines[1:-1:2]
        self.assertEqual(len(names), 4000)
        self.assertEqual(len(set(names)), 4000)
        self.assertTrue(all(len(name) == 8 for name in names))
        north = secondaries = totalities = 0
        low_periods = 0
        for line in numbers:
            fields = line.split()
            self.assertEqual(len(fields), 12, line)
            dec_deg = dms_to_dec(*fields[3:6])
            self.assertLessEqual(abs(dec_deg), 90)
            north += abs(math.sin(math.radians(dec_deg))) < 0.5
            eclipse, totality, period, epoch, secondary = map(float, fields[7:12])
            self.assertTrue(0.2 <= period <= 20, line)
            self.assertTrue(0.03 * period < eclipse < 0.15 * period, line)
            self.assertTrue(0 <= totality < eclipse, line)
            self.assertTrue(2455000 <= epoch <= 2455000 + period + 1e-5, line)
            self.assertIn(secondary, (0.0, 0.5))
            secondaries += secondary == 0.5
            totalities += totality > 0
            low_periods += period < 2.0  # half of a log-uniform 0.2..20
        # Wide bands: these catch a wrong law, not sampling noise (4000 draws,
        # a standard deviation of about 32 counts).
        self.assertTrue(1800 < north < 2200, north)       # uniform in sin(dec)
        self.assertTrue(1800 < secondaries < 2200, secondaries)
        self.assertTrue(1800 < low_periods < 2200, low_periods)
        self.assertTrue(1100 < totalities < 1570, totalities)

    def test_the_planner_reads_every_record(self):
        if PLANNER is None:
            self.skipTest("no planner executable given")
        path, _ = make(self.folder.name, 3000, 5)
        answers = "\n\nA22 12 2026\n1\n\n"  # every observable star, one night
        run = subprocess.run([PLANNER, path], input=answers.encode(), capture_output=True,
                             cwd=self.folder.name, timeout=60)
        self.assertEqual(run.returncode, 0, run.stderr.decode(errors="replace"))
        self.assertEqual(run.stderr, b"")
        with open(os.path.join(self.folder.name, "s.ZRV"), "rb") as f:
            listed = {line[:8] for line in f.read().split(b"\r\n") if line.startswith(b"S00")}
        # Stars from the start to the end of the file are listed: the reader
        # took every record and no number ran into a name line.
        self.assertIn(b"S0000001", listed)
        self.assertGreater(max(listed), b"S0002950")
        self.assertGreater(len(listed), 600)

    def test_bad_arguments_are_refused_and_nothing_is_written(self):
        target = os.path.join(self.folder.name, "x.cat")
        for arguments in (["5"], ["five", "1", target], ["-1", "1", target], ["5", "1.5", target]):
            with self.subTest(arguments=arguments):
                run = subprocess.run([sys.executable, SCRIPT, *arguments], capture_output=True)
                self.assertEqual(run.returncode, 2)
                self.assertIn(b"usage" if len(arguments) != 3 else b"N", run.stderr)
        self.assertFalse(os.path.exists(target))
        run = subprocess.run([sys.executable, SCRIPT, "5", "1", os.path.join(target, "no", "dir.cat")],
                             capture_output=True)
        self.assertEqual(run.returncode, 1)
        self.assertIn(b"make_synthetic_catalogue:", run.stderr)


if __name__ == "__main__":
    if len(sys.argv) > 1:
        PLANNER = os.path.abspath(sys.argv.pop(1))
    unittest.main()
