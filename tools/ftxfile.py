#!/usr/bin/env python3
"""Mail document files (.ftx), read and written apart from the C++.

    ftxfile.py check FILE [--preview WxH]   reads a whole file record by record
                                            (frame, view block, subject, body,
                                            rectangle) and prints a summary;
                                            with --preview, the preview must be
                                            a JPEG that djpeg reads as W x H
    ftxfile.py refused DIR                  writes the document bodies the
                                            reader must refuse, one per file

Written from the file's layout alone: little-endian, strings as a uint32
count (the zero byte included; 0 for none) and the bytes, skip blocks as a
uint32 n and n bytes.
"""
import os
import struct
import subprocess
import sys
import tempfile


class Reader:
    def __init__(self, data):
        self.data, self.pos = data, 0

    def take(self, n):
        if n < 0 or self.pos + n > len(self.data):
            raise ValueError('short at %d (wanted %d)' % (self.pos, n))
        b = self.data[self.pos:self.pos + n]
        self.pos += n
        return b

    def u8(self):
        return self.take(1)[0]

    def u16(self):
        return struct.unpack('<H', self.take(2))[0]

    def u32(self):
        return struct.unpack('<I', self.take(4))[0]

    def i32(self):
        return struct.unpack('<i', self.take(4))[0]

    def skip(self):
        self.take(self.u32())

    def string(self):
        n = self.u32()
        if n == 0:
            return None
        b = self.take(n)
        if b[-1] != 0:
            raise ValueError('string without its zero byte')
        return b[:-1]


def read_picture(r):
    r.skip()
    path, name = r.string(), r.string()
    packed = r.i32()
    align = r.i32()
    r.i32(), r.i32(), r.i32()
    data = r.take(r.u32())
    return {'path': path, 'name': name, 'kind': packed & 15, 'scale': 1000 + (packed >> 4), 'align': align,
            'bytes': len(data)}


def read_item(r, kind, size):
    body = Reader(r.take(size))
    if kind in (1, 6):
        body.skip()
        return ('code' if kind == 1 else 'pict', body.u16())
    if kind in (2, 255):
        body.skip()
        k = body.i32()
        body.u32()
        body.skip()
        body.u8()
        body.u32()
        return ('cr' if kind == 2 else 'end', k)
    if kind == 3:
        body.skip()
        return ('rule', None)
    if kind == 5:
        body.skip()
        body.u32(), body.u32()
        return ('field', (body.string(), body.string(), body.string()))
    if kind == 4:
        return ('picture', read_picture(body))
    return ('unknown', kind)


def read_attr(r):
    r.skip(), r.skip()
    r.u32(), r.u32()
    face, link, mailto = r.string(), r.string(), r.string()
    absolute, size, italic, styles = r.i32(), r.i32(), r.u8(), r.u8()
    r.u8(), r.u8()
    rgb = r.take(3)
    mask = r.u32()
    return {'face': face, 'link': link, 'mailto': mailto, 'size': (absolute, size), 'italic': italic,
            'styles': styles, 'rgb': tuple(rgb), 'mask': mask}


def read_body(r):
    for _ in range(4):
        r.skip()
    for _ in range(4):
        r.u32()
    word = r.u32()
    colours = [r.i32() for _ in range(6)]
    background = read_picture(r) if r.u8() == 1 else None
    count = r.u32()
    runs = []
    while True:
        tag = r.u8()
        if tag == 255:
            break
        n = r.u32()
        if tag == 1:
            runs.append((n, read_attr(r)))
        else:
            if tag != 0:
                r.skip()
            runs.append((n, None))
    items = []
    while True:
        tag = r.u8()
        if tag == 255:
            break
        if tag == 1:
            n = r.u32()
            items += [('code', r.u16()) for _ in range(n)]
        elif tag == 0:
            kind, size = r.u32(), r.u32()
            items.append(read_item(r, kind, size))
        else:
            r.skip()
    if sum(n for n, _ in runs) != count or len(items) != count or items[-1][0] != 'end':
        raise ValueError('runs %d, items %d, count %d' % (sum(n for n, _ in runs), len(items), count))
    return {'word': word, 'colours': colours, 'background': background, 'runs': runs, 'items': items}


def read_file(data):
    r = Reader(data)
    for _ in range(4):
        r.skip()
    for _ in range(3):
        r.u32()
    r.take(3)
    mode = r.u8() or 1
    for _ in range(4):
        r.skip()
    for _ in range(4):
        r.u32()
    scroll = (r.i32(), r.i32())
    page = (r.i32(), r.i32())
    wrap = r.u8()
    selection = (r.i32(), r.i32())
    preview = r.take(r.u32()) if r.u8() == 1 else None
    subject = r.string()
    body = read_body(r)
    rect = tuple(r.i32() for _ in range(4))
    if r.pos != len(data):
        raise ValueError('%d bytes after the rectangle' % (len(data) - r.pos))
    return {'mode': mode, 'scroll': scroll, 'page': page, 'wrap': wrap, 'selection': selection, 'preview': preview,
            'subject': subject, 'body': body, 'rect': rect}


def check(path, preview_size):
    with open(path, 'rb') as f:
        doc = read_file(f.read())
    body = doc['body']
    kinds = {}
    for kind, _ in body['items']:
        kinds[kind] = kinds.get(kind, 0) + 1
    print('mode %d page %dx%d selection %s subject %r items %d %s' % (
        doc['mode'], doc['page'][0], doc['page'][1], doc['selection'], doc['subject'], len(body['items']),
        sorted(kinds.items())))
    if preview_size:
        if doc['preview'] is None:
            sys.exit('no preview')
        with tempfile.TemporaryDirectory() as d:
            jpg = os.path.join(d, 'p.jpg')
            with open(jpg, 'wb') as f:
                f.write(doc['preview'])
            ppm = subprocess.run(['djpeg', '-pnm', jpg], check=True, capture_output=True).stdout
        header = ppm.split(b'\n')[1].decode()
        w, h = (int(v) for v in header.split())
        want = tuple(int(v) for v in preview_size.split('x'))
        if (w, h) != want or (w, h) != doc['page']:
            sys.exit('preview %dx%d, page %dx%d, wanted %s' % (w, h, doc['page'][0], doc['page'][1], preview_size))
        print('preview %dx%d read by djpeg' % (w, h))


# ---- Bodies to refuse -------------------------------------------------------

def u32(v):
    return struct.pack('<I', v & 0xFFFFFFFF)


def head(count):
    return bytes(32) + u32(1) + u32(0xFFFFFFFF) + u32(0) + u32(0xFFFFFFFF) * 4 + b'\0' + u32(count)


END = b'\0' + u32(255) + u32(21) + u32(0) + u32(1) + u32(0) + u32(0) + b'\0' + u32(0)


def refused(folder):
    os.makedirs(folder, exist_ok=True)
    field_body = u32(0) + u32(0) + u32(0) + u32(50) + b'abc'
    attr_cut = u32(0) * 4 + u32(10) + b'face'
    picture_cut = b'\1' + u32(0) + u32(0) + u32(0) + u32(0) + u32(4) + u32(0) * 3 + u32(1000) + b'x'
    cases = {
        'runs-short-of-the-count': head(2) + b'\0' + u32(1) + b'\xff' + END + b'\xff',
        'runs-past-the-count': head(1) + b'\0' + u32(1) + b'\0' + u32(1) + b'\xff' + END + b'\xff',
        'items-past-the-count': head(1) + b'\0' + u32(1) + b'\xff' + b'\1' + u32(1) + b'a\0' + END + b'\xff',
        'no-end-item': head(1) + b'\0' + u32(1) + b'\xff' + b'\1' + u32(1) + b'a\0' + b'\xff',
        'huge-run-and-character-count': head(0x7FFFFFFF) + b'\0' + u32(0x7FFFFFFF) + b'\xff' + b'\1' +
        u32(0x7FFFFFFF) + b'abcd',
        'item-body-past-the-data': head(1) + b'\0' + u32(1) + b'\xff' + b'\0' + u32(255) + u32(0x7FFFFFF0) + b'x',
        'field-string-past-its-body': head(2) + b'\0' + u32(2) + b'\xff' + b'\0' + u32(5) + u32(len(field_body)) +
        field_body + END + b'\xff',
        'background-data-past-the-file': head(0)[:-5] + picture_cut,
        'attribute-cut-short': head(1) + b'\1' + u32(1) + attr_cut,
    }
    for name, data in cases.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == 'check':
        size = sys.argv[4] if len(sys.argv) >= 5 and sys.argv[3] == '--preview' else None
        check(sys.argv[2], size)
    elif len(sys.argv) == 3 and sys.argv[1] == 'refused':
        refused(sys.argv[2])
    else:
        sys.exit(__doc__)


if __name__ == '__main__':
    main()
