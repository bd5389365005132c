/*
 * Keeps script variables and event handlers in owning lists and moves them to and from an archive.
 * Variables travel as comma-separated text lines closed by an 'e': writing escapes names and
 * values so they cannot break a line or a field, and reading collects the lines, splits them and
 * only then unescapes the pieces. Handlers travel as a count followed by object records. Both
 * lists copy deeply, so two lists never share an entry.
 */
#include "mail/skin/ScriptValueList.h"

#include "framework/core/Sjis.h"
#include "mail/skin/FWindowBase.h"
#include "mail/skin/SkinArc.h"
#include "mail/skin/SkinUtil.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace QZ {
namespace FWindow {

ScriptValueList globalVariables;
ScriptList globalHandlers;

// ---- variables ------------------------------------------------------------------

void ScriptValueList::clear()
{
    values.deleteAll();
}

void ScriptValueList::assign(const ScriptValueList &other)
{
    // Clearing first would delete the very values about to be copied.
    if (this == &other)
        return;
    clear();
    for (int i = 0; i < other.values.count; ++i)
        values.append(new ScriptValue(*other.values.items[i]));
}

// Compares bytes exactly and returns the first match; nameless values never match, and a null name
// gives -1.
int ScriptValueList::indexOf(const char *name) const
{
    if (!name)
        return -1;
    for (int i = 0; i < values.count; ++i) {
        const String &n = values.items[i]->name;
        if (hasText(n) && std::strcmp(n.text, name) == 0)
            return i;
    }
    return -1;
}

// Without clearFirst the lines merge into the list: a known name gets the new text, an unknown one
// is appended.
void ScriptValueList::readText(ARCBase &archive, bool clearFirst)
{
    if (clearFirst)
        clear();
    // Every line first, then their meaning.
    const std::vector<std::string> lines = readLinesUntilE(archive);
    for (const std::string &l : lines) {
        if (l.compare(0, 2, "1,") != 0)
            continue;
        Array<String> pieces;
        splitText(pieces, l.c_str(), ',');
        // The value piece may be empty but must be there, while the flags and the name must have
        // text.
        const bool used = pieces.count > 4 && std::strcmp(pieces[1].c_str(), "0") == 0 && !pieces[2].isEmpty() &&
                          !pieces[3].isEmpty();
        if (!used)
            continue;
        const long flags = std::strtol(pieces[2].text, nullptr, 10);
        // Unescaping has to follow the split, because an escaped comma turns back into a real one
        // here.
        const String name = unescapeVarText(pieces[3].text);
        const String text = unescapeVarText(pieces[4].c_str());
        const int at = indexOf(name.c_str());
        ScriptValue *v;
        if (at >= 0) {
            v = values.items[at];
            v->text = text;
        } else {
            v = new ScriptValue;
            v->kind = ScriptValue::KindText;
            v->name = name;
            v->text = text;
            values.append(v);
        }
        // Flags are only ever added, so a variable already marked persistent stays so when a
        // merged line lacks the bit.
        if (flags & 1)
            v->persist = true;
        if (flags & 2)
            v->persistOnRequest = true;
    }
}

void ScriptValueList::writeText(ARCBase &archive, bool includeOnRequest) const
{
    for (int i = 0; i < values.count; ++i) {
        const ScriptValue &v = *values.items[i];
        // Object values and nameless values have no form in this text format and are left out.
        if (v.kind != ScriptValue::KindText || !hasText(v.name))
            continue;
        if (!v.persist && !(includeOnRequest && v.persistOnRequest))
            continue;
        // Both flags are stored whichever one let the value through, so a value with both gets 3
        // and reads back the same.
        const int flags = (v.persistOnRequest ? 2 : 0) + (v.persist ? 1 : 0);
        const String name = escapeVarText(v.name.text);
        const String text = escapeVarText(v.text.c_str());
        // The comma after the value matters: splitText adds no piece for an empty tail, so an
        // empty value written without it would give four pieces and be rejected on reading.
        std::string line = "1,0," + std::to_string(flags) + "," + name.c_str() + "," + text.c_str() + ",\r\n";
        archive.write(line.data(), static_cast<int>(line.size()));
    }
    archive.writeUInt8('e');
}

// An 'e' ends the text only as the first character of a line; elsewhere it is data. Carriage
// returns are dropped and empty lines skipped.
std::vector<std::string> readLinesUntilE(ARCBase &archive)
{
    std::vector<std::string> lines;
    std::string line;
    bool lineStart = true;
    for (;;) {
        const uint8_t c = archive.readUInt8();
        if (lineStart && c == 'e')
            break;
        lineStart = false;
        if (c == '\n') {
            if (!line.empty())
                lines.push_back(line);
            line.clear();
            lineStart = true;
        } else if (c != '\r') {
            line.push_back(static_cast<char>(c));
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// ---- handlers --------------------------------------------------------------------

void ScriptList::assign(const ScriptList &other)
{
    if (this == &other)
        return;
    clear();
    for (int i = 0; i < other.scripts.count; ++i)
        scripts.append(static_cast<Script *>(other.scripts.items[i]->clone()));
}

// Both kind and name must match, and the earliest handler in the list wins.
Script *ScriptList::find(const char *handlerName, int32_t kind) const
{
    for (int i = 0; i < scripts.count; ++i) {
        Script *s = scripts.items[i];
        if (s->kind == kind && hasText(s->handlerName) && handlerName && std::strcmp(s->handlerName.text, handlerName) == 0)
            return s;
    }
    return nullptr;
}

void ScriptList::read(ARCBase &archive, ObjTable *table)
{
    // An object record takes at least 20 bytes.
    const int32_t n = readCount(archive, 20);
    for (int32_t i = 0; i < n; ++i) {
        Base *o = readObject(archive, table);
        if (!o)
            continue;
        // Ownership came with the record, so an object of another type is deleted here rather than
        // cast to a script.
        if (o->getType() != TypeScript) {
            delete o;
            continue;
        }
        scripts.append(static_cast<Script *>(o));
    }
}

void ScriptList::write(ARCBase &archive, ObjTable *table) const
{
    archive.writeInt32(scripts.count);
    for (int i = 0; i < scripts.count; ++i)
        scripts.items[i]->writeRecord(archive, table);
}

// ---- text helpers ----------------------------------------------------------------

namespace {

// The two strings pair up by position: a comma is at index 4, whose code is '3', so "a,b" becomes
// "a_3b", and "a_b" becomes "a_*b".
const char kEscaped[] = "_\n\r\t,=&";
const char kCodes[] = "*012345";

// A double-byte character is copied whole (its trail byte may be an
// underscore); p is left on its trail byte.
bool takeDoubleByte(const unsigned char *&p, std::string &out)
{
    // A lead byte right before the terminator is refused and handled as a single byte, so the
    // caller's loop cannot step past the end.
    if (!isSjisLeadByte(*p) || !p[1])
        return false;
    out.push_back(static_cast<char>(p[0]));
    out.push_back(static_cast<char>(p[1]));
    ++p;
    return true;
}

} // namespace

String escapeVarText(const char *text)
{
    std::string out;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text ? text : ""); *p; ++p) {
        if (takeDoubleByte(p, out))
            continue;
        const char *hit = std::strchr(kEscaped, *p);
        if (hit) {
            out.push_back('_');
            out.push_back(kCodes[hit - kEscaped]);
        } else {
            out.push_back(static_cast<char>(*p));
        }
    }
    return String(out.c_str());
}

String unescapeVarText(const char *text)
{
    std::string out;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text ? text : ""); *p; ++p) {
        if (takeDoubleByte(p, out))
            continue;
        if (*p != '_') {
            out.push_back(static_cast<char>(*p));
            continue;
        }
        if (!p[1])
            break; // an underscore at the end drops out
        // p[1] is known to be nonzero here, which matters because strchr would otherwise find the
        // terminator. An unknown code is dropped together with its underscore.
        const char *hit = std::strchr(kCodes, p[1]);
        if (hit)
            out.push_back(kEscaped[hit - kCodes]);
        ++p;
    }
    return String(out.c_str());
}

// Appends to pieces without emptying it. "a,,b," gives "a", an absent string and "b"; the end of
// the text adds a piece only when characters follow the last separator.
void splitText(Array<String> &pieces, const char *text, char separator)
{
    if (!text)
        return;
    const char *start = text;
    for (const char *p = text;; ++p) {
        if (*p == separator || !*p) {
            if (*p || p > start) {
                // An empty piece is the absent string.
                const std::string piece(start, p);
                pieces.append(piece.empty() ? String() : String(piece.c_str()));
            }
            if (!*p)
                break;
            start = p + 1;
        }
    }
}

} // namespace FWindow
} // namespace QZ
