/*
 * Keeps a growable set of numbers as bits in 32-bit words, with a size, a member count and a
 * complement flag. Under the complement the stored words are the inverse of the members, so a
 * whole-range selection needs no stored words. ReadWord and StoreWord hide that inversion, and
 * MemberWord also hides bits past the size; the other operations are built on these three.
 */
#include "mail/addressdb/ACDBBitmap.h"

#include "mail/addressdb/ACDBException.h"

#include <algorithm>
#include <cstring>
#include <new>

IMPLEMENT_DYNAMIC(ACDBBitmap, ACDBSelection)

namespace {

// Bits are tested through masks, never through variable shifts.
const uint32_t kBit[32] = {
    0x00000001u, 0x00000002u, 0x00000004u, 0x00000008u, 0x00000010u, 0x00000020u, 0x00000040u, 0x00000080u,
    0x00000100u, 0x00000200u, 0x00000400u, 0x00000800u, 0x00001000u, 0x00002000u, 0x00004000u, 0x00008000u,
    0x00010000u, 0x00020000u, 0x00040000u, 0x00080000u, 0x00100000u, 0x00200000u, 0x00400000u, 0x00800000u,
    0x01000000u, 0x02000000u, 0x04000000u, 0x08000000u, 0x10000000u, 0x20000000u, 0x40000000u, 0x80000000u,
};

// Each step removes the lowest set bit, so the loop runs once per member: 12 (1100) becomes 8,
// then 0, giving 2.
int bitCount(uint32_t v)
{
    int n = 0;
    for (; v; v &= v - 1)
        ++n;
    return n;
}

// Words needed for `size` bits.
int wordsFor(int size) { return static_cast<int>((static_cast<unsigned>(size) + 31u) / 32u); }

} // namespace

ACDBBitmap::~ACDBBitmap() { delete[] m_pWords; }

void ACDBBitmap::Init(int size)
{
    if (size < 0)
        size = 0;
    const int words = wordsFor(size);
    // Allocated before the old words are freed, so a failed allocation leaves the set unchanged.
    uint32_t *fresh = words ? new uint32_t[static_cast<size_t>(words)]() : nullptr;
    delete[] m_pWords;
    m_pWords = fresh;
    m_nWords = words;
    m_nSize = size;
    m_nCount = 0;
    m_bComplement = false;
}

// A word outside the array counts as stored zero, which reads as all ones under the complement.
// Bits past the size are not masked here.
uint32_t ACDBBitmap::ReadWord(int w) const
{
    const uint32_t stored = w >= 0 && w < m_nWords ? m_pWords[w] : 0u;
    return m_bComplement ? ~stored : stored;
}

uint32_t ACDBBitmap::MemberWord(int w) const
{
    if (w < 0 || 32 * w >= m_nSize)
        return 0;
    const uint32_t v = ReadWord(w);
    const int bits = m_nSize - 32 * w;
    // Cuts off bits past the size. With a size of 40, word 1 has 8 valid bits and the mask is
    // 0xFF.
    return bits >= 32 ? v : v & (kBit[bits] - 1u);
}

void ACDBBitmap::StoreWord(int w, uint32_t value)
{
    const uint32_t stored = m_bComplement ? ~value : value;
    if (w >= m_nWords) {
        // Nothing to store: the missing word already reads so.
        if (stored == 0)
            return;
        // Leaves 31 spare words after the one needed, so filling in rising order does not
        // reallocate for each word.
        const int words = w + 32;
        // A member is never dropped: without the memory the statement fails.
        uint32_t *grown = new (std::nothrow) uint32_t[static_cast<size_t>(words)]();
        if (!grown)
            RaiseDBError(ACDB_E_OUT_OF_MEMORY, nullptr);
        if (m_nWords)
            std::memcpy(grown, m_pWords, sizeof(uint32_t) * static_cast<size_t>(m_nWords));
        delete[] m_pWords;
        m_pWords = grown;
        m_nWords = words;
    }
    m_pWords[w] = stored;
}

void ACDBBitmap::GrowSize(int size)
{
    if (size <= m_nSize)
        return;
    // Bits at or beyond the size may hold anything (under the complement a
    // stored zero reads as one): the bits taken in must read as clear.
    // Without the complement, words never stored already do.
    const int stop = m_bComplement || size / 32 < m_nWords ? size : 32 * m_nWords;
    for (int i = m_nSize; i < stop;) {
        const int w = i / 32;
        const int end = std::min(size, 32 * w + 32);
        // Keeps the bits outside the range being taken in. Growing from 40 to 70 under the
        // complement clears bits 8 to 31 of word 1, then bits 0 to 5 of word 2.
        uint32_t keep = kBit[i % 32] - 1u;
        if (end < 32 * w + 32)
            keep |= ~(kBit[end % 32] - 1u);
        const uint32_t v = ReadWord(w);
        if (v & ~keep)
            StoreWord(w, v & keep);
        i = end;
    }
    m_nSize = size;
}

void ACDBBitmap::Set(int index, bool on)
{
    if (index < 0)
        return;
    // Leaving early when nothing changes keeps the count exact. It also means that clearing an
    // index past the size never grows the set.
    if (Test(index) == on)
        return;
    const int w = index / 32;
    if (on) {
        // Growing must come first, since it clears the newly covered bits, including this one.
        GrowSize(index + 1);
        StoreWord(w, ReadWord(w) | kBit[index % 32]);
        ++m_nCount;
    } else {
        StoreWord(w, ReadWord(w) & ~kBit[index % 32]);
        --m_nCount;
    }
}

bool ACDBBitmap::Test(int index) const
{
    if (index < 0 || index >= m_nSize)
        return false;
    return (ReadWord(index / 32) & kBit[index % 32]) != 0;
}

// The size and the memory are kept; only the members go.
void ACDBBitmap::Clear()
{
    if (m_nWords)
        std::memset(m_pWords, 0, sizeof(uint32_t) * static_cast<size_t>(m_nWords));
    m_nCount = 0;
    m_bComplement = false;
}

// Gives the next member above index, or -1. A negative index starts the walk at 0, and words
// without members are skipped whole.
int ACDBBitmap::Next(int index) const
{
    if (index >= m_nSize)
        return -1;
    int i = index < 0 ? 0 : index + 1;
    while (i < m_nSize) {
        const int w = i / 32;
        const uint32_t v = MemberWord(w);
        if (v == 0) {
            i = 32 * w + 32;
            continue;
        }
        for (int b = i % 32; b < 32; ++b)
            if (v & kBit[b])
                return 32 * w + b;
        i = 32 * w + 32;
    }
    return -1;
}

// The mirror of Next: an index at or past the size starts from the last bit.
int ACDBBitmap::Prev(int index) const
{
    int i = index > 0x7FFFFFFD || index > m_nSize ? m_nSize - 1 : index - 1;
    while (i >= 0) {
        const int w = i / 32;
        const uint32_t v = MemberWord(w);
        if (v == 0) {
            i = 32 * w - 1;
            continue;
        }
        for (int b = i % 32; b >= 0; --b)
            if (v & kBit[b])
                return 32 * w + b;
        i = 32 * w - 1;
    }
    return -1;
}

// Words past the other set's size read as zero there, so those members drop out while this set's
// size stays.
void ACDBBitmap::And(const ACDBBitmap &other)
{
    const int words = wordsFor(m_nSize);
    for (int w = 0; w < words; ++w)
        StoreWord(w, MemberWord(w) & other.MemberWord(w));
    Recount();
}

void ACDBBitmap::Or(const ACDBBitmap &other)
{
    // Grows first so that members of a larger set are not cut off.
    GrowSize(other.m_nSize);
    const int words = wordsFor(m_nSize);
    for (int w = 0; w < words; ++w)
        StoreWord(w, MemberWord(w) | other.MemberWord(w));
    Recount();
}

void ACDBBitmap::Recount()
{
    int n = 0;
    const int words = wordsFor(m_nSize);
    for (int w = 0; w < words; ++w)
        n += bitCount(MemberWord(w));
    m_nCount = n;
}
