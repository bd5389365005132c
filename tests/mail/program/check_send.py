#!/usr/bin/env python3
"""The mail program's send over real servers on 127.0.0.1, run by
run_corvane_driver (needs the driver's display and prefix set up).

    check_send.py TOP SHOTS DRIVER EXE WORK ENV_FILE RESERVE_WIN RESERVE_FILE

The saved mail is opened (the reservation's copy RESERVE_*), its server set
through the settings dialog to an aiosmtpd Controller on a free port, two
recipients taken from the address book and "SendMail" pressed. What arrives
is parsed by Python's email package (policy default): the two recipients'
mails and the report, each without defects, the text part decoding from
ISO-2022-JP to the typed text, the HTML part read by html.parser. Then the
history after a restart, and a server that drops the connection after its
354: the error box, no history, document and recipients as before, and the
same mail sent again to a working server. Every server is stopped in a
finally.
"""
import asyncio
import io
import os
import socket
import subprocess
import sys
import threading
import time
from email import policy
from email.parser import BytesParser
from html.parser import HTMLParser

from aiosmtpd.controller import Controller

top, shots, driver, exe, work, env_file, reserve_win, reserve_file = sys.argv[1:9]
sys.path.insert(0, os.path.join(top, "tools"))
import mailsettings  # noqa: E402

HOST = "127.0.0.1"
SUBJECT = "夏の集まり Summer 2004"
TEXT = "夏の集まりは 8月10日 10:00 に駅前で (at the station).\nPlease reply by 8/1. お返事をお待ちしています"
BOLD_RED = "8月10日 10:00"
PICTOGRAPH = b"\xf8\x9f"


def sjis_to_jis(pair):
    """The standard Shift-JIS to JIS arithmetic, for a pair that has no JIS
    character (the mail's conversion applies it all the same)."""
    c1, c2 = pair
    if c1 < 160:
        c1 = 2 * c1 - (225 if c2 <= 158 else 224)
    else:
        c1 = 2 * c1 - (353 if c2 <= 158 else 352)
    c2 = c2 - 31 if c2 <= 126 else c2 - 126 if c2 > 158 else c2 - 32
    return bytes([c1, c2])


def stamp_size(path, entry):
    """The size of an entry's body in a parts archive, read here: a header
    closed by NUL, then chunks (big-endian length, four-byte name,
    payload) up to "iend"; each "file" chunk holds chunks of its own, among
    them "name" (Shift-JIS, NUL-terminated), "bpos" and "bsiz" (where the
    body, a picture file, lies in the archive)."""
    from PIL import Image
    data = open(path, "rb").read()

    def chunks(block):
        pos = 0
        while pos + 8 <= len(block):
            n = int.from_bytes(block[pos:pos + 4], "big", signed=True)
            name = block[pos + 4:pos + 8]
            if name == b"iend" or n < 0:
                return
            yield name, block[pos + 8:pos + 8 + n]
            pos += 8 + n

    for name, body in chunks(data[data.index(b"\0") + 1:]):
        fields = dict(chunks(body)) if name == b"file" else {}
        if fields.get(b"name", b"").rstrip(b"\0") == entry.encode("cp932"):
            bpos, bsiz = (int.from_bytes(fields[k], "big") for k in (b"bpos", b"bsiz"))
            return Image.open(io.BytesIO(data[bpos:bpos + bsiz])).size
    raise ValueError("no entry %s in %s" % (entry, path))


# The stamp the compose put into the mail, and its size.
STAMP_SIZE = stamp_size(os.environ["QZ_STAMP_FILE"], os.environ["QZ_STAMP_ENTRY"])
# In the ISO-2022-JP HTML part the pictograph stands as its converted pair.
PICTOGRAPH_JIS = sjis_to_jis(PICTOGRAPH)
SENDER = ("佐藤花子", "hanako@example.jp")
RECIPIENTS = [("田中 一郎", "ichiro@corp.example.jp"), ("佐藤 愛", "ai@example.jp")]
failures = []


def fail(text):
    print("FAIL: " + text)
    failures.append(text)


def free_port():
    s = socket.socket()
    s.bind((HOST, 0))
    port = s.getsockname()[1]
    s.close()
    return port


def run_driver(phase, log, **env):
    full = dict(os.environ, QZ_MAIL_DOCUMENT=reserve_win, **env)
    with open(os.path.join(work, "driver-%s.log" % log), "wb") as out:
        rc = subprocess.run(["timeout", "-k", "10", "300", os.path.join(top, "tests/mfc/ui/with_screenshots"),
                             shots, os.path.join(top, "tools/wine-run"), driver, exe, phase],
                            stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT, env=full).returncode
    text = open(os.path.join(work, "driver-%s.log" % log), "rb").read().decode("cp932", "replace").replace("\r", "")
    sys.stdout.write(text)
    if rc != 0:
        fail("driver (%s) ended with %d" % (log, rc))
    return text


class Keeper:
    """Keeps each message's bytes; holds its reply to the first "." so that
    the progress dialog can be seen."""

    def __init__(self, hold):
        self.messages, self.hold = [], hold

    async def handle_DATA(self, server, session, envelope):
        self.messages.append((envelope.mail_from, list(envelope.rcpt_tos), envelope.original_content))
        if self.hold and len(self.messages) == 1:
            await asyncio.sleep(self.hold)
        return "250 OK"


def start_server(hold=0.0):
    keeper = Keeper(hold)
    port = free_port()
    controller = Controller(keeper, hostname=HOST, port=port, ready_timeout=10)
    started = time.monotonic()
    controller.start()
    if time.monotonic() - started > 10:
        fail("the SMTP server took more than 10 s to be ready")
    return controller, keeper, port


class Dropper(threading.Thread):
    """A server that answers up to DATA's 354 and then drops the connection."""

    def __init__(self):
        super().__init__(daemon=True)
        self.sock = socket.socket()
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind((HOST, 0))
        self.sock.listen(4)
        self.sock.settimeout(0.5)
        self.port = self.sock.getsockname()[1]
        self.stopping = False
        self.sessions = 0

    def run(self):
        while not self.stopping:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                continue
            self.sessions += 1
            with conn:
                conn.settimeout(20)
                try:
                    conn.sendall(b"220 drop.test\r\n")
                    rest = b""
                    while True:
                        data = conn.recv(4096)
                        if not data:
                            break
                        rest += data
                        done = False
                        while b"\r\n" in rest:
                            line, rest = rest.split(b"\r\n", 1)
                            word = line[:4].upper()
                            if word == b"DATA":
                                conn.sendall(b"354 go ahead\r\n")
                                done = True
                                break
                            conn.sendall(b"221 bye\r\n" if word == b"QUIT" else b"250 drop.test\r\n")
                        if done:
                            break
                except OSError:
                    pass

    def stop(self):
        self.stopping = True
        self.join(10)
        self.sock.close()


class Html(HTMLParser):
    def __init__(self):
        super().__init__()
        self.tags, self.text, self.bold, self.images, self.depth = [], "", "", [], 0

    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
        if tag == "b":
            self.depth += 1
        if tag == "img":
            self.images.append(dict(attrs).get("src", ""))
        if tag == "br":
            self.text += "\n"

    def handle_endtag(self, tag):
        if tag == "b":
            self.depth -= 1

    def handle_data(self, data):
        self.text += data
        if self.depth > 0:
            self.bold += data


def check_mails(keeper, what):
    """The two recipients' mails and the report, as the email package reads
    them."""
    got = keeper.messages
    if len(got) != 3:
        fail("%s: %d messages, expected 3" % (what, len(got)))
        return
    for i, (name, address) in enumerate(RECIPIENTS):
        mail_from, rcpts, raw = got[i]
        tag = "%s, mail to %s" % (what, address)
        if rcpts != [address] or mail_from != SENDER[1]:
            fail("%s: envelope %r -> %r" % (tag, mail_from, rcpts))
        msg = BytesParser(policy=policy.default).parsebytes(raw)
        for part in msg.walk():
            if part.defects:
                fail("%s: defects %r in %s" % (tag, part.defects, part.get_content_type()))
        if str(msg["Subject"]) != SUBJECT:
            fail("%s: subject %r" % (tag, str(msg["Subject"])))
        sender = msg["From"].addresses[0] if msg["From"] and msg["From"].addresses else None
        if not sender or (sender.display_name, sender.addr_spec) != SENDER:
            fail("%s: From %r" % (tag, str(msg["From"])))
        to = msg["To"].addresses[0] if msg["To"] and msg["To"].addresses else None
        if not to or to.addr_spec != address or (to.display_name and to.display_name != name):
            fail("%s: To %r" % (tag, str(msg["To"])))
        plain = html = None
        images = {}
        for part in msg.walk():
            kind = part.get_content_type()
            if kind == "text/plain" and plain is None:
                plain = part
            elif kind == "text/html" and html is None:
                html = part
            elif kind == "image/jpeg":
                images[str(part["Content-ID"] or "").strip("<>")] = part.get_payload(decode=True)
        if plain is None or html is None:
            fail("%s: parts %r" % (tag, [p.get_content_type() for p in msg.walk()]))
            continue
        text = plain.get_payload(decode=True).decode("iso2022_jp").replace("\r\n", "\n").rstrip("\n")
        if text != TEXT:
            fail("%s: text/plain %r" % (tag, text))
        body = html.get_payload(decode=True)
        if PICTOGRAPH_JIS not in body:
            fail("%s: the pictograph's pair is not in the HTML part" % tag)
        page = Html()
        page.feed(body.replace(PICTOGRAPH_JIS, b"").decode("iso2022_jp"))
        flat = " ".join(page.text.split())
        for piece in TEXT.split("\n"):
            if " ".join(piece.split()) not in flat:
                fail("%s: the HTML lacks %r" % (tag, piece))
        if "font" not in page.tags or BOLD_RED not in page.bold.replace("\xa0", " "):
            fail("%s: the bold red run: tags %r, bold %r" % (tag, sorted(set(page.tags)), page.bold))
        # The stamp: one picture, its part found by its Content-ID, of the
        # stamp's size.
        if len(page.images) != 1 or len(images) != 1:
            fail("%s: pictures %r, image parts %r, expected one stamp" % (tag, page.images, sorted(images)))
        for src in page.images:
            cid = src[4:] if src.lower().startswith("cid:") else None
            if cid is None or cid not in images:
                fail("%s: a picture %r without its part" % (tag, src))
                continue
            try:
                from PIL import Image
                picture = Image.open(io.BytesIO(images[cid]))
                picture.load()
            except Exception as e:  # noqa: BLE001
                fail("%s: the picture %s does not decode: %s" % (tag, cid, e))
                continue
            if picture.format != "JPEG" or picture.size != STAMP_SIZE:
                fail("%s: the picture %s is %s %r, the stamp %r" % (tag, cid, picture.format, picture.size, STAMP_SIZE))
    mail_from, rcpts, raw = got[2]
    report = BytesParser(policy=policy.default).parsebytes(raw)
    for part in report.walk():
        if part.defects:
            fail("%s, report: defects %r" % (what, part.defects))
    if rcpts != [SENDER[1]]:
        fail("%s: the report went to %r" % (what, rcpts))
    if "2通" not in str(report["Subject"]):
        fail("%s: the report's subject %r does not count two" % (what, str(report["Subject"])))
    print("%s: three mails, whole" % what)


def history():
    return mailsettings.read(open(env_file, "rb").read())["history"]


def main():
    document = open(reserve_file, "rb").read()
    before = len(history())

    # The send to a working server.
    controller, keeper, port = start_server(hold=2.0)
    try:
        run_driver("send", "send", QZ_SMTP_SERVER="%s:%d" % (HOST, port))
    finally:
        controller.stop()
    check_mails(keeper, "send")
    entries = history()
    added = entries[: len(entries) - before] if len(entries) > before else []
    if sorted(e["address"] for e in added) != sorted(a.encode() for _, a in RECIPIENTS) or any(
            e["subject"] != SUBJECT.encode("cp932") for e in added):
        fail("the history after the send: %r" % added)

    # After a restart the history dialog lists both with the subject: the
    # driver prints the rows of the subject, wherever the list holds them
    # ("row|date|time|address|name|subject").
    text = run_driver("history", "history")
    rows = [l[len("history row: "):].split("|") for l in text.splitlines() if l.startswith("history row: ")]
    listed = sorted((r[3], r[4]) for r in rows if len(r) == 6 and r[5] == SUBJECT)
    if len(rows) != len(RECIPIENTS) or listed != sorted((a, n) for n, a in RECIPIENTS):
        fail("the history after the restart: rows of the subject %r, expected the recipients %r" % (rows, RECIPIENTS))
    else:
        print("history after the restart: %s" % "; ".join("row %s %s %s" % (r[0], r[3], r[4]) for r in rows))

    # A server that drops after 354, then the same mail to a working one.
    before = len(history())
    dropper = Dropper()
    dropper.start()
    controller, keeper, port = start_server()
    try:
        text = run_driver("send", "send-failing", QZ_SMTP_SERVER="%s:%d" % (HOST, dropper.port),
                          QZ_SEND_EXPECT="fail", QZ_SMTP_SERVER2="%s:%d" % (HOST, port))
    finally:
        dropper.stop()
        controller.stop()
    if dropper.sessions < 1:
        fail("the dropping server was never reached")
    taken = [l[len("recipient: "):] for l in text.splitlines() if l.startswith("recipient: ")]
    want = ["%s|%s" % (a, n) for n, a in RECIPIENTS]
    if taken[-2:] != want:
        fail("the recipients after the failed send: %r" % taken)
    if open(reserve_file, "rb").read() != document:
        fail("the document changed with the sends")
    check_mails(keeper, "send after the failure")
    if len(history()) != before + 2:
        fail("the history after a failed and a working send: %d entries, expected %d" % (len(history()), before + 2))
    for shot in ("progress.png", "history.png", "send-error.png"):
        path = os.path.join(shots, shot)
        if not os.path.exists(path) or os.path.getsize(path) == 0:
            fail("no screenshot " + shot)
    print("send: %s" % ("passed" if not failures else "%d failure(s)" % len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
