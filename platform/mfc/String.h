#pragma once
#include "platform/mfc/Types.h"

#include <cstdarg>

class CArchive;

// Byte string of code page 932. Lengths and positions count bytes; every
// search, trim and case operation walks whole characters, so the second byte
// of a double-byte character (0x40-0xFC, which covers '\\' and the ASCII
// letters) is never matched or changed on its own. The buffer always ends in
// a terminator. Copies are deep.
class CString {
public:
    CString();
    CString(const CString &s);
    CString(CString &&s) noexcept;
    CString(LPCSTR s);
    CString(LPCSTR s, int length);
    CString(const unsigned char *s);
    explicit CString(char ch, int repeat = 1);
    ~CString();

    CString &operator=(const CString &s);
    CString &operator=(CString &&s) noexcept;
    CString &operator=(LPCSTR s);
    CString &operator=(const unsigned char *s);
    CString &operator=(char ch);

    int GetLength() const { return m_nDataLength; }
    BOOL IsEmpty() const { return m_nDataLength == 0; }
    void Empty();
    char GetAt(int index) const;
    void SetAt(int index, char ch);
    char operator[](int index) const { return GetAt(index); }
    operator LPCSTR() const { return m_pchData; }

    CString &operator+=(const CString &s);
    CString &operator+=(LPCSTR s);
    CString &operator+=(char ch);
    friend CString operator+(const CString &a, const CString &b);
    friend CString operator+(const CString &a, LPCSTR b);
    friend CString operator+(LPCSTR a, const CString &b);
    friend CString operator+(const CString &a, char b);
    friend CString operator+(char a, const CString &b);

    // strcmp order (bytes unsigned); the NoCase forms fold ASCII letters only.
    int Compare(LPCSTR s) const;
    int CompareNoCase(LPCSTR s) const;
    int Collate(LPCSTR s) const { return Compare(s); }
    int CollateNoCase(LPCSTR s) const { return CompareNoCase(s); }

    // Byte counts, clamped to the string.
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    // The leading run of characters in (or not in) the set.
    CString SpanIncluding(LPCSTR set) const;
    CString SpanExcluding(LPCSTR set) const;

    void MakeUpper();
    void MakeLower();
    // Reverses character order; double-byte characters keep their byte order.
    void MakeReverse();

    void TrimLeft();
    void TrimLeft(char target);
    void TrimLeft(LPCSTR targets);
    void TrimRight();
    void TrimRight(char target);
    void TrimRight(LPCSTR targets);

    // Number of replacements or removals made.
    int Replace(char oldCh, char newCh);
    int Replace(LPCSTR oldText, LPCSTR newText);
    int Remove(char ch);
    // New length. An index past the end appends.
    int Insert(int index, char ch);
    int Insert(int index, LPCSTR s);
    int Delete(int index, int count = 1);

    // Byte index of the first (last) match at a character boundary, or -1.
    int Find(char ch) const;
    int Find(char ch, int start) const;
    int Find(LPCSTR sub) const;
    int Find(LPCSTR sub, int start) const;
    int ReverseFind(char ch) const;
    int FindOneOf(LPCSTR set) const;

    // printf formats over the bytes. Arguments pass as C varargs: give a
    // CString as (LPCSTR)s.
    void Format(LPCSTR format, ...);
    // The format is a string resource (Win32 tree).
    void Format(UINT formatId, ...);
    void FormatV(LPCSTR format, va_list args);
    // The string resource of that id; FALSE (and empty) when there is none.
    BOOL LoadString(UINT id);

    // Writable buffer of at least minLength bytes plus the terminator.
    LPSTR GetBuffer(int minLength);
    // Takes the new length (or strlen when -1) after writing into the buffer.
    void ReleaseBuffer(int newLength = -1);
    LPSTR GetBufferSetLength(int newLength);
    void FreeExtra();
    LPSTR LockBuffer() { return GetBuffer(0); }
    void UnlockBuffer() {}

    // Archive form: length byte (below 255), else 0xFF and a 16-bit length
    // (below 0xFFFE), else 0xFF 0xFFFF and a 32-bit length; then the bytes.
    friend CArchive &operator<<(CArchive &ar, const CString &s);
    friend CArchive &operator>>(CArchive &ar, CString &s);

private:
    void Assign(LPCSTR s, int length);
    void Reserve(int capacity);
    void SetLength(int length);
    static int SafeLength(LPCSTR s);

    LPSTR m_pchData;
    int m_nDataLength;
    int m_nAllocLength; // 0: m_pchData is the shared empty terminator
};

inline bool operator==(const CString &a, const CString &b) { return a.Compare(b) == 0; }
inline bool operator==(const CString &a, LPCSTR b) { return a.Compare(b) == 0; }
inline bool operator==(LPCSTR a, const CString &b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString &a, const CString &b) { return a.Compare(b) != 0; }
inline bool operator!=(const CString &a, LPCSTR b) { return a.Compare(b) != 0; }
inline bool operator!=(LPCSTR a, const CString &b) { return b.Compare(a) != 0; }
inline bool operator<(const CString &a, const CString &b) { return a.Compare(b) < 0; }
inline bool operator<(const CString &a, LPCSTR b) { return a.Compare(b) < 0; }
inline bool operator>(const CString &a, const CString &b) { return a.Compare(b) > 0; }
inline bool operator<=(const CString &a, const CString &b) { return a.Compare(b) <= 0; }
inline bool operator>=(const CString &a, const CString &b) { return a.Compare(b) >= 0; }
