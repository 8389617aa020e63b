#!/usr/bin/env python3
"""Runs the independent package reader over every test vector.

    check_vectors.py VECTORS_DIR KEY_TABLE

Feature vectors: the reader's report must equal NAME.json in every member.
Failure vectors: the reader must refuse the package with the class of
refusal that NAME.json's error names (the text before its first ":").
Prints one line per vector and "N passed, N failed"; exits 1 on a failure.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import package_reader  # noqa: E402


def differences(expected, actual, path=""):
    if isinstance(expected, dict) and isinstance(actual, dict):
        out = []
        for key in sorted(set(expected) | set(actual)):
            if key not in actual:
                out.append(f"{path}.{key}: missing")
            elif key not in expected:
                out.append(f"{path}.{key}: not expected")
            else:
                out += differences(expected[key], actual[key], f"{path}.{key}")
        return out
    if isinstance(expected, list) and isinstance(actual, list) and len(expected) == len(actual):
        out = []
        for i, (e, a) in enumerate(zip(expected, actual)):
            out += differences(e, a, f"{path}[{i}]")
        return out
    if expected != actual or type(expected) is not type(actual):
        return [f"{path}: expected {expected!r}, read {actual!r}"]
    return []


def check(folder, kind, file, key_table):
    name = file.rsplit(".", 1)[0]
    with open(os.path.join(folder, name + ".json"), encoding="utf-8") as f:
        expected = json.load(f)
    password = None
    password_file = os.path.join(folder, name + ".password")
    if os.path.exists(password_file):
        with open(password_file, encoding="utf-8") as f:
            password = f.readline().rstrip("\n")
    with open(os.path.join(folder, file), "rb") as f:
        data = f.read()
    try:
        report = package_reader.read_package(data, key_table, password, name=file)
        refusal = None
    except package_reader.Refusal as e:
        report, refusal = None, e
    if kind == "features":
        if refusal is not None:
            return [f"refused: {refusal}"]
        return differences(expected, report)
    prefix = f"sealpack: {file}: "
    wanted = expected["error"][len(prefix):].split(":", 1)[0]
    if expected.get("exitStatus") != 1 or not expected["error"].startswith(prefix):
        return [f"the expectation is not a failure of {file}"]
    if refusal is None:
        return [f"accepted, expected a refusal ({wanted})"]
    if refusal.kind != wanted:
        return [f"refused as '{refusal.kind}', expected '{wanted}'"]
    return []


def check_values():
    """The check values of docs/FORMAT.md section 11, against this reader."""
    problems = []
    key_text = b"0123456789abcdefABCDEF0123456789fedcba9876543210FEDCBA9876543210"
    key, iv = package_reader.key_from_text(key_text)
    if key.hex(" ") != "41 43 45 47 59 c2 c4 c6 82 84 86 41 43 45 47 59":
        problems.append(f"key bytes {key.hex(' ')}")
    if iv.hex(" ") != "42 44 46 48 51 c3 c5 c1 83 85 80 42 44 46 48 56":
        problems.append(f"IV {iv.hex(' ')}")
    messages = [
        (key_text, "19afbc745eb396c2399ed2f2924edbddb7c7844efc7439c71e428e6c7817cce5"),
        (b"Vector#2030", "13fb053ab968bf5bdfb7b1a96a5de6629626a312a2453701de3a7579d30ddf1c"),
    ]
    for text, sealed in messages:
        plain = package_reader.Cipher(text).decrypt(bytes.fromhex(sealed))
        if plain != bytes(range(32)):
            problems.append(f"{text!r} decrypts to {plain.hex()}")
    sums = [(b"\x01", 0x04C11DB7), (b"\xff", 0x04C11DB7), (b"\x80", 0x690CE0EE),
            (b"123456789", 0x89A1897F)]
    for data, wanted in sums:
        if package_reader.checksum(data) != wanted:
            problems.append(f"checksum of {data!r}")
    return problems


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    vectors, keys = sys.argv[1], sys.argv[2]
    key_table = package_reader.load_key_table(keys)
    passed = failed = 0
    problems = check_values()
    if problems:
        failed += 1
        print("FAIL the check values of docs/FORMAT.md")
        for p in problems:
            print(f"    {p}")
    else:
        passed += 1
        print("ok   the check values of docs/FORMAT.md")
    for kind in ("features", "failures"):
        folder = os.path.join(vectors, kind)
        for file in sorted(os.listdir(folder)):
            if not file.endswith((".qlx", ".exe")):
                continue
            problems = check(folder, kind, file, key_table)
            if problems:
                failed += 1
                print(f"FAIL {kind}/{file}")
                for p in problems[:20]:
                    print(f"    {p}")
            else:
                passed += 1
                print(f"ok   {kind}/{file}")
    if passed == 0:
        failed += 1
        print("FAIL no vector found")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
