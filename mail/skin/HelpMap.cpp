/*
 * Loads help map text into one table and finds help ids in it by name. File reading ends in
 * readHelpMapText, which cuts the text into lines, and useLine turns a fitting line into an entry.
 * findHelpId builds its keys with toHelpIdPart and searches the table from the front, so maps have
 * to be read before ids are asked for, and earlier maps take precedence.
 */
#include "mail/skin/HelpMap.h"

#include "framework/core/Sjis.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace QZ {
namespace FWindow {

namespace {

struct Entry {
    std::string name;
    int32_t id;
};

// A static inside a function is built at the first call, so the table is ready even for a caller
// that runs during program start.
std::vector<Entry> &table()
{
    static std::vector<Entry> t;
    return t;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The next white-space separated token from p on.
std::string token(const char *&p)
{
    while (*p && isSpace(*p))
        ++p;
    const char *start = p;
    while (*p && !isSpace(*p))
        ++p;
    return std::string(start, p);
}

void useLine(const std::string &line)
{
    // The prefix must stand at the very start, so an indented line is passed over, as is one
    // shorter than three characters.
    if (line.compare(0, 3, "HID") != 0)
        return;
    const char *p = line.c_str();
    const std::string name = token(p);
    const std::string value = token(p);
    if (value.size() < 2 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X'))
        return;
    // As "%x": hexadecimal digits, none giving 0, the value's low 32 bits.
    uint32_t v = 0;
    // Stops at the first character that is no hexadecimal digit: "0x1F" gives 31, "0x12G" gives
    // 18.
    for (size_t i = 2; i < value.size(); ++i) {
        const char c = value[i];
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0)
            break;
        v = v << 4 | static_cast<uint32_t>(d);
    }
    if (table().capacity() == table().size())
        table().reserve(table().size() + 2000);
    table().push_back({name, static_cast<int32_t>(v)});
}

} // namespace

void readHelpMapText(const char *text, size_t size)
{
    std::string line;
    bool tooLong = false;
    for (size_t i = 0;; ++i) {
        // The unsigned cast keeps a 0xFF byte apart from EOF. The end of the text takes the same
        // branch as a newline, so a last line without one is still used.
        const int c = i < size ? static_cast<unsigned char>(text[i]) : EOF;
        if (c == EOF || c == '\n') {
            if (!tooLong)
                useLine(line);
            line.clear();
            tooLong = false;
            if (c == EOF)
                break;
            continue;
        }
        // 1,999 characters fit; one more marks the line, and the mark holds until the next
        // newline. Zero bytes within the limit are dropped.
        if (line.size() >= 1999)
            tooLong = true; // an over-long line is skipped whole
        else if (c)
            line.push_back(static_cast<char>(c));
    }
}

void readHelpMap(const char *path)
{
    FILE *f = path ? std::fopen(path, "r") : nullptr;
    if (!f)
        return;
    std::string text;
    char piece[4096];
    for (size_t n; (n = std::fread(piece, 1, sizeof piece, f)) > 0;)
        text.append(piece, n);
    std::fclose(f);
    readHelpMapText(text.data(), text.size());
}

int32_t lookupHelpId(const char *name)
{
    if (!name)
        return -1;
    for (const Entry &e : table())
        if (e.name == name)
            return e.id;
    return -1;
}

std::string toHelpIdPart(const char *name)
{
    std::string out;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name ? name : ""); *p; ++p) {
        if (isSjisLeadByte(*p)) {
            // Stepping over a missing second byte would carry p beyond the terminator.
            if (!p[1])
                break;
            out += "KK";
            // The second byte may have the value of an ASCII letter, so it is skipped here and not
            // converted by itself.
            ++p;
        } else if (*p >= 'a' && *p <= 'z') {
            out.push_back(static_cast<char>(*p - 32));
        } else if ((*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9')) {
            out.push_back(static_cast<char>(*p));
        } else {
            out.push_back('_');
        }
    }
    return out;
}

int32_t findHelpId(const char *windowName, const char *objectName, bool windowFallback)
{
    if (!windowName)
        return -1;
    // For window "Main" and object "ok 1" the first key is "HIDFWDOBJ_MAIN_OK_1", the fallback
    // "HIDFWD_FWD_MAIN".
    const std::string window = toHelpIdPart(windowName);
    if (objectName) {
        const int32_t id = lookupHelpId(("HIDFWDOBJ_" + window + "_" + toHelpIdPart(objectName)).c_str());
        if (id != -1)
            return id;
    }
    if (!windowFallback)
        return -1;
    return lookupHelpId(("HIDFWD_FWD_" + window).c_str());
}

// Clearing keeps the vector's capacity, so a later read reuses the memory.
void clearHelpTable() { table().clear(); }

} // namespace FWindow
} // namespace QZ
