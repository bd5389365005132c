#!/usr/bin/env python3
"""The mail client and the send worker against real servers on 127.0.0.1.

    smtp_check.py DRIVER [--wine WINE-RUN]

mail_driver (the Windows one under Wine with --wine) meets Debian's aiosmtpd,
run by this script on a free port, and dovecot's POP3 server, run as its
child with a generated configuration; what arrives is parsed by Python's
email package. Scripted peers that stay silent, stop half-way through a reply
or send a 2 MB line check that every session ends within its time-out.
Every server is stopped in a finally, with time-outs; nothing leaves the
loopback.
"""

import argparse
import base64
import datetime
import grp
import os
import pwd
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
from email import policy
from email.parser import BytesParser

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

from peerkit import fail, failures, finish, hexof, run_driver, sj

parser = argparse.ArgumentParser()
parser.add_argument("driver")
parser.add_argument("--wine")
args = parser.parse_args()

HOST = "127.0.0.1"


def free_port():
    s = socket.socket()
    s.bind((HOST, 0))
    port = s.getsockname()[1]
    s.close()
    return port


def driver(mode, spec, timeout=120):
    """Runs one driver command; its output lines as a dict of lists."""
    with tempfile.TemporaryDirectory(prefix="qz_smtp_") as tmp:
        path = os.path.join(tmp, "spec")
        with open(path, "w") as f:
            for key, value in spec:
                if isinstance(value, bytes):
                    value = hexof(value)
                f.write("%s %s\n" % (key, value))
        start = time.monotonic()
        stdout = run_driver(args.driver, [mode, path], args.wine, timeout)
        elapsed = time.monotonic() - start
    out = {"elapsed": elapsed}
    for line in stdout.decode().splitlines():
        key, _, rest = line.partition(" ")
        out.setdefault(key, []).append(rest.strip())
    out["ok"] = out["result"][0] == "1"
    out["error_bytes"] = b"" if out["error"][0] == "-" else bytes.fromhex(out["error"][0])
    out["logs"] = [b"" if h == "-" else bytes.fromhex(h) for h in out.get("log", [])]
    return out


def no_secrets(name, result, secrets):
    for line in result["logs"]:
        for s in secrets:
            if s in line:
                fail("%s: a log line holds %r: %r" % (name, s, line[:80]))


class Handler:
    def __init__(self):
        self.messages = []

    async def handle_DATA(self, server, session, envelope):
        self.messages.append((envelope.mail_from, list(envelope.rcpt_tos), envelope.original_content))
        return "250 OK"


class Authenticator:
    def __init__(self):
        self.attempts = []

    def __call__(self, server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and auth_data.login == b"user" and auth_data.password == b"secret"
        self.attempts.append((mechanism, ok))
        return AuthResult(success=ok, handled=False)


def parse(raw, what):
    msg = BytesParser(policy=policy.default).parsebytes(raw)
    for part in msg.walk():
        if part.defects:
            fail("%s: defects %r in %s" % (what, part.defects, part.get_content_type()))
    return msg


def shape(part):
    if part.is_multipart():
        return (part.get_content_type(), [shape(p) for p in part.iter_parts()])
    return part.get_content_type()


def text_of(part):
    return part.get_payload(decode=True).decode("iso2022_jp").replace("\r\n", "\n").rstrip("\n")


def check_smtp(port):
    handler, auth = Handler(), Authenticator()
    controller = Controller(handler, hostname=HOST, port=port, authenticator=auth, auth_require_tls=False,
                            ready_timeout=10)
    controller.start()
    try:
        base = [("server", sj(HOST)), ("smtpport", port), ("timeout", 20000), ("from", b"me@sender.test"),
                ("name", sj("送信 ﾀﾛｳ"))]

        # The worker: three HTML mails with a JPEG, then the report; the
        # document is the editor's, its picture one ImageMagick made.
        jpeg = subprocess.run(["/usr/bin/convert", "-size", "24x16", "gradient:red-blue", "jpg:-"],
                              stdout=subprocess.PIPE, check=True, timeout=60).stdout
        recipients = [(b"a@one.test", sj("山田 & 息子")), (b"Taro <b@two.test>", sj("田中")), (b"c@three.test", b"")]
        text = sj("本文です。ｶﾞｷﾞ\r.\r二行目")
        spec = base + [("subject", sj("お知らせ")), ("doctext", text), ("docjpeg", jpeg)] + [("rcpt", "%s %s" % (hexof(a), hexof(n))) for a, n in recipients]
        r = driver("send", spec)
        # The half-width brackets of the report's subject go out full width.
        report_subject = "メール ｢お知らせ｣ を 3通 送信しました。"
        wire_subject = report_subject.replace("｢", "「").replace("｣", "」")
        if not r["ok"] or r["sent"] != ["3"] or r["reportSent"] != ["1"]:
            fail("worker: %r %r" % (r["result"], r["error_bytes"].decode("cp932", "replace")))
        if r["error_bytes"].decode("cp932") != report_subject:
            fail("worker: final text %r" % r["error_bytes"].decode("cp932", "replace"))
        history = [(bytes.fromhex(a), bytes.fromhex(s)) for a, s, _ in (h.split() for h in r.get("history", []))]
        if history != [(a, sj("お知らせ")) for a, _ in reversed(recipients)]:
            fail("worker: history %r" % history)
        if len(handler.messages) != 4:
            fail("worker: %d messages arrived" % len(handler.messages))
        for k, (mail_from, rcpt, raw) in enumerate(handler.messages):
            what = "worker mail %d" % k
            msg = parse(raw, what)
            report = k == 3
            want_rcpt = "me@sender.test" if report else recipients[k][0].decode().split("<")[-1].rstrip(">")
            if mail_from != "me@sender.test" or rcpt != [want_rcpt]:
                fail("%s: envelope %r %r" % (what, mail_from, rcpt))
            if str(msg["Subject"]) != (wire_subject if report else "お知らせ"):
                fail("%s: Subject %r" % (what, str(msg["Subject"])))
            if msg["From"].addresses[0].display_name != "送信 タロウ":
                fail("%s: From %r" % (what, msg["From"].addresses[0].display_name))
            if msg["X-Mailer"] != "Corvane":
                fail("%s: X-Mailer" % what)
            tree = ("multipart/related", [("multipart/alternative", ["text/plain", "text/html"]), "image/jpeg"])
            if shape(msg) != tree:
                fail("%s: tree %r" % (what, shape(msg)))
                continue
            leaves = [p for p in msg.walk() if not p.is_multipart()]
            if leaves[2].get_payload(decode=True) != jpeg or leaves[2]["Content-ID"] != "<10000>":
                fail("%s: the picture" % what)
            plain = text_of(leaves[0])
            if not report and plain != "本文です。ガギ\n.\n二行目":
                fail("%s: text %r" % (what, plain))
            if report:
                html = text_of(leaves[1])
                for row in ("<TD>山田 &amp; 息子</TD>", '<A HREF="mailto:a@one.test">a@one.test</A> (HTML)',
                            "<TD>田中</TD>"):
                    if row not in html:
                        fail("report: %r not in %r" % (row, html[:300]))
                if not plain.startswith("以下の" + wire_subject + "\n山田 & 息子 : a@one.test (HTML)\n"):
                    fail("report text %r" % plain[:200])
        if auth.attempts:
            fail("worker: AUTH without smtpAuth: %r" % auth.attempts)

        # One mail each way of logging in.
        parts = [("part", "2 %s - - -" % hexof(sj("<p>認証</p>") + b"\0"))]
        for name, auth_flag, password, ok, mechanism in (("right password", 1, b"secret", True, "PLAIN"),
                                                         ("wrong password", 1, b"wrong", False, "PLAIN"),
                                                         ("no smtpAuth", 0, b"secret", True, None)):
            del auth.attempts[:]
            before = len(handler.messages)
            r = driver("smtp", base + [("to", b"r@x.test"), ("subject", b"auth"), ("user", b"user"),
                                       ("password", password), ("auth", auth_flag)] + parts)
            if r["ok"] != ok:
                fail("%s: result %r, %r" % (name, r["result"], r["error_bytes"].decode("cp932", "replace")))
            if not ok and b"535" not in r["error_bytes"]:
                fail("%s: error %r" % (name, r["error_bytes"].decode("cp932", "replace")))
            if len(handler.messages) - before != (1 if ok else 0):
                fail("%s: %d messages" % (name, len(handler.messages) - before))
            if [m for m, _ in auth.attempts] != ([mechanism] if mechanism else []):
                fail("%s: AUTH %r" % (name, auth.attempts))
            creds = base64.b64encode(b"\0user\0" + password)
            no_secrets(name, r, [password, creds, base64.b64encode(password)])

        # The plain-text layout; a line of one dot arrives as one dot.
        before = len(handler.messages)
        r = driver("smtp", base + [("to", b"p@x.test"), ("subject", sj("平文")), ("body", sj("一\n.\n..二"))])
        if not r["ok"] or len(handler.messages) != before + 1:
            fail("plain text: %r %r" % (r["result"], r["error_bytes"].decode("cp932", "replace")))
        else:
            msg = parse(handler.messages[-1][2], "plain text")
            if shape(msg) != "text/plain" or text_of(msg) != "一\n.\n..二":
                fail("plain text: %r %r" % (shape(msg), text_of(msg)))
    finally:
        controller.stop()


def start_dovecot(tmp, port):
    """dovecot's POP3 server as a child, ready when its port answers."""
    root = os.geteuid() == 0
    # As root, dovecot's login processes must run as another user (the
    # package's); otherwise everything runs as the running user.
    me = pwd.getpwuid(os.geteuid()).pw_name
    internal, login = ("dovecot", "dovenull") if root else (me, me)
    mail_user = pwd.getpwnam(internal) if root else pwd.getpwuid(os.geteuid())
    for d in ("run", "state", "mail", "home"):
        os.makedirs(os.path.join(tmp, d))
    if root:
        os.chmod(tmp, 0o755)
        for d in ("mail", "home"):
            os.chown(os.path.join(tmp, d), mail_user.pw_uid, mail_user.pw_gid)
    with open(os.path.join(tmp, "passwd"), "w") as f:
        f.write("taro:{PLAIN}pw\n")
    conf = os.path.join(tmp, "dovecot.conf")
    with open(conf, "w") as f:
        f.write("""base_dir = {tmp}/run
state_dir = {tmp}/state
log_path = {tmp}/dovecot.log
protocols = pop3
listen = {host}
ssl = no
disable_plaintext_auth = no
auth_mechanisms = plain
default_internal_user = {internal}
default_internal_group = {group}
default_login_user = {login}
mail_location = maildir:{tmp}/mail/%u
first_valid_uid = {uid}
passdb {{
  driver = passwd-file
  args = scheme=PLAIN username_format=%u {tmp}/passwd
}}
userdb {{
  driver = static
  args = uid={uid} gid={gid} home={tmp}/home/%u
}}
service pop3-login {{
  inet_listener pop3 {{
    address = {host}
    port = {port}
  }}
  chroot =
}}
service anvil {{
  chroot =
}}
""".format(tmp=tmp, host=HOST, port=port, internal=internal, login=login,
           group=grp.getgrgid(mail_user.pw_gid).gr_name, uid=mail_user.pw_uid, gid=mail_user.pw_gid))
    proc = subprocess.Popen(["/usr/sbin/dovecot", "-F", "-c", conf], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        try:
            with socket.create_connection((HOST, port), timeout=1) as s:
                if s.recv(100).startswith(b"+OK"):
                    return proc
        except OSError:
            time.sleep(0.1)
    stop(proc)
    log = open(os.path.join(tmp, "dovecot.log"), errors="replace").read() if os.path.exists(
        os.path.join(tmp, "dovecot.log")) else ""
    raise SystemExit("dovecot did not answer within 10 s:\n" + log[-2000:])


def stop(proc):
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait(timeout=10)


def check_pop(port, smtp_port):
    tmp = tempfile.mkdtemp(prefix="qz_pop_")
    proc = None
    try:
        proc = start_dovecot(tmp, port)
        base = [("popserver", sj(HOST)), ("popport", port), ("timeout", 20000), ("user", b"taro")]
        r = driver("pop", base + [("password", b"pw")])
        if not r["ok"] or b"--there is messages--" not in r["logs"]:
            fail("popTest: %r %r" % (r["error_bytes"].decode("cp932", "replace"), r["logs"][-3:]))
        r = driver("pop", base + [("password", b"nope")])
        if r["ok"] or r["error_bytes"] != sj("POPアカウント「taro」のパスワード認証に失敗しました。"):
            fail("popTest, wrong password: %r" % r["error_bytes"].decode("cp932", "replace"))
        no_secrets("popTest", r, [b"nope"])

        # POP before SMTP in the worker, both servers real.
        handler = Handler()
        controller = Controller(handler, hostname=HOST, port=smtp_port, ready_timeout=10)
        controller.start()
        try:
            r = driver("send", base + [("password", b"pw"), ("popbefore", 1), ("server", sj(HOST)),
                                       ("smtpport", smtp_port), ("from", b"me@x.test"), ("subject", b"s"),
                                       ("doctext", b"t"), ("rcpt", "%s -" % hexof(b"a@x.test"))])
            if not r["ok"] or len(handler.messages) != 2:
                fail("POP before SMTP: %r, %d messages" % (r["error_bytes"].decode("cp932", "replace"),
                                                           len(handler.messages)))
            if sum(1 for line in r["logs"] if line.startswith(b"popTest,")) != 2:
                fail("POP before SMTP: not one check per mail")
        finally:
            controller.stop()
    finally:
        if proc:
            stop(proc)
        shutil.rmtree(tmp, ignore_errors=True)


def scripted_peer(port, behaviour, stop_event):
    """Accepts connections and misbehaves as told, until stopped."""
    srv = socket.socket()
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    srv.bind((HOST, port))
    srv.listen(4)
    srv.settimeout(0.2)
    held = []

    def run():
        while not stop_event.is_set():
            try:
                conn, _ = srv.accept()
            except socket.timeout:
                continue
            held.append(conn)
            try:
                if behaviour == "half":
                    conn.sendall(b"220-hello\r\n")
                elif behaviour == "pop-half":
                    conn.sendall(b"+OK hel")
                elif behaviour == "long":
                    conn.sendall(b"220 " + b"a" * (2 << 20))
            except OSError:
                pass
        for c in held:
            c.close()
        srv.close()

    t = threading.Thread(target=run, daemon=True)
    t.start()
    return t


def check_timeouts():
    """Each session ends within its time-out (1.5 s here; Wine's start-up
    on top)."""
    silent = sj("SMTPサーバー「127.0.0.1」から応答がありません。")
    cases = [
        ("a silent server", "silent", "smtp", silent),
        ("half a reply", "half", "smtp", silent),
        ("a 2 MB line", "long", "smtp", sj("SMTPサーバーがエラーを返しました。\n") + b"220 " + b"a" * 10236),
        ("a silent POP server", "silent", "pop", sj("POPサーバー「127.0.0.1」から応答がありません。")),
        ("half a POP line", "pop-half", "pop", sj("POPサーバー「127.0.0.1」から応答がありません。")),
    ]
    for name, behaviour, mode, error in cases:
        port = free_port()
        stop_event = threading.Event()
        t = scripted_peer(port, behaviour, stop_event)
        try:
            spec = [("server", sj(HOST)), ("popserver", sj(HOST)), ("smtpport", port), ("popport", port),
                    ("timeout", 1500), ("to", b"r@x.test"), ("from", b"s@x.test"), ("user", b"u"),
                    ("password", b"p"), ("part", "2 %s - - -" % hexof(b"x\0"))]
            r = driver(mode, spec, timeout=60)
            if r["ok"] or r["error_bytes"] != error:
                fail("%s: %r" % (name, r["error_bytes"][:120].decode("cp932", "replace")))
            # Wine's own start-up counts in the time too.
            if r["elapsed"] > (20 if args.wine else 8):
                fail("%s: took %.1f s" % (name, r["elapsed"]))
            print("ok: %s (%.1f s)" % (name, r["elapsed"]))
        finally:
            stop_event.set()
            t.join(timeout=10)


def main():
    check_timeouts()
    check_smtp(free_port())
    check_pop(free_port(), free_port())
    finish("smtp_check")


main()
