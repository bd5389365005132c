#!/usr/bin/env python3
"""Writes and reads the address-book engine's storage files.

A storage file is a small file system in 2048-byte blocks, big-endian:
block 0 the superblock, block 1 the inode bitmap, blocks 2-33 the zone
bitmap, block 34 the inode index, data zones from 35. Inodes are 64 bytes,
32 to a zone; folders are streams of 16-byte name slots.

This script is the test suite's independent view of that layout: it makes
fixture files for the C++ engine and reads back files the engine wrote. It
shares no code with the engine, so a misreading of the layout in one shows
up as a difference against the other.

  storagefile.py make SPEC.json OUT   write a storage file from a description
  storagefile.py dump FILE            list every folder and stream

A description is JSON: {"entries": [ENTRY, ...]} where ENTRY is one of
  {"folder": NAME, "entries": [...]}
  {"stream": NAME, "data": DATA}
  {"stream": NAME, "size": N, "pieces": [[OFFSET, DATA], ...]}   (sparse)
  {"free": SLOTS}                      unused slots in the folder
and DATA is {"hex": "..."}, {"text": "..."} or {"pattern": [SEED, LENGTH]}.
NAME is text (encoded as code page 932) or {"hex": "..."} for raw bytes.
"""

import json
import struct
import sys

BLOCK = 2048
SUPERBLOCK = struct.pack(">HHIHHHHHHIHH", 2048, 0x3FFF, 0x7FFFF, 1, 32, 1, 35, 0, 0, 0x7FFF800, 0x4158, 0)
INODE_MAP = 1
ZONE_MAP = 2
ZONE_MAP_BLOCKS = 32
INDEX = 34
FIRST_ZONE = 35
FOLDER_MODE = 0x41FF
STREAM_MODE = 0x81FF
FIXED_MTIME = 946684800  # 2000-01-01, so that fixtures are byte-stable
PER_INDIRECT = 512


def pattern(seed, length):
    """The test suite's pattern bytes (the C++ tests compute the same)."""
    return bytes((seed * 7 + i * 13 + (i >> 8)) & 0xFF for i in range(length))


def data_bytes(d):
    if "hex" in d:
        return bytes.fromhex(d["hex"])
    if "text" in d:
        return d["text"].encode("cp932")
    if "pattern" in d:
        return pattern(*d["pattern"])
    raise ValueError("unknown data %r" % (d,))


def name_bytes(n):
    if isinstance(n, dict):
        return bytes.fromhex(n["hex"])
    return n.encode("cp932")


def block_route(i):
    """Content block i -> (level, [indices]) with level 0 for a direct zone."""
    if i < 7:
        return 0, [i]
    j = i - 7
    if j < PER_INDIRECT:
        return 1, [j]
    j -= PER_INDIRECT
    if j < PER_INDIRECT ** 2:
        return 2, [j // PER_INDIRECT, j % PER_INDIRECT]
    j -= PER_INDIRECT ** 2
    if j < PER_INDIRECT ** 3:
        return 3, [j // PER_INDIRECT ** 2, (j // PER_INDIRECT) % PER_INDIRECT, j % PER_INDIRECT]
    raise ValueError("position out of range")


class Writer:
    def __init__(self):
        self.blocks = {}          # zone -> bytearray
        self.next_zone = FIRST_ZONE
        self.inodes = {}          # number -> dict
        self.next_inode = 1

    def zone(self):
        z = self.next_zone
        self.next_zone += 1
        self.blocks[z] = bytearray(BLOCK)
        return z

    def new_inode(self, mode):
        n = self.next_inode
        self.next_inode += 1
        self.inodes[n] = {"mode": mode, "links": 1, "size": 0, "zones": [0] * 10}
        return n

    def put_content(self, number, size, pieces):
        """Stores content of `size` bytes; only blocks touched by a piece get zones."""
        ino = self.inodes[number]
        ino["size"] = size
        for offset, data in pieces:
            pos = offset
            end = offset + len(data)
            while pos < end:
                i = pos // BLOCK
                take = min(end, (i + 1) * BLOCK) - pos
                z = self.zone_for(ino, i)
                self.blocks[z][pos % BLOCK:pos % BLOCK + take] = data[pos - offset:pos - offset + take]
                pos += take

    def zone_for(self, ino, i):
        level, idx = block_route(i)
        zones = ino["zones"]
        if level == 0:
            if not zones[idx[0]]:
                zones[idx[0]] = self.zone()
            return zones[idx[0]]
        slot = 6 + level
        if not zones[slot]:
            zones[slot] = self.zone()
        table = zones[slot]
        for k, e in enumerate(idx):
            blk = self.blocks[table]
            z = struct.unpack_from(">I", blk, 4 * e)[0]
            if not z:
                z = self.zone()
                struct.pack_into(">I", blk, 4 * e, z)
            table = z
        return table

    def folder(self, entries):
        number = self.new_inode(FOLDER_MODE)
        slots = bytearray()
        for e in entries:
            if "free" in e:
                slots += bytes(16) * e["free"]
                continue
            name = name_bytes(e.get("folder", e.get("stream")))
            if "folder" in e:
                child = self.folder(e.get("entries", []))
            else:
                child = self.stream(e)
            pieces = [name[k:k + 14] for k in range(0, len(name), 14)] or [b""]
            for k, piece in enumerate(pieces):
                last = k == len(pieces) - 1
                slots += struct.pack(">H", child if last else 0xFFFF) + piece.ljust(14, b"\0")
        self.put_content(number, len(slots), [(0, bytes(slots))] if slots else [])
        return number

    def stream(self, e):
        number = self.new_inode(STREAM_MODE)
        if "pieces" in e:
            pieces = [(off, data_bytes(d)) for off, d in e["pieces"]]
            self.put_content(number, e["size"], pieces)
        else:
            data = data_bytes(e.get("data", {"hex": ""}))
            self.put_content(number, len(data), [(0, data)] if data else [])
        return number

    def image(self):
        # Inode zones, 32 inodes to a zone, named by the index block.
        index = bytearray(BLOCK)
        for k in range((self.next_inode - 2) // 32 + 1):
            z = self.zone()
            struct.pack_into(">I", index, 4 * k, z)
            for n in range(32 * k + 1, 32 * k + 33):
                ino = self.inodes.get(n)
                if ino:
                    struct.pack_into(">HHHHIIII10I", self.blocks[z], (n - 1) % 32 * 64, ino["mode"], ino["links"],
                                     0, 0, ino["size"], 0, FIXED_MTIME, 0, *ino["zones"])
        meta = [bytearray(BLOCK) for _ in range(FIRST_ZONE)]
        meta[0][:28] = SUPERBLOCK
        meta[INDEX] = index
        # Bit k: map block k // 16384, big-endian word (k % 16384) // 16, bit k % 16.
        def setbit(first, k):
            blk = meta[first + k // 16384]
            w = (k % 16384) // 16
            v = struct.unpack_from(">H", blk, 2 * w)[0] | (1 << (k % 16))
            struct.pack_into(">H", blk, 2 * w, v)
        for n in range(0, self.next_inode):
            setbit(INODE_MAP, n)
        setbit(ZONE_MAP, 0)
        for z in range(FIRST_ZONE, self.next_zone):
            setbit(ZONE_MAP, z - FIRST_ZONE + 1)
        out = bytearray()
        for b in meta:
            out += b
        for z in range(FIRST_ZONE, self.next_zone):
            out += self.blocks[z]
        return bytes(out)


def make(spec):
    w = Writer()
    root = w.folder(spec.get("entries", []))
    assert root == 1
    return w.image()


class Reader:
    def __init__(self, data):
        self.data = data
        if data[:28] != SUPERBLOCK:
            raise ValueError("not a storage file")

    def block(self, z):
        if z < FIRST_ZONE or (z + 1) * BLOCK > len(self.data):
            raise ValueError("zone %d outside the file" % z)
        return self.data[z * BLOCK:(z + 1) * BLOCK]

    def inode(self, n):
        z = struct.unpack_from(">I", self.data, INDEX * BLOCK + 4 * ((n - 1) // 32))[0]
        f = struct.unpack_from(">HHHHIIII10I", self.block(z), (n - 1) % 32 * 64)
        return {"number": n, "mode": f[0], "links": f[1], "size": f[4], "mtime": f[6], "zones": list(f[8:18])}

    def zone_of(self, ino, i):
        level, idx = block_route(i)
        if level == 0:
            return ino["zones"][idx[0]]
        z = ino["zones"][6 + level]
        for e in idx:
            if not z:
                return 0
            z = struct.unpack_from(">I", self.block(z), 4 * e)[0]
        return z

    def content_blocks(self, ino):
        """[(block index, bytes or None for a hole)] up to the size."""
        out = []
        size = ino["size"]
        for i in range((size + BLOCK - 1) // BLOCK):
            z = self.zone_of(ino, i)
            n = min(BLOCK, size - i * BLOCK)
            out.append((i, self.block(z)[:n] if z else None))
        return out

    def content(self, ino):
        parts = []
        for i, b in self.content_blocks(ino):
            if b is None:
                raise ValueError("hole in block %d" % i)
            parts.append(b)
        return b"".join(parts)

    def entries(self, folder):
        """Logical entries of a folder: [(name bytes, inode number, position)]."""
        raw = self.content(folder)
        out = []
        name = b""
        start = 0
        for pos in range(0, len(raw) - len(raw) % 16, 16):
            if not name:
                start = pos
            number = struct.unpack_from(">H", raw, pos)[0]
            name += raw[pos + 2:pos + 16].split(b"\0", 1)[0]
            if number != 0xFFFF:
                out.append((name, number, start))
                name = b""
        return out

    def walk(self, number=1, path=b""):
        """(path, inode) of every folder and stream below a folder, in folder order."""
        for name, n, _ in self.entries(self.inode(number)):
            if n == 0:
                continue
            ino = self.inode(n)
            p = path + b":" + name
            yield p, ino
            if ino["mode"] & 0xF000 == 0x4000:
                yield from self.walk(n, p)


def dump_lines(data):
    """The listing the C++ test driver prints for the same file."""
    r = Reader(data)
    lines = []
    for path, ino in r.walk():
        kind = "folder" if ino["mode"] & 0xF000 == 0x4000 else "stream"
        lines.append("%s %s mode=%04x links=%d size=%d" % (kind, path.hex(), ino["mode"], ino["links"], ino["size"]))
        if kind == "stream":
            for i, b in r.content_blocks(ino):
                lines.append("block %d %s" % (i, "hole" if b is None else b.hex()))
    return lines


def main(argv):
    if len(argv) == 4 and argv[1] == "make":
        with open(argv[2], encoding="utf-8") as f:
            spec = json.load(f)
        with open(argv[3], "wb") as f:
            f.write(make(spec))
        return 0
    if len(argv) == 3 and argv[1] == "dump":
        with open(argv[2], "rb") as f:
            print("\n".join(dump_lines(f.read())))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
