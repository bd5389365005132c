// Writes the messages the MIME builder makes, for mime_check.py.
//   mime_driver message SPEC OUT   one message from a spec file
//   mime_driver iso2022 HEX        toIso2022Jp of the bytes, in hex, on stdout
// A spec file holds lines "key hex" (bytes as hex, "-" for none): to, from,
// name, subject, then "body hex" for the plain-text layout or
// "part type data contentId fileName imageName" lines for the multipart one.
// The Date line is that of 2004-12-31 23:59:00, nine hours east of UTC.
#include "mail/app/MailClock.h"
#include "mail/app/MailPart.h"
#include "mail/app/MimeEncode.h"
#include "mail/app/MimeMessage.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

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

int message(const char *specPath, const char *outPath)
{
    std::ifstream spec(specPath);
    std::string line, to, from, name, subject, body;
    bool haveName = false, plain = false;
    QZ::Array<MailPart> parts(0, 256);
    while (std::getline(spec, line)) {
        std::istringstream words(line);
        std::string key, value;
        words >> key >> value;
        if (key == "to") {
            to = unhex(value);
        } else if (key == "from") {
            from = unhex(value);
        } else if (key == "name") {
            name = unhex(value);
            haveName = true;
        } else if (key == "subject") {
            subject = unhex(value);
        } else if (key == "body") {
            body = unhex(value);
            plain = true;
        } else if (key == "part") {
            std::string data, cid, file, image;
            words >> data >> cid >> file >> image;
            MailPart p;
            p.type = std::stoi(value);
            data = unhex(data);
            p.setBytes(data.data(), static_cast<int>(data.size()));
            p.contentId.set(unhex(cid).c_str());
            p.fileName.set(unhex(file).c_str());
            p.imageName.set(unhex(image).c_str());
            if (p.contentId.size() == 0)
                p.contentId.set(nullptr);
            if (p.fileName.size() == 0)
                p.fileName.set(nullptr);
            if (p.imageName.size() == 0)
                p.imageName.set(nullptr);
            parts.add(p);
        }
    }
    const QZ::String date = makeDateHeader(MailTime{2004, 12, 31, 5, 23, 59, 0, -540});
    const QZ::String m = plain ? buildPlainTextMessage(to.c_str(), from.c_str(), haveName ? name.c_str() : nullptr,
                                                       subject.c_str(), body.c_str(), date.text)
                               : buildMimeMessage(to.c_str(), from.c_str(), haveName ? name.c_str() : nullptr,
                                                  subject.c_str(), parts, date.text);
    std::ofstream out(outPath, std::ios::binary);
    out.write(m.c_str(), m.size());
    return out ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "message" && argc == 4)
        return message(argv[2], argv[3]);
    if (mode == "iso2022" && argc == 3) {
        const QZ::String s = toIso2022Jp(unhex(argv[2]).c_str(), "\r\n");
        for (int i = 0; i < s.size(); ++i)
            std::printf("%02x", static_cast<unsigned char>(s.text[i]));
        std::printf("\n");
        return 0;
    }
    std::cerr << "usage: mime_driver message SPEC OUT | iso2022 HEX\n";
    return 2;
}
