#!/usr/bin/env python3
"""Checks of the storage layer against the independent formatter:

  roundtrip  files made by tools/storagefile.py read through the C++ layer
             list exactly as the formatter's reader lists them, and files
             written by the C++ layer read back in the formatter's reader
             with the content that was written;
  fuzz       a bounded set of mutated files walked and written by the C++
             layer, which must refuse them with its own exceptions only.

Run by CTest with the Windows driver program and the Wine wrapper.
"""

import argparse
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))
import storagefile  # noqa: E402

BLOCK = 2048


def winpath(p):
    return "Z:" + os.path.abspath(p).replace("/", "\\")


def run(args, driver, *rest, timeout=120):
    cmd = [args.wine, driver] + list(rest)
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
    return r.returncode, r.stdout.decode("latin-1").replace("\r\n", "\n")


def driver_dump(args, path):
    rc, out = run(args, args.driver, "dump", winpath(path))
    if rc != 0:
        raise SystemExit("driver dump failed (%d): %s" % (rc, out[-2000:]))
    return [l for l in out.split("\n") if l]


def same_listing(args, path, what):
    with open(path, "rb") as f:
        mine = storagefile.dump_lines(f.read())
    theirs = driver_dump(args, path)
    if mine != theirs:
        for k, (a, b) in enumerate(zip(mine, theirs)):
            if a != b:
                print("first difference at line %d:\n formatter: %s\n engine:    %s" % (k, a[:200], b[:200]))
                break
        print("formatter %d lines, engine %d lines" % (len(mine), len(theirs)))
        raise SystemExit("%s: listings differ" % what)


# Streams the C++ layer writes: (path, seed, offset, length). Positions reach
# the block boundaries of the block map: two blocks at 2046, the first
# single-indirect block at 7 blocks, the first double-indirect one at 519.
WRITES = [
    (":new", 11, 0, 5000),
    (":F:S", 12, 3, 4),
    (":F:added", 13, 2046, 10),
    (":F:G:indirect", 14, 7 * BLOCK, 300),
    (":F:G:double", 15, (7 + 512) * BLOCK, 2100),
    (":exactly14bytes", 16, 0, 1),
    (":fifteen-bytes!!", 17, 0, 2),
    (":" + "n" * 127, 18, 0, 3),
    (":gap", 19, 0, 10),
    (":gap", 20, 5 * BLOCK + 7, 10),
    (":empty", 21, 0, 0),
]


def expected_after(original, writes):
    """path bytes -> (size, {block: bytes}) of every stream after the writes."""
    r = storagefile.Reader(original)
    state = {}
    for path, ino in r.walk():
        if ino["mode"] & 0xF000 == 0x8000:
            blocks = {i: bytearray(b.ljust(BLOCK, b"\0")) for i, b in r.content_blocks(ino) if b is not None}
            state[path] = [ino["size"], blocks]
    for path, seed, offset, length in writes:
        p = path.encode("cp932")
        size, blocks = state.setdefault(p, [0, {}])
        data = storagefile.pattern(seed, length)
        for k, byte in enumerate(data):
            pos = offset + k
            blocks.setdefault(pos // BLOCK, bytearray(BLOCK))[pos % BLOCK] = byte
        state[p][0] = max(size, offset + length)
    return state


def roundtrip(args):
    tmp = tempfile.mkdtemp(prefix="qz_storage_")
    try:
        for name in ("empty", "tree", "slots", "many"):
            path = os.path.join(tmp, name + ".qsd")
            with open(os.path.join(args.fixtures, name + ".json"), encoding="utf-8") as f:
                spec = __import__("json").load(f)
            with open(path, "wb") as f:
                f.write(storagefile.make(spec))
            same_listing(args, path, name)

        path = os.path.join(tmp, "tree.qsd")
        with open(path, "rb") as f:
            original = f.read()
        cmds = ["%s|%d|%d|%d" % w for w in WRITES]
        rc, out = run(args, args.driver, "write", winpath(path), *cmds)
        if rc != 0:
            raise SystemExit("driver write failed (%d): %s" % (rc, out[-2000:]))
        with open(path, "rb") as f:
            written = f.read()
        want = expected_after(original, WRITES)
        r = storagefile.Reader(written)
        got = {p: ino for p, ino in r.walk() if ino["mode"] & 0xF000 == 0x8000}
        if set(got) != set(want):
            raise SystemExit("streams differ: %r" % (set(got) ^ set(want)))
        for p, (size, blocks) in want.items():
            ino = got[p]
            if ino["size"] != size or ino["links"] != 1 or ino["mode"] != 0x81FF:
                raise SystemExit("%r: size %d links %d mode %04x, want size %d" %
                                 (p, ino["size"], ino["links"], ino["mode"], size))
            for i, b in r.content_blocks(ino):
                if (b is None) != (i not in blocks):
                    raise SystemExit("%r block %d: hole %s" % (p, i, b is None))
                if b is not None and b != bytes(blocks[i][:len(b)]):
                    raise SystemExit("%r block %d differs" % (p, i))
        # The single- and double-indirect zones were taken where expected.
        zones = {p: got[p]["zones"] for p in got}
        if zones[b":F:G:indirect"][:8] != [0] * 7 + [zones[b":F:G:indirect"][7]] or not zones[b":F:G:indirect"][7]:
            raise SystemExit("7 blocks in: not the single-indirect zone")
        if any(zones[b":F:G:double"][:8]) or not zones[b":F:G:double"][8]:
            raise SystemExit("519 blocks in: not the double-indirect zone")
        # The engine reads its own file back as the formatter reads it.
        same_listing(args, path, "written")
        table_roundtrip(args, tmp)
        index_roundtrip(args, tmp)
        print("roundtrip: ok")
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def table_roundtrip(args, tmp):
    """Table streams written by the engine, read by the formatter's reader."""
    path = os.path.join(tmp, "table.qsd")
    with open(os.path.join(args.fixtures, "table.json"), encoding="utf-8") as f:
        spec = __import__("json").load(f)
    with open(path, "wb") as f:
        f.write(storagefile.make(spec))
    same_listing(args, path, "table")
    rc, out = run(args, args.driver, "table", winpath(path))
    if rc != 0:
        raise SystemExit("driver table failed (%d): %s" % (rc, out[-2000:]))
    with open(path, "rb") as f:
        r = storagefile.Reader(f.read())
    streams = {p: r.content(ino) for p, ino in r.walk() if ino["mode"] & 0xF000 == 0x8000}
    data, mapdata = streams[b":T:BlobData"], streams[b":T:BlobMap"]
    values = storagefile.read_varfile(data, mapdata)
    want = {1: storagefile.pattern(31, 40), 3: storagefile.pattern(33, 17), 4: storagefile.pattern(32, 3000)}
    if values != want:
        raise SystemExit("numbered values differ: %r" % sorted(values))
    head, chunks, free_list = storagefile.read_vardata(data)
    tags = {c[0]: c[1] for c in chunks}
    if any(t not in (b"DATA", b"FREE", b"FLST") for t in tags.values()):
        raise SystemExit("unexpected chunk tags %r" % set(tags.values()))
    if head["tail"] is None or head["tail"][4:8] != b"TAIL" or head["tail"][16:29] != b"End of Table\0":
        raise SystemExit("no tail at the end offset")
    entries = free_list["entries"]
    if entries != sorted(entries) or any(tags.get(o) != b"FREE" for o, _ in entries):
        raise SystemExit("free list %r does not name free chunks in order" % entries)
    for (o1, z1), (o2, _) in zip(entries, entries[1:]):
        if o1 + z1 >= o2:
            raise SystemExit("free list entries touch: %r" % entries)
    # Every byte between the header and the end belongs to exactly one chunk.
    if sum(c[2] for c in chunks) != head["end"] - 32:
        raise SystemExit("chunks do not tile the data")
    rows = streams[b":T:RecordData"]
    size, count, free, first = struct.unpack_from(">HxxIII", rows, 4)
    if (size, count, free, first) != (12, 5, 1, 1):
        raise SystemExit("record header %r" % ((size, count, free, first),))
    rec = lambda n: rows[60 + (n - 1) * 12:60 + n * 12]
    if rec(1)[:5] != b"\x01\0\0\0\0" or rec(5)[:5] != b"five\0" or rec(3)[:5] != b"three":
        raise SystemExit("records %r" % [rec(n) for n in range(1, 6)])


def index_roundtrip(args, tmp):
    """Index trees built by the engine, read and checked by the formatter."""
    path = os.path.join(tmp, "index.qsd")
    with open(os.path.join(args.fixtures, "index.json"), encoding="utf-8") as f:
        spec = __import__("json").load(f)
    with open(path, "wb") as f:
        f.write(storagefile.make(spec))
    rc, out = run(args, args.driver, "index", winpath(path))
    if rc != 0:
        raise SystemExit("driver index failed (%d): %s" % (rc, out[-2000:]))
    with open(path, "rb") as f:
        r = storagefile.Reader(f.read())
    streams = {p: r.content(ino) for p, ino in r.walk() if ino["mode"] & 0xF000 == 0x8000}
    got = storagefile.read_index(streams[b":T:IndexNode"], streams[b":T:IndexRecord"], streams[b":T:IndexMap"])
    longs = {}
    for k in range(400):
        longs.setdefault((k * 37) % 500, set()).add(k % 7 + 1)
    for k in range(100):
        key = (k * 37) % 500
        longs[key].discard(k % 7 + 1)
        if not longs[key]:
            del longs[key]
    texts = {}
    for k in range(200):
        name = ("name%03d" if k % 2 else "name-with-long-%03d") % ((k * 53) % 200)
        texts.setdefault(name.encode(), set()).add(k + 1)
    want = {3: sorted((key, sorted(v)) for key, v in longs.items()),
            5: sorted(((key, sorted(v)) for key, v in texts.items()), key=lambda kv: storagefile.mb_key(kv[0]))}
    for number, items in want.items():
        if got[number][1] != [(k, v) for k, v in items]:
            raise SystemExit("index %d differs from the model" % number)
    # The trees the engine did not touch read as the formatter wrote them.
    if len(got[6][1]) != 500 or got[7][1][0] != (b"abc", [1, 2]):
        raise SystemExit("untouched indexes changed")


INTERESTING = [0, 1, 2, 33, 34, 35, 36, 0x7F, 0xFF, 0x3FFF, 0x4000, 0x8000, 0xFFFF, 0x7FFFE, 0x7FFFF, 0x80000,
               0x7FFF800, 0x7FFFFFFF, 0xFFFFFFFF]


def mutate(data, rnd):
    b = bytearray(data)
    nblocks = len(b) // BLOCK
    for _ in range(rnd.randint(1, 4)):
        kind = rnd.random()
        if kind < 0.05:
            del b[rnd.randrange(len(b)):]
            continue
        # Mostly the structure: the index block and the zones after the maps.
        blk = rnd.choice([0, 1, 2, 34] + list(range(35, max(36, nblocks))))
        if blk >= len(b) // BLOCK:
            continue
        off = blk * BLOCK + rnd.randrange(BLOCK - 4)
        if kind < 0.4:
            b[off] = rnd.randrange(256)
        elif kind < 0.7:
            struct.pack_into(">H", b, off & ~1, rnd.choice(INTERESTING) & 0xFFFF)
        else:
            struct.pack_into(">I", b, off & ~3, rnd.choice(INTERESTING) & 0xFFFFFFFF)
    return bytes(b)


def fuzz(args):
    rnd = random.Random(args.seed)
    tmp = tempfile.mkdtemp(prefix="qz_storage_fuzz_")
    try:
        seeds = []
        for name in ("tree", "slots", "many"):
            with open(os.path.join(args.fixtures, name + ".json"), encoding="utf-8") as f:
                seeds.append(storagefile.make(__import__("json").load(f)))
        done = 0
        while done < args.cases:
            batch = []
            for k in range(min(50, args.cases - done)):
                p = os.path.join(tmp, "m%05d.qsd" % (done + k))
                with open(p, "wb") as f:
                    f.write(mutate(rnd.choice(seeds), rnd))
                batch.append(p)
            # A clean file last: the pools must have come back from every
            # refused file.
            clean = os.path.join(tmp, "clean.qsd")
            with open(clean, "wb") as f:
                f.write(seeds[0])
            rc, out = run(args, args.driver, "walk", *[winpath(p) for p in batch + [clean]], timeout=300)
            lines = [l for l in out.split("\n") if l]
            if rc != 0 or len(lines) != 2 * (len(batch) + 1):
                keep = os.path.join(args.artifacts, "storage_fuzz_batch")
                shutil.rmtree(keep, ignore_errors=True)
                shutil.copytree(tmp, keep)
                raise SystemExit("walk failed (rc %d, %d lines); files kept in %s\n%s" %
                                 (rc, len(lines), keep, "\n".join(lines[-10:])))
            if lines[-2:] != ["read ok", "write ok"]:
                raise SystemExit("the clean file failed after a batch: %r" % lines[-2:])
            for l in lines:
                if not (l.endswith(" ok") or " storage " in l or " file " in l or l.endswith("notsupported")):
                    raise SystemExit("unexpected result: %s" % l)
            for p in batch:
                os.unlink(p)
            done += len(batch)
        print("fuzz: %d mutated files, all refused or read cleanly" % done)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("mode", choices=["roundtrip", "fuzz"])
    ap.add_argument("--driver", required=True)
    ap.add_argument("--wine", required=True)
    ap.add_argument("--fixtures", required=True)
    ap.add_argument("--artifacts", default=tempfile.gettempdir())
    ap.add_argument("--cases", type=int, default=int(os.environ.get("QZ_STORAGE_FUZZ_CASES", "300")))
    ap.add_argument("--seed", type=int, default=int(os.environ.get("QZ_STORAGE_FUZZ_SEED", "1")))
    args = ap.parse_args()
    roundtrip(args) if args.mode == "roundtrip" else fuzz(args)


if __name__ == "__main__":
    main()
