#!/usr/bin/python3
# Reads the compound-file fixture with olefile (an independent reader of
# compound files and property sets) and checks its streams and texts.
import sys

import olefile

path = sys.argv[1]
ole = olefile.OleFileIO(path)
streams = sorted('/'.join(e) for e in ole.listdir())
expect = sorted(['Image', 'Stat', '\x05SummaryInformation', '\x05DocumentSummaryInformation'])
assert streams == expect, streams
image = ole.openstream('Image').read()
assert image[:16] == b'Morlang\0qzf\0\0\0\0\0', image[:16]
assert image[16] == 2
stat = ole.openstream('Stat').read()
assert stat == b'\x03one\x03two\x05three\x03\x00\x00\x00xyz', stat
summary = ole.getproperties('\x05SummaryInformation')
assert summary[2].decode('cp932') == '写真の題名', summary
doc = ole.getproperties('\x05DocumentSummaryInformation')
assert doc[14].decode('cp932') == '管理者', doc
assert doc[15].decode('cp932') == '会社名', doc
assert doc[2].decode('cp932') == '分類', doc
print('olefile: streams and properties as written')
