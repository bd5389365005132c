"""Reading the binary greyscale pictures (PGM, P5) Ghostscript's pgmraw writes."""


def read_pgm(path):
    """(width, height, pixel bytes) of an 8-bit P5 file."""
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P5" or fields[3] != b"255":
        raise ValueError("%s: not an 8-bit P5 picture" % path)
    return int(fields[1]), int(fields[2]), data[pos + 1:]
