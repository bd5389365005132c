#!/usr/bin/env python3
"""The document window's send command against Debian's aiosmtpd on 127.0.0.1.

    docsend_check.py DRIVER --wine WINE-RUN

docsend_driver (under Wine) composes a mail and sends it to two recipients
with the window's send command, every dialog answered with its send button;
what arrives is parsed by Python's email package.
"""

import argparse
import socket
from email import policy
from email.parser import BytesParser

from aiosmtpd.controller import Controller

from peerkit import fail, finish, run_driver

parser = argparse.ArgumentParser()
parser.add_argument("driver")
parser.add_argument("--wine")
args = parser.parse_args()

HOST = "127.0.0.1"


class Handler:
    def __init__(self):
        self.messages = []

    async def handle_DATA(self, server, session, envelope):
        self.messages.append((envelope.mail_from, list(envelope.rcpt_tos), envelope.original_content))
        return "250 OK"


def free_port():
    s = socket.socket()
    s.bind((HOST, 0))
    port = s.getsockname()[1]
    s.close()
    return port


def text_of(part):
    return part.get_payload(decode=True).decode(part.get_content_charset() or "iso2022_jp").replace("\r\n", "\n")


handler = Handler()
port = free_port()
controller = Controller(handler, hostname=HOST, port=port, ready_timeout=10)
controller.start()
try:
    out = run_driver(args.driver, [str(port)], wine=args.wine, timeout=180).decode("ascii")
finally:
    controller.stop()

seen = [bytes.fromhex(l.split()[1]).decode("cp932") for l in out.splitlines() if l.startswith("seen ")]
history = [l for l in out.splitlines() if l.startswith("history ")]
report_subject = "メール ｢お知らせ｣ を 2通 送信しました。"
# The send-time dialog lists both recipients (the nameless one as "未入力").
time_line_end = " [山田 ( a@one.test )] [未入力 ( b@two.test )]"
if (len(seen) != 3 or not seen[0].startswith("送信 ") or not seen[0].endswith(time_line_end)
        or seen[1] != "送信中です" or seen[2] != "送信完了: " + report_subject):
    fail("what the user saw: %r" % seen)
if history != ["history 2"]:
    fail("history: %r" % history)

if len(handler.messages) != 3:
    fail("%d messages arrived" % len(handler.messages))
wire_subject = report_subject.replace("｢", "「").replace("｣", "」")
for k, (mail_from, rcpt, raw) in enumerate(handler.messages):
    what = "mail %d" % k
    report = k == 2
    want_rcpt = ["me@sender.test"] if report else [["a@one.test", "b@two.test"][k]]
    if mail_from != "me@sender.test" or rcpt != want_rcpt:
        fail("%s: envelope %r %r" % (what, mail_from, rcpt))
    msg = BytesParser(policy=policy.default).parsebytes(raw)
    for part in msg.walk():
        if part.defects:
            fail("%s: defects %r in %s" % (what, part.defects, part.get_content_type()))
    if str(msg["Subject"]) != (wire_subject if report else "お知らせ"):
        fail("%s: Subject %r" % (what, str(msg["Subject"])))
    if msg["From"].addresses[0].display_name != "送信者":
        fail("%s: From %r" % (what, str(msg["From"])))
    plain = [p for p in msg.walk() if p.get_content_type() == "text/plain"]
    html = [p for p in msg.walk() if p.get_content_type() == "text/html"]
    if len(plain) != 1 or len(html) != 1:
        fail("%s: parts %r" % (what, [p.get_content_type() for p in msg.walk()]))
        continue
    text = text_of(plain[0])
    if "本文です。\n二行目" not in text:
        fail("%s: text %r" % (what, text))
    page = text_of(html[0])
    if "本文です。" not in page or "二行目" not in page:
        fail("%s: page %r" % (what, page[:300]))
    if report and ("a@one.test" not in page or "山田" not in page or "b@two.test" not in page):
        fail("report: rows %r" % page[:400])

finish("docsend_check")
