#include "mail/app/MailPassword.h"

#include "framework/core/StringBuilder.h"
#include "mail/app/DataProtection.h"
#include "mail/app/MailService.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

using QZ::String;

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

// One group of four characters as a 16-bit number; false when the text
// ends inside it.
bool readGroup(const char *&p, unsigned &value)
{
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (!p[i])
            return false;
        value = value * 16 + static_cast<unsigned>(hexDigit(p[i]));
    }
    p += 4;
    return true;
}

void putGroup(QZ::StringBuilder &out, unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value & 0xFFFF);
    out.put(text, 4);
}

const char protectedMark[] = "#D";

} // namespace

String scramblePassword(const char *text)
{
    const int keyLength = mailServiceSettings.scrambleKey.size();
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // The generator's low 15 bits, as the file's writers have always used.
    int start = static_cast<int>(static_cast<long long>(keyLength) * (std::rand() & 0x7FFF) / 32767);
    if (start >= keyLength)
        start = keyLength - 1;
    return scramblePassword(text, start);
}

String scramblePassword(const char *text, int startIndex)
{
    const String &key = mailServiceSettings.scrambleKey;
    const int keyLength = key.size();
    if (!text || keyLength == 0)
        return String();
    const size_t n = std::strlen(text);
    QZ::StringBuilder out(10 + 4 * n);
    out.put("##", 2);
    putGroup(out, static_cast<unsigned>(startIndex));
    putGroup(out, static_cast<unsigned>(n));
    int i = startIndex >= 0 && startIndex < keyLength ? startIndex : 0;
    for (size_t k = 0; k < n; ++k) {
        putGroup(out, static_cast<unsigned char>(text[k]) + static_cast<unsigned char>(key.text[i]));
        i = i + 1 < keyLength ? i + 1 : 0;
    }
    return out.take();
}

String unscramblePassword(const char *text)
{
    const String &key = mailServiceSettings.scrambleKey;
    const int keyLength = key.size();
    if (!text || std::strncmp(text, "##", 2) != 0)
        return String();
    const char *p = text + 2;
    unsigned start, n;
    if (!readGroup(p, start) || !readGroup(p, n) || start >= static_cast<unsigned>(keyLength))
        return String();
    QZ::StringBuilder out(n);
    unsigned i = start;
    for (unsigned k = 0, value; k < n && readGroup(p, value); ++k) {
        out.put(static_cast<char>(value - static_cast<unsigned char>(key.text[i])));
        i = i + 1 < static_cast<unsigned>(keyLength) ? i + 1 : 0;
    }
    // A present password of no bytes stays present.
    String password = out.take();
    if (password.isEmpty())
        password.set("");
    return password;
}

String storedPassword(const String &password)
{
    std::string blob;
    if (password.isEmpty() || !protectForUser(std::string(password.text, static_cast<size_t>(password.size())), blob))
        return String();
    static const char digits[] = "0123456789abcdef";
    QZ::StringBuilder out(2 + 2 * blob.size());
    out.put(protectedMark, 2);
    for (unsigned char c : blob) {
        out.put(digits[c >> 4]);
        out.put(digits[c & 15]);
    }
    return out.take();
}

String passwordFromStored(const char *stored)
{
    if (!stored || std::strncmp(stored, protectedMark, 2) != 0)
        return unscramblePassword(stored);
    std::string blob;
    const char *p = stored + 2;
    for (; p[0] && p[1]; p += 2) {
        if (!std::strchr("0123456789abcdef", p[0]) || !std::strchr("0123456789abcdef", p[1]))
            return String();
        blob += static_cast<char>(hexDigit(p[0]) * 16 + hexDigit(p[1]));
    }
    std::string plain;
    if (*p || !unprotectForUser(blob, plain))
        return String();
    return String(plain.c_str());
}
