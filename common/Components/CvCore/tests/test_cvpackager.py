"""CvCore.CvPackager end to end through the scripting client: CvCore and
sealCOM registered with corvane-regsvr in a registry store of their own, one
file packaged through the facade with sealCOM.Packager as its engine, the
status events printed as they arrive, and the package read back by
`sealpack inspect --json --extract`."""

import json
import os
import shutil
import subprocess
import tempfile
import unittest

TEMP = tempfile.mkdtemp(prefix="corvane-cvpackager-py-")
os.environ["CORVANE_REGISTRY"] = os.path.join(TEMP, "registry.db")

import corvane  # noqa: E402  (after the store is chosen)


def setUpModule():
    for library in (os.environ["CORVANE_CVCORE_COMPONENT"], os.environ["CORVANE_SEALCOM_COMPONENT"]):
        done = subprocess.run([os.environ["CORVANE_REGSVR"], library], capture_output=True, text=True)
        assert done.returncode == 0, done.stderr


def tearDownModule():
    shutil.rmtree(TEMP, ignore_errors=True)


class StatusPrinter:
    """Prints every status message of the request as it arrives."""

    def __init__(self):
        self.seen = []

    def OnStatusMessageChange(self, message):
        print("status:", message, flush=True)
        self.seen.append(message)


class CvPackagerPythonTest(unittest.TestCase):
    def test_one_file_through_the_facade(self):
        source = os.path.join(TEMP, "report.txt")
        with open(source, "wb") as f:
            f.write(b"The quarterly report.\n")
        package = os.path.join(TEMP, "report.qlx")

        item = corvane.Dispatch("CvCore.CvPackagerItem")
        item.FilenameAndPath = source
        item.Password = "Qz7!rmKpw"
        item.Printable = True
        item.ReadForSeconds = 120
        files = corvane.Dispatch("CvCore.CvListObject")
        files.AddItem(item)

        request = corvane.Dispatch("CvCore.CvPackager")
        request.InputFiles = files
        request.OutputFilename = package
        request.PackagerEngine = corvane.Dispatch("sealCOM.Packager")
        printer = StatusPrinter()
        with corvane.WithEvents(request, printer):
            self.assertIs(request.Package(), True)
        self.assertEqual(printer.seen, ["Start Packaging", "Packaging completed successfully."])
        self.assertEqual(request.StatusEType, 1)
        self.assertIs(request.StatusSuccess, True)

        password_file = os.path.join(TEMP, "password")
        with open(password_file, "w") as f:
            f.write("Qz7!rmKpw\n")
        extracted = tempfile.mkdtemp(dir=TEMP)
        done = subprocess.run([os.environ["CORVANE_SEALPACK"], "inspect", "--json", "--password-file",
                               password_file, "--extract", extracted, package],
                              capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        report = json.loads(done.stdout)
        self.assertIs(report["permissions"]["printAllowed"], True)
        self.assertEqual(report["permissions"]["readSeconds"], 120)
        with open(os.path.join(extracted, "report.txt"), "rb") as f:
            self.assertEqual(f.read(), b"The quarterly report.\n")

    def test_two_files_are_refused(self):
        files = corvane.Dispatch("CvCore.CvListObject")
        for name in ("a.txt", "b.txt"):
            item = corvane.Dispatch("CvCore.CvPackagerItem")
            item.FilenameAndPath = os.path.join(TEMP, name)
            files.AddItem(item)
        request = corvane.Dispatch("CvCore.CvPackager")
        request.InputFiles = files
        request.PackagerEngine = corvane.Dispatch("sealCOM.Packager")
        printer = StatusPrinter()
        with corvane.WithEvents(request, printer):
            self.assertIs(request.Package(), False)
        self.assertEqual(request.StatusEType, 4)
        self.assertEqual(printer.seen[-1],
                         "Packaging Error - Cannot package more than one file at a time.")


if __name__ == "__main__":
    unittest.main(verbosity=2)
