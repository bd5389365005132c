#!/usr/bin/env python3
"""A save cut short, checked from Linux: every file of the album folder is
the one before the save or the one after it (byte for byte), none of both
is gone, and temporaries ("qzt*.tmp", "*.~tmp") are listed, and a failure
unless allowed.

    save_cut_check.py ALBUM BEFORE AFTER WHAT yes|no
"""
import filecmp, fnmatch, os, sys
album, before, after, what, allow = sys.argv[1:6]
def files(top):
    out = set()
    for base, _, names in os.walk(top):
        for n in names:
            out.add(os.path.relpath(os.path.join(base, n), top))
    return out
ok, temporaries = True, []
for rel in sorted(files(album)):
    here = os.path.join(album, rel)
    if rel in files(before) or rel in files(after):
        same = [k for k in (before, after) if os.path.exists(os.path.join(k, rel))
                and filecmp.cmp(here, os.path.join(k, rel), shallow=False)]
        if not same:
            print("FAIL: %s: %s is neither the file before the save nor the one after it" % (what, rel)); ok = False
    elif fnmatch.fnmatch(os.path.basename(rel).lower(), "qzt*.tmp") or rel.endswith(".~tmp"):
        temporaries.append(rel)
    else:
        print("FAIL: %s: %s is no file of either save" % (what, rel)); ok = False
for rel in files(before) & files(after):
    if not os.path.exists(os.path.join(album, rel)):
        print("FAIL: %s: %s is gone" % (what, rel)); ok = False
if temporaries:
    print("%s: temporaries left: %s" % (what, " ".join(temporaries)))
    if allow != "yes":
        print("FAIL: %s: temporaries are left" % what); ok = False
sys.exit(0 if ok else 1)
