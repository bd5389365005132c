// Drives the mail library for the Python checks (mime_check.py, smtp_check.py).
//   mail_driver message SPEC OUT  one message from a spec file, written to OUT
//   mail_driver iso2022 HEX       toIso2022Jp of the bytes, in hex, on stdout
//   mail_driver smtp SPEC         one smtpMIME (or smtpPlainText with a body)
//   mail_driver pop SPEC          one popTest
//   mail_driver send SPEC         the send worker over the real client
// A spec file holds lines "key value"; texts and bytes as hex ("-" for
// none), numbers in decimal. Keys: to, from, name, subject, body, part (type
// data contentId fileName imageName), server, smtpport, popserver, popport,
// user, password, auth, popbefore, timeout (ms), mode (programMode), rcpt
// (address name), doctext, docpage, docjpeg. The Date line of "message" is
// that of 2004-12-31 23:59:00, nine hours east of UTC.
// Results go to stdout as lines: "result 0|1", "error HEX", "log HEX" for
// every session-log entry, and after "send": "sent N", "failed 0|1",
// "reportSent 0|1", "history ADDRESS SUBJECT TIME" (hex texts) newest first.
#include "mail/app/MailClock.h"
#include "mail/app/MailPart.h"
#include "mail/app/MailService.h"
#include "mail/app/MimeEncode.h"
#include "mail/app/MimeMessage.h"
#include "mail/app/SendRoad.h"
#include "mail/app/SmtpClient.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string unhex(const std::string &hex)
{
    std::string out;
    if (hex == "-")
        return out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

std::string hex(const char *text, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += digits[static_cast<unsigned char>(text[i]) >> 4];
        out += digits[static_cast<unsigned char>(text[i]) & 15];
    }
    return out.empty() ? "-" : out;
}

std::string hex(const QZ::String &s) { return hex(s.c_str(), static_cast<size_t>(s.size())); }

struct Spec {
    std::map<std::string, std::string> values; // the last line of each key
    bool has(const char *key) const { return values.count(key) != 0; }
    std::string text(const char *key) const
    {
        auto it = values.find(key);
        return it == values.end() ? std::string() : unhex(it->second);
    }
    int number(const char *key, int otherwise) const
    {
        auto it = values.find(key);
        return it == values.end() ? otherwise : std::atoi(it->second.c_str());
    }
    QZ::Array<MailPart> parts{0, 256};
    std::vector<SendHistoryEntry> recipients;
};

const char *nullable(const Spec &spec, const char *key, std::string &keep)
{
    keep = spec.text(key);
    return spec.has(key) ? keep.c_str() : nullptr;
}

Spec readSpec(const char *path)
{
    Spec spec;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, value;
        words >> key >> value;
        if (key == "part") {
            std::string data, cid, file, image;
            words >> data >> cid >> file >> image;
            MailPart p;
            p.type = std::stoi(value);
            data = unhex(data);
            p.setBytes(data.data(), static_cast<int>(data.size()));
            for (auto field : {std::make_pair(&p.contentId, cid), std::make_pair(&p.fileName, file),
                               std::make_pair(&p.imageName, image)}) {
                const std::string text = unhex(field.second);
                field.first->set(text.empty() ? nullptr : text.c_str());
            }
            spec.parts.add(p);
        } else if (key == "rcpt") {
            std::string name;
            words >> name;
            SendHistoryEntry e;
            e.address.set(unhex(value).c_str());
            e.name.set(unhex(name).c_str());
            spec.recipients.push_back(e);
        } else if (!key.empty()) {
            spec.values[key] = value;
        }
    }
    mailServiceSettings.smtpPort = spec.number("smtpport", 25);
    mailServiceSettings.popPort = spec.number("popport", 110);
    mailServiceSettings.timeoutMs = spec.number("timeout", 60000);
    return spec;
}

void printResult(bool ok, const QZ::String &error)
{
    std::printf("result %d\nerror %s\n", ok ? 1 : 0, hex(error).c_str());
    for (const QZ::String &entry : sessionLog())
        std::printf("log %s\n", hex(entry).c_str());
}

int message(const char *specPath, const char *outPath)
{
    const Spec spec = readSpec(specPath);
    std::string to = spec.text("to"), from = spec.text("from"), subject = spec.text("subject"), name, body;
    const QZ::String date = makeDateHeader(MailTime{2004, 12, 31, 5, 23, 59, 0, -540});
    const QZ::String m =
        spec.has("body")
            ? buildPlainTextMessage(to.c_str(), from.c_str(), nullable(spec, "name", name), subject.c_str(),
                                    nullable(spec, "body", body), date.text)
            : buildMimeMessage(to.c_str(), from.c_str(), nullable(spec, "name", name), subject.c_str(), spec.parts,
                               date.text);
    std::ofstream out(outPath, std::ios::binary);
    out.write(m.c_str(), m.size());
    return out ? 0 : 1;
}

int smtp(const char *specPath)
{
    const Spec spec = readSpec(specPath);
    std::string k[8];
    QZ::String error;
    const bool auth = spec.number("auth", 0) != 0;
    const bool ok =
        spec.has("body")
            ? smtpPlainText(nullable(spec, "to", k[0]), nullable(spec, "from", k[1]), nullable(spec, "name", k[2]),
                            nullable(spec, "password", k[3]), nullable(spec, "server", k[4]),
                            nullable(spec, "subject", k[5]), nullable(spec, "body", k[6]), error, auth,
                            nullable(spec, "user", k[7]))
            : smtpMIME(nullable(spec, "to", k[0]), nullable(spec, "from", k[1]), nullable(spec, "name", k[2]),
                       nullable(spec, "password", k[3]), nullable(spec, "server", k[4]),
                       nullable(spec, "subject", k[5]), spec.parts, error, auth, nullable(spec, "user", k[7]));
    printResult(ok, error);
    return 0;
}

int pop(const char *specPath)
{
    const Spec spec = readSpec(specPath);
    std::string k[3];
    QZ::String error;
    const bool ok = popTest(nullable(spec, "popserver", k[0]), nullable(spec, "user", k[1]),
                            nullable(spec, "password", k[2]), error);
    printResult(ok, error);
    return 0;
}

// A document of one text, its HTML page and one JPEG; the report's
// wrapper texts go around them.
class DriverDocument : public SendDocument {
public:
    std::string text, page, jpeg;
    bool isEmpty() const override { return text.empty() && page.empty(); }
    bool hasField() const override { return false; }
    void setFieldValue(const char *, const char *) override {}
    void clearFieldValues() override {}
    QZ::String toPlainText(const char *prefix, const char *suffix, bool) const override
    {
        return QZ::String((std::string(prefix ? prefix : "") + text + (suffix ? suffix : "")).c_str());
    }
    QZ::String toMobileHtml() const override { return QZ::String(("<X</XPLAINTEXT><BODY>" + text + "</BODY>").c_str()); }
    void toHtml(QZ::Array<MailPart> &parts, bool, const char *htmlBefore, const char *, const char *textPrefix,
                const char *, const char *) const override
    {
        MailPart t, h;
        t.type = MailPart::PlainText;
        t.setText((std::string(textPrefix ? textPrefix : "") + text).c_str());
        h.type = MailPart::Html;
        h.setText(("<HTML><BODY>\n" + std::string(htmlBefore ? htmlBefore : "") + page + "\n</BODY></HTML>\n").c_str());
        parts.add(t);
        parts.add(h);
        if (!jpeg.empty()) {
            MailPart j;
            j.type = MailPart::Jpeg;
            j.contentId.set("10000");
            j.setBytes(jpeg.data(), static_cast<int>(jpeg.size()));
            parts.add(j);
        }
    }
};

int send(const char *specPath)
{
    const Spec spec = readSpec(specPath);
    SendRequest request;
    for (const SendHistoryEntry &e : spec.recipients)
        request.recipients.add(e);
    request.subject.set(spec.text("subject").c_str());
    request.senderAddress.set(spec.text("from").c_str());
    request.senderName.set(spec.text("name").c_str());
    request.smtpServer.set(spec.text("server").c_str());
    MailSettings settings;
    settings.popBeforeSmtp = static_cast<uint8_t>(spec.number("popbefore", 0));
    settings.smtpAuth = static_cast<uint8_t>(spec.number("auth", 0));
    programMode = spec.number("mode", 0);
    DriverDocument doc;
    doc.text = spec.text("doctext");
    doc.page = spec.text("docpage");
    doc.jpeg = spec.text("docjpeg");
    SendJob job(request);
    job.document = &doc;
    job.settings = &settings;
    job.popServer.set(spec.text("popserver").c_str());
    job.popUser.set(spec.text("user").c_str());
    job.popPassword.set(spec.text("password").c_str());
    sendWorker(job);
    printResult(!job.failed, job.resultText);
    std::printf("sent %d\nfailed %d\nreportSent %d\n", job.sentCount.load(), job.failed ? 1 : 0, job.reportSent ? 1 : 0);
    for (const SendHistoryEntry &e : settings.sendHistory.entries)
        std::printf("history %s %s %d\n", hex(e.address).c_str(), hex(e.subject).c_str(), static_cast<int>(e.sentTime));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "message" && argc == 4)
        return message(argv[2], argv[3]);
    if (mode == "iso2022" && argc == 3) {
        const QZ::String s = toIso2022Jp(unhex(argv[2]).c_str(), "\r\n");
        std::printf("%s\n", s.size() ? hex(s).c_str() : "");
        return 0;
    }
    if (mode == "smtp" && argc == 3)
        return smtp(argv[2]);
    if (mode == "pop" && argc == 3)
        return pop(argv[2]);
    if (mode == "send" && argc == 3)
        return send(argv[2]);
    std::cerr << "usage: mail_driver message SPEC OUT | iso2022 HEX | smtp SPEC | pop SPEC | send SPEC\n";
    return 2;
}
