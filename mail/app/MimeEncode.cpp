/*
 * Turns Shift-JIS text and raw bytes into the encoded pieces that mail headers and bodies are made
 * of. toIso2022Jp walks the text once by byte class, passes double-byte characters and widened
 * katakana through sjisToJis, and writes an escape only where the character set changes.
 * encodeHeaderWord feeds that result to encodeBase64, and formatAddress uses it for the display
 * name while findChar locates the angle brackets. Nothing is kept between calls: the tables are
 * constants and the results are built locally.
 */
#include "mail/app/MimeEncode.h"

#include "framework/core/Sjis.h"
#include "framework/core/StringBuilder.h"
#include "mail/app/MailClock.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using QZ::String;
using QZ::StringBuilder;

namespace {

const char base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// What toIso2022Jp does with each byte.
enum ByteClass : unsigned char { Plain, End, LineFeed, Lead, Kana };

// Built at compile time. Zero must be End and not Plain, because the inner loop of toIso2022Jp
// stops only when the class changes and would otherwise run past the end of the text.
struct ByteClasses {
    unsigned char of[256];
    constexpr ByteClasses() : of()
    {
        for (int c = 0; c < 256; ++c)
            of[c] = c == 0 ? End
                    : c == '\n' ? LineFeed
                    : QZ::sjisLeadTable.lead[c] ? Lead
                    : (c >= 0xA1 && c <= 0xDF) ? Kana // QZ::isSjisKana
                    : Plain;
    }
};
constexpr ByteClasses byteClasses{};

const char toKanji[] = "\x1b$B", toAscii[] = "\x1b(B";

// The full-width form of a single-byte katakana, merged with the sound mark
// after it when JIS X 0208 has the merged kana (merged tells).
unsigned fullWidthKana(unsigned char kana, unsigned char mark, bool &merged)
{
    merged = false;
    if (!QZ::isSjisKana(kana))
        return 0;
    unsigned code = QZ::sjisMergedKana(kana, mark);
    if (!code && kana == 0xB3 && mark == 0xDE)
        code = 0x8394; // ｳﾞ is ヴ too, which JIS X 0208 has
    merged = code != 0;
    return merged ? code : QZ::sjisFullWidthKana(kana);
}

} // namespace

String encodeBase64(const void *data, int length, const char *lineBreak)
{
    if (!data || length <= 0)
        return String();
    const char *lb = lineBreak ? lineBreak : "\r\n";
    const size_t lbLength = std::strlen(lb);
    const size_t n = static_cast<size_t>(length);
    const size_t fullGroups = n / 3;
    const size_t groups = (n + 2) / 3;
    // A break after every 16th full group, and one at the end.
    StringBuilder out;
    // This size must match what is written below exactly, since the loop stores through a raw
    // pointer without checks. For 50 bytes there are 17 groups, so 68 characters, and 50 / 48 + 1
    // = 2 breaks: one after the 16th group and one at the end.
    char *o = out.extend(groups * 4 + (n / 48 + 1) * lbLength);
    const unsigned char *in = static_cast<const unsigned char *>(data);
    for (size_t g = 0; g < fullGroups; ++g, in += 3) {
        const unsigned v = (unsigned(in[0]) << 16) | (unsigned(in[1]) << 8) | in[2];
        o[0] = base64Alphabet[v >> 18];
        o[1] = base64Alphabet[(v >> 12) & 63];
        o[2] = base64Alphabet[(v >> 6) & 63];
        o[3] = base64Alphabet[v & 63];
        o += 4;
        if ((g + 1) % 16 == 0) {
            std::memcpy(o, lb, lbLength);
            o += lbLength;
        }
    }
    const size_t rest = n % 3;
    if (rest) {
        // One byte left over gives two characters and "==", two bytes give three and "=". The
        // missing bytes count as zero bits, so a lone 0x41 becomes "QQ==".
        const unsigned v = (unsigned(in[0]) << 16) | (rest == 2 ? unsigned(in[1]) << 8 : 0u);
        o[0] = base64Alphabet[v >> 18];
        o[1] = base64Alphabet[(v >> 12) & 63];
        o[2] = rest == 2 ? base64Alphabet[(v >> 6) & 63] : '=';
        o[3] = '=';
        o += 4;
    }
    std::memcpy(o, lb, lbLength);
    return out.take();
}

// Each lead byte covers two JIS rows: trail bytes up to 158 belong to the first, higher ones to
// the second. Leads from 0xE0 use other constants because the range between 0x9F and 0xE0 is not
// used for leads, and trails above 126 shift by one more because 0x7F is never a trail. For 0x82
// 0xA0 the lead gives 2 * 130 - 224 = 0x24 and the trail 160 - 126 = 0x22.
void sjisToJis(unsigned char &lead, unsigned char &trail)
{
    const int c1 = lead, c2 = trail;
    if (c1 < 160)
        lead = static_cast<unsigned char>(c2 <= 158 ? 2 * c1 - 225 : 2 * c1 - 224);
    else
        lead = static_cast<unsigned char>(c2 <= 158 ? 2 * c1 - 353 : 2 * c1 - 352);
    trail = static_cast<unsigned char>(c2 <= 126 ? c2 - 31 : c2 > 158 ? c2 - 126 : c2 - 32);
}

String toIso2022Jp(const char *text, const char *lineBreak)
{
    if (!text)
        return String();
    const char *lb = lineBreak ? lineBreak : "\r\n";
    const size_t lbLength = std::strlen(lb);
    const size_t n = std::strlen(text);
    // Mostly one byte out per byte in; a mode change costs three more.
    StringBuilder out(n + n / 8 + 16);
    bool kanji = false;
    size_t line = 0; // bytes of characters in the current output line
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    for (;;) {
        const unsigned char cls = byteClasses.of[*p];
        if (cls == End)
            break;
        if (cls == Plain || cls == LineFeed) {
            // The return to ASCII goes out before the line break, because ISO-2022-JP requires
            // each line to end in ASCII. The next double-byte character then writes its own escape
            // again.
            if (kanji) {
                out.put(toAscii, 3);
                kanji = false;
            }
            if (cls == LineFeed) {
                out.put(lb, lbLength);
                line = 0;
                ++p;
                continue;
            }
            do {
                out.put(static_cast<char>(*p++));
                ++line;
            } while (byteClasses.of[*p] == Plain);
            continue;
        }
        unsigned char c1, c2;
        if (cls == Lead) {
            // Stepping two bytes here would jump over the ending zero. Leaving the loop still
            // reaches the closing escape and line break below.
            if (!p[1])
                break; // a lead byte without its trail byte ends the text
            c1 = p[0];
            c2 = p[1];
            p += 2;
        } else {
            bool merged;
            const unsigned code = fullWidthKana(p[0], p[1], merged);
            c1 = static_cast<unsigned char>(code >> 8);
            c2 = static_cast<unsigned char>(code);
            // A following byte that was not merged stays in place and is classified by itself on
            // the next turn.
            p += merged ? 2 : 1;
        }
        if (!kanji) {
            out.put(toKanji, 3);
            kanji = true;
        }
        sjisToJis(c1, c2);
        out.put(static_cast<char>(c1));
        out.put(static_cast<char>(c2));
        line += 2;
    }
    // Testing line first cannot lose the closing escape: a line feed clears both line and kanji,
    // and setting kanji is followed by adding 2 to line. Text that ends in a line feed gets no
    // second break.
    if (line) {
        if (kanji)
            out.put(toAscii, 3);
        out.put(lb, lbLength);
    }
    return out.take();
}

String encodeHeaderWord(const char *text)
{
    if (!text)
        return String();
    // With an empty line break, line feeds in the text vanish and the base64 stays on one line.
    // The 18 extra bytes below are the 16 of the prefix and the 2 of the suffix.
    const String jis = toIso2022Jp(text, "");
    const String b64 = encodeBase64(jis.text, jis.size(), "");
    StringBuilder out(b64.size() + 18);
    out.put("=?iso-2022-jp?B?");
    out.put(b64);
    out.put("?=");
    return out.take();
}

int findChar(const char *text, char byte)
{
    if (!text)
        return -1;
    // A trail byte can have the value of an ASCII character such as "@" or a backslash, so a plain
    // strchr could match half a character. The ending zero is never matched, even when byte is
    // zero.
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p;) {
        if (QZ::isSjisLeadByte(*p)) {
            if (!p[1])
                break;
            p += 2;
            continue;
        }
        if (*p == static_cast<unsigned char>(byte))
            return static_cast<int>(reinterpret_cast<const char *>(p) - text);
        ++p;
    }
    return -1;
}

String formatAddress(const char *address, const char *displayName)
{
    const char *a = address ? address : "";
    StringBuilder out;
    if (displayName && *displayName) {
        out.put(encodeHeaderWord(displayName));
        out.put(' ');
    }
    const int open = findChar(a, '<');
    // The second search starts on a character boundary and counts from the "<". In "x <ab> y" open
    // is 2 and close is 3, so close + 1 = 4 bytes are copied: "<ab>".
    const int close = open >= 0 ? findChar(a + open, '>') : -1;
    if (close >= 0) {
        out.put(a + open, static_cast<size_t>(close) + 1);
    } else {
        out.put('<');
        out.put(a);
        out.put('>');
    }
    return out.take();
}

String makeDateHeader(const MailTime &t)
{
    static const char *const days[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The bias is in minutes and has the opposite sign of the header's zone: -540 gives +0900.
    // Splitting the absolute value keeps the minus sign out of the digits, so 210 gives -0330.
    const int offset = -t.bias;
    const int zone = std::abs(offset);
    char text[96];
    // The double remainder keeps both table indexes in range even for negative values; a month of
    // 0 picks "Dec". The names come from fixed tables because the header needs English whatever
    // the locale.
    std::snprintf(text, sizeof text, "Date: %s, %d %s %d %02d:%02d:%02d %c%02d%02d",
                  days[((t.weekday % 7) + 7) % 7], t.day, months[((t.month - 1) % 12 + 12) % 12], t.year, t.hour,
                  t.minute, t.second, offset >= 0 ? '+' : '-', zone / 60, zone % 60);
    return String(text);
}

String makeDateHeader() { return makeDateHeader(systemMailClock().localNow()); }
