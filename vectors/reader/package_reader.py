"""A package reader written from docs/FORMAT.md and vectors/README.md alone.

read_package() walks a package from its end, checks it as section 10 of
the format says, decodes every entry and returns the report of
vectors/README.md ("The JSON report") as a dict; a package it refuses
raises Refusal with the class of the refusal ("not a package", "damaged
package", "password required", "wrong password", "checksum mismatch").
Section numbers below are those of docs/FORMAT.md.
"""

import datetime
import struct

import aes

END_MARKER = 0xA9B8C7D6
CHUNK = 4080

# 4.1: tag -> (kind, rank)
TAGS = {
    0x80808081: ("start", 0),
    0x80808096: ("link icon", 1),
    0x80808097: ("minimum version", 2),
    0x80808082: ("verification block", 3),
    0x80808088: ("site bitmap", 4),
    0x80808089: ("second site bitmap", 5),
    0x80808092: ("component", 6),
    0x80808094: ("non-secured file", 7),
    0x80808083: ("main document", 8),
    0x80808084: ("permissions", 9),
    0x80808085: ("recipients", 10),
    0x80808105: ("Ravelin", 11),
    0x80808106: ("access ID", 12),
    0x80808087: ("key index", 13),
}
START, LINK, MINVER, VERIF, BMP1, BMP2, COMP, NONSEC, MAIN, PERMS, RECIP, RAVELIN, ACCESS, KEY = (
    0x80808081, 0x80808096, 0x80808097, 0x80808082, 0x80808088, 0x80808089, 0x80808092,
    0x80808094, 0x80808083, 0x80808084, 0x80808085, 0x80808105, 0x80808106, 0x80808087)
CONTENT = (COMP, NONSEC, MAIN)
REPEATING = CONTENT


class Refusal(Exception):
    def __init__(self, kind, detail):
        super().__init__(f"{kind}: {detail}")
        self.kind = kind


def damaged(detail):
    return Refusal("damaged package", detail)


# 7.2: the key-text rule

def _pair(c0, c1):
    return (((c0 & 0xE8) << 1) ^ (c1 & 0x0F)) & 0xFF


def _clean(c):
    return c if 0x20 <= c <= 0x7E else c % 94 + 0x20


def _hex_value(c):
    ch = chr(c)
    if "0" <= ch <= "9":
        return c - 0x30
    if "a" <= ch <= "f":
        return c - 0x61 + 10
    if "A" <= ch <= "F":
        return c - 0x41 + 10
    return c & 0x0F


def key_from_text(text):
    """(key bytes, iv bytes) of a key text (bytes)."""
    zero = text.find(b"\0")
    if zero >= 0:
        text = text[:zero]
    text = text[:64]
    length = len(text)
    k = [_clean(c) for c in (text + b"0" * 32)[:32]]
    key = bytes(_pair(k[2 * i], k[2 * i + 1]) for i in range(16))
    if length <= 32:
        iv = bytes(16)
    else:
        h = _hex_value(k[0])
        start = h + 1 if h + 1 + 32 <= length else length - 32
        t = [_clean(c) for c in text[start:start + 32]]
        iv = bytes(_pair(t[2 * i], t[2 * i + 1]) for i in range(16))
    return key, iv


class Cipher:
    """7.3 to 7.5: AES-128 with the system's chaining; one call, one message."""

    def __init__(self, key_text):
        key, self.iv = key_from_text(key_text)
        self.round_keys = aes.expand_key(key)

    def decrypt(self, data):
        if len(data) % 16:
            raise damaged("a message that is not whole blocks")
        out = bytearray()
        chain = self.iv
        for at in range(0, len(data), 16):
            block = data[at:at + 16]
            plain = bytearray(aes.decrypt_block(self.round_keys, block))
            for w in range(4):
                plain[4 * w] ^= chain[w]
            out += plain
            chain = block
        return bytes(out)


# 8: the package checksum

def _crc_table():
    table = []
    for i in range(256):
        v = i << 24
        for _ in range(8):
            v = ((v << 1) ^ 0x04C11DB7) if v & 0x80000000 else v << 1
            v &= 0xFFFFFFFF
        table.append(v)
    return table


CRC_TABLE = _crc_table()


def checksum(data):
    crc = 0
    for b in data:
        b = 256 - b if b > 0x80 else b
        crc = ((crc << 8) ^ CRC_TABLE[(b ^ (crc >> 24)) & 0xFF]) & 0xFFFFFFFF
    return crc


# Report helpers (vectors/README.md, "The JSON report")

def text_of(raw):
    """A package text as the report writes it: printable ASCII and valid
    UTF-8 of printable characters kept, any other byte as U+00XX."""
    out = []
    i = 0
    while i < len(raw):
        b = raw[i]
        if 0x20 <= b < 0x7F:
            out.append(chr(b))
            i += 1
            continue
        n = 0
        if 0xC2 <= b <= 0xDF:
            n = 2
        elif 0xE0 <= b <= 0xEF:
            n = 3
        elif 0xF0 <= b <= 0xF4:
            n = 4
        if n:
            try:
                ch = raw[i:i + n].decode("utf-8")
                if len(ch) == 1 and ord(ch) >= 0xA0:
                    out.append(ch)
                    i += n
                    continue
            except UnicodeDecodeError:
                pass
        out.append(chr(b))
        i += 1
    return "".join(out)


def up_to_zero(raw):
    zero = raw.find(b"\0")
    return raw if zero < 0 else raw[:zero]


def instant(value, unset=False):
    if unset or value == 0:
        return None
    seconds = value // 10_000_000 - 11_644_473_600
    utc = None
    try:
        t = datetime.datetime(1970, 1, 1) + datetime.timedelta(seconds=seconds)
        if t.year <= 9999:
            utc = t.strftime("%Y-%m-%dT%H:%M:%SZ")
    except OverflowError:
        pass
    return {"fileTime": value, "utc": utc}


def guid_text(b):
    """5.8: 16 bytes in Windows GUID layout -> 8-4-4-4-12 text."""
    d1, d2, d3 = struct.unpack_from("<IHH", b)
    rest = b[8:].hex()
    return f"{d1:08x}-{d2:04x}-{d3:04x}-{rest[:4]}-{rest[4:]}"


def version_text(v):
    return f"{v // 1000}.{v // 100 % 10}.{v // 10 % 10}.{v % 10}" if v <= 9999 else str(v)


def hex32(v):
    return f"0x{v:08x}"


# 10: the walk, the word rules and the decoding

def _words(raw):
    return list(struct.unpack("<8I", raw))


def _check_words(tag, w, kind):
    pad, flag, extra, size = w[0], w[1], w[2], w[4]

    def need(cond):
        if not cond:
            raise damaged(f"the {kind} trailer has words {w}")

    def blocks(v, low, high):
        need(v % 16 == 0 and low <= v <= high)

    def pad_ok():
        need(pad < 16 and (size != 0 or pad == 0))

    if tag == START:
        need((pad, flag, extra, size) == (0, 0, 0, 0))
    elif tag == MINVER:
        need((pad, flag, extra, size) == (0, 1, 0, 0))
    elif tag == LINK:
        need(pad == 0 and flag == 1 and size == 0)
        blocks(extra, 16, 65536)
    elif tag == VERIF:
        need((pad, flag, extra, size) == (0, 0, 0, 256))
    elif tag in (BMP1, BMP2):
        need((pad, flag, extra) == (0, 0, 0))
    elif tag in (COMP, NONSEC):
        pad_ok()
        need(flag == 1 and extra == 256)
        blocks(size, 0, 0xFFFFFFFF)
    elif tag == MAIN:
        pad_ok()
        need(flag == 1)
        blocks(extra, 0, 65536)
        blocks(size, 0, 0xFFFFFFFF)
    elif tag == PERMS:
        need((pad, flag, extra, size) == (0, 1, 1, 848))
    elif tag == RECIP:
        need(pad == 0 and flag == 1 and extra == 0)
        blocks(size, 32, 1 << 20)
    elif tag == RAVELIN:
        need((pad, flag, extra, size) == (0, 0, 0, 1))
    elif tag == ACCESS:
        pad_ok()
        need(flag == 1 and extra == 0)
        blocks(size, 16, 4096)
    elif tag == KEY:
        need((pad, flag, extra, size) == (0, 0, 4, 0))


def _payload_length(tag, w):
    # 3: payload length
    if tag in CONTENT or tag == PERMS:
        return w[4] + w[2]
    if tag in (LINK, KEY):
        return w[2]
    if tag in (START, MINVER):
        return 0
    return w[4]


def _decode_access_id(plain, pad):
    # 5.10
    if pad >= 16 or pad > len(plain):
        raise damaged("access-ID pad")
    end = len(plain) - pad
    at = 0

    def take_text():
        nonlocal at
        zero = plain.find(b"\0", at, end)
        if zero < 0:
            raise damaged("an access-ID text has no end")
        text = plain[at:zero]
        at = zero + 1
        return text

    digest = take_text()
    if end - at < 21:
        raise damaged("the access-ID record is cut short")
    activation, shred, read_for, printable = struct.unpack_from("<QQiB", plain, at)
    at += 21
    author = take_text()
    contact = take_text()
    if at != end or any(plain[end:]):
        raise damaged("the access-ID record does not end where it should")
    return {
        "digest": text_of(digest),
        "activation": instant(activation),
        "shred": instant(shred),
        "readFor": read_for,
        "printable": printable != 0,
        "author": text_of(author),
        "contact": text_of(contact),
    }


def read_package(data, key_table, password=None, name="package"):
    """The report of one package (bytes); raises Refusal."""
    size = len(data)
    # 10, steps 1 to 4
    if size < 4 or struct.unpack_from("<I", data, size - 4)[0] != END_MARKER:
        raise Refusal("not a package", "no end marker")
    if size < 40:
        raise damaged("too short")
    kw = _words(data[size - 36:size - 4])
    if kw[5] != KEY or kw[6] or kw[7]:
        raise damaged("the last entry is not the key index")
    _check_words(KEY, kw, "key index")
    version = kw[3]
    key_index = struct.unpack_from("<I", data, size - 40)[0]
    if key_index >= len(key_table):
        raise damaged(f"key index {key_index} is out of range")
    cipher = Cipher(key_table[key_index])

    entries = [{"tag": KEY, "words": kw, "trailer": size - 36, "offset": size - 40, "length": 4}]
    # 10, step 5
    end = size - 40
    while end > 0:
        if end < 32:
            raise damaged("the first bytes form no entry")
        w = _words(cipher.decrypt(data[end - 32:end]))
        tag = w[5]
        if tag not in TAGS:
            raise damaged(f"unknown tag 0x{tag:08x}")
        kind, rank = TAGS[tag]
        if w[6] or w[7]:
            raise damaged("non-zero reserved words")
        if tag != MINVER and w[3] != version:
            raise damaged("version word differs")
        _check_words(tag, w, kind)
        length = _payload_length(tag, w)
        if length > end - 32:
            raise damaged(f"the {kind} entry claims more bytes than lie in front of it")
        later = entries[-1]
        later_rank = TAGS[later["tag"]][1]
        if rank > later_rank or (rank == later_rank and tag not in REPEATING):
            raise damaged("entries out of order")
        entries.append({"tag": tag, "words": w, "trailer": end - 32,
                        "offset": end - 32 - length, "length": length})
        end = end - 32 - length
    entries.reverse()
    # 10, step 6
    if entries[0]["tag"] != START:
        raise damaged("the first entry is not the start")
    for required in (VERIF, PERMS, RECIP):
        if not any(e["tag"] == required for e in entries):
            raise damaged(f"there is no {TAGS[required][0]} entry")

    report = {
        "package": name,
        "size": size,
        "formatVersion": version,
        "formatVersionText": version_text(version),
        "keyIndex": key_index,
        "packageId": None,
        "minimumVersion": None,
        "linkIcon": None,
    }
    verification = None
    recipients = []
    guid = None
    ravelin = None
    access = None
    files = []
    perm_entry = None

    # 10, step 7
    for e in entries:
        tag, w, at = e["tag"], e["words"], e["offset"]
        payload = data[at:at + e["length"]]
        if tag == LINK:
            report["linkIcon"] = text_of(up_to_zero(cipher.decrypt(payload)))
        elif tag == MINVER:
            report["minimumVersion"] = w[3]
        elif tag == VERIF:
            verification = payload
        elif tag in CONTENT:
            stored, name_size = w[4], w[2]
            entry_name = None
            if name_size:
                block = cipher.decrypt(payload[stored:stored + name_size])
                if b"\0" not in block:
                    raise damaged("a name block has no end")
                entry_name = up_to_zero(block)
            _check_content(cipher, payload[:stored], w[0])
            files.append({"entry": e, "name": entry_name})
        elif tag == RECIP:
            blocks = [cipher.decrypt(payload[i:i + 16]) for i in range(0, len(payload), 16)]
            guid = blocks[-1]
            ids = blocks[:-1]
            if not (len(blocks) == 2 and blocks[0] == bytes(16)):
                recipients = [guid_text(b) for b in ids]
        elif tag == RAVELIN:
            if payload[0] & ~0x03:
                raise damaged("unknown bits in the disc-record byte")
            ravelin = {"showOpenDialog": bool(payload[0] & 1),
                       "addToSpmDialog": bool(payload[0] & 2)}
        elif tag == ACCESS:
            access = _decode_access_id(cipher.decrypt(payload), w[0])
        elif tag == PERMS:
            perm_entry = e

    # 10, step 8: the permission block, last
    raw = data[perm_entry["offset"]:perm_entry["offset"] + 849]
    flag = raw[848]
    if flag & 0x02 or not flag & 0x04:
        raise damaged("the permission flag byte is not valid")
    stored_perm_sum = struct.unpack_from("<I", verification, 47)[0]
    if flag & 0x01:
        if not password:
            raise Refusal("password required", "the permissions are protected by a password")
        block = Cipher(password.encode("utf-8")).decrypt(raw[:848])
        if checksum(block) != stored_perm_sum:
            raise Refusal("wrong password", "the permission block does not match its checksum")
    else:
        block = cipher.decrypt(raw[:848])

    # 10, step 9
    computed_perm_sum = checksum(block)
    stored_id_sum = struct.unpack_from("<I", verification, 129)[0]
    computed_id_sum = checksum(guid)
    if computed_perm_sum != stored_perm_sum or computed_id_sum != stored_id_sum:
        raise Refusal("checksum mismatch", "a stored checksum differs")

    # 6.1
    def word(offset):
        return struct.unpack_from("<I", block, offset)[0]

    def field(offset):
        return text_of(up_to_zero(block[offset:offset + 260]))

    document_name = field(4)
    report["packageId"] = guid_text(guid)
    report["permissions"] = {
        "recordVersion": word(0),
        "passwordProtected": bool(flag & 0x01),
        "documentName": document_name,
        "openCount": word(264),
        "openCountUnlimited": word(296) != 0,
        "readSeconds": word(268),
        "readTimeUnlimited": word(300) != 0,
        "accessibleFrom": instant(struct.unpack_from("<Q", block, 272)[0], word(304) != 0),
        "shreddedAfter": instant(struct.unpack_from("<Q", block, 280)[0], word(308) != 0),
        "printAllowed": word(288) != 0,
        "cutPasteAllowed": word(292) != 0,
        "discBurningAllowed": word(840) != 0,
        "siteUrl": field(320),
        "flagByte": flag,
        "verifyDisc": bool(flag & 0x08),
        "multiAbsorb": bool(flag & 0x10),
        "keepAfterAbsorb": bool(flag & 0x20),
        "noInstantOpen": bool(flag & 0x40),
        "encryptOnly": bool(flag & 0x80),
    }
    report["recipients"] = recipients
    report["ravelin"] = ravelin
    report["accessId"] = access

    # 5.7: a main document without name block is named after the document
    last_part = document_name.replace("/", "\\").rsplit("\\", 1)[-1]
    report["files"] = [{
        "kind": TAGS[f["entry"]["tag"]][0],
        "name": text_of(f["name"]) if f["name"] is not None else
        (last_part if f["entry"]["tag"] == MAIN else ""),
        "size": f["entry"]["words"][4] - f["entry"]["words"][0],
        "storedSize": f["entry"]["words"][4],
        "offset": f["entry"]["offset"],
    } for f in files]
    report["entries"] = [{
        "tag": hex32(e["tag"]),
        "kind": TAGS[e["tag"]][0],
        "offset": e["offset"],
        "payloadSize": e["length"],
        "trailer": e["words"],
    } for e in entries]
    report["checks"] = {
        "permissionChecksum": {"stored": hex32(stored_perm_sum), "computed": hex32(computed_perm_sum),
                               "ok": True},
        "packageIdChecksum": {"stored": hex32(stored_id_sum), "computed": hex32(computed_id_sum),
                              "ok": True},
    }
    return report


def _check_content(cipher, stored, pad):
    """5.4: every chunk is its own message; the last one's fill is zero."""
    last = b""
    for at in range(0, len(stored), CHUNK):
        last = cipher.decrypt(stored[at:at + CHUNK])
    if pad and any(last[len(last) - pad:]):
        raise damaged("the fill of the last chunk is not zero")


def load_key_table(path):
    """7.1: one key text per line, line i is entry i."""
    with open(path, "rb") as f:
        table = [line.strip() for line in f if line.strip()]
    if len(table) != 1024 or any(len(k) != 64 for k in table):
        raise ValueError(f"{path}: not a key table of 1,024 texts of 64 characters")
    return table
