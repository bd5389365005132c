#!/usr/bin/env python3
"""Writer and reader of the mail program's settings file Corvane.env, written
from the file's layout apart from the program's own code, for its tests.

A settings value is a dict:
  switches: protectInput, popBeforeSmtp, useDialUp, reservedFlag, smtpAuth (bools)
  rects: seven [left, top, right, bottom, flags] lists, in file order
  columns: four (step, [values]) pairs
  partnerDataFolder, addressBookPath, the texts: bytes or None
  history: list of dicts subject, note, address, name (bytes or None), sentTime (int)
  historyTexts: seven bytes-or-None
  password: the stored password field, bytes or None
  discarded: bytes or None, written into every slot the program discards
  blocks: bytes written into every extension block (the program writes none)
  words: an int written into every ignored word

    mailsettings.py scramble KEY START TEXT-HEX   print the scrambled form
"""

import struct
import sys

TEXTS_BEFORE = ["reservedText1", "reservedText2", "dialUpEntry", "popServer", "popUser"]
TEXTS_AFTER = ["backgroundFolder", "documentFolder", "templateFolder", "senderName", "smtpServer",
               "senderAddress", "importedAddress"]
SWITCHES = ["protectInput", "popBeforeSmtp", "useDialUp", "reservedFlag", "smtpAuth"]


def fresh():
    return {
        "protectInput": False, "popBeforeSmtp": True, "useDialUp": True, "reservedFlag": False, "smtpAuth": False,
        "rects": [[0, 0, 0, 0, 0] for _ in range(7)],
        "columns": [(16, []) for _ in range(4)],
        "partnerDataFolder": None, "addressBookPath": None,
        "history": [], "historyTexts": [None] * 7, "password": None,
        **{k: None for k in TEXTS_BEFORE + TEXTS_AFTER},
    }


class Writer:
    def __init__(self, discarded=None, blocks=b"", words=0):
        self.out = bytearray()
        self.discarded, self.blocks, self.words = discarded, blocks, words

    def i32(self, v):
        self.out += struct.pack("<i", v)

    def u32(self, v):
        self.out += struct.pack("<I", v)

    def string(self, b):
        if b is None:
            self.i32(0)
        else:
            self.i32(len(b) + 1)
            self.out += b + b"\0"

    def block(self, n=1):
        for _ in range(n):
            self.i32(len(self.blocks))
            self.out += self.blocks

    def ignored(self, n):
        for _ in range(n):
            self.i32(self.words)


def write(s, discarded=None, blocks=b"", words=0, version=6):
    w = Writer(discarded, blocks, words)
    w.i32(version)
    w.block(9)
    w.ignored(9)
    bits = 0
    if not s["protectInput"]:
        bits |= 1
    if not s["popBeforeSmtp"]:
        bits |= 2
    bits |= 4 if s["useDialUp"] else 0
    bits |= 8 if s["reservedFlag"] else 0
    bits |= 16 if s["smtpAuth"] else 0
    w.u32(bits)
    for left, top, right, bottom, flags in s["rects"]:
        w.out += struct.pack("<iiiiB3x", left, top, right, bottom, flags)
    for step, values in s["columns"]:
        w.i32(len(values))
        w.i32(step)
        for v in values:
            w.i32(v)
    w.string(s["partnerDataFolder"])
    w.string(s["addressBookPath"])
    w.block(3)
    w.ignored(4)
    for _ in range(3):
        w.string(discarded)
    w.i32(len(s["history"]))
    for e in s["history"]:
        w.block(3)
        w.ignored(3)
        w.i32(e["sentTime"])
        w.string(discarded)
        w.string(discarded)
        for k in ("subject", "note", "address", "name"):
            w.string(e[k])
    for t in s["historyTexts"]:
        w.string(t)
    for k in TEXTS_BEFORE:
        w.string(s[k])
    w.string(s["password"])
    for k in TEXTS_AFTER:
        w.string(s[k])
    return bytes(w.out)


class Reader:
    def __init__(self, data):
        self.data, self.at = data, 0

    def take(self, n):
        if n < 0 or self.at + n > len(self.data):
            raise ValueError("short data at %d" % self.at)
        b = self.data[self.at:self.at + n]
        self.at += n
        return b

    def i32(self):
        return struct.unpack("<i", self.take(4))[0]

    def string(self):
        n = self.i32()
        if n < 1:
            return None
        b = self.take(n)
        if b[-1:] != b"\0":
            raise ValueError("a string without its terminator")
        return b[:-1]

    def block(self, n=1):
        for _ in range(n):
            self.take(self.i32())


def read(data):
    r = Reader(data)
    s = fresh()
    if r.i32() != 6:
        raise ValueError("version")
    r.block(9)
    r.take(36)
    bits = r.i32()
    s["protectInput"] = not bits & 1
    s["popBeforeSmtp"] = not bits & 2
    s["useDialUp"] = bool(bits & 4)
    s["reservedFlag"] = bool(bits & 8)
    s["smtpAuth"] = bool(bits & 16)
    s["rects"] = [list(struct.unpack("<iiiiB3x", r.take(20))) for _ in range(7)]
    s["columns"] = []
    for _ in range(4):
        n, step = r.i32(), r.i32()
        s["columns"].append((step, [r.i32() for _ in range(n)]))
    s["partnerDataFolder"] = r.string()
    s["addressBookPath"] = r.string()
    r.block(3)
    r.take(16)
    for _ in range(3):
        r.string()
    s["history"] = []
    for _ in range(r.i32()):
        r.block(3)
        r.take(12)
        e = {"sentTime": r.i32()}
        r.string()
        r.string()
        for k in ("subject", "note", "address", "name"):
            e[k] = r.string()
        s["history"].append(e)
    s["historyTexts"] = [r.string() for _ in range(7)]
    for k in TEXTS_BEFORE:
        s[k] = r.string()
    s["password"] = r.string()
    for k in TEXTS_AFTER:
        s[k] = r.string()
    if r.at != len(data):
        raise ValueError("%d bytes after the record" % (len(data) - r.at))
    return s


def scramble(key, start, password):
    """The older files' scrambled password form."""
    out = "##%04x%04x" % (start, len(password))
    i = start
    for b in password:
        out += "%04x" % ((b + key[i]) & 0xFFFF)
        i = (i + 1) % len(key)
    return out.encode()


if __name__ == "__main__" and len(sys.argv) == 5 and sys.argv[1] == "scramble":
    print(scramble(sys.argv[2].encode(), int(sys.argv[3]), bytes.fromhex(sys.argv[4])).decode())
