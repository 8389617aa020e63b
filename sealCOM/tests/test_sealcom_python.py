"""End to end through the scripting client: sealCOM registered with
corvane-regsvr in a registry store of its own, a package built by
examples/secure_with_python.py with sealCOM.Packager, then read back by
`sealpack inspect --json --extract` (format version 2.8.7.3) and its
contents compared."""

import datetime
import importlib.util
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
TEMP = tempfile.mkdtemp(prefix="corvane-sealcom-py-")
os.environ["CORVANE_REGISTRY"] = os.path.join(TEMP, "registry.db")
os.environ["TZ"] = "EST5EDT,M3.2.0,M11.1.0"  # New York's rules, without a zone database

import corvane  # noqa: E402  (after the store is chosen)


def load_example():
    path = os.path.join(SOURCE, "examples", "secure_with_python.py")
    spec = importlib.util.spec_from_file_location("secure_with_python", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


example = load_example()
RECIPIENT = "6f9619ff-8b86-d011-b42d-00cf4fc964ff"


def inspect(package, password):
    """sealpack's report on the package, and the files it extracted."""
    password_file = os.path.join(TEMP, "password")
    with open(password_file, "w") as f:
        f.write(password + "\n")
    extracted = tempfile.mkdtemp(dir=TEMP)
    done = subprocess.run([os.environ["CORVANE_SEALPACK"], "inspect", "--json",
                           "--password-file", password_file, "--extract", extracted, package],
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    files = {}
    for name in os.listdir(extracted):
        with open(os.path.join(extracted, name), "rb") as f:
            files[name] = f.read()
    return json.loads(done.stdout), files


def setUpModule():
    done = subprocess.run([os.environ["CORVANE_REGSVR"], os.environ["CORVANE_SEALCOM_COMPONENT"]],
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr


def tearDownModule():
    shutil.rmtree(TEMP, ignore_errors=True)


class SealComPythonTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(dir=TEMP)
        self.files = {"report.txt": b"The quarterly report.\n",
                      "figures.csv": bytes(range(256)) * 20}
        for name, data in self.files.items():
            with open(os.path.join(self.folder, name), "wb") as f:
                f.write(data)

    def test_example_builds_a_package_with_the_packager(self):
        package = os.path.join(self.folder, "quarterly.qlx")
        opens = datetime.datetime(2030, 3, 1, 9, 30)
        built = example.secure(package, [os.path.join(self.folder, n) for n in self.files],
                               password="Qz7!rmKpw", can_print=True, read_for=90,
                               opens_on=opens, recipients=[RECIPIENT])
        self.assertIs(built, True)

        report, files = inspect(package, "Qz7!rmKpw")
        self.assertEqual(report["formatVersionText"], "2.8.7.3")
        self.assertEqual(report["formatVersion"], 2873)
        perms = report["permissions"]
        self.assertTrue(perms["passwordProtected"])
        self.assertTrue(perms["printAllowed"])
        self.assertEqual(perms["readSeconds"], 90)
        self.assertFalse(perms["readTimeUnlimited"])
        self.assertTrue(perms["openCountUnlimited"])
        self.assertEqual(perms["accessibleFrom"]["utc"], "2030-03-01T14:30:00Z")
        self.assertIsNone(perms["shreddedAfter"])
        self.assertEqual(perms["documentName"], self.folder.replace("/", "\\") + "\\")
        self.assertEqual(report["recipients"], [RECIPIENT])
        self.assertEqual(files, self.files)

    def test_a_failed_build_answers_false_and_sets_status(self):
        packager = corvane.Dispatch("sealCOM.Packager")
        self.assertIs(packager.Package(), False)
        self.assertEqual(packager.Status, 1)
        packager.AddFileToPackage(os.path.join(self.folder, "report.txt"))
        self.assertIsNone(packager.OutputFile)
        self.assertIs(packager.Package(), False, "no output file")
        packager.OutputFile = os.path.join(self.folder, "single.qlx")
        self.assertIs(packager.Package(), True)
        self.assertEqual(packager.Status, 0)
        report, files = inspect(packager.OutputFile, "")
        self.assertEqual(report["formatVersionText"], "2.8.7.3")
        self.assertEqual(files, {"report.txt": self.files["report.txt"]})


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
