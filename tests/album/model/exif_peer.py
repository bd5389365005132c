#!/usr/bin/env python3
"""The EXIF fixtures read by an independent reader (exiftool) give the values
the album's reader is tested against."""
import json
import subprocess
import sys

folder = sys.argv[1]
expected = {
    "Make": "Morlang Camera", "Model": "QZ-100", "DateTimeOriginal": "2003:05:04 10:20:30",
    "ExposureTime": 10 / 600, "FNumber": 2.8, "FocalLength": 105, "Flash": 9, "ExifImageWidth": 640,
    "ExifImageHeight": 480, "ISO": 200, "ExifVersion": "0220", "MeteringMode": 5, "LightSource": 9,
    "ExposureProgram": 2, "CompressedBitsPerPixel": 5, "Software": "v1",
}
out = subprocess.run(["exiftool", "-n", "-j", "-EXIF:all", folder + "/ii.jpg", folder + "/mm.jpg"],
                     check=True, capture_output=True, text=True).stdout
bad = 0
for record in json.loads(out):
    for key, want in expected.items():
        got = record.get(key)
        same = abs(float(got) - want) < 1e-6 if isinstance(want, (int, float)) and got is not None else str(got) == str(want)
        if not same:
            print(f"{record['SourceFile']}: {key} = {got!r}, want {want!r}")
            bad += 1
    aperture = record.get("ApertureValue")
    if aperture is None or f"{aperture:.1f}" != "2.8":
        print(f"{record['SourceFile']}: ApertureValue = {aperture!r}")
        bad += 1
print("exif peer:", "ok" if not bad else f"{bad} differences")
sys.exit(1 if bad else 0)
