#!/usr/bin/env python3
"""The settings file against an independent writer and reader.

tools/mailsettings.py, written from the file's layout apart from the
program's code, writes Corvane.env files that mail_driver reads back field by
field (with the slots the program discards filled, extension blocks that are
not empty, passwords in the older scrambled form); mail_driver writes files
from the same values that mailsettings.py reads back, their passwords in the
protected form.

    settings_check.py DRIVER [--wine WINE-RUN]

With --wine the Windows driver runs under Wine, where the password is
protected by the system (CryptProtectData); the host tree's stand-in for that
protection keeps the bytes readable, so only the Windows run checks that the
file holds no readable form of the password.
"""

import argparse
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))
import mailsettings  # noqa: E402
from peerkit import fail, failures, finish, hexof, run_driver, sj  # noqa: E402

parser = argparse.ArgumentParser()
parser.add_argument("driver")
parser.add_argument("--wine")
args = parser.parse_args()


def run(*words):
    return run_driver(args.driver, list(words), args.wine).decode().splitlines()


def unhex(h):
    return None if h == "-" else bytes.fromhex(h)


def parse_dump(lines):
    s = mailsettings.fresh()
    read = None
    for line in lines:
        w = line.split()
        if w[0] == "read":
            read = w[1] == "1"
        elif w[0] == "switch":
            s[w[1]] = w[2] == "1"
        elif w[0] == "rect":
            s["rects"][int(w[1])] = [int(x) for x in w[2:7]]
        elif w[0] == "columns":
            s["columns"][int(w[1])] = (int(w[2]), [] if w[3] == "-" else [int(x) for x in w[3].split(",")])
        elif w[0] == "text":
            s[w[1]] = unhex(w[2])
        elif w[0] == "history":
            s["history"].append({"subject": unhex(w[1]), "note": unhex(w[2]), "address": unhex(w[3]),
                                 "name": unhex(w[4]), "sentTime": int(w[5])})
        elif w[0] == "historyText":
            s["historyTexts"][int(w[1])] = unhex(w[2])
        elif w[0] == "password":
            s["password"] = unhex(w[1])
    return read, s


def dump_lines(s):
    """The values as the driver's dump lines (what settings-write reads)."""
    out = ["switch %s %d" % (k, 1 if s[k] else 0) for k in mailsettings.SWITCHES]
    out += ["rect %d %s" % (i, " ".join(str(v) for v in r)) for i, r in enumerate(s["rects"])]
    out += ["columns %d %d %s" % (i, step, ",".join(str(v) for v in vals) or "-")
            for i, (step, vals) in enumerate(s["columns"])]
    for k in mailsettings.TEXTS_BEFORE + mailsettings.TEXTS_AFTER + ["partnerDataFolder", "addressBookPath"]:
        out.append("text %s %s" % (k, hexof(s[k])))
    out += ["history %s %s %s %s %d" % (hexof(e["subject"]), hexof(e["note"]), hexof(e["address"]),
                                        hexof(e["name"]), e["sentTime"]) for e in s["history"]]
    out += ["historyText %d %s" % (i, hexof(t)) for i, t in enumerate(s["historyTexts"])]
    out.append("password %s" % hexof(s["password"]))
    return out


def full():
    s = mailsettings.fresh()
    s.update({"protectInput": True, "popBeforeSmtp": False, "useDialUp": False, "reservedFlag": True,
              "smtpAuth": True})
    s["rects"] = [[10 * i, 20 * i, 10 * i + 300, 20 * i + 200, 1] for i in range(7)]
    s["rects"][3] = [-5, -6, 7, 8, 0]  # invalid: left as it is
    s["columns"] = [(16, [100, 200, 0x12345, -1]), (16, []), (16, [80, 90]), (16, [50, 50, 160, 80, 80])]
    for k in mailsettings.TEXTS_BEFORE + mailsettings.TEXTS_AFTER:
        s[k] = sj("値 " + k)
    s["partnerDataFolder"] = sj("C:\\データ\\")
    s["addressBookPath"] = sj("C:\\データ\\宛名.qsd")
    s["history"] = [{"subject": sj("件名%d" % i), "note": sj("備考%d" % i) if i else None,
                     "address": b"a%d@x.test" % i, "name": sj("名前%d" % i), "sentTime": 1104505140 - i}
                    for i in range(3)]
    s["historyTexts"] = [sj("履歴%d" % i) if i % 2 else None for i in range(7)]
    return s


def compare(what, got, want):
    for k in want:
        if got[k] != want[k]:
            fail("%s: %s is %r, not %r" % (what, k, got[k], want[k]))


def main():
    key = bytes.fromhex(run("settings-key")[0])
    with tempfile.TemporaryDirectory(prefix="qz_env_") as tmp:
        path = os.path.join(tmp, "Corvane.env")
        want = full()
        password = sj("pass ワード") + bytes([0xff, 0x80])
        # The program reads the independent writer's file, the discarded
        # slots and the extension blocks filled.
        for start in (0, 33, 67):
            stored = dict(want, password=mailsettings.scramble(key, start, password))
            with open(path, "wb") as f:
                f.write(mailsettings.write(stored, discarded=b"DISCARDED", blocks=b"\x01\x02\x03", words=7))
            read, got = parse_dump(run("settings-dump", path))
            if not read:
                fail("the writer's file (start %d) was not read" % start)
                continue
            compare("start %d" % start, got, dict(want, password=password))
            if any(b"DISCARDED" in (e["subject"] or b"") + (e["note"] or b"") for e in got["history"]):
                fail("a discarded text was kept")

        # Another version is not read.
        with open(path, "wb") as f:
            f.write(mailsettings.write(want, version=5))
        read, got = parse_dump(run("settings-dump", path))
        if read or got != dict(mailsettings.fresh(), password=None):
            fail("a version-5 file was read")

        # The independent reader reads the program's file; its password is
        # protected, never in the clear nor in the scrambled form.
        dump = os.path.join(tmp, "dump")
        with open(dump, "w") as f:
            f.write("\n".join(dump_lines(dict(want, password=password))) + "\n")
        run("settings-write", dump, path)
        with open(path, "rb") as f:
            data = f.read()
        theirs = mailsettings.read(data)
        compare("the program's file", theirs, dict(want, password=theirs["password"]))
        if not (theirs["password"] or b"").startswith(b"#D"):
            fail("the stored password is %r" % theirs["password"])
        if args.wine and (password in data or password.hex().encode() in data or b"##" in data):
            fail("the password is in the file in a readable form")
        read, back = parse_dump(run("settings-dump", path))
        if not read or back["password"] != password:
            fail("the program's own file: password %r" % back["password"])

        # A fresh record's file is 384 bytes and reads back as fresh.
        with open(dump, "w") as f:
            f.write("\n".join(dump_lines(mailsettings.fresh())) + "\n")
        run("settings-write", dump, path)
        with open(path, "rb") as f:
            data = f.read()
        if data != mailsettings.write(mailsettings.fresh()) or len(data) != 384:
            fail("a fresh record's file differs from the writer's (%d bytes)" % len(data))
    finish("settings_check")


main()
