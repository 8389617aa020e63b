"""HxlRegHelp.HxlRegHelper end to end through the Python client: the
library registered with corvane-regsvr in a registry store of its own, then
driven as a script would drive it."""

import os
import shutil
import subprocess
import tempfile
import unittest

TEMP = tempfile.mkdtemp(prefix="corvane-reghelp-")
os.environ["CORVANE_REGISTRY"] = os.path.join(TEMP, "registry.db")

import corvane  # noqa: E402  (after the store is chosen)

LIBRARY = os.environ["CORVANE_HXLREGHELP_COMPONENT"]
REGSVR = os.environ["CORVANE_REGSVR"]
KEY = "Software\\Corvane\\PythonTest"


def setUpModule():
    done = subprocess.run([REGSVR, "-s", LIBRARY], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr


def tearDownModule():
    shutil.rmtree(TEMP, ignore_errors=True)


class HxlRegHelperTest(unittest.TestCase):
    def setUp(self):
        self.reg = corvane.Dispatch("HxlRegHelp.HxlRegHelper")
        self.hkcu = self.reg.rhHKEY_CURRENT_USER

    def test_roots(self):
        self.assertEqual(self.hkcu, -0x7FFFFFFF)  # 0x80000001 as a signed 32-bit handle
        self.assertEqual(self.reg.rhHKEY_LOCAL_MACHINE & 0xFFFFFFFF, 0x80000002)

    def test_values_round_trip(self):
        reg = self.reg
        self.assertEqual(reg.SetRegistryValueString(self.hkcu, KEY, "Name", "x"), 0)
        self.assertIs(reg.RegistryCreateKey(KEY, self.hkcu), True)
        self.assertEqual(reg.SetRegistryValueString(self.hkcu, KEY, "Name", "Ann Rivers"), 1)
        self.assertEqual(reg.SetRegistryValueInt(self.hkcu, KEY, "Count", -3), 1)
        self.assertEqual(reg.SetRegistryValueLong(self.hkcu, KEY, "Size", 1 << 20), 1)
        long_text = "y" * 4000
        self.assertEqual(reg.SetRegistryValueString(self.hkcu, KEY, "Long", long_text), 1)

        self.assertEqual(reg.GetRegistryValueString(self.hkcu, KEY, "Name"), ("Ann Rivers", 1))
        self.assertEqual(reg.GetRegistryValueInt(self.hkcu, KEY, "Count"), (-3, 1))
        self.assertEqual(reg.GetRegistryValueLong(self.hkcu, KEY, "Size"), (1 << 20, 1))
        self.assertEqual(reg.GetRegistryValueString(self.hkcu, KEY, "Long"), (long_text, 1))
        self.assertEqual(reg.GetRegistryValueString(self.hkcu, KEY, "Missing"), ("", 0))
        self.assertEqual(reg.GetRegistryValueLong(self.hkcu, KEY, "Missing", 7), (0, 0))

        with self.assertRaises(corvane.AutomationError) as caught:
            reg.GetRegistryValueInt(self.hkcu, KEY, "Size")
        self.assertEqual(caught.exception.number, 6)

        self.assertEqual(reg.RegistryDeleteKeyValue(self.hkcu, KEY, "Name"), 0)
        self.assertEqual(reg.RegistryDeleteKeyValue(self.hkcu, KEY, "Name"), 2)
        self.assertEqual(reg.RegistryDeleteKeyValue(self.hkcu, KEY + "\\None", "Name"), -1)
        self.assertEqual(reg.RegistryDeleteKeyRecurse(self.hkcu, KEY), 0)
        self.assertEqual(reg.GetRegistryValueInt(self.hkcu, KEY, "Count"), (0, 0))

    def test_unknown_member(self):
        with self.assertRaises(corvane.AutomationError) as caught:
            self.reg.GetRegistryValueDate(self.hkcu, KEY, "x")
        self.assertEqual(caught.exception.number, 438)


if __name__ == "__main__":
    unittest.main()
