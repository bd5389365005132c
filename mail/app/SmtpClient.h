#pragma once
#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "mail/app/MailSocket.h"

struct MailPart;

// The mail client's own SMTP and POP3 sessions, over mailSockets(), one
// connection per call, on the send worker. Each returns false on failure
// with a Japanese message for the user in errorText (emptied on success) and
// never throws; every session writes what it does and every reply it gets
// into the session log, never a password. Waits are bounded by
// mailServiceSettings.timeoutMs; the ports are its smtpPort and popPort.

// The session log: every session since the program started.
void appendSessionLog(const char *text);
const QZ::Array<QZ::String> &sessionLog();

// Judges one SMTP reply against the one or two codes it may carry
// (expected2 0: only one); errorText (may be null) then holds the reply
// table's text and the reply, or is emptied when the reply passes.
bool checkReply(const char *reply, int expected1, int expected2, QZ::String *errorText);

// Sends text when it is not empty, then CR LF when withLineEnd is set;
// false when the socket failed or timed out (timedOut, when given, tells
// which).
bool sendLine(MailSocketApi::Socket socket, const char *text, bool withLineEnd, bool *timedOut = nullptr);

// One plain-text mail (body: Shift-JIS text) and one multipart mail. With
// smtpAuth set, the session logs in with the PLAIN or LOGIN mechanism the
// server offers (popUser and popPassword); a server that offers neither is
// used without. A recipient or sender address holding a control byte is
// refused before connecting.
bool smtpPlainText(const char *recipient, const char *senderAddress, const char *senderName, const char *popPassword,
                   const char *smtpServer, const char *subject, const char *body, QZ::String &errorText,
                   bool smtpAuth, const char *popUser);
bool smtpMIME(const char *recipient, const char *senderAddress, const char *senderName, const char *popPassword,
              const char *smtpServer, const char *subject, const QZ::Array<MailPart> &parts, QZ::String &errorText,
              bool smtpAuth, const char *popUser);

// The POP3 login check before sending (USER, PASS; no QUIT).
bool popTest(const char *popServer, const char *popUser, const char *popPassword, QZ::String &errorText);

// Whether an address may go into an SMTP command and a header: no byte
// below 32.
bool isSafeMailAddress(const char *address);
