/*
 * Gives the skin code three independent tools: merging a list of dirty rectangles, splitting and
 * joining strings, and a table of texts by id with its archive record. The table destroys its
 * strings by hand before their slots are dropped, so entries should leave it through clear or set.
 */
#include "mail/skin/SkinUtil.h"

#include "framework/core/Err.h"
#include "framework/core/Sjis.h"
#include "mail/skin/SkinArc.h"

#include <string>

namespace QZ {

namespace {

IntRect normalized(const IntRect &r)
{
    IntRect n = r;
    n.normalize();
    return n;
}

bool overlaps(const IntRect &a, const IntRect &b)
{
    return a.right >= b.left && b.right >= a.left && a.bottom >= b.top && b.bottom >= a.top;
}

// Two rectangles that share a whole edge: the same columns with one's
// bottom on the other's top, or the same rows with one's right on the
// other's left.
bool continues(const IntRect &a, const IntRect &b)
{
    if (a.left == b.left && a.right == b.right && (a.bottom == b.top || a.top == b.bottom))
        return true;
    return a.top == b.top && a.bottom == b.bottom && (b.left == a.right || a.left == b.right);
}

// One merge anywhere in the list; false when none was possible.
bool mergeOnce(Array<IntRect> &rects)
{
    for (int i = 0; i < rects.count; ++i) {
        if (!rects[i].isValid()) {
            rects.removeAt(i);
            return true;
        }
        for (int j = i + 1; j < rects.count; ++j) {
            IntRect &a = rects[i];
            const IntRect &b = rects[j];
            if (b.isValid() && overlaps(normalized(a), normalized(b))) {
                // b refers to slot j, so the union has to be taken before that slot is removed.
                a.normalize();
                a.unite(normalized(b));
                rects.removeAt(j);
                return true;
            }
            // An invalid b skips the overlap test above and can only match here; it is then
            // dropped without growing a.
            if (continues(a, b)) {
                if (b.isValid()) {
                    a.normalize();
                    a.unite(normalized(b));
                }
                rects.removeAt(j);
                return true;
            }
        }
    }
    return false;
}

} // namespace

void mergeRects(Array<IntRect> &rects)
{
    // Each successful pass removes one rectangle, so the loop ends. A pass starts again from the
    // front because a union can reach a rectangle already passed over: in the same rows, 0–10,
    // 20–30 and 10–20 become 0–20 and 20–30, then 0–30.
    while (mergeOnce(rects)) {
    }
}

void splitLines(Array<String> &lines, const char *text)
{
    lines.removeAt(0, -1);
    if (!text)
        return;
    std::string line;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    for (; *p; ++p) {
        if (isSjisLeadByte(*p) && p[1]) {
            line.push_back(static_cast<char>(p[0]));
            line.push_back(static_cast<char>(p[1]));
            ++p;
            continue;
        }
        if (*p == '\r' || *p == '\n') {
            if (*p == '\r' && p[1] == '\n')
                ++p;
            // Empty lines inside the text are kept: "a\n\nb" gives three lines, while "a\n" gives
            // one.
            lines.append(line.empty() ? String() : String(line.c_str()));
            line.clear();
            continue;
        }
        line.push_back(static_cast<char>(*p));
    }
    if (!line.empty())
        lines.append(String(line.c_str()));
}

String joinStrings(const Array<String> &strings, const char *separator)
{
    std::string out;
    for (int i = 0; i < strings.count; ++i) {
        // The separator goes by position, not content: "a", "" and "b" with a comma give "a,,b". A
        // null separator joins the items directly.
        if (i > 0 && separator)
            out += separator;
        out += strings[i].c_str();
    }
    return out.empty() ? String() : String(out.c_str());
}

String joinStrings(const Array<String> &strings, char separator)
{
    const char sep[2] = {separator, '\0'};
    return joinStrings(strings, sep);
}

// ---- id texts --------------------------------------------------------------------

void IdTextTable::clear()
{
    for (int i = 0; i < entries.count; ++i)
        entries[i].text.~String();
    // Setting the count runs no destructors, hence the loop before it; at 0, a second clear
    // destroys nothing twice.
    entries.count = 0;
}

int IdTextTable::indexOf(int32_t id) const
{
    // Duplicate ids can come from read, which appends without searching; the first one wins.
    for (int i = 0; i < entries.count; ++i)
        if (entries[i].id == id)
            return i;
    return -1;
}

const String *IdTextTable::textOf(int32_t id) const
{
    const int i = indexOf(id);
    // The pointer leads into the entries, so it holds only until the table changes.
    return i >= 0 && !entries[i].text.isEmpty() ? &entries[i].text : nullptr;
}

void IdTextTable::set(int32_t id, const char *text)
{
    const int i = indexOf(id);
    if (!text) {
        if (i >= 0) {
            entries[i].text.~String();
            entries.removeAt(i);
        }
        return;
    }
    if (i >= 0) {
        entries[i].text.set(text);
        return;
    }
    entries.append(Entry{id, String(text)});
}

void IdTextTable::read(ARCBase &archive)
{
    clear();
    // An entry takes at least its id, its length and its extension length.
    const int32_t n = FWindow::readCount(archive, 12);
    // The stored step is kept for writing; memory grows by the default, so
    // that a damaged step cannot drive a large allocation.
    storedStep = archive.readInt32();
    for (int32_t i = 0; i < n; ++i) {
        Entry e{archive.readInt32(), String()};
        const int32_t length = archive.readInt32();
        if (length > 0) {
            // Checked before the buffer is made, so a false length ends in ErrBadData and not in a
            // huge allocation.
            if (length > FWindow::bytesLeft(archive))
                throw ErrBadData;
            std::string bytes(static_cast<size_t>(length), '\0');
            archive.readExact(&bytes[0], length);
            // The stored length counts the NUL, so "abc" arrives as 4 bytes; the text ends at the
            // first NUL.
            e.text.set(bytes.c_str());
        }
        FWindow::skipExtension(archive);
        entries.append(e);
    }
}

void IdTextTable::write(ARCBase &archive) const
{
    archive.writeInt32(entries.count);
    archive.writeInt32(storedStep);
    for (int i = 0; i < entries.count; ++i) {
        archive.writeInt32(entries[i].id);
        FWindow::writeStringField(archive, entries[i].text);
        FWindow::writeExtension(archive);
    }
}

} // namespace QZ
