/*
 * Implements the code page 932 byte string: buffer ownership, editing, searching, formatting and
 * archive storage. An empty string can point at one shared terminator with capacity 0, while other
 * text lives in a heap buffer owned by a single object. Editing goes either in place through
 * Reserve and SetLength, or through a temporary that is moved into the object. Searches and trims
 * step from the start of the text one whole character at a time, because a byte seen alone cannot
 * be told apart from the second half of a double-byte character.
 */
#include "platform/mfc/String.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/Mbcs.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

namespace {

// Shared by strings with no buffer of their own. It must never be written or deleted; an
// m_nAllocLength of 0 is what marks it.
char g_empty[1] = {'\0'};

using Mbcs932::charLength;
using Mbcs932::foldCase;

// Byte index of the first character at or after `from` that satisfies pred,
// walking whole characters from the start of the text.
template <class Pred> int findChar(const char *s, int length, int from, Pred pred)
{
    const char *end = s + length;
    for (const char *p = s; p < end;) {
        const int n = charLength(p, end);
        // Starting the walk at `from` itself could land on a trail byte. In 0x83 0x41 0x41, a
        // search for 'A' from 1 steps over the first two bytes together and returns 2.
        if (p - s >= from && pred(p, n))
            return static_cast<int>(p - s);
        p += n;
    }
    return -1;
}

// True when the character (p, n) is one of the characters of set.
bool inSet(const char *p, int n, const char *set)
{
    const char *end = set + std::strlen(set);
    for (const char *q = set; q < end;) {
        const int m = charLength(q, end);
        // Lengths are compared first, so a single byte in the text cannot match half of a
        // double-byte character in the set.
        if (m == n && std::memcmp(p, q, static_cast<size_t>(n)) == 0)
            return true;
        q += m;
    }
    return false;
}

} // namespace

// Null counts as length 0. The limit of INT_MAX - 1 leaves room for the terminator within an int.
int CString::SafeLength(LPCSTR s)
{
    if (!s)
        return 0;
    const size_t n = std::strlen(s);
    if (n > static_cast<size_t>(INT_MAX - 1))
        throw new CMemoryException;
    return static_cast<int>(n);
}

CString::CString() : m_pchData(g_empty), m_nDataLength(0), m_nAllocLength(0) {}

CString::CString(const CString &s) : CString() { Assign(s.m_pchData, s.m_nDataLength); }

// Takes over the buffer and leaves the source on the shared terminator, so its destructor frees
// nothing.
CString::CString(CString &&s) noexcept : m_pchData(s.m_pchData), m_nDataLength(s.m_nDataLength),
                                          m_nAllocLength(s.m_nAllocLength)
{
    s.m_pchData = g_empty;
    s.m_nDataLength = s.m_nAllocLength = 0;
}

CString::CString(LPCSTR s) : CString() { Assign(s, SafeLength(s)); }

// The length is taken as given, without looking for a terminator, so s must have at least that
// many readable bytes. A null s or a length of 0 or less gives an empty string.
CString::CString(LPCSTR s, int length) : CString()
{
    if (s && length > 0)
        Assign(s, length);
}

CString::CString(const unsigned char *s) : CString(reinterpret_cast<LPCSTR>(s)) {}

CString::CString(char ch, int repeat) : CString()
{
    if (repeat > 0) {
        SetLength(repeat);
        std::memset(m_pchData, ch, static_cast<size_t>(repeat));
    }
}

CString::~CString()
{
    if (m_nAllocLength)
        delete[] m_pchData;
}

CString &CString::operator=(const CString &s)
{
    if (this != &s)
        Assign(s.m_pchData, s.m_nDataLength);
    return *this;
}

// Swapping hands the old buffer to s, whose destructor frees it later. Nothing is allocated, which
// is what allows noexcept.
CString &CString::operator=(CString &&s) noexcept
{
    if (this != &s) {
        std::swap(m_pchData, s.m_pchData);
        std::swap(m_nDataLength, s.m_nDataLength);
        std::swap(m_nAllocLength, s.m_nAllocLength);
    }
    return *this;
}

CString &CString::operator=(LPCSTR s)
{
    Assign(s, SafeLength(s));
    return *this;
}

CString &CString::operator=(const unsigned char *s) { return *this = reinterpret_cast<LPCSTR>(s); }

CString &CString::operator=(char ch)
{
    Assign(&ch, 1);
    return *this;
}

// Grows the buffer without changing the text, and never shrinks it. Any growth moves the buffer,
// so pointers into the old one become invalid.
void CString::Reserve(int capacity)
{
    if (capacity <= m_nAllocLength)
        return;
    // Growing by half keeps repeated appends cheap: a capacity of 10 asked for 11 becomes 15. The
    // first allocation starts from 0 and so gets exactly the size asked for.
    int grow = m_nAllocLength + m_nAllocLength / 2;
    if (grow < capacity || grow > INT_MAX - 1)
        grow = capacity;
    char *p = new (std::nothrow) char[static_cast<size_t>(grow) + 1];
    if (!p)
        throw new CMemoryException;
    // The extra byte carries the terminator, and it also makes the copy valid when the source is
    // the shared empty one.
    std::memcpy(p, m_pchData, static_cast<size_t>(m_nDataLength) + 1);
    if (m_nAllocLength)
        delete[] m_pchData;
    m_pchData = p;
    m_nAllocLength = grow;
}

void CString::SetLength(int length)
{
    Reserve(length);
    // SetLength(0) on a string without a buffer allocates nothing, so this test keeps the write
    // away from the shared terminator.
    if (m_nAllocLength) {
        m_nDataLength = length;
        m_pchData[length] = '\0';
    }
}

// Central copy routine of the constructors and assignments. A length of 0 or less empties the
// string, so a null s is accepted together with length 0.
void CString::Assign(LPCSTR s, int length)
{
    if (length <= 0) {
        Empty();
        return;
    }
    // s may point into our own buffer (s = s.Mid(...)).
    if (s >= m_pchData && s <= m_pchData + m_nDataLength && m_nAllocLength) {
        // The ranges can overlap, hence memmove. It runs before SetLength because the new
        // terminator could otherwise overwrite bytes still to be moved.
        std::memmove(m_pchData, s, static_cast<size_t>(length));
        SetLength(length);
        return;
    }
    Reserve(length);
    std::memcpy(m_pchData, s, static_cast<size_t>(length));
    m_nDataLength = length;
    m_pchData[length] = '\0';
}

// Releases the buffer rather than keeping the capacity for later use.
void CString::Empty()
{
    if (m_nAllocLength)
        delete[] m_pchData;
    m_pchData = g_empty;
    m_nDataLength = m_nAllocLength = 0;
}

// An index outside the text reads as the terminator character instead of failing.
char CString::GetAt(int index) const { return index >= 0 && index < m_nDataLength ? m_pchData[index] : '\0'; }

void CString::SetAt(int index, char ch)
{
    // An empty string has no valid index, so the shared terminator cannot be reached from here.
    if (index >= 0 && index < m_nDataLength)
        m_pchData[index] = ch;
}

CString &CString::operator+=(const CString &s)
{
    const CString copy(s); // s may be *this
    return *this += copy.m_pchData;
}

CString &CString::operator+=(LPCSTR s)
{
    const int n = SafeLength(s);
    if (n == 0)
        return *this;
    // Written as a subtraction because m_nDataLength + n could overflow before it was compared.
    if (n > INT_MAX - 1 - m_nDataLength)
        throw new CMemoryException;
    if (s >= m_pchData && s <= m_pchData + m_nDataLength && m_nAllocLength) {
        // s lies in our own buffer, which Reserve may free, so the text is copied out before the
        // append.
        const CString copy(s, n);
        return *this += copy.m_pchData;
    }
    Reserve(m_nDataLength + n);
    std::memcpy(m_pchData + m_nDataLength, s, static_cast<size_t>(n));
    m_nDataLength += n;
    m_pchData[m_nDataLength] = '\0';
    return *this;
}

CString &CString::operator+=(char ch)
{
    if (m_nDataLength >= INT_MAX - 1)
        throw new CMemoryException;
    Reserve(m_nDataLength + 1);
    m_pchData[m_nDataLength++] = ch;
    m_pchData[m_nDataLength] = '\0';
    return *this;
}

CString operator+(const CString &a, const CString &b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString &a, LPCSTR b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(LPCSTR a, const CString &b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString &a, char b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(char a, const CString &b)
{
    CString r(a);
    r += b;
    return r;
}

// A null argument compares as an empty string.
int CString::Compare(LPCSTR s) const { return std::strcmp(m_pchData, s ? s : ""); }

int CString::CompareNoCase(LPCSTR s) const
{
    const unsigned char *a = reinterpret_cast<const unsigned char *>(m_pchData);
    const unsigned char *b = reinterpret_cast<const unsigned char *>(s ? s : "");
    // Characters are walked in step: a trail byte is never folded, even when it
    // happens to be an ASCII letter (ア is 0x83 0x41).
    for (;;) {
        // Both bytes of a pair are compared unfolded. When the lead bytes agree, b[1] is at worst
        // the terminator, which differs from the nonzero a[1], so the walk cannot run past the end
        // of b.
        if (Mbcs932::isLeadByte(*a) && a[1]) {
            if (*a != *b)
                return *a < *b ? -1 : 1;
            if (a[1] != b[1])
                return a[1] < b[1] ? -1 : 1;
            a += 2;
            b += 2;
            continue;
        }
        // A lead byte in b is left unfolded here too. A lead byte at the very end of the text has
        // no partner and is handled as a single byte.
        const unsigned char ca = foldCase(*a), cb = Mbcs932::isLeadByte(*b) ? *b : foldCase(*b);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
        ++a;
        ++b;
    }
}

CString CString::Mid(int first) const { return Mid(first, m_nDataLength); }

CString CString::Mid(int first, int count) const
{
    if (first < 0)
        first = 0;
    if (count < 0)
        count = 0;
    if (first > m_nDataLength)
        first = m_nDataLength;
    // Subtracting avoids overflow in first + count. On a 5-byte string Mid(2, 100) gets count 3,
    // and since first is already clamped the difference is never negative.
    if (count > m_nDataLength - first)
        count = m_nDataLength - first;
    return CString(m_pchData + first, count);
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const
{
    if (count < 0)
        count = 0;
    if (count > m_nDataLength)
        count = m_nDataLength;
    return CString(m_pchData + m_nDataLength - count, count);
}

CString CString::SpanIncluding(LPCSTR set) const
{
    const char *cs = set ? set : "";
    // Looks for the first character outside the set; -1 means that the whole text belongs to the
    // run.
    const int at = findChar(m_pchData, m_nDataLength, 0, [cs](const char *p, int n) { return !inSet(p, n, cs); });
    return Left(at < 0 ? m_nDataLength : at);
}

CString CString::SpanExcluding(LPCSTR set) const
{
    const char *cs = set ? set : "";
    const int at = findChar(m_pchData, m_nDataLength, 0, [cs](const char *p, int n) { return inSet(p, n, cs); });
    return Left(at < 0 ? m_nDataLength : at);
}

void CString::MakeUpper()
{
    char *end = m_pchData + m_nDataLength;
    for (char *p = m_pchData; p < end;) {
        const int n = charLength(p, end);
        // Only single-byte characters are changed. The trail byte of a pair may have the value of
        // a lower-case letter, and altering it would produce a different character.
        if (n == 1 && Mbcs932::isAsciiLower(static_cast<unsigned char>(*p)))
            *p = static_cast<char>(*p - 32);
        p += n;
    }
}

void CString::MakeLower()
{
    char *end = m_pchData + m_nDataLength;
    for (char *p = m_pchData; p < end;) {
        const int n = charLength(p, end);
        if (n == 1 && Mbcs932::isAsciiUpper(static_cast<unsigned char>(*p)))
            *p = static_cast<char>(*p + 32);
        p += n;
    }
}

void CString::MakeReverse()
{
    if (m_nDataLength < 2)
        return;
    CString r;
    r.SetLength(m_nDataLength);
    const char *end = m_pchData + m_nDataLength;
    // Output is filled from the back while the input is read forwards, each character being copied
    // whole. 'A' 0x83 0x41 'B' becomes 'B' 0x83 0x41 'A'.
    char *out = r.m_pchData + m_nDataLength;
    for (const char *p = m_pchData; p < end;) {
        const int n = charLength(p, end);
        out -= n;
        std::memcpy(out, p, static_cast<size_t>(n));
        p += n;
    }
    *this = std::move(r);
}

void CString::TrimLeft() { TrimLeft(" \t\r\n\v\f"); }
void CString::TrimRight() { TrimRight(" \t\r\n\v\f"); }

void CString::TrimLeft(char target)
{
    const char set[2] = {target, '\0'};
    TrimLeft(set);
}

void CString::TrimRight(char target)
{
    const char set[2] = {target, '\0'};
    TrimRight(set);
}

void CString::TrimLeft(LPCSTR targets)
{
    const char *cs = targets ? targets : "";
    const int at = findChar(m_pchData, m_nDataLength, 0, [cs](const char *p, int n) { return !inSet(p, n, cs); });
    // No character outside the set means everything is trimmed. Otherwise Assign receives a
    // pointer into this same buffer and slides the rest down.
    if (at < 0)
        Empty();
    else if (at > 0)
        Assign(m_pchData + at, m_nDataLength - at);
}

// Scans forwards although it trims the end, since stepping backwards could mistake a trail byte
// for a target. For "a b  " keep goes to 1, then to 3, and the last two spaces are cut.
void CString::TrimRight(LPCSTR targets)
{
    const char *cs = targets ? targets : "";
    // The end of the last character that is not a target.
    int keep = 0;
    const char *end = m_pchData + m_nDataLength;
    for (const char *p = m_pchData; p < end;) {
        const int n = charLength(p, end);
        if (!inSet(p, n, cs))
            keep = static_cast<int>(p - m_pchData) + n;
        p += n;
    }
    if (keep == 0)
        Empty();
    else if (keep < m_nDataLength)
        SetLength(keep);
}

int CString::Replace(char oldCh, char newCh)
{
    int count = 0;
    char *end = m_pchData + m_nDataLength;
    for (char *p = m_pchData; p < end;) {
        const int n = charLength(p, end);
        if (n == 1 && *p == oldCh) {
            *p = newCh;
            ++count;
        }
        p += n;
    }
    return count;
}

int CString::Replace(LPCSTR oldText, LPCSTR newText)
{
    const int oldLen = SafeLength(oldText);
    if (oldLen == 0)
        return 0;
    // Copied up front, so newText may point into this string.
    const CString with(newText);
    CString out;
    int count = 0;
    int from = 0;
    for (;;) {
        const int at = Find(oldText, from);
        if (at < 0)
            break;
        out += CString(m_pchData + from, at - from);
        out += with;
        // The search resumes after the match in the original text, so inserted text is never
        // searched again. Replacing "a" with "aa" in "aba" gives "aabaa" and a count of 2.
        from = at + oldLen;
        ++count;
    }
    // Without a match the string keeps its buffer, and pointers into it stay valid.
    if (count) {
        out += m_pchData + from;
        *this = std::move(out);
    }
    return count;
}

int CString::Remove(char ch)
{
    int count = 0;
    char *end = m_pchData + m_nDataLength;
    char *out = m_pchData;
    for (char *p = m_pchData; p < end;) {
        const int n = charLength(p, end);
        if (n == 1 && *p == ch) {
            ++count;
        } else {
            // Kept characters are packed towards the front in place. out never passes p, but a
            // two-byte character may overlap its new position, so memmove is needed.
            std::memmove(out, p, static_cast<size_t>(n));
            out += n;
        }
        p += n;
    }
    if (count)
        SetLength(static_cast<int>(out - m_pchData));
    return count;
}

int CString::Insert(int index, char ch)
{
    const char s[2] = {ch, '\0'};
    return Insert(index, s);
}

int CString::Insert(int index, LPCSTR s)
{
    // The copy lets s point into this string. A null or empty s changes nothing and returns the
    // current length.
    const CString add(s);
    if (add.IsEmpty())
        return m_nDataLength;
    if (index < 0)
        index = 0;
    if (index > m_nDataLength)
        index = m_nDataLength;
    *this = Left(index) + add + Mid(index);
    return m_nDataLength;
}

int CString::Delete(int index, int count)
{
    if (index < 0)
        index = 0;
    if (count > 0 && index < m_nDataLength) {
        if (count > m_nDataLength - index)
            count = m_nDataLength - index;
        // The added 1 moves the terminator along with the tail. Delete(1, 2) on "abcdef" moves
        // "def" and its terminator to index 1, leaving "adef".
        std::memmove(m_pchData + index, m_pchData + index + count,
                     static_cast<size_t>(m_nDataLength - index - count) + 1);
        m_nDataLength -= count;
    }
    return m_nDataLength;
}

int CString::Find(char ch) const { return Find(ch, 0); }

int CString::Find(char ch, int start) const
{
    // The terminator is not part of the text, so searching for it finds nothing.
    if (ch == '\0')
        return -1;
    return findChar(m_pchData, m_nDataLength, start < 0 ? 0 : start,
                    [ch](const char *p, int n) { return n == 1 && *p == ch; });
}

int CString::Find(LPCSTR sub) const { return Find(sub, 0); }

int CString::Find(LPCSTR sub, int start) const
{
    const int n = SafeLength(sub);
    // An empty search text matches at start itself, provided that start lies within the string or
    // at its end.
    if (n == 0)
        return start >= 0 && start <= m_nDataLength ? start : -1;
    const char *end = m_pchData + m_nDataLength;
    return findChar(m_pchData, m_nDataLength, start < 0 ? 0 : start, [sub, n, end](const char *p, int) {
        // The length test comes first so that memcmp does not read beyond the text near its end.
        return end - p >= n && std::memcmp(p, sub, static_cast<size_t>(n)) == 0;
    });
}

// Walks forwards and remembers the latest match, for the same reason as TrimRight.
int CString::ReverseFind(char ch) const
{
    int last = -1;
    const char *end = m_pchData + m_nDataLength;
    for (const char *p = m_pchData; p < end;) {
        const int n = charLength(p, end);
        if (n == 1 && *p == ch)
            last = static_cast<int>(p - m_pchData);
        p += n;
    }
    return last;
}

int CString::FindOneOf(LPCSTR set) const
{
    const char *cs = set ? set : "";
    return findChar(m_pchData, m_nDataLength, 0, [cs](const char *p, int n) { return inSet(p, n, cs); });
}

void CString::Format(LPCSTR format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::Format(UINT formatId, ...)
{
    CString format;
    // When the resource cannot be loaded the string ends up empty and the arguments are not read.
    if (!format.LoadString(formatId)) {
        Empty();
        return;
    }
    va_list args;
    va_start(args, formatId);
    FormatV(format, args);
    va_end(args);
}

// Formats twice: once to measure, once to write. A null format, a formatting error or an empty
// result all leave the string empty.
void CString::FormatV(LPCSTR format, va_list args)
{
    if (!format) {
        Empty();
        return;
    }
    va_list probe;
    // vsnprintf uses up the list it is given, so the measuring pass works on a copy and leaves
    // args for the second pass.
    va_copy(probe, args);
    const int n = std::vsnprintf(nullptr, 0, format, probe);
    va_end(probe);
    if (n <= 0) {
        Empty();
        return;
    }
    // The result is built apart from this string, so an argument may be this string's own text.
    CString r;
    r.SetLength(n);
    std::vsnprintf(r.m_pchData, static_cast<size_t>(n) + 1, format, args);
    *this = std::move(r);
}

// Makes room for the current text at least, even when a smaller size is asked for. The pointer
// holds only until the buffer is next replaced or freed.
LPSTR CString::GetBuffer(int minLength)
{
    if (minLength < 0)
        minLength = 0;
    Reserve(minLength > m_nDataLength ? minLength : m_nDataLength);
    // Callers write through the returned pointer, so they must not be given the shared terminator.
    if (!m_nAllocLength) // an empty string with no buffer of its own
        Reserve(1);
    return m_pchData;
}

void CString::ReleaseBuffer(int newLength)
{
    if (!m_nAllocLength)
        return;
    if (newLength < 0) {
        // The writer left a terminator somewhere in the buffer.
        const void *z = std::memchr(m_pchData, '\0', static_cast<size_t>(m_nAllocLength) + 1);
        newLength = static_cast<int>(static_cast<const char *>(z) - m_pchData);
    }
    // A length beyond the capacity is cut back so that the terminator stays inside the buffer.
    if (newLength > m_nAllocLength)
        newLength = m_nAllocLength;
    m_nDataLength = newLength;
    m_pchData[newLength] = '\0';
}

LPSTR CString::GetBufferSetLength(int newLength)
{
    if (newLength < 0)
        newLength = 0;
    // GetBuffer provides an owned buffer even for length 0, which makes the terminator write below
    // valid. Bytes beyond the old text have no defined content until the caller fills them.
    GetBuffer(newLength);
    m_nDataLength = newLength;
    m_pchData[newLength] = '\0';
    return m_pchData;
}

void CString::FreeExtra()
{
    if (m_nAllocLength > m_nDataLength) {
        // A new string allocates exactly its length, or nothing when empty. The move swaps
        // buffers, and the oversized one is freed along with tight.
        CString tight(m_pchData, m_nDataLength);
        *this = std::move(tight);
    }
}

CArchive &operator<<(CArchive &ar, const CString &s)
{
    const DWORD n = static_cast<DWORD>(s.m_nDataLength);
    // A length of 254 fits the single byte, while 255 needs the 0xFF prefix and a WORD. The 16-bit
    // form ends at 0xFFFD because the reader takes 0xFFFE for the Unicode marker; a length of
    // 0xFFFE therefore goes out in the 32-bit form.
    if (n < 0xFF) {
        ar << static_cast<BYTE>(n);
    } else if (n < 0xFFFE) {
        ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(n);
    } else {
        ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << n;
    }
    ar.Write(s.m_pchData, n);
    return ar;
}

namespace {

// The length prefix after the Unicode marker (or without it).
DWORD readLength(CArchive &ar, bool *unicode)
{
    BYTE b;
    ar >> b;
    if (b < 0xFF)
        return b;
    WORD w;
    ar >> w;
    if (w == 0xFFFE) {
        if (unicode) {
            *unicode = true;
            // The real length follows the marker. Passing nullptr allows the marker once only; a
            // second one throws instead of recursing again.
            return readLength(ar, nullptr);
        }
        AfxThrowArchiveException(CArchiveException::genericException);
    }
    if (w < 0xFFFF)
        return w;
    DWORD d;
    ar >> d;
    return d;
}

// Reads exactly count bytes into out, growing it as the data arrives, so a
// length that the archive cannot back never allocates more than twice what
// was really there.
void readBytes(CArchive &ar, DWORD count, CString &out, int unit)
{
    // Checked before the multiplication so that count * unit, plus a terminator, fits an int.
    if (count > static_cast<DWORD>((INT_MAX - 1) / unit))
        AfxThrowArchiveException(CArchiveException::badIndex);
    const int total = static_cast<int>(count) * unit;
    int have = 0;
    int chunk = 4096;
    out.Empty();
    while (have < total) {
        // Steps start at 4096 bytes and double until they reach 16 MiB, so large strings need few
        // reads while a false length is found out early.
        const int step = total - have < chunk ? total - have : chunk;
        char *buf = out.GetBuffer(have + step);
        const UINT got = ar.Read(buf + have, static_cast<UINT>(step));
        have += static_cast<int>(got);
        // Done before the short-read check, so on a throw out still holds a properly terminated
        // string of the bytes received.
        out.ReleaseBuffer(have);
        if (got != static_cast<UINT>(step))
            AfxThrowArchiveException(CArchiveException::endOfFile);
        if (chunk < (1 << 24))
            chunk *= 2;
    }
}

} // namespace

CArchive &operator>>(CArchive &ar, CString &s)
{
    bool unicode = false;
    const DWORD n = readLength(ar, &unicode);
    if (!unicode) {
        // Reads straight into s, so a short archive leaves the partial text there.
        readBytes(ar, n, s, 1);
        return ar;
    }
    CString raw;
    // n counts 16-bit units here, hence two bytes for each. Reading into raw leaves s untouched if
    // the archive ends early.
    readBytes(ar, n, raw, 2);
    s = Mbcs932::fromUtf16(reinterpret_cast<const BYTE *>(static_cast<LPCSTR>(raw)), static_cast<int>(n));
    return ar;
}
