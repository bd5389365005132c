#!/usr/bin/env python3
"""Writes how many addresses of the synthetic book have either e-mail."""
import sys

sys.path.insert(0, sys.argv[1])
import storagefile  # noqa: E402

spec = storagefile.addressbook(int(sys.argv[2]))
table = next(t for t in spec["entries"][0]["entries"] if t["table"] == "宛名名簿")
count = sum(1 for row in table["rows"] if row["電子ﾒｰﾙ"] or row["会社電子ﾒｰﾙ"])
with open(sys.argv[3], "w") as f:
    f.write("%d\n" % count)
