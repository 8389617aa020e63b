"""Secures files into one package with the COM packaging server, driven from
Python through the scripting client (module corvane).

    python3 examples/secure_with_python.py PACKAGE FILE... [--password TEXT]
        [--print] [--read-for SECONDS] [--opens-on YYYY-MM-DD[THH:MM[:SS]]]
        [--recipient ID]...

The server must be registered in the registry store first:

    build/release/tools/regsvr/corvane-regsvr build/release/sealCOM/libsealCOM.so

and the client found: PYTHONPATH=build/release/python.  Two or more files
are all taken from the folder of the first one.
"""

import argparse
import datetime
import sys

import corvane


def secure(package, files, password=None, can_print=False, read_for=None, opens_on=None,
           recipients=()):
    """Builds PACKAGE from FILES; True when it was written."""
    packager = corvane.Dispatch("sealCOM.Packager")
    if password:
        packager.CRpassword = password
    packager.CRcanPrint = can_print
    if read_for is not None:
        packager.CRreadFor = read_for
    if opens_on is not None:
        packager.CRactivateDate = opens_on
    for name in files:
        packager.AddFileToPackage(name)
    for recipient in recipients:
        packager.AddRecipientIDToPackage(recipient)
    packager.OutputFile = package
    return packager.Package()


def main(argv):
    parser = argparse.ArgumentParser(description="Secure files with sealCOM.Packager.")
    parser.add_argument("package")
    parser.add_argument("files", nargs="+")
    parser.add_argument("--password")
    parser.add_argument("--print", dest="can_print", action="store_true")
    parser.add_argument("--read-for", type=int, metavar="SECONDS")
    parser.add_argument("--opens-on", type=datetime.datetime.fromisoformat)
    parser.add_argument("--recipient", action="append", default=[])
    args = parser.parse_args(argv)
    if not secure(args.package, args.files, args.password, args.can_print, args.read_for,
                  args.opens_on, args.recipient):
        print(f"secure_with_python: {args.package} was not built "
              "(CORVANE_DEBUG=1 shows why)", file=sys.stderr)
        return 1
    print(args.package)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
