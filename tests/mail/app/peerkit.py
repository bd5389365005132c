"""What the mail library's Python checks share: the failure list, the Shift-JIS
and hex forms of the driver's spec files, and running mail_driver (the
Windows one under Wine)."""

import subprocess

failures = []


def fail(what):
    failures.append(what)
    print("FAIL:", what)


def finish(name):
    if failures:
        raise SystemExit("%d failures" % len(failures))
    print("%s: all passed" % name)


def sj(text):
    return text.encode("cp932")


def hexof(b):
    """Bytes as the driver's hex, "-" for none or empty."""
    return b.hex() if b else "-"


def winpath(path):
    return "Z:" + path.replace("/", "\\")


def run_driver(driver, words, wine=None, timeout=120):
    """The driver's stdout, with the words after it; paths (words from "/")
    become drive paths under Wine."""
    cmd = [driver] + [winpath(w) if wine and w.startswith("/") else w for w in words]
    if wine:
        cmd.insert(0, wine)
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
    if r.returncode != 0:
        raise SystemExit("driver %s failed (%d): %s" % (words[0], r.returncode, r.stderr.decode(errors="replace")))
    return r.stdout
