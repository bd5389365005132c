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

Table streams (the formats inside a table's folder):
  {"stream": NAME, "fixrecords": {"size": N, "own": DATA, "records": [DATA, ...],
                                  "free": [NUMBER, ...]}}
      a fixed-record file; the records named in "free" form the free chain
      in that order
  {"stream": NAME, "recordmap": {"next": N, "values": {"K": V, ...}}}
  {"varfile": [DATANAME, MAPNAME], "values": {"K": DATA, ...},
   "free": [SIZE, ...], "list": true|false, "tail": true|false}
      a variable-length data file and its record map: one "DATA" chunk per
      value (in number order), then "FREE" chunks of the given sizes, then
      (with "list") the free list naming them, then (with "tail") the tail
  {"index": [NODENAME, RECORDNAME, MAPNAME],
   "indexes": [{"number": N, "type": T, "keys": [[KEY, [RECORD, ...]], ...]}, ...]}
      a table's index streams: a B-tree per directory entry, keys sorted and
      spread over nodes at least half full; T is 16, 33, 50, 67 or 4192 and
      KEY a number or a text

A table (a folder with its schema, rows, map, blobs and index):
  {"table": NAME, "fields": [FIELD, ...], "indexes": [NAME, ...],
   "rows": [ROW or null, ...]}
      FIELD is {"name": N, "type": T, "size": S, "declared": D, "flags": F,
      "default": TEXT, "rule": TEXT, "ruletext": TEXT, "extra": X}; T is one
      of boolean, short, long, double, date, text (S bytes in the record),
      memo, binary, shorttext (12 bytes inline, a blob beyond), or a number.
      Slots are laid out in field order (a flag byte, then the value part);
      ids run from 1. Each name in "indexes" gets a one-field index whose id
      is the field's id. ROW is {FIELDNAME: value}; a null row is a record
      number with no record. A boolean value is true or false (bytes 1 and
      0) or a number, stored as that byte; its key is the stored byte.
      "schema" in the table overrides the schema's version ("version") or
      replaces the stream ("data").
  {"view": NAME, "sql": TEXT, "version": 1}   a stored view's stream
The schema and view streams are in the class library's archive form:
little-endian numbers, texts with a length byte (below 255), else 0xFF and
a 16-bit length (below 0xFFFE), else 0xFF 0xFFFF and a 32-bit length.

  storagefile.py addressbook N OUT    the three address-book tables with N
                                      synthetic addresses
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


TAG_DATA, TAG_FREE, TAG_LIST, TAG_TAIL = b"DATA", b"FREE", b"FLST", b"TAIL"


def chunk_size(n):
    """Size of the chunk for n value bytes: header, data and padding to 32."""
    return (n + 16 + 31) // 32 * 32


def fixrecords(spec):
    size = spec["size"]
    own = data_bytes(spec["own"]) if "own" in spec else b""
    records = [bytearray(data_bytes(d).ljust(size, b"\0")[:size]) for d in spec.get("records", [])]
    chain = spec.get("free", [])
    for k, n in enumerate(chain):
        nxt = chain[k + 1] if k + 1 < len(chain) else 0
        records[n - 1][0] = 1
        records[n - 1][1:5] = struct.pack(">I", nxt)
    head = struct.pack(">IHHIIIII", spec.get("word0", 0), size, spec.get("word6", 0), len(records), len(chain),
                       chain[0] if chain else 0, 28, 28 + len(own))
    return head + own + b"".join(bytes(r) for r in records)


def recordmap(spec):
    values = {int(k): v for k, v in spec.get("values", {}).items()}
    out = bytearray(struct.pack(">HHI", 0, 0, spec.get("next", 1)) + bytes(20))
    if values:
        out += bytes(4 * (max(values) + 1))
        for k, v in values.items():
            struct.pack_into(">I", out, 28 + 4 * k, v)
    return bytes(out)


def chunk(tag, payload, size=None):
    size = size or chunk_size(len(payload))
    pad = size - len(payload) - 16
    return struct.pack(">I4sII", size | (pad if pad < 32 else 0), tag, 0, 0) + payload.ljust(size - 16, b"\0")


def vardata(spec):
    """(data file bytes, {number: chunk offset})."""
    body = bytearray()
    offsets = {}
    at = 32
    for k in sorted(spec.get("values", {}), key=int):
        c = chunk(TAG_DATA, data_bytes(spec["values"][k]))
        offsets[int(k)] = at
        body += c
        at += len(c)
    free = []
    for size in spec.get("free", []):
        free.append((at, size))
        body += struct.pack(">I4sII", size, TAG_FREE, 0, 0) + bytes(size - 16)
        at += size
    list_at = 0
    if spec.get("list"):
        list_at = at
        entries = b"".join(struct.pack(">II", o, z) for o, z in free).ljust(1000, b"\0")
        body += chunk(TAG_LIST, struct.pack(">HHHH", 1, 0, 125, len(free)) + entries, 1024)
        at += 1024
    end = at
    if spec.get("tail", True):
        body += chunk(TAG_TAIL, b"End of Table\0")
    head = chunk(b"HEAD", struct.pack(">HIHII", 0, 0, 0, list_at, end))
    return head + bytes(body), offsets


KEY_TYPES = {16: (1, ">B"), 33: (2, ">h"), 50: (4, ">i"), 67: (8, ">d"), 4192: (16, None)}


def entry_size(t):
    return 13 + KEY_TYPES[t][0]


def max_entries(t):
    return (2037 // entry_size(t)) & ~1


def mb_key(text):
    """Sort key of the C run time's multibyte comparison: characters, a
    lead byte and its trail byte as one 16-bit code."""
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if (0x81 <= c <= 0x9F or 0xE0 <= c <= 0xFC) and i + 1 < len(text):
            out.append(c << 8 | text[i + 1])
            i += 2
        else:
            out.append(c)
            i += 1
    return out


class IndexWriter:
    """Index streams: nodes of 2048-byte records, lists and long texts in a
    variable-length file numbered through its map."""

    def __init__(self):
        self.nodes = []      # node record bytes, record n at index n - 1
        self.values = {}     # map number -> value bytes
        self.next_number = 1

    def value(self, data):
        n = self.next_number
        self.next_number += 1
        self.values[n] = data
        return n

    def entry(self, t, key, records, left):
        records = sorted(set(records))
        if len(records) <= 2:
            count, first, second = len(records), records[0], records[1] if len(records) > 1 else 0
        else:
            cap = 64
            while cap < len(records):
                cap *= 2
            body = struct.pack(">I%dI" % len(records), len(records), *records).ljust(4 + 4 * cap, b"\0")
            count, first, second = 3, self.value(body), 0
        if t == 4192:
            text = key.encode("cp932") if isinstance(key, str) else key
            number = self.value(text) if len(text) > 12 else 0
            kb = text[:12].ljust(12, b"\0") + struct.pack(">I", number)
        else:
            kb = struct.pack(KEY_TYPES[t][1], key)
        return struct.pack(">IBII", left, count, first, second) + kb

    def node(self, t, entries, rightmost):
        n = len(self.nodes) + 1
        self.nodes.append(None)
        body = struct.pack(">BHHH", 0, max_entries(t), len(entries), entry_size(t)) + b"".join(entries)
        body += struct.pack(">I", rightmost)
        self.nodes[n - 1] = body.ljust(2048, b"\0")
        return n

    def tree(self, t, items):
        """Root node number of a tree over sorted (key, records) items, built
        level by level with every node but the root at least half full."""
        if not items:
            return 0
        return self.level(t, items, [0] * (len(items) + 1))

    def level(self, t, items, children):
        m = max_entries(t)
        if len(items) <= m:
            entries = [self.entry(t, k, r, children[i]) for i, (k, r) in enumerate(items)]
            return self.node(t, entries, children[-1])
        # As few nodes as hold the items, filled evenly; one item between
        # two nodes goes up to the level above.
        kids = -(-(len(items) + 1) // (m + 1))
        per, extra = divmod(len(items) - (kids - 1), kids)
        nodes, seps, at = [], [], 0
        for k in range(kids):
            n = per + (1 if k < extra else 0)
            entries = [self.entry(t, key, r, children[at + i]) for i, (key, r) in enumerate(items[at:at + n])]
            nodes.append(self.node(t, entries, children[at + n]))
            at += n
            if k < kids - 1:
                seps.append(items[at])
                at += 1
        return self.level(t, seps, nodes)


def index_streams(spec):
    """(node file, record file, map) bytes of a table's index streams."""
    w = IndexWriter()
    directory = []
    for ix in spec.get("indexes", []):
        t = ix["type"]
        keyf = (lambda kv: mb_key(kv[0].encode("cp932"))) if t == 4192 else (lambda kv: kv[0])
        items = sorted(((k, r) for k, r in ix.get("keys", [])), key=keyf)
        directory.append((ix["number"], t, w.tree(t, items)))
    own = struct.pack(">HH", 0, len(directory)) + b"".join(struct.pack(">HHI", *d) for d in directory)
    own = own.ljust(4092, b"\0")
    head = struct.pack(">IHHIIIII", 0, 2048, 0, len(w.nodes), 0, 0, 28, 28 + 4092)
    nodes = head + own + b"".join(w.nodes)
    data, offsets = vardata({"values": {str(k): {"hex": v.hex()} for k, v in w.values.items()}})
    mapdata = recordmap({"next": w.next_number, "values": {str(k): v for k, v in offsets.items()}})
    return nodes, data, mapdata


def read_index(nodes, data, mapdata):
    """{index number: (type, [(key, [records])])} read from the streams, with
    the tree's rules checked: counts within the node's bounds (at least half
    full except the root), keys ascending across the tree, each key once."""
    values = read_varfile(data, mapdata)
    size = struct.unpack_from(">H", nodes, 4)[0]
    own, first = struct.unpack_from(">II", nodes, 20)
    count = struct.unpack_from(">H", nodes, own + 2)[0]
    out = {}
    for k in range(count):
        number, t, root = struct.unpack_from(">HHI", nodes, own + 4 + 8 * k)
        items = []

        def walk(n, is_root, depth):
            if n == 0:
                return
            rec = nodes[first + (n - 1) * size:first + n * size]
            flag, mx, cnt, es = struct.unpack_from(">BHHH", rec, 0)
            if flag or es != entry_size(t) or mx != max_entries(t) or cnt > mx:
                raise ValueError("node %d header" % n)
            if not is_root and cnt < mx // 2:
                raise ValueError("node %d holds %d of %d" % (n, cnt, mx))
            if depth > 40:
                raise ValueError("too deep")
            for i in range(cnt + 1):
                left = struct.unpack_from(">I", rec, 7 + i * es)[0]
                walk(left, False, depth + 1)
                if i == cnt:
                    break
                e = rec[7 + i * es:7 + (i + 1) * es]
                c, r1, r2 = struct.unpack_from(">BII", e, 4)
                if c >= 3:
                    body = values[r1]
                    n_rec = struct.unpack_from(">I", body, 0)[0]
                    recs = list(struct.unpack_from(">%dI" % n_rec, body, 4))
                else:
                    recs = [r1, r2][:c]
                if t == 4192:
                    number = struct.unpack_from(">I", e, 25)[0]
                    key = values[number] if number else e[13:25].split(b"\0", 1)[0]
                else:
                    key = struct.unpack_from(KEY_TYPES[t][1], e, 13)[0]
                items.append((key, recs))

        walk(root, True, 0)
        keys = [mb_key(x) if t == 4192 else x for x, _ in items]
        if any(a >= b for a, b in zip(keys, keys[1:])):
            raise ValueError("index %d keys out of order" % number)
        out[number] = (t, items)
    return out


# --- Tables: schema, rows, blobs and indexes ---------------------------------

FIELD_TYPES = {"boolean": 0x0010, "short": 0x0021, "long": 0x0032, "double": 0x0043, "date": 0x0053,
               "text": 0x1060, "memo": 0x2072, "binary": 0x2092, "shorttext": 0x4084}
VALUE_WIDTH = {0x0010: 1, 0x0021: 2, 0x0032: 4, 0x0043: 8, 0x0053: 8, 0x2072: 4, 0x2092: 4, 0x4084: 16}
KEY_OF_FIELD = {0x0010: 16, 0x0021: 33, 0x0032: 50, 0x0043: 67, 0x0053: 67, 0x1060: 4192, 0x2072: 4192,
                0x4084: 4192}


def archive_text(b):
    """The class library's archive form of a text (bytes)."""
    n = len(b)
    if n < 0xFF:
        head = struct.pack("<B", n)
    elif n < 0xFFFE:
        head = struct.pack("<BH", 0xFF, n)
    else:
        head = struct.pack("<BHI", 0xFF, 0xFFFF, n)
    return head + b


def enc(t):
    return t.encode("cp932") if isinstance(t, str) else bytes(t)


def table_layout(fields):
    """[(id, offset, size, declared, name, type, flags, extra, rule, ruletext, default)] and the record size."""
    out, at = [], 0
    for i, f in enumerate(fields):
        t = f["type"]
        t = FIELD_TYPES[t] if isinstance(t, str) else t
        size = f.get("size", VALUE_WIDTH.get(t, 0))
        out.append({"id": i + 1, "offset": at, "size": size, "declared": f.get("declared", size if t != 0x4084 else 255),
                    "name": enc(f["name"]), "type": t, "flags": f.get("flags", 0), "extra": f.get("extra", 0),
                    "rule": enc(f.get("rule", "")), "ruletext": enc(f.get("ruletext", "")),
                    "default": enc(f.get("default", ""))})
        at += 1 + size
    return out, max(at, 5)


def schema_stream(layout, indexes, version=1):
    out = struct.pack("<IHHH", version, 0, 16, len(layout))
    for f in layout:
        out += struct.pack("<HHHH", f["id"], f["offset"], f["size"], f["declared"]) + archive_text(f["name"])
        out += struct.pack("<HII", f["type"], f["flags"], f["extra"])
        out += archive_text(f["rule"]) + archive_text(f["ruletext"]) + archive_text(f["default"])
    out += struct.pack("<HH", 16, len(indexes))
    for ix in indexes:
        out += struct.pack("<H", ix["id"]) + archive_text(ix["name"]) + struct.pack("<IH", 0, len(ix["keys"]))
        out += b"".join(struct.pack("<H", k) for k in ix["keys"])
    return out


def boolean_byte(v):
    """The stored byte of a boolean: true and false as 1 and 0, a number as
    that byte (files of other programs hold other bytes for true)."""
    if isinstance(v, bool):
        return 1 if v else 0
    if not isinstance(v, int) or not 0 <= v <= 255:
        raise ValueError("boolean byte %r" % (v,))
    return v


def table_entries(spec):
    """The folder entries of a table."""
    layout, record_size = table_layout(spec["fields"])
    by_name = {f["name"]: f for f in layout}
    indexes = [{"id": by_name[enc(n)]["id"], "name": enc(n), "keys": [by_name[enc(n)]["id"]]}
               for n in spec.get("indexes", [])]
    blobs = {}
    records = []
    places = {}
    keys = {ix["id"]: {} for ix in indexes}
    counter = 1
    for number, row in enumerate(spec.get("rows", []), 1):
        if row is None:
            continue
        rec = bytearray(record_size)
        for f in layout:
            name = f["name"].decode("cp932")
            if name not in row or row[name] is None:
                continue
            v = row[name]
            t, at = f["type"], f["offset"]
            rec[at] = 1
            p = at + 1
            if t == 0x0010:
                rec[p] = boolean_byte(v)
            elif t == 0x0021:
                struct.pack_into(">h", rec, p, v)
            elif t == 0x0032:
                struct.pack_into(">i", rec, p, v)
                if f["flags"] & 2:
                    counter = max(counter, v + 1)
            elif t in (0x0043, 0x0053):
                struct.pack_into(">d", rec, p, v)
            elif t == 0x1060:
                b = enc(v)[:f["size"]]
                rec[p:p + len(b)] = b
            elif t in (0x2072, 0x2092):
                b = enc(v) if t == 0x2072 else bytes.fromhex(v)
                if b:
                    n = len(blobs) + 1
                    blobs[n] = b
                    struct.pack_into(">I", rec, p, n)
            elif t == 0x4084:
                b = enc(v)
                rec[p:p + min(len(b), f["size"] - 4)] = b[:f["size"] - 4]
                if len(b) > 12:
                    n = len(blobs) + 1
                    blobs[n] = b
                    struct.pack_into(">I", rec, p + f["size"] - 4, n)
            if f["id"] in keys:
                k = v
                if t == 0x0010:
                    k = boolean_byte(v)  # the byte as stored, whatever it is
                keys[f["id"]].setdefault(k, []).append(number)
        records.append({"hex": bytes(rec).hex()})
        places[str(number)] = len(records)
    rows = len(spec.get("rows", []))
    schema = spec.get("schema", {})
    if "data" in schema:
        schema_bytes = data_bytes(schema["data"])
    else:
        schema_bytes = schema_stream(layout, indexes, schema.get("version", 1))
    index_spec = []
    for ix in indexes:
        f = next(x for x in layout if x["id"] == ix["id"])
        index_spec.append({"number": ix["id"], "type": KEY_OF_FIELD[f["type"]],
                           "keys": [[k, r] for k, r in keys[ix["id"]].items()]})
    return [
        {"stream": "Schema", "data": {"hex": schema_bytes.hex()}},
        {"stream": "RecordData", "fixrecords": {"size": record_size,
                                                "own": {"hex": struct.pack(">I", counter).hex() + "00" * 28},
                                                "records": records}},
        {"stream": "RecordMap", "recordmap": {"next": rows + 1, "values": places}},
        {"varfile": ["BlobData", "BlobMap"], "values": {str(k): {"hex": v.hex()} for k, v in blobs.items()}},
        {"index": ["IndexNode", "IndexRecord", "IndexMap"], "indexes": index_spec},
    ]


def view_stream(spec):
    return struct.pack("<I", spec.get("version", 1)) + archive_text(enc(spec["sql"]))


def addressbook(n, seed=1):
    """The three tables of the partner address book with n synthetic addresses."""
    import random
    rnd = random.Random(seed)
    family = ["佐藤", "鈴木", "高橋", "田中", "伊藤", "渡辺", "山本", "中村", "小林", "加藤"]
    given = ["一郎", "花子", "健太", "美咲", "大輔", "由美", "翔", "愛", "拓也", "真央"]
    groups = [{"GroupID": g, "名前": name} for g, name in enumerate(["家族", "友人", "仕事", "学校", "近所"], 1)]
    people, links = [], []
    for k in range(1, n + 1):
        name = rnd.choice(family) + " " + rnd.choice(given)
        mail = "user%05d@example.jp" % k if rnd.random() < 0.9 else ""
        people.append({"NO": k, "氏名": name, "フリガナ": "ﾌﾘｶﾞﾅ%d" % k, "会社名": "株式会社%03d" % (k % 500),
                       "電子ﾒｰﾙ": mail, "会社電子ﾒｰﾙ": "office%05d@example.co.jp" % k if k % 3 == 0 else "",
                       "郵便番号": "%03d-%04d" % (k % 1000, k % 10000)})
        links.append({"NO": k, "GroupID": rnd.randint(1, len(groups))})
    text = lambda name, size: {"name": name, "type": "text", "size": size}
    return {"entries": [{"folder": "Tables", "entries": [
        {"table": "分類マスタ", "fields": [{"name": "GroupID", "type": "long"}, text("名前", 40)],
         "indexes": ["GroupID"], "rows": groups},
        {"table": "分類", "fields": [{"name": "NO", "type": "long"}, {"name": "GroupID", "type": "long"}],
         "indexes": ["NO", "GroupID"], "rows": links},
        {"table": "宛名名簿", "fields": [{"name": "NO", "type": "long", "flags": 2}, text("氏名", 40),
                                     text("フリガナ", 40), text("会社名", 60), text("電子ﾒｰﾙ", 64),
                                     text("会社電子ﾒｰﾙ", 64), text("郵便番号", 10)],
         "indexes": ["NO", "氏名"], "rows": people},
    ]}]}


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
        expanded = []
        for e in entries:
            if "index" in e:
                nodes, data, mapdata = index_streams(e)
                names = e["index"]
                expanded.append({"stream": names[0], "data": {"hex": nodes.hex()}})
                expanded.append({"stream": names[1], "data": {"hex": data.hex()}})
                expanded.append({"stream": names[2], "data": {"hex": mapdata.hex()}})
            elif "table" in e:
                expanded.append({"folder": e["table"], "entries": table_entries(e)})
            elif "view" in e:
                expanded.append({"stream": e["view"], "data": {"hex": view_stream(e).hex()}})
            elif "varfile" in e:
                data, offsets = vardata(e)
                expanded.append({"stream": e["varfile"][0], "data": {"hex": data.hex()}})
                expanded.append({"stream": e["varfile"][1], "recordmap": {
                    "next": max(offsets, default=0) + 1, "values": {str(k): v for k, v in offsets.items()}}})
            else:
                expanded.append(e)
        for e in expanded:
            if "free" in e and "stream" not in e:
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
            if "fixrecords" in e:
                data = fixrecords(e["fixrecords"])
            elif "recordmap" in e:
                data = recordmap(e["recordmap"])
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


def read_vardata(data):
    """The chunks of a variable-length data file: (header, [(offset, tag, size, pad, data)], free list)."""
    f0, f1, f2, list_at, end = struct.unpack_from(">HIHII", data, 16)
    chunks = []
    at = 32
    while at < end:
        word0, tag = struct.unpack_from(">I4s", data, at)
        size, pad = word0 & ~31, word0 & 31
        if size < 32 or at + size > end:
            raise ValueError("chunk at %d: size %d" % (at, size))
        chunks.append((at, tag, size, pad, data[at + 16:at + size - pad]))
        at += size
    free_list = None
    if list_at:
        version, flags, capacity, count = struct.unpack_from(">HHHH", data, list_at + 16)
        entries = [struct.unpack_from(">II", data, list_at + 24 + 8 * i) for i in range(count)]
        free_list = {"version": version, "flags": flags, "capacity": capacity, "entries": entries}
    # The tail's padding need not be in the file.
    tail = data[end:end + 29] if end + 29 <= len(data) else None
    return {"list_at": list_at, "end": end, "tail": tail}, chunks, free_list


def read_varfile(data, mapdata):
    """{number: value bytes} of a data file and its record map."""
    _, chunks, _ = read_vardata(data)
    by_offset = {c[0]: c for c in chunks}
    out = {}
    for k in range((len(mapdata) - 28) // 4):
        off = struct.unpack_from(">I", mapdata, 28 + 4 * k)[0]
        if off:
            c = by_offset[off]
            if c[1] != TAG_DATA:
                raise ValueError("number %d names a %r chunk" % (k, c[1]))
            out[k] = c[4]
    return out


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
    if len(argv) == 4 and argv[1] == "addressbook":
        with open(argv[3], "wb") as f:
            f.write(make(addressbook(int(argv[2]))))
        return 0
    if len(argv) == 3 and argv[1] == "dump":
        with open(argv[2], "rb") as f:
            print("\n".join(dump_lines(f.read())))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
