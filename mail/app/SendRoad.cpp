#include "mail/app/SendRoad.h"

#include "framework/core/Sjis.h"
#include "framework/core/StringBuilder.h"
#include "mail/app/MailClock.h"
#include "mail/editor/MailPart.h"
#include "mail/app/MailService.h"
#include "mail/app/MailTexts.h"
#include "mail/app/SmtpClient.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

using QZ::String;
using QZ::StringBuilder;

namespace {

class SmtpTransport : public MailTransport {
public:
    bool sendPlainText(const char *recipient, const char *senderAddress, const char *senderName, const char *popUser,
                       const char *popPassword, const char *smtpServer, const char *subject, const char *body,
                       String &errorText, bool smtpAuth) override
    {
        return smtpPlainText(recipient, senderAddress, senderName, popPassword, smtpServer, subject, body, errorText,
                             smtpAuth, popUser);
    }
    bool sendMime(const char *recipient, const char *senderAddress, const char *senderName, const char *popUser,
                  const char *popPassword, const char *smtpServer, const char *subject,
                  const QZ::Array<MailPart> &parts, String &errorText, bool smtpAuth) override
    {
        return smtpMIME(recipient, senderAddress, senderName, popPassword, smtpServer, subject, parts, errorText,
                        smtpAuth, popUser);
    }
    bool popTest(const char *popServer, const char *popUser, const char *popPassword, String &errorText) override
    {
        return ::popTest(popServer, popUser, popPassword, errorText);
    }
};

template <typename... Args>
String format(const char *pattern, Args... args)
{
    const int n = std::snprintf(nullptr, 0, pattern, args...);
    std::vector<char> text(static_cast<size_t>(n > 0 ? n : 0) + 1);
    std::snprintf(text.data(), text.size(), pattern, args...);
    return String(text.data());
}

// Text for the report's HTML table: markup characters as entities.
String escaped(const String &text)
{
    StringBuilder out;
    for (const char *p = text.c_str(); *p; ++p) {
        switch (*p) {
        case '&': out.put("&amp;"); break;
        case '<': out.put("&lt;"); break;
        case '>': out.put("&gt;"); break;
        case '"': out.put("&quot;"); break;
        default: out.put(*p);
        }
    }
    return out.take();
}

bool isJPhone(const char *address, const MailServiceSettings &service)
{
    for (const String &domain : service.jphoneDomains)
        if (!domain.isEmpty() && endsWithDomain(address, domain.text))
            return true;
    return false;
}

bool isImode(const char *address, const MailServiceSettings &service)
{
    return !service.imodeDomain.isEmpty() && endsWithDomain(address, service.imodeDomain.text);
}

void addTextPart(QZ::Array<MailPart> &parts, const String &text)
{
    MailPart part;
    part.type = MailPart::PlainText;
    part.setText(text.c_str());
    parts.add(part);
}

// Everything after the loop: the texts and the report mail.
void finish(SendJob &job)
{
    if (job.sentCount == 0) {
        if (job.resultText.isEmpty()) {
            job.resultText.set(textNothingSent);
            job.failed = true;
        }
        return;
    }
    if (job.dateSpecified) {
        job.resultText = format(textDateSpecifiedSent, job.subject.c_str());
        return;
    }
    // A refused POP login is the send's failure: its message is not a
    // report of mails sent.
    if (!popGate(job)) {
        job.failed = true;
        return;
    }
    job.sendingReport = true;
    const String subject = format(textReportSubject, job.subject.c_str(), job.sentCount.load());
    const String intro = format(textReportIntro, subject.c_str());
    StringBuilder html, text;
    html.put(intro);
    html.put("<p><TABLE>\n");
    html.put(job.reportRowsHtml);
    html.put("</TABLE><HR>\n");
    text.put(intro);
    text.put('\n');
    text.put(job.reportRowsText);
    const String htmlBefore = html.take(), textPrefix = text.take();
    QZ::Array<MailPart> parts(0, 256);
    job.document->toHtml(parts, false, htmlBefore.text, nullptr, textPrefix.text, nullptr,
                         programMode != 0 ? "128" : "100%");
    // After a failure the earlier message stays; the report's own error
    // goes into a scratch text.
    String scratch;
    String &errorText = job.failed ? scratch : job.resultText;
    if (job.transport->sendMime(job.senderAddress.text, job.senderAddress.text, job.senderName.text,
                                job.popUser.text, job.popPassword.text, job.smtpServer.text, subject.text, parts,
                                errorText, job.settings->smtpAuth != 0)) {
        job.reportSent = true;
        job.resultText = subject;
    } else {
        job.failed = true;
    }
    job.sendingReport = false;
}

} // namespace

MailTransport &smtpTransport()
{
    static SmtpTransport transport;
    return transport;
}

SendJob::SendJob(const SendRequest &r)
    : request(r), subject(r.subject), senderAddress(r.senderAddress), senderName(r.senderName),
      smtpServer(r.smtpServer), document(nullptr), sentCount(0), cancelRequested(false), failed(false),
      hangUpWithoutAsking(false), sendingReport(false), reportSent(false), dateSpecified(false), year(2003),
      month(1), day(1), settings(&mailSettings), transport(&smtpTransport()), clock(&systemMailClock()),
      service(&mailServiceSettings)
{
}

bool endsWithDomain(const char *address, const char *domain)
{
    // The address without blanks, controls and angle brackets; which bytes
    // belong to double-byte characters is kept beside it.
    std::string copy;
    std::vector<bool> doubleByte;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(address ? address : ""); *p;) {
        if (QZ::isSjisLeadByte(*p) && p[1]) {
            copy.append(reinterpret_cast<const char *>(p), 2);
            doubleByte.insert(doubleByte.end(), 2, true);
            p += 2;
            continue;
        }
        if (*p > 32 && *p != '<' && *p != '>') {
            copy += static_cast<char>(*p);
            doubleByte.push_back(false);
        }
        ++p;
    }
    const size_t n = std::strlen(domain ? domain : "");
    const size_t from = copy.size() > n ? copy.size() - n : 0;
    std::string tail = copy.substr(from);
    for (size_t i = 0; i < tail.size(); ++i)
        if (!doubleByte[from + i] && tail[i] >= 'A' && tail[i] <= 'Z')
            tail[i] = static_cast<char>(tail[i] + 32);
    return tail == (domain ? domain : "");
}

bool hasImodeRecipient(const SendRequest &request, const MailServiceSettings &service)
{
    for (const SendHistoryEntry &r : request.recipients)
        if (isImode(r.address.text, service))
            return true;
    return false;
}

int imodeTextLength(SendDocument &document, const SendRequest &request, bool usePlainText, bool onlyImode,
                    const MailServiceSettings &service)
{
    const char *name = "";
    for (const SendHistoryEntry &r : request.recipients)
        if ((!onlyImode || isImode(r.address.text, service)) && !r.name.isEmpty())
            name = r.name.text;
    document.setFieldValue("name", name);
    const String text = usePlainText ? document.toPlainText(nullptr, nullptr, true) : document.toMobileHtml();
    document.clearFieldValues();
    return text.size();
}

bool popGate(SendJob &job)
{
    if (!job.settings->popBeforeSmtp || job.popServer.isEmpty() || job.popUser.isEmpty() || job.popPassword.isEmpty())
        return true;
    return job.transport->popTest(job.popServer.text, job.popUser.text, job.popPassword.text, job.resultText);
}

String dateRequestText(const SendJob &job, bool allInOne, const SendHistoryEntry &recipient)
{
    StringBuilder out;
    out.put("::: QUENSO 2004 :::\r\n");
    out.put(format("%04d/%02d/%02d\r\n", job.year, job.month, job.day));
    out.put("\r\n");
    if (allInOne) {
        for (const SendHistoryEntry &r : job.request.recipients) {
            out.put(r.address);
            out.put("\r\n");
        }
    } else {
        out.put(recipient.address);
        out.put("\r\n");
    }
    out.put("/Rev 1.1\r\n*** end of text ***\r\n");
    return out.take();
}

int sendWorker(SendJob &job)
{
    SendDocument &doc = *job.document;
    const MailServiceSettings &service = *job.service;
    const bool allInOne = job.dateSpecified && !doc.hasField();
    const int recipients = job.request.recipients.size();
    const int mails = allInOne && recipients ? 1 : recipients;
    for (int i = 0; i < mails; ++i) {
        SendHistoryEntry &r = job.request.recipients[i];
        if (job.cancelRequested) {
            job.resultText.set(textSendCancelled);
            job.failed = true;
            break;
        }
        if (!allInOne)
            doc.setFieldValue("name", r.name.c_str());
        if (job.cancelRequested)
            break;

        QZ::Array<MailPart> parts(0, 256);
        const char *label;
        bool plainMail = false;
        if (!job.dateSpecified && isJPhone(r.address.text, service)) {
            addTextPart(parts, doc.toPlainText(nullptr, nullptr, true));
            label = textLabelJPhone;
        } else if (!job.dateSpecified && isImode(r.address.text, service)) {
            addTextPart(parts, programMode == 1 ? doc.toMobileHtml() : doc.toPlainText(nullptr, nullptr, true));
            label = programMode == 1 ? textLabelImode : textLabelImodePlain;
        } else if (programMode == 2) {
            addTextPart(parts, doc.toPlainText(nullptr, nullptr, true));
            label = textLabelPlain;
            plainMail = true;
        } else {
            doc.toHtml(parts, false, nullptr, nullptr, nullptr, nullptr, nullptr);
            label = textLabelHtml;
        }
        if (parts.size() == 0) {
            job.resultText.set(textNoContentText);
            job.failed = true;
            break;
        }

        const char *address = r.address.text;
        if (job.dateSpecified) {
            // The addresses go into the partner's request list: a line break
            // in one would add lines of its own.
            const SendHistoryEntry *bad = nullptr;
            for (int k = allInOne ? 0 : i; k < (allInOne ? job.request.recipients.size() : i + 1); ++k)
                if (!isSafeMailAddress(job.request.recipients[k].address.text))
                    bad = &job.request.recipients[k];
            if (bad) {
                job.resultText = format(textBadAddress, bad->address.c_str());
                job.failed = true;
                break;
            }
            MailPart request;
            request.type = MailPart::PlainText;
            request.imageName.set("_TK2004.TXT");
            request.setText(dateRequestText(job, allInOne, r).c_str());
            parts.add(request);
            address = service.requestAddress.text;
        }
        if (!popGate(job)) {
            job.failed = true;
            break;
        }

        const bool smtpAuth = job.settings->smtpAuth != 0;
        const bool sent =
            plainMail && parts.size() == 1 && parts[0].type == MailPart::PlainText
                ? job.transport->sendPlainText(address, job.senderAddress.text, job.senderName.text, job.popUser.text,
                                               job.popPassword.text, job.smtpServer.text, job.subject.text,
                                               static_cast<const char *>(parts[0].data.data), job.resultText, smtpAuth)
                : job.transport->sendMime(address, job.senderAddress.text, job.senderName.text, job.popUser.text,
                                          job.popPassword.text, job.smtpServer.text, job.subject.text, parts,
                                          job.resultText, smtpAuth);
        if (!sent) {
            job.failed = true;
            break;
        }
        ++job.sentCount;
        const String name = escaped(r.name), addr = escaped(r.address);
        StringBuilder row;
        row.put(job.reportRowsHtml);
        row.put(format("<TR><TD>%s</TD><TD><A HREF=\"mailto:%s\">%s</A> %s</TD></TR>", name.c_str(), addr.c_str(),
                       addr.c_str(), label));
        job.reportRowsHtml = row.take();
        row.put(job.reportRowsText);
        row.put(format("%s : %s %s\n", r.name.c_str(), r.address.c_str(), label));
        job.reportRowsText = row.take();
        r.sentTime = job.clock->now();
        r.subject = job.subject;
        job.settings->sendHistory.add(r);
    }
    doc.clearFieldValues();
    finish(job);
    return 1;
}

int base64Length(int n)
{
    if (n <= 0)
        return 0;
    return (n + 2) / 3 * 4 + (n / 48 + 1) * 2;
}

void runSendRoad(const SendRequest &request, const std::tm *reservedDate, SendDocument &document, SendRoadSeam &seam,
                 MailSettings &settings, const std::function<void(SendJob &)> &prepareJob)
{
    const MailServiceSettings &service = mailServiceSettings;
    if (document.isEmpty()) {
        seam.showStop(textEmptyDocument);
        return;
    }
    if (hasImodeRecipient(request, service) &&
        imodeTextLength(document, request, programMode != 1, true, service) > 500 &&
        !seam.askYesNo(textImodeTooLong))
        return;
    const int recipients = request.recipients.size();
    if (recipients == 0)
        return;

    struct Busy {
        SendRoadSeam &seam;
        explicit Busy(SendRoadSeam &s) : seam(s) { seam.setBusy(true); }
        ~Busy() { seam.setBusy(false); }
    } busy(seam);

    const bool dateSpecified = reservedDate != nullptr;
    int size = 1000;
    {
        QZ::Array<MailPart> parts(0, 256);
        document.toHtml(parts, false, nullptr, nullptr, nullptr, nullptr, nullptr);
        for (const MailPart &p : parts)
            size += base64Length(p.data.count) + 1; // the terminating zero counts
    }
    if (dateSpecified && size >= 100000) {
        seam.showStop(format(textDateSpecifiedTooLarge, (size + 999) / 1000).c_str());
        return;
    }
    const int estimate = dateSpecified ? (document.hasField() ? size * recipients : size) : size * (recipients + 1);
    if (!seam.confirmSendTime(request, estimate))
        return;
    if (dateSpecified && !seam.confirmDateSpecified())
        return;

    SendDialUp &dialUp = seam.dialUp();
    dialUp.bind();
    if (settings.useDialUp && dialUp.isAvailable()) {
        String entry = settings.dialUpEntry;
        if (entry.isEmpty() && !dialUp.firstEntry(entry)) {
            dialUp.release();
            seam.showStop(textNoDialUpEntry);
            return;
        }
        if (!dialUp.dial(entry.text)) {
            dialUp.release();
            seam.showStop(textDialUpFailed);
            return;
        }
    }

    SendJob job(request);
    job.popServer = settings.popServer;
    job.popUser = settings.popUser;
    job.popPassword = settings.popPassword;
    job.settings = &settings;
    job.document = &document;
    if (dateSpecified) {
        job.dateSpecified = true;
        job.year = reservedDate->tm_year + 1900;
        job.month = reservedDate->tm_mon + 1;
        job.day = reservedDate->tm_mday;
    }
    if (prepareJob)
        prepareJob(job);

    std::atomic<bool> running(true);
    try {
        std::thread worker([&job, &running] {
            // No exception may leave the thread: a failure ends the send.
            try {
                sendWorker(job);
            } catch (...) {
                job.failed = true;
                if (job.resultText.isEmpty())
                    job.resultText.set(textNothingSent);
            }
            running = false;
        });
        seam.showProgress(job, [&running] { return running.load(); });
        worker.join();
    } catch (const std::system_error &) {
        // No thread: nothing was sent, which the last box says.
        job.failed = true;
        job.resultText.set(textNothingSent);
    }

    dialUp.hangUp(!job.hangUpWithoutAsking);
    dialUp.release();
    seam.showResult(job.resultText.c_str(), job.failed);
}
