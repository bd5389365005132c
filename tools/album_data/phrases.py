"""The set phrases shipped with the program: env\\teikeiku.lst, one phrase a
line in Shift-JIS, each line ended by CR LF."""
import os

PHRASES = [
    "お誕生日おめでとう",
    "夏の思い出",
    "家族旅行",
    "卒業おめでとう",
    "ありがとう",
    "Happy Birthday!",
]


def write(folder):
    os.makedirs(os.path.join(folder, "env"), exist_ok=True)
    with open(os.path.join(folder, "env", "teikeiku.lst"), "wb") as f:
        for phrase in PHRASES:
            f.write(phrase.encode("cp932") + b"\r\n")
