#pragma once
#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "mail/app/MailSettings.h"

#include <atomic>
#include <ctime>
#include <functional>

class MailClock;
struct MailPart;
struct MailServiceSettings;

// What the send road asks of the mail's document (the decorated text
// document through its adapter; tests give their own).
class SendDocument {
public:
    virtual ~SendDocument() = default;
    // Nothing but the end item.
    virtual bool isEmpty() const = 0;
    virtual bool hasField() const = 0;
    virtual void setFieldValue(const char *name, const char *value) = 0;
    virtual void clearFieldValues() = 0;
    virtual QZ::String toPlainText(const char *prefix, const char *suffix, bool withPictographs) const = 0;
    virtual QZ::String toMobileHtml() const = 0;
    virtual void toHtml(QZ::Array<MailPart> &parts, bool fileMode, const char *htmlBefore, const char *htmlAfter,
                        const char *textPrefix, const char *textSuffix, const char *tableWidth) const = 0;
};

// The transport the worker sends through: the SMTP and POP3 client of
// SmtpClient.h, or a test's script.
class MailTransport {
public:
    virtual ~MailTransport() = default;
    virtual bool sendPlainText(const char *recipient, const char *senderAddress, const char *senderName,
                               const char *popUser, const char *popPassword, const char *smtpServer,
                               const char *subject, const char *body, QZ::String &errorText, bool smtpAuth) = 0;
    virtual bool sendMime(const char *recipient, const char *senderAddress, const char *senderName,
                          const char *popUser, const char *popPassword, const char *smtpServer, const char *subject,
                          const QZ::Array<MailPart> &parts, QZ::String &errorText, bool smtpAuth) = 0;
    virtual bool popTest(const char *popServer, const char *popUser, const char *popPassword,
                         QZ::String &errorText) = 0;
};
MailTransport &smtpTransport();

// The document window's recipients and header texts.
struct SendRequest {
    SendRequest() : recipients(0, 1000) {}

    QZ::Array<SendHistoryEntry> recipients; // address and name are used, note is carried
    QZ::String subject, senderAddress, senderName, smtpServer;
    QZ::String extraText1, extraText2, extraText3; // carried along, not read
};

// The one object the user-interface thread, the worker and the progress
// dialog share. The flags and counters one thread writes while the other
// reads are atomic.
struct SendJob {
    explicit SendJob(const SendRequest &request);

    SendRequest request;
    QZ::String subject, senderAddress, senderName, smtpServer;
    QZ::String popServer, popUser, popPassword;
    SendDocument *document;
    std::atomic<int> sentCount;
    QZ::String reportRowsHtml, reportRowsText;
    std::atomic<bool> cancelRequested; // written by the progress dialog
    std::atomic<bool> failed;
    QZ::String resultText; // also the errorText of every SMTP and POP3 call
    std::atomic<bool> hangUpWithoutAsking; // written by the progress dialog
    std::atomic<bool> sendingReport, reportSent;
    bool dateSpecified;
    int year, month, day; // the delivery date; 2003, 1, 1 when not used

    // What the worker works with: the program's own unless a test sets others.
    MailSettings *settings;          // popBeforeSmtp, smtpAuth, the send history
    MailTransport *transport;
    const MailClock *clock;           // the history's sending times
    const MailServiceSettings *service; // carrier domains, the request address
};

// The worker thread's procedure: one mail per recipient (or one request
// mail), the history, the report mail. Returns 1.
int sendWorker(SendJob &job);

// The POP-before-SMTP check when the settings ask for it and the job has a
// POP account; true otherwise.
bool popGate(SendJob &job);

// Whether the address (display text and brackets left out) ends with the
// domain text, capitals in the address not counting.
bool endsWithDomain(const char *address, const char *domain);
bool hasImodeRecipient(const SendRequest &request, const MailServiceSettings &service);
// The byte length of the form an i-mode recipient gets, with the merge
// field "name" set to the last non-empty name among the recipients (the
// i-mode ones only when onlyImode is set).
int imodeTextLength(SendDocument &document, const SendRequest &request, bool usePlainText, bool onlyImode,
                    const MailServiceSettings &service);

// The request text of the date-specified mode.
QZ::String dateRequestText(const SendJob &job, bool allInOne, const SendHistoryEntry &recipient);

// The dial-up connection as the send road uses it (the program's binds the
// Remote Access Service; tests give their own).
class SendDialUp {
public:
    virtual ~SendDialUp() = default;
    virtual void bind() = 0;
    virtual bool isAvailable() = 0;
    // The first phone-book entry; false when there is none.
    virtual bool firstEntry(QZ::String &name) = 0;
    // Dials with the system's dial dialog; true when connected.
    virtual bool dial(const char *entry) = 0;
    // Hangs up every active connection, asking first when `ask` is set
    // (nothing is asked without one).
    virtual void hangUp(bool ask) = 0;
    virtual void release() = 0;
};

// The document window's side of a send: its boxes, dialogs and guard.
class SendRoadSeam {
public:
    virtual ~SendRoadSeam() = default;
    // A message that stops the send.
    virtual void showStop(const char *text) = 0;
    virtual bool askYesNo(const char *text) = 0;
    // The document window's busy guard, engaged for the whole send.
    virtual void setBusy(bool busy) = 0;
    // The send-time dialog; true for its send button.
    virtual bool confirmSendTime(const SendRequest &request, int estimatedBytes) = 0;
    // The date-specified confirmation; true for its send button.
    virtual bool confirmDateSpecified() = 0;
    virtual SendDialUp &dialUp() = 0;
    // The modal progress dialog; returns after workerRunning() turned false.
    virtual void showProgress(SendJob &job, const std::function<bool()> &workerRunning) = 0;
    // The last box: an application message box when the send failed, else
    // the document window's with the caption "送信完了".
    virtual void showResult(const char *text, bool failed) = 0;
};

// The steps of the document window's send (its sendMail) from the checks to
// the last box, with the settings' account, dial-up switch and history;
// reservedDate is null for an ordinary send. `prepareJob`, when given, sees
// the job before the worker starts (tests point it at their transport and
// clock).
void runSendRoad(const SendRequest &request, const std::tm *reservedDate, SendDocument &document,
                 SendRoadSeam &seam, MailSettings &settings,
                 const std::function<void(SendJob &)> &prepareJob = nullptr);

// Base64 length of n bytes as encodeBase64 writes them (CR LF breaks).
int base64Length(int n);
