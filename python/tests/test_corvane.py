"""End-to-end test of the Python client: the sample component registered
with corvane-regsvr in a registry store of its own, then driven through
corvane.Dispatch."""

import datetime
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TEMP = tempfile.mkdtemp(prefix="corvane-py-")
os.environ["CORVANE_REGISTRY"] = os.path.join(TEMP, "registry.db")

import corvane  # noqa: E402  (after the store is chosen)

SAMPLE = os.environ["CORVANE_SAMPLE_COMPONENT"]
REGSVR = os.environ["CORVANE_REGSVR"]


def regsvr(*args):
    return subprocess.run([REGSVR, *args], capture_output=True, text=True)


def setUpModule():
    done = regsvr(SAMPLE)
    assert done.returncode == 0, done.stderr


def tearDownModule():
    shutil.rmtree(TEMP, ignore_errors=True)


class DispatchTest(unittest.TestCase):
    def setUp(self):
        self.counter = corvane.Dispatch("CorvaneSample.Counter")

    def test_properties_of_every_kind(self):
        c = self.counter
        c.Name = "first"
        self.assertEqual(c.name, "first")
        c.Count = "41"
        self.assertEqual(c.Count, 41)
        c.Enabled = True
        self.assertIs(c.Enabled, True)
        when = datetime.datetime(2006, 1, 31, 21, 30, 15)
        c.Started = when
        self.assertEqual(c.Started, when)
        c.Data = b"\x00\x01\xff"
        self.assertEqual(c.Data, b"\x00\x01\xff")
        self.assertIsNone(c.Note, "a null string")
        c.Note = ""
        self.assertEqual(c.Note, "")
        c.Tag = "ümlaut 日本"
        self.assertEqual(c.Tag, "ümlaut 日本")
        child = c.Child()
        self.assertIsInstance(child, corvane.DispatchObject)
        self.assertEqual(child.Name, "first.child")
        c.Partner = child
        self.assertEqual(c.Partner, child)
        self.assertIn("Increment", dir(c))

    def test_methods_with_optional_and_out_parameters(self):
        c = self.counter
        self.assertEqual(c.Increment(), 1)
        self.assertEqual(c.Increment(10), 11)
        self.assertEqual(c.Average(1, 2), 1.5)
        self.assertEqual(c.Split("head;tail"), (True, "head", "tail"))
        self.assertEqual(c.Split("no separator"), (False, "no separator", ""))

    def test_errors_carry_number_and_description(self):
        c = self.counter
        cases = [
            (lambda: c.NoSuchMember, 438, "Object doesn't support this property or method"),
            (lambda: setattr(c, "Total", 1), 438, "Object doesn't support this property or method"),
            (lambda: setattr(c, "Count", "twelve"), 13, "Type mismatch"),
            (lambda: c.Average(1), 450, "Wrong number of arguments or invalid property assignment"),
            (lambda: c.Fail(1001, "Unsupported value type"), 1001, "Unsupported value type"),
            (lambda: corvane.Dispatch("No.Such.ProgID"), 429, "ActiveX component can't create object"),
        ]
        for call, number, description in cases:
            with self.assertRaises(corvane.AutomationError) as caught:
                call()
            self.assertEqual(caught.exception.number, number)
            self.assertEqual(caught.exception.description, description)
        with self.assertRaises(AttributeError):
            c.__deepcopy__

    def test_events_reach_a_python_handler(self):
        c = self.counter
        seen = []

        class Handler:
            def Changed(self, count):
                seen.append(count)

            def beforereset(self, cancel):
                return True  # cancels: the by-reference argument is set

        with corvane.WithEvents(c, Handler()) as events:
            c.Count = 3
            c.Increment(2)
            self.assertFalse(c.Reset())
            self.assertEqual(c.Count, 5)
        self.assertFalse(events.connected)
        c.Count = 9
        self.assertEqual(seen, [3, 5])
        self.assertTrue(c.Reset())


class RegistrationTest(unittest.TestCase):
    def test_versioned_prog_id_and_unregistration(self):
        self.assertEqual(corvane.Dispatch("CorvaneSample.Counter.1").Step, 1)
        self.assertEqual(regsvr("-u", SAMPLE).returncode, 0)
        try:
            with self.assertRaises(corvane.AutomationError) as caught:
                corvane.Dispatch("CorvaneSample.Counter")
            self.assertEqual(caught.exception.number, 429)
        finally:
            self.assertEqual(regsvr(SAMPLE).returncode, 0)


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
