// Drives the mail library for the Python checks (mime_check.py, smtp_check.py).
//   mail_driver message SPEC OUT  one message from a spec file, written to OUT
//   mail_driver iso2022 HEX       toIso2022Jp of the bytes, in hex, on stdout
//   mail_driver smtp SPEC         one smtpMIME (or smtpPlainText with a body)
//   mail_driver pop SPEC          one popTest
//   mail_driver send SPEC         the send worker over the real client
//   mail_driver export SPEC       the editor's export of a document
//   mail_driver settings-key      the password scramble key, in hex
//   mail_driver settings-dump FILE       read a Corvane.env; print its fields
//   mail_driver settings-write DUMP OUT  write a Corvane.env from dump lines
// A spec file holds lines "key value"; texts and bytes as hex ("-" for
// none), numbers in decimal. Keys: to, from, name, subject, body, part (type
// data contentId fileName imageName), server, smtpport, popserver, popport,
// user, password, auth, popbefore, timeout (ms), mode (programMode), rcpt
// (address name), doctext (a paragraph ends at CR), docjpeg. The Date line of "message" is
// that of 2004-12-31 23:59:00, nine hours east of UTC.
// Results go to stdout as lines: "result 0|1", "error HEX", "log HEX" for
// every session-log entry, and after "send": "sent N", "failed 0|1",
// "reportSent 0|1", "history ADDRESS SUBJECT TIME" (hex texts) newest first.
#include "framework/core/BuffArc.h"
#include "mail/app/MailClock.h"
#include "mail/editor/MailPart.h"
#include "mail/app/MailService.h"
#include "mail/app/MimeEncode.h"
#include "mail/app/MimeMessage.h"
#include "mail/app/FHTextSendDocument.h"
#include "mail/app/MailSettings.h"
#include "mail/app/SendRoad.h"
#include "mail/app/SmtpClient.h"
#include "mail/editor/FHText.h"
#include "mail/editor/FHTextAttr.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads two digits per byte, so "0d0a" gives CR and LF. "-" and an empty word both give an empty
// string, an odd last digit is dropped, and a pair that does not start with a hex digit makes
// std::stoi throw.
std::string unhex(const std::string &hex)
{
    std::string out;
    if (hex == "-")
        return out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

// Empty input becomes "-", so that a field in an output line is never blank and a reader splitting
// at spaces keeps its columns.
std::string hex(const char *text, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        // The cast matters for bytes from 0x80 up, which are negative where char is signed and
        // would index before the table: 0x8A has to give digits 8 and 10, "8a".
        out += digits[static_cast<unsigned char>(text[i]) >> 4];
        out += digits[static_cast<unsigned char>(text[i]) & 15];
    }
    return out.empty() ? "-" : out;
}

std::string hex(const QZ::String &s) { return hex(s.c_str(), static_cast<size_t>(s.size())); }

// Keeps the words as they stood in the file and decodes them when asked, since only the caller
// knows whether a key holds hex text or a decimal number. Parts and recipients may repeat and keep
// the order of their lines.
struct Spec {
    std::map<std::string, std::string> values; // the last line of each key
    bool has(const char *key) const { return values.count(key) != 0; }
    std::string text(const char *key) const
    {
        auto it = values.find(key);
        return it == values.end() ? std::string() : unhex(it->second);
    }
    // The fallback applies to a missing key only; a value that is no number gives 0 through atoi.
    int number(const char *key, int otherwise) const
    {
        auto it = values.find(key);
        return it == values.end() ? otherwise : std::atoi(it->second.c_str());
    }
    QZ::Array<MailPart> parts{0, 256};
    std::vector<SendHistoryEntry> recipients;
};

// Tells a missing key, which gives null, from one with the value "-", which gives an empty string.
// The result points into keep, so keep must outlive its use, and two pointers needed at the same
// time must have separate strings.
const char *nullable(const Spec &spec, const char *key, std::string &keep)
{
    keep = spec.text(key);
    return spec.has(key) ? keep.c_str() : nullptr;
}

// Besides building the Spec this sets the global ports and the timeout, so it has to run before a
// client call. Absent keys put the defaults 25, 110 and 60000 back.
Spec readSpec(const char *path)
{
    Spec spec;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // Words are split at white space, which is why texts are written in hex: a subject with a
        // space would otherwise lose everything after its first word.
        std::istringstream words(line);
        std::string key, value;
        words >> key >> value;
        if (key == "part") {
            // The second word of the line, already in value, is the part's type, and these four
            // follow it. Words left out stay empty and end up as null fields below.
            std::string data, cid, file, image;
            words >> data >> cid >> file >> image;
            MailPart p;
            p.type = std::stoi(value);
            data = unhex(data);
            p.setBytes(data.data(), static_cast<int>(data.size()));
            // Pairs each field of the part with its hex word so that one loop body can decode all
            // three.
            for (auto field : {std::make_pair(&p.contentId, cid), std::make_pair(&p.fileName, file),
                               std::make_pair(&p.imageName, image)}) {
                const std::string text = unhex(field.second);
                // Null instead of an empty string marks the name as not given.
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
            // A later line with the same key replaces the earlier one, and blank lines are passed
            // over.
            spec.values[key] = value;
        }
    }
    mailServiceSettings.smtpPort = spec.number("smtpport", 25);
    mailServiceSettings.popPort = spec.number("popport", 110);
    mailServiceSettings.timeoutMs = spec.number("timeout", 60000);
    return spec;
}

// The outcome of a session is reported here and not in the exit code, so smtp, pop and send return
// 0 after a refused one too. The whole log can be printed because the process runs a single
// command.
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
    // The 5 is the weekday, Friday when Sunday is 0, and it stands before the hour. The last value
    // is minutes to add to local time to get UTC, so nine hours east is -540.
    const QZ::String date = makeDateHeader(MailTime{2004, 12, 31, 5, 23, 59, 0, -540});
    // The presence of the body key picks the plain-text builder, even when its value is "-".
    // Address and subject texts are empty when missing, while the name and the body can be null.
    const QZ::String m =
        spec.has("body")
            ? buildPlainTextMessage(to.c_str(), from.c_str(), nullable(spec, "name", name), subject.c_str(),
                                    nullable(spec, "body", body), date.text)
            : buildMimeMessage(to.c_str(), from.c_str(), nullable(spec, "name", name), subject.c_str(), spec.parts,
                               date.text);
    // Binary mode keeps the bytes as built; in text mode Windows would write each LF as CR LF and
    // turn the message's CR LF into CR CR LF.
    std::ofstream out(outPath, std::ios::binary);
    out.write(m.c_str(), m.size());
    return out ? 0 : 1;
}

int smtp(const char *specPath)
{
    const Spec spec = readSpec(specPath);
    // One string for each nullable argument, because all the pointers are in use during the same
    // call. The MIME branch takes the parts instead of a body and leaves k[6] alone.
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
    // The account comes from the same user and password keys that smtp uses; only the server has a
    // key of its own.
    const bool ok = popTest(nullable(spec, "popserver", k[0]), nullable(spec, "user", k[1]),
                            nullable(spec, "password", k[2]), error);
    printResult(ok, error);
    return 0;
}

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
    // A global and not a field of the job, so it has to be set before the worker runs.
    programMode = spec.number("mode", 0);
    // The document: the text (CR ends a paragraph), then the picture.
    FHText text;
    text.insertText(0, spec.text("doctext").c_str(), nullptr);
    const std::string jpeg = spec.text("docjpeg");
    // The last item of the document stays last: inserting at itemCount() - 1 puts the picture in
    // front of it and behind the text.
    if (!jpeg.empty())
        text.insertBitmap(text.itemCount() - 1, nullptr, jpeg.data(), static_cast<int>(jpeg.size()), 0, nullptr);
    FHTextSendDocument doc(text);
    // The job takes the document and the settings by address, so both are locals that live until
    // the results below have been printed.
    SendJob job(request);
    job.document = &doc;
    job.settings = &settings;
    job.popServer.set(spec.text("popserver").c_str());
    job.popUser.set(spec.text("user").c_str());
    job.popPassword.set(spec.text("password").c_str());
    // Called directly, without a thread of its own, so the job's results can be read as soon as it
    // returns.
    sendWorker(job);
    // The job records failure, while the result line states success, hence the negation.
    printResult(!job.failed, job.resultText);
    std::printf("sent %d\nfailed %d\nreportSent %d\n", job.sentCount.load(), job.failed ? 1 : 0, job.reportSent ? 1 : 0);
    for (const SendHistoryEntry &e : settings.sendHistory.entries)
        std::printf("history %s %s %d\n", hex(e.address).c_str(), hex(e.subject).c_str(), static_cast<int>(e.sentTime));
    return 0;
}


// Dump lines, one per field: "switch NAME 0|1", "rect I LEFT TOP RIGHT
// BOTTOM FLAGS", "columns I STEP V,V,..." ("-" for none), "text NAME HEX",
// "history SUBJECT NOTE ADDRESS NAME TIME", "historyText I HEX" and
// "password HEX" (the password itself).
struct SettingsFields {
    const char *name;
    QZ::String MailSettings::*field;
};
const SettingsFields settingsTexts[] = {
    {"smtpServer", &MailSettings::smtpServer},         {"senderAddress", &MailSettings::senderAddress},
    {"importedAddress", &MailSettings::importedAddress}, {"reservedText1", &MailSettings::reservedText1},
    {"reservedText2", &MailSettings::reservedText2},   {"dialUpEntry", &MailSettings::dialUpEntry},
    {"popServer", &MailSettings::popServer},           {"popUser", &MailSettings::popUser},
    {"backgroundFolder", &MailSettings::backgroundFolder}, {"documentFolder", &MailSettings::documentFolder},
    {"templateFolder", &MailSettings::templateFolder}, {"senderName", &MailSettings::senderName},
};
// Kept apart from the texts because these members are bytes and need another pointer type.
const struct {
    const char *name;
    uint8_t MailSettings::*field;
} settingsSwitches[] = {{"protectInput", &MailSettings::protectInput}, {"popBeforeSmtp", &MailSettings::popBeforeSmtp},
                        {"useDialUp", &MailSettings::useDialUp},       {"reservedFlag", &MailSettings::reservedFlag},
                        {"smtpAuth", &MailSettings::smtpAuth}};
// The position in this array is the number written in a "rect" line, so reordering it would change
// the meaning of existing dumps. The loop in dumpSettings runs to a literal 7 and has to grow with
// the array.
QZ::IntRect MailSettings::*const settingsRects[] = {
    &MailSettings::mainFrameRect,        &MailSettings::settingsDialogRect, &MailSettings::addressBookDialogRect,
    &MailSettings::spareRect,            &MailSettings::recipientsDialogRect, &MailSettings::historyDialogRect,
    &MailSettings::partsPaletteRect};
// Numbered by position like the rectangles, with a literal 4 in the loop that prints them.
QZ::Array<int> MailSettings::*const settingsColumns[] = {&MailSettings::addressBookColumns, &MailSettings::spareColumns,
                                                         &MailSettings::recipientsColumns, &MailSettings::historyColumns};
QZ::String SendHistory::*const settingsHistoryTexts[] = {&SendHistory::historyText1, &SendHistory::historyText2,
                                                         &SendHistory::historyText3, &SendHistory::historyText4,
                                                         &SendHistory::historyText5, &SendHistory::historyText6,
                                                         &SendHistory::historyText7};

// Prints the lines in the form settingsWrite reads, so a dump can be edited and turned back into a
// file. The two paths come as separate arguments because MailSettings::read hands them out beside
// the record.
void dumpSettings(const MailSettings &s, const QZ::String &folder, const QZ::String &book)
{
    // Any value other than zero prints as 1, so a byte of 2 does not survive a dump and a write.
    for (const auto &sw : settingsSwitches)
        std::printf("switch %s %d\n", sw.name, s.*sw.field ? 1 : 0);
    for (int i = 0; i < 7; ++i) {
        const QZ::IntRect &r = s.*settingsRects[i];
        std::printf("rect %d %d %d %d %d %d\n", i, r.left, r.top, r.right, r.bottom, r.flags);
    }
    for (int i = 0; i < 4; ++i) {
        const QZ::Array<int> &c = s.*settingsColumns[i];
        std::string values;
        // The comma goes in front of every value but the first: 100 and 80 give "100,80". An empty
        // list prints "-" so that the line keeps its fourth word.
        for (int k = 0; k < c.size(); ++k)
            values += (k ? "," : "") + std::to_string(c[k]);
        std::printf("columns %d %d %s\n", i, c.step, values.empty() ? "-" : values.c_str());
    }
    for (const SettingsFields &t : settingsTexts)
        std::printf("text %s %s\n", t.name, hex(s.*t.field).c_str());
    // Written as "text" lines like the table's entries, though settingsWrite has to pick these two
    // names out by hand.
    std::printf("text partnerDataFolder %s\ntext addressBookPath %s\n", hex(folder).c_str(), hex(book).c_str());
    for (const SendHistoryEntry &e : s.sendHistory.entries)
        std::printf("history %s %s %s %s %d\n", hex(e.subject).c_str(), hex(e.note).c_str(), hex(e.address).c_str(),
                    hex(e.name).c_str(), static_cast<int>(e.sentTime));
    for (int i = 0; i < 7; ++i)
        std::printf("historyText %d %s\n", i, hex(s.sendHistory.*settingsHistoryTexts[i]).c_str());
    std::printf("password %s\n", hex(s.popPassword).c_str());
}

std::string fileBytes(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int settingsDump(const char *path)
{
    const std::string bytes = fileBytes(path);
    QZ::BuffArc archive;
    archive.write(bytes.data(), static_cast<int>(bytes.size()));
    // Writing leaves the position at the end of the archive, so it goes back to the start before
    // the record is read.
    archive.seek(0);
    MailSettings s;
    QZ::String folder, book;
    // The fields follow even when this says 0, and then show what s, folder and book hold after
    // the failed read. settingsWrite passes over the line, as no branch there has this key.
    std::printf("read %d\n", s.read(archive, folder, book) ? 1 : 0);
    dumpSettings(s, folder, book);
    return 0;
}

// Turns "-" into null. The decoded string is a temporary that lives until set() has returned.
void setText(QZ::String &s, const std::string &hexText)
{
    s.set(hexText == "-" ? nullptr : unhex(hexText).c_str());
}

// Starts from a newly made MailSettings and changes only what the lines name, so a field without a
// line keeps its initial value. Unknown keys and unknown switch or text names are skipped
// silently.
int settingsWrite(const char *dumpPath, const char *outPath)
{
    MailSettings s;
    QZ::String folder, book;
    std::ifstream in(dumpPath);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream w(line);
        std::string key, name;
        // The second word has a different role for each key: a field name for switch and text, an
        // index for rect, columns and historyText, the subject for history, and the value itself
        // for password.
        w >> key >> name;
        if (key == "switch") {
            // Read as an int because >> into a uint8_t takes a single character: "1" would store
            // its character code, 49.
            int v = 0;
            w >> v;
            for (const auto &sw : settingsSwitches)
                if (name == sw.name)
                    s.*sw.field = static_cast<uint8_t>(v);
        } else if (key == "rect") {
            // The index must be 0 to 6, the positions in settingsRects.
            QZ::IntRect &r = s.*settingsRects[std::stoi(name)];
            // Goes through an int for the same reason as the switches; with "3" a direct read
            // would store 51.
            int flags = 0;
            w >> r.left >> r.top >> r.right >> r.bottom >> flags;
            r.flags = static_cast<uint8_t>(flags);
        } else if (key == "columns") {
            QZ::Array<int> &c = s.*settingsColumns[std::stoi(name)];
            std::string values;
            w >> c.step >> values;
            // "-" becomes an empty stream, so the loop below does not run and nothing is added.
            std::istringstream v(values == "-" ? "" : values);
            for (std::string one; std::getline(v, one, ',');)
                c.append(std::stoi(one));
        } else if (key == "text") {
            std::string value;
            w >> value;
            if (name == "partnerDataFolder")
                setText(folder, value);
            else if (name == "addressBookPath")
                setText(book, value);
            // Also runs for the two path names, which match no entry in the table.
            for (const SettingsFields &t : settingsTexts)
                if (name == t.name)
                    setText(s.*t.field, value);
        } else if (key == "history") {
            SendHistoryEntry e;
            std::string note, address, who;
            int time = 0;
            w >> note >> address >> who >> time;
            setText(e.subject, name);
            setText(e.note, note);
            setText(e.address, address);
            setText(e.name, who);
            e.sentTime = time;
            s.sendHistory.insertAt(-1, e);
        } else if (key == "historyText") {
            std::string value;
            w >> value;
            setText(s.sendHistory.*settingsHistoryTexts[std::stoi(name)], value);
        } else if (key == "password") {
            setText(s.popPassword, name);
        }
    }
    QZ::BuffArc archive;
    s.write(archive, folder, book);
    std::ofstream out(outPath, std::ios::binary);
    out.write(reinterpret_cast<const char *>(archive.data()), archive.size());
    return out ? 0 : 1;
}


// A document from lines: "text ATTR HEX" (CR ends a paragraph; ATTR "-" or
// comma-separated bold, italic, strike, underline, blink, link=HEX,
// mailto=HEX, face=HEX, color=RRGGBB, size=N), "hr", "field NAME LABEL
// VALUE", "pict CODE", "jpeg HEX ALIGN", "kind N" (every paragraph so far),
// "bgcolor N", "colors TEXT LINK ALINK VLINK" (decimal). Prints "page HEX",
// "file HEX" (file mode), "mobile HEX", "plain HEX", "text HEX" (the text
// part) and "part TYPE ID WIDTH HEIGHT BYTES" for the picture parts.
int exportDocument(const char *specPath)
{
    // Each line of the file adds to this one document or changes it, and the exports are made at
    // the end from the finished state.
    FHText doc;
    std::ifstream in(specPath);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream w(line);
        std::string key;
        w >> key;
        // Worked out again for each line because the inserts make the document longer. It is the
        // place in front of the last item, so contents follow one another in the order of the
        // lines.
        const int end = doc.itemCount() - 1;
        if (key == "text") {
            std::string attrText, text;
            w >> attrText >> text;
            // A property counts through its bit in mask, so every branch below sets the value and
            // the bit together; an Attr for "-" keeps an empty selection.
            FHText::Attr a;
            std::istringstream props(attrText == "-" ? "" : attrText);
            for (std::string p; std::getline(props, p, ',');) {
                const size_t eq = p.find('=');
                // "size=4" splits into "size" and "4". Without an equals sign eq is npos, the name
                // is the whole word and the value is empty. Links and faces are in hex, so a comma
                // inside them cannot split the list.
                const std::string name = p.substr(0, eq), value = eq == std::string::npos ? "" : p.substr(eq + 1);
                if (name == "bold")
                    a.bold = 1, a.mask |= FHText::Attr::Bold;
                else if (name == "italic")
                    a.italic = 1, a.mask |= FHText::Attr::Italic;
                else if (name == "strike")
                    a.strike = 1, a.mask |= FHText::Attr::Strike;
                else if (name == "underline")
                    a.underline = 1, a.mask |= FHText::Attr::Underline;
                else if (name == "blink")
                    a.blink = 1, a.mask |= FHText::Attr::Blink;
                else if (name == "link")
                    a.link.set(unhex(value).c_str()), a.mask |= FHText::Attr::Link;
                else if (name == "mailto")
                    a.mailto.set(unhex(value).c_str()), a.mask |= FHText::Attr::MailTo;
                else if (name == "face")
                    a.face.set(unhex(value).c_str()), a.mask |= FHText::Attr::Face;
                else if (name == "size")
                    a.size = std::stoi(value), a.mask |= FHText::Attr::Size;
                else if (name == "color") {
                    // The casts keep the low eight bits of each shift: FF8000 gives red 255, green
                    // 128 and blue 0.
                    const long rgb = std::stol(value, nullptr, 16);
                    a.red = static_cast<uint8_t>(rgb >> 16), a.green = static_cast<uint8_t>(rgb >> 8);
                    a.blue = static_cast<uint8_t>(rgb), a.mask |= FHText::Attr::Colour;
                }
            }
            doc.insertText(end, unhex(text).c_str(), &a);
        } else if (key == "hr") {
            doc.insertHR(end, nullptr);
        } else if (key == "field") {
            std::string n, l, v;
            w >> n >> l >> v;
            // The field has to be in the document before its value can be set, since setFieldValue
            // finds it by name. With "-" the value is left as the insert made it.
            doc.insertField(end, unhex(n).c_str(), unhex(l).c_str(), nullptr, nullptr);
            if (v != "-")
                doc.setFieldValue(unhex(n).c_str(), unhex(v).c_str());
        } else if (key == "pict") {
            unsigned code = 0;
            // The code is in hex without a prefix. The manipulator stays on for this stream, which
            // serves a single line, so numbers on other lines are still read as decimal.
            w >> std::hex >> code;
            doc.insertIModeChar(end, code, nullptr);
        } else if (key == "jpeg") {
            std::string bytes;
            int align = 0;
            w >> bytes >> align;
            bytes = unhex(bytes);
            doc.insertBitmap(end, nullptr, bytes.data(), static_cast<int>(bytes.size()), align, nullptr);
        } else if (key == "kind") {
            int kind = 1;
            w >> kind;
            doc.setParagraphKind(0, doc.itemCount() - 1, kind);
        } else if (key == "bgcolor") {
            w >> doc.backgroundColor;
        } else if (key == "colors") {
            w >> doc.textColor >> doc.linkColor >> doc.alinkColor >> doc.vlinkColor;
        }
    }
    // Exports twice with a new part list each time. Part 0 is the plain text, part 1 the page and
    // the rest the pictures; from the file-mode run only the page is printed.
    for (bool fileMode : {false, true}) {
        QZ::Array<MailPart> parts(0, 256);
        doc.toHtml(parts, fileMode, nullptr, nullptr, nullptr, nullptr, nullptr);
        // Texts are cut at textLength(), while the pictures below report data.count, the full
        // number of bytes.
        std::printf("%s %s\n", fileMode ? "file" : "page",
                    hex(static_cast<const char *>(parts[1].data.data), static_cast<size_t>(parts[1].textLength())).c_str());
        if (fileMode)
            continue;
        std::printf("text %s\n",
                    hex(static_cast<const char *>(parts[0].data.data), static_cast<size_t>(parts[0].textLength())).c_str());
        for (int i = 2; i < parts.size(); ++i)
            std::printf("part %d %s %d %d %d\n", parts[i].type, parts[i].contentId.c_str(), parts[i].width,
                        parts[i].height, parts[i].data.count);
    }
    std::printf("mobile %s\nplain %s\n", hex(doc.toMobileHtml()).c_str(),
                hex(doc.toPlainText(nullptr, nullptr, true)).c_str());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Every mode is matched together with its exact argument count, so a missing or extra argument
    // falls through to the usage text and exit code 2.
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "message" && argc == 4)
        return message(argv[2], argv[3]);
    if (mode == "iso2022" && argc == 3) {
        const QZ::String s = toIso2022Jp(unhex(argv[2]).c_str(), "\r\n");
        // An empty conversion prints a blank line here, where hex() alone would print "-".
        std::printf("%s\n", s.size() ? hex(s).c_str() : "");
        return 0;
    }
    if (mode == "smtp" && argc == 3)
        return smtp(argv[2]);
    if (mode == "pop" && argc == 3)
        return pop(argv[2]);
    if (mode == "send" && argc == 3)
        return send(argv[2]);
    if (mode == "export" && argc == 3)
        return exportDocument(argv[2]);
    if (mode == "settings-key" && argc == 2) {
        std::printf("%s\n", hex(mailServiceSettings.scrambleKey).c_str());
        return 0;
    }
    if (mode == "settings-dump" && argc == 3)
        return settingsDump(argv[2]);
    if (mode == "settings-write" && argc == 4)
        return settingsWrite(argv[2], argv[3]);
    std::cerr << "usage: mail_driver message SPEC OUT | iso2022 HEX | smtp SPEC | pop SPEC | send SPEC |"
                 " export SPEC | settings-key | settings-dump FILE | settings-write DUMP OUT\n";
    return 2;
}
