/*
 * Maintains B-trees in one file of fixed-size nodes, each tree mapping typed keys to ascending
 * lists of record numbers. A directory in the node file's own area gives the key type and root of
 * an index; InsertKey, DeleteKey and Scan look it up and recurse from the root, sharing one
 * Cursor. Splits travel up as a separator key with a new right child, shortages as the underflow
 * flag. Long texts and longer record lists lie in m_records, under numbers that the entries hold.
 * Open has to come before any of these operations.
 */
#include "mail/addressdb/ACDBIndex.h"

#include "mail/addressdb/ACDBSelection.h"
#include "mail/addressdb/storage/ACStorageException.h"
#include "mail/addressdb/storage/StorageErrors_p.h"
#include "mail/addressdb/storage/StorageLayout_p.h"
#include "mail/addressdb/storage/StorageText_p.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace ACStorageLayout;

IMPLEMENT_DYNAMIC(ACDBIndexNode, ACDBFixRecord)
IMPLEMENT_DYNAMIC(ACDBIndexFile, ACDBFixRecordFile)
IMPLEMENT_DYNAMIC(ACDBIndex, CObject)

namespace {

// A zero byte and three 16-bit fields: entry capacity, entry count and entry size.
constexpr UINT kNodeHead = 7;
// An entry starts with the left child (4 bytes), the record count (1) and two 32-bit values (8),
// so its key lies at 4 + 1 + 8 = 13.
constexpr UINT kKeyAt = 13;
constexpr UINT kTextPrefix = 12;
// Room for the 4-byte count and 64 record numbers: 4 + 64 * 4 = 260.
constexpr UINT kFirstListBytes = 260;
// Deeper than any tree of 2^32 records with nodes at least half full.
constexpr size_t kMaxDepth = 64;

// ReadNode tells the key type by this size, so no two types may share one. It is the 13 bytes
// before the key plus the key: a double gives 13 + 8 = 21, a text 13 + 12 + 4 = 29 with the number
// of its whole text. An unknown type gives 0, which LookupIndex rejects.
int entrySize(uint16_t type)
{
    switch (type) {
    case ACDBKeyByte:
        return 14;
    case ACDBKeyShort:
        return 15;
    case ACDBKeyLong:
        return 17;
    case ACDBKeyDouble:
        return 21;
    case ACDBKeyText:
        return 29;
    default:
        return 0;
    }
}

// Rounded down to an even number so that a split can leave max / 2 entries on both sides: long
// keys give 2037 / 17 = 119, hence 118. ReadNode demands exactly this value, so another formula
// would make existing nodes unreadable.
int maxEntries(int size) { return (2037 / size) & ~1; }

// The C run time's multibyte order: character by character, a lead byte
// and its trail byte taken as one 16-bit code.
int mbCompare(LPCSTR a, LPCSTR b)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(a);
    const unsigned char *q = reinterpret_cast<const unsigned char *>(b);
    for (;;) {
        unsigned ca = *p, cb = *q;
        // A lead byte right before the terminator counts as a single byte; otherwise the loop
        // would step over the end of the text.
        if (ca && ACStorageText::isLeadByte(static_cast<unsigned char>(ca)) && p[1])
            ca = ca << 8 | *++p;
        if (cb && ACStorageText::isLeadByte(static_cast<unsigned char>(cb)) && q[1])
            cb = cb << 8 | *++q;
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
        ++p;
        ++q;
    }
}

// The smallest character code above `code` in that order, as its bytes
// (empty when there is none). Trail bytes are whatever byte follows a lead
// byte, so codes run in steps of one within a lead byte; a single byte
// (0x01 to 0xFF) is below every double-byte code.
std::string codeAfter(unsigned code)
{
    if (code < 0xFF)
        return std::string(1, static_cast<char>(code + 1));
    unsigned lead = code >> 8, trail = code & 0xFF;
    // The single bytes are used up, so the loop below looks for the first lead byte above 0x80.
    if (code == 0xFF)
        lead = 0x80, trail = 0xFF;
    if (trail < 0xFF)
        return std::string{static_cast<char>(lead), static_cast<char>(trail + 1)};
    // The next lead byte starts with trail byte 0x01, because 0x00 would end the text.
    for (unsigned next = lead + 1; next <= 0xFF; ++next)
        if (ACStorageText::isLeadByte(static_cast<unsigned char>(next)))
            return std::string{static_cast<char>(next), '\x01'};
    return std::string();
}

bool samePrefix(const CString &a, const CString &b)
{
    // The zero padding keeps texts of different length apart: "AB" and "ABC" do not share a
    // prefix.
    char pa[kTextPrefix] = {}, pb[kTextPrefix] = {};
    std::memcpy(pa, static_cast<LPCSTR>(a), std::min<size_t>(kTextPrefix, a.GetLength()));
    std::memcpy(pb, static_cast<LPCSTR>(b), std::min<size_t>(kTextPrefix, b.GetLength()));
    return std::memcmp(pa, pb, kTextPrefix) == 0;
}

void putList(std::vector<uint8_t> &buf, const std::vector<uint32_t> &list)
{
    // The count comes first because a stored value may have spare room behind the list; only the
    // count tells where the numbers end.
    putU32(buf.data(), static_cast<uint32_t>(list.size()));
    for (size_t k = 0; k < list.size(); ++k)
        putU32(buf.data() + 4 + 4 * k, list[k]);
}

} // namespace

// State of one operation on one tree, used by all levels of the recursion. Going down, entry holds
// the key sought; after a split it holds the separator that the level above has to insert, with
// pending as the child to the right of it.
struct ACDBIndex::Cursor {
    uint16_t type = 0;
    UINT index = 0;
    ACDBIndexEntry entry; // key and record list going in
    uint32_t record = 0;
    uint32_t pending = 0; // right child of a split, going up
    // Tells the level above that the child it descended into has fewer than half its entries and
    // needs Rebalance.
    bool underflow = false;
    // Has to stay balanced on each normal return, since RemoveKeyAt takes the last element as the
    // number of the node it works on.
    std::vector<uint32_t> road; // nodes from the root to here
    // A null bound leaves that side of the scan open.
    const ACDBIndexKey *low = nullptr;
    const ACDBIndexKey *high = nullptr;
    int flags = 0;
    ACDBSelection *selection = nullptr;
};

ACDBIndexKey ACDBIndexKey::Null(uint16_t type)
{
    ACDBIndexKey k;
    k.type = type;
    k.null = true;
    return k;
}

ACDBIndexKey ACDBIndexKey::FromRaw(uint16_t type, const void *value)
{
    ACDBIndexKey k;
    k.type = type;
    switch (type) {
    case ACDBKeyByte:
        std::memcpy(&k.value.b, value, 1);
        break;
    case ACDBKeyShort:
        std::memcpy(&k.value.s, value, 2);
        break;
    case ACDBKeyLong:
        std::memcpy(&k.value.l, value, 4);
        break;
    case ACDBKeyDouble:
        std::memcpy(&k.value.d, value, 8);
        break;
    // Types other than the four numeric ones are taken as text, so the value must then be a
    // terminated string.
    default:
        k.text = static_cast<LPCSTR>(value);
        break;
    }
    return k;
}

void ACDBIndexFile::InitOwnArea()
{
    static const uint8_t zeros[ownAreaSize] = {};
    SeekOwnArea(0);
    m_pFile->Write(zeros, ownAreaSize);
}

void ACDBIndex::ThrowBadFormat() const
{
    ACThrowStorageException(ACStorageException::badFormat, m_nodes.m_stream.GetFilePath());
}

void ACDBIndex::Open(ACStorageFolder &folder)
{
    Close();
    m_nodes.Open(folder, "IndexNode");
    try {
        m_records.Open(folder, "IndexRecord", "IndexMap");
    } catch (...) {
        // Nodes and records are useful only together, so a failure to open the records gives up
        // the node stream too.
        m_nodes.m_stream.Abort();
        throw;
    }
}

void ACDBIndex::Close()
{
    ACStorageFirstError errors;
    errors.Run([&] { m_nodes.Close(); });
    errors.Run([&] { m_records.Close(); });
    errors.ThrowIfFailed();
}

// The directory has its index count at byte 2 and then 8 bytes per index: number, key type and
// root. A root of 0 stands for an empty tree. On false, type and root are left as they were, and
// the callers do nothing.
bool ACDBIndex::LookupIndex(UINT indexNumber, uint16_t &type, uint32_t &root)
{
    uint8_t head[4];
    m_nodes.SeekOwnArea(0);
    if (m_nodes.m_pFile->Read(head, 4) != 4)
        ThrowBadFormat();
    const UINT count = getU16(head + 2);
    if (count > (ACDBIndexFile::ownAreaSize - 4) / 8)
        ThrowBadFormat();
    std::vector<uint8_t> dir(count * 8u);
    // The stream stands right behind the 4-byte head, so no further seek is needed.
    if (count && m_nodes.m_pFile->Read(dir.data(), count * 8u) != count * 8u)
        ThrowBadFormat();
    for (UINT k = 0; k < count; ++k) {
        if (getU16(&dir[8 * k]) == indexNumber) {
            type = getU16(&dir[8 * k + 2]);
            root = getU32(&dir[8 * k + 4]);
            if (!entrySize(type))
                ThrowBadFormat();
            return true;
        }
    }
    return false;
}

void ACDBIndex::SetRoot(UINT indexNumber, uint32_t root)
{
    uint8_t head[4];
    m_nodes.SeekOwnArea(0);
    m_nodes.m_pFile->Read(head, 4);
    const UINT count = getU16(head + 2);
    for (UINT k = 0; k < count; ++k) {
        uint8_t e[8];
        // The directory entry k lies at 4 + 8 * k, so the third one starts at 20; only the root in
        // its last 4 bytes changes.
        m_nodes.SeekOwnArea(4 + 8 * k);
        if (m_nodes.m_pFile->Read(e, 8) != 8)
            ThrowBadFormat();
        if (getU16(e) == indexNumber) {
            putU32(e + 4, root);
            m_nodes.SeekOwnArea(4 + 8 * k);
            m_nodes.m_pFile->Write(e, 8);
            return;
        }
    }
}

void ACDBIndex::ReadNode(uint32_t number, ACDBIndexNode &node)
{
    node.Attach(&m_nodes);
    node.Read(number);
    const uint8_t *p = node.m_pBuffer;
    // The node size comes from the file: it must hold at least the head.
    if (node.m_nSize < kNodeHead + 4)
        ThrowBadFormat();
    const int max = getU16(p + 1), count = getU16(p + 3), size = getU16(p + 5);
    // Byte 0 is also the free flag of the record, so a link to a freed node is refused here. The
    // remaining tests make sure that the entries and the rightmost child lie inside the buffer
    // before any of them is decoded.
    if (p[0] != 0 || size == 0 || count > max || max != maxEntries(size) ||
        kNodeHead + ULONGLONG(max) * size + 4 > node.m_nSize)
        ThrowBadFormat();
    node.m_nMaxEntries = max;
    node.m_nCount = count;
    node.m_nEntrySize = size;
    node.m_bDirty = 0;
    node.m_entries.assign(count, ACDBIndexEntry{});
    for (int i = 0; i < count; ++i) {
        const uint8_t *e = p + kNodeHead + i * size;
        ACDBIndexEntry &x = node.m_entries[i];
        x.left = getU32(e);
        x.count = e[4];
        x.first = getU32(e + 5);
        x.second = getU32(e + 9);
        // With 1 or 2 the record numbers stand in first and second themselves; with 3, first is
        // the number of a list in m_records.
        if (x.count < 1 || x.count > 3)
            ThrowBadFormat();
        ACDBIndexKey &k = x.key;
        const uint8_t *v = e + kKeyAt;
        switch (size) {
        case 14:
            k.type = ACDBKeyByte;
            k.value.b = v[0];
            break;
        case 15:
            k.type = ACDBKeyShort;
            k.value.s = static_cast<int16_t>(getU16(v));
            break;
        case 17:
            k.type = ACDBKeyLong;
            k.value.l = static_cast<int32_t>(getU32(v));
            break;
        case 21: {
            k.type = ACDBKeyDouble;
            uint64_t bits = 0;
            for (int b = 0; b < 8; ++b)
                bits = bits << 8 | v[b];
            std::memcpy(&k.value.d, &bits, 8);
            break;
        }
        default: {
            k.type = ACDBKeyText;
            const char *t = reinterpret_cast<const char *>(v);
            k.text = CString(t, static_cast<int>(std::find(t, t + kTextPrefix, '\0') - t));
            // The text just read is at most the 12-byte prefix; a number other than 0 leads
            // Compare to the whole text.
            k.textNumber = getU32(v + kTextPrefix);
            break;
        }
        }
    }
    // The rightmost child follows the last entry in use, not the last slot: with 3 long keys it
    // lies at 7 + 3 * 17 = 58.
    node.m_nRightmost = getU32(p + kNodeHead + count * size);
}

// The count is taken from m_entries, so callers change only the vector and the child links before
// calling this. Bytes behind the rightmost child keep their former contents, which ReadNode does
// not look at.
void ACDBIndex::WriteNode(ACDBIndexNode &node)
{
    const int size = node.m_nEntrySize;
    const int count = static_cast<int>(node.m_entries.size());
    if (count > node.m_nMaxEntries)
        ThrowBadFormat();
    uint8_t *p = node.m_pBuffer;
    p[0] = 0;
    putU16(p + 1, static_cast<uint16_t>(node.m_nMaxEntries));
    putU16(p + 3, static_cast<uint16_t>(count));
    putU16(p + 5, static_cast<uint16_t>(size));
    for (int i = 0; i < count; ++i) {
        uint8_t *e = p + kNodeHead + i * size;
        const ACDBIndexEntry &x = node.m_entries[i];
        // Clearing pads a text shorter than 12 bytes with zeros, by which ReadNode finds its end.
        std::memset(e, 0, size);
        putU32(e, x.left);
        e[4] = x.count;
        putU32(e + 5, x.first);
        putU32(e + 9, x.second);
        uint8_t *v = e + kKeyAt;
        switch (x.key.type) {
        case ACDBKeyByte:
            v[0] = x.key.value.b;
            break;
        case ACDBKeyShort:
            putU16(v, static_cast<uint16_t>(x.key.value.s));
            break;
        case ACDBKeyLong:
            putU32(v, static_cast<uint32_t>(x.key.value.l));
            break;
        case ACDBKeyDouble: {
            uint64_t bits;
            std::memcpy(&bits, &x.key.value.d, 8);
            for (int b = 7; b >= 0; --b, bits >>= 8)
                v[b] = static_cast<uint8_t>(bits);
            break;
        }
        default:
            std::memcpy(v, static_cast<LPCSTR>(x.key.text), std::min<size_t>(kTextPrefix, x.key.text.GetLength()));
            putU32(v + kTextPrefix, x.key.textNumber);
            break;
        }
    }
    putU32(p + kNodeHead + count * size, node.m_nRightmost);
    node.m_nCount = count;
    // Number 0 writes to the record that the node was read from or created as.
    node.Write(0);
    node.m_bDirty = 0;
}

// Takes a record number and prepares the node in memory; its contents reach the file only when the
// caller passes it to WriteNode. The new node has no children and no entries.
uint32_t ACDBIndex::NewNode(uint16_t type, ACDBIndexNode &node)
{
    node.Attach(&m_nodes);
    node.New();
    node.m_nEntrySize = entrySize(type);
    node.m_nMaxEntries = maxEntries(node.m_nEntrySize);
    if (kNodeHead + ULONGLONG(node.m_nMaxEntries) * node.m_nEntrySize + 4 > node.m_nSize)
        ThrowBadFormat();
    node.m_nCount = 0;
    node.m_entries.clear();
    node.m_nRightmost = 0;
    node.m_bDirty = 1;
    return node.m_nRecord;
}

// Gives an upper bound for the texts that start with the prefix: "AB" gives "AC", and if the last
// character has no successor, it is dropped and the one before it is raised. An empty prefix, or
// one in which no character can be raised, returns false and leaves out unchanged.
bool ACDBTextKeyAfterPrefix(LPCSTR prefix, CString &out)
{
    struct Char {
        size_t at;
        unsigned code;
    };
    std::vector<Char> chars;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(prefix);
    const size_t n = std::strlen(prefix);
    for (size_t i = 0; i < n;) {
        if (ACStorageText::isLeadByte(p[i]) && i + 1 < n) {
            chars.push_back({i, unsigned(p[i]) << 8 | p[i + 1]});
            i += 2;
        } else if (ACStorageText::isLeadByte(p[i])) {
            // A lead byte ending the prefix pairs with the next byte of a
            // longer text: such texts lie at or below its code with 0xFF.
            chars.push_back({i, unsigned(p[i]) << 8 | 0xFF});
            i += 1;
        } else {
            chars.push_back({i, p[i]});
            i += 1;
        }
    }
    // The last character that has a successor takes it; the rest goes.
    while (!chars.empty()) {
        const Char last = chars.back();
        chars.pop_back();
        const std::string next = codeAfter(last.code);
        if (!next.empty()) {
            out = CString(prefix, static_cast<int>(last.at)) + CString(next.data(), static_cast<int>(next.size()));
            return true;
        }
    }
    return false;
}

int ACDBIndex::Compare(ACDBIndexKey &a, ACDBIndexKey &b)
{
    // Two nulls are equal, and a null sorts below any value.
    if (a.null || b.null)
        return a.null == b.null ? 0 : a.null ? -1 : 1;
    switch (a.type) {
    case ACDBKeyByte:
        return a.value.b < b.value.b ? -1 : a.value.b > b.value.b;
    case ACDBKeyShort:
        return a.value.s < b.value.s ? -1 : a.value.s > b.value.s;
    case ACDBKeyLong:
        return a.value.l < b.value.l ? -1 : a.value.l > b.value.l;
    case ACDBKeyDouble:
        return a.value.d < b.value.d ? -1 : a.value.d > b.value.d;
    default:
        break;
    }
    const int r = mbCompare(a.text, b.text);
    // Short texts, or texts that differ within their first 12 bytes, are decided by the comparison
    // just made, which saves reading from m_records.
    if ((!a.textNumber && !b.textNumber) || !samePrefix(a.text, b.text))
        return r;
    // Equal 12-byte prefixes: the whole texts decide, also when one text is
    // exactly those 12 bytes (a node holds only the prefix, which alone
    // would compare equal). A number that names no value leaves the first
    // comparison standing.
    auto whole = [&](const ACDBIndexKey &k, CString &out) {
        if (!k.textNumber) {
            out = k.text;
            return true;
        }
        const DWORD chunk = m_records.m_map.Get(k.textNumber);
        if (!chunk)
            return false;
        m_records.m_data.ReadText(chunk, out);
        return true;
    };
    CString ta, tb;
    if (!whole(a, ta) || !whole(b, tb))
        return r;
    return mbCompare(ta, tb);
}

std::vector<uint32_t> ACDBIndex::RecordsOf(const ACDBIndexEntry &e)
{
    std::vector<uint32_t> out;
    if (e.count == 1)
        out = {e.first};
    else if (e.count == 2)
        out = {e.first, e.second};
    else {
        CByteArray bytes;
        m_records.Get(e.first, bytes);
        const size_t len = static_cast<size_t>(bytes.GetSize());
        if (len < 4)
            ThrowBadFormat();
        const uint32_t n = getU32(bytes.GetData());
        // A value of len bytes has room for len / 4 - 1 numbers, 64 for 260 bytes. Testing the
        // count before the resize keeps a damaged one from reading past the value.
        if (n == 0 || n > len / 4 - 1)
            ThrowBadFormat();
        out.resize(n);
        for (uint32_t k = 0; k < n; ++k)
            out[k] = getU32(bytes.GetData() + 4 + 4 * k);
    }
    // Lists are ascending and name records from 1.
    for (size_t k = 0; k < out.size(); ++k)
        if (out[k] == 0 || (k && out[k] <= out[k - 1]))
            ThrowBadFormat();
    return out;
}

void ACDBIndex::WriteList(DWORD listNumber, const std::vector<uint32_t> &list, UINT bytes, bool reuse)
{
    // The value may be larger than the list needs, which leaves room to grow; the spare part is
    // zero.
    std::vector<uint8_t> buf(std::max<size_t>(bytes, 4 + 4 * list.size()));
    putList(buf, list);
    if (!reuse) {
        // A value of its own size; the old one is freed.
        m_records.Put(listNumber, buf.data(), bytes);
        return;
    }
    // Built in a temporary value, then copied back into the old one, which
    // has room.
    const DWORD old = m_records.m_map.Get(listNumber);
    const DWORD temp = m_records.m_data.Append(buf.data(), bytes);
    // While the old value is being overwritten, the map names the temporary one, so the list
    // number refers to a complete list throughout. The temporary value is freed only after the map
    // points back.
    m_records.m_map.Set(listNumber, temp);
    ACDBVarRecord r(&m_records.m_data);
    r.Load(old);
    r.Write(buf.data(), static_cast<UINT>(4 + 4 * list.size()));
    m_records.m_map.Set(listNumber, old);
    m_records.m_data.Free(temp);
}

void ACDBIndex::AddRecord(ACDBIndexEntry &e, uint32_t record)
{
    std::vector<uint32_t> list = RecordsOf(e);
    const auto at = std::lower_bound(list.begin(), list.end(), record);
    // A record already listed under the key changes nothing, which keeps the list strictly
    // ascending as RecordsOf requires.
    if (at != list.end() && *at == record)
        return;
    list.insert(at, record);
    if (e.count < 3) {
        // Up to two records stay inside the entry. Adding 7 to an entry with 5 and 9 makes three,
        // so 5, 7, 9 move to a value in m_records and the entry keeps its number in first.
        if (list.size() <= 2) {
            e.count = static_cast<uint8_t>(list.size());
            e.first = list[0];
            e.second = list.size() > 1 ? list[1] : 0;
            return;
        }
        std::vector<uint8_t> buf(kFirstListBytes);
        putList(buf, list);
        e.first = m_records.Put(0, buf.data(), kFirstListBytes);
        e.second = 0;
        e.count = 3;
        return;
    }
    CByteArray bytes;
    m_records.Get(e.first, bytes);
    // Here n is the count before the insertion. A full list is replaced by one with twice the
    // room: 64 records in 260 bytes lead to 64 * 8 + 4 = 516 bytes, room for 128. Otherwise the
    // new list needs n * 4 + 8 bytes and fits the old value.
    const size_t n = list.size() - 1, capacity = static_cast<size_t>(bytes.GetSize()) / 4 - 1;
    if (n >= capacity)
        WriteList(e.first, list, static_cast<UINT>(n * 8 + 4), false);
    else
        WriteList(e.first, list, static_cast<UINT>(n * 4 + 8), true);
}

void ACDBIndex::RemoveRecord(ACDBIndexEntry &e, uint32_t record)
{
    std::vector<uint32_t> list = RecordsOf(e);
    const auto at = std::lower_bound(list.begin(), list.end(), record);
    const bool present = at != list.end() && *at == record;
    if (e.count < 3) {
        if (!present)
            return;
        list.erase(at);
        e.count = static_cast<uint8_t>(list.size());
        e.first = list.empty() ? 0 : list[0];
        e.second = list.size() > 1 ? list[1] : 0;
        return;
    }
    const size_t n = list.size();
    // A list that had two records or fewer goes back into the entry and its stored value is
    // deleted. One that shrinks from 3 to 2 still stays outside, so it moves only at the next
    // removal.
    if (n <= 2) {
        if (present)
            list.erase(at);
        m_records.Delete(e.first);
        e.count = static_cast<uint8_t>(list.size());
        e.first = list.empty() ? 0 : list[0];
        e.second = list.size() > 1 ? list[1] : 0;
        return;
    }
    if (present)
        list.erase(at);
    CByteArray bytes;
    m_records.Get(e.first, bytes);
    const size_t capacity = static_cast<size_t>(bytes.GetSize()) / 4 - 1;
    // Room is halved once it exceeds four times the remaining records: with room for 64, going
    // from 16 to 15 records gives 64 > 60 and a new value of 32 * 4 + 4 = 132 bytes. The gap
    // between this and the doubling keeps alternating changes from resizing the list each time.
    if (capacity > 4 * (n - 1))
        WriteList(e.first, list, static_cast<UINT>(capacity / 2 * 4 + 4), false);
    else
        WriteList(e.first, list, static_cast<UINT>(n * 4), true);
}

// Stores the whole text of a key longer than 12 bytes once; a key that already has a number, such
// as one moving up from a split, keeps it. A text of exactly 12 bytes fits the node and gets no
// number.
void ACDBIndex::EnsureTextNumber(ACDBIndexKey &key)
{
    if (key.type != ACDBKeyText || key.textNumber || static_cast<UINT>(key.text.GetLength()) <= kTextPrefix)
        return;
    key.textNumber = m_records.Put(0, static_cast<LPCSTR>(key.text), static_cast<UINT>(key.text.GetLength()));
}

void ACDBIndex::DropText(ACDBIndexKey &key)
{
    if (key.type == ACDBKeyText && key.textNumber) {
        m_records.Delete(key.textNumber);
        key.textNumber = 0;
    }
}

// The depth limit and the search in the road turn a loop of child links into badFormat instead of
// endless recursion. Each normal return after this needs a matching Leave.
void ACDBIndex::Enter(Cursor &c, uint32_t number)
{
    // A child link back into the road above would never end.
    if (c.road.size() >= kMaxDepth || std::find(c.road.begin(), c.road.end(), number) != c.road.end())
        ThrowBadFormat();
    c.road.push_back(number);
}

void ACDBIndex::Leave(Cursor &c) { c.road.pop_back(); }

// Adds the record to an existing key or inserts the key; an unknown index number does nothing. A
// valueType of 0 skips the check of the key type.
void ACDBIndex::InsertKey(UINT indexNumber, const void *value, DWORD recordNumber, uint16_t valueType)
{
    Cursor c;
    uint32_t root = 0;
    if (!LookupIndex(indexNumber, c.type, root))
        return;
    if (valueType && valueType != c.type)
        ThrowBadFormat();
    c.index = indexNumber;
    c.entry.key = ACDBIndexKey::FromRaw(c.type, value);
    c.entry.count = 1;
    c.entry.first = recordNumber;
    c.record = recordNumber;
    if (InsertStep(c, root))
        return;
    // The key found no place below: the tree was empty, or the root was split. The new root takes
    // the old root as left child and pending as right child, both 0 for an empty tree, where it
    // becomes the first leaf.
    EnsureTextNumber(c.entry.key);
    ACDBIndexNode node;
    const uint32_t number = NewNode(c.type, node);
    ACDBIndexEntry e = c.entry;
    e.left = root;
    node.m_entries.push_back(e);
    node.m_nRightmost = c.pending;
    WriteNode(node);
    SetRoot(indexNumber, number);
}

void ACDBIndex::EnterNode(Cursor &c, uint32_t number, ACDBIndexNode &node)
{
    Enter(c, number);
    ReadNode(number, node);
    if (node.m_nEntrySize != entrySize(c.type))
        ThrowBadFormat();
}

// Returns true when the insertion is complete. False means that c.entry still has to be placed one
// level up, with c.pending to its right; below a leaf this is the new key itself with no child.
bool ACDBIndex::InsertStep(Cursor &c, uint32_t number)
{
    if (number == 0)
        return false;
    ACDBIndexNode node;
    EnterNode(c, number, node);
    size_t i = 0;
    for (; i < node.m_entries.size(); ++i) {
        const int r = Compare(node.m_entries[i].key, c.entry.key);
        if (r == 0) {
            AddRecord(node.m_entries[i], c.record);
            WriteNode(node);
            Leave(c);
            return true;
        }
        if (r > 0)
            break;
    }
    if (InsertStep(c, node.ChildAt(i))) {
        Leave(c);
        return true;
    }
    ReadNode(number, node);
    // The text is stored only now that the key is known to be new, so a key that already exists
    // costs no extra value.
    EnsureTextNumber(c.entry.key);
    ACDBIndexEntry e = c.entry;
    e.left = node.ChildAt(i);
    const size_t max = static_cast<size_t>(node.m_nMaxEntries);
    if (node.m_entries.size() < max) {
        node.m_entries.insert(node.m_entries.begin() + i, e);
        // The old child stays left of the inserted key, while the half split off from it goes to
        // the right, since its keys are above the separator.
        node.SetChildAt(i + 1, c.pending);
        c.pending = 0;
        WriteNode(node);
        Leave(c);
        return true;
    }
    // Split a full node: both halves keep max / 2 entries and the last
    // entry of the left half goes up.
    const size_t half = max / 2, s = i <= half ? half : half + 1;
    ACDBIndexNode right;
    const uint32_t rightNumber = NewNode(c.type, right);
    // Numbers for 70 text entries, so half is 35: with i = 35 the new key ends the left half and
    // goes up itself; with i = 40 the right half starts at entry 36, takes the new key and has 34
    // + 1 = 35 entries. The left half keeps 35 after giving one up.
    right.m_entries.assign(node.m_entries.begin() + s, node.m_entries.end());
    right.m_nRightmost = node.m_nRightmost;
    node.m_nRightmost = node.m_entries[s].left;
    node.m_entries.resize(s);
    ACDBIndexNode &into = i <= half ? node : right;
    const size_t at = i <= half ? i : i - s;
    into.m_entries.insert(into.m_entries.begin() + at, e);
    into.SetChildAt(at + 1, c.pending);
    ACDBIndexEntry up = node.m_entries.back();
    node.m_entries.pop_back();
    // The child to the right of the entry going up becomes the first child of the right half, and
    // its own left child closes the left half. Both links have to be moved before up.left is
    // cleared, or a subtree would be lost.
    right.SetChildAt(0, node.m_nRightmost);
    node.m_nRightmost = up.left;
    up.left = 0;
    c.entry = up;
    c.pending = rightNumber;
    WriteNode(node);
    WriteNode(right);
    Leave(c);
    return false;
}

// Removes one record from the key; the key goes only when its last record does. A missing index,
// key or record leaves the tree's keys as they are.
void ACDBIndex::DeleteKey(UINT indexNumber, const void *value, DWORD recordNumber, uint16_t valueType)
{
    Cursor c;
    uint32_t root = 0;
    if (!LookupIndex(indexNumber, c.type, root))
        return;
    if (valueType && valueType != c.type)
        ThrowBadFormat();
    c.index = indexNumber;
    c.entry.key = ACDBIndexKey::FromRaw(c.type, value);
    c.record = recordNumber;
    if (!DeleteStep(c, root) || !c.underflow)
        return;
    ACDBIndexNode node;
    ReadNode(root, node);
    if (!node.m_entries.empty())
        return;
    // The root may have fewer than half its entries, so only an empty one is replaced. Its
    // rightmost link is then the one remaining child, or 0 if the root was a leaf. The directory
    // is changed before the old root is freed.
    SetRoot(indexNumber, node.m_nRightmost);
    m_nodes.FreeRecord(root);
}

// Returns whether the key was found. A shortage in the child is reported through c.underflow and
// repaired here, because the parent is needed to reach the sibling and the separator.
bool ACDBIndex::DeleteStep(Cursor &c, uint32_t number)
{
    if (number == 0)
        return false;
    ACDBIndexNode node;
    EnterNode(c, number, node);
    size_t i = 0;
    for (; i < node.m_entries.size(); ++i) {
        const int r = Compare(node.m_entries[i].key, c.entry.key);
        if (r == 0) {
            RemoveRecord(node.m_entries[i], c.record);
            if (node.m_entries[i].count > 0)
                WriteNode(node);
            else
                RemoveKeyAt(c, node, i);
            Leave(c);
            return true;
        }
        if (r > 0)
            break;
    }
    if (!DeleteStep(c, node.ChildAt(i))) {
        Leave(c);
        return false;
    }
    if (c.underflow) {
        ReadNode(number, node);
        if (node.m_entries.empty())
            ThrowBadFormat();
        // Entry i - 1 separates the short child from its left sibling; child 0 has none, so it is
        // paired with the right one through entry 0.
        Rebalance(c, node, i > 0 ? i - 1 : 0);
    }
    Leave(c);
    return true;
}

void ACDBIndex::RemoveKeyAt(Cursor &c, ACDBIndexNode &node, size_t i)
{
    DropText(node.m_entries[i].key);
    // In a leaf the entry can simply go. In an inner node it separates two subtrees, so another
    // key has to take its place.
    const uint32_t right = node.ChildAt(i + 1);
    if (right == 0) {
        node.m_entries.erase(node.m_entries.begin() + i);
        WriteNode(node);
        c.underflow = node.m_entries.size() < static_cast<size_t>(node.m_nMaxEntries / 2);
        return;
    }
    // Overwritten by the smallest key of the right subtree, which then
    // leaves its leaf (keeping its whole text).
    ACDBIndexNode walk;
    uint32_t at = right;
    for (size_t depth = 0;; ++depth) {
        if (depth >= kMaxDepth)
            ThrowBadFormat();
        ReadNode(at, walk);
        if (walk.m_entries.empty())
            ThrowBadFormat();
        if (walk.m_entries[0].left == 0)
            break;
        at = walk.m_entries[0].left;
    }
    // The replacing entry brings its key and records along but must keep the left child of the
    // entry it replaces; the link it had in the leaf was 0.
    const uint32_t left = node.m_entries[i].left;
    node.m_entries[i] = walk.m_entries[0];
    node.m_entries[i].left = left;
    WriteNode(node);
    c.underflow = false;
    RemoveSuccessor(c, right);
    if (c.underflow) {
        ReadNode(c.road.back(), node);
        // The shortage is in the child right of entry i, so that entry is the separator to its
        // left sibling.
        Rebalance(c, node, i);
    }
}

// Follows the first child down to the leaf and erases the smallest entry there, then repairs
// shortages on the way back up. It does not drop the text or the record list, because the entry's
// copy higher up now uses them.
bool ACDBIndex::RemoveSuccessor(Cursor &c, uint32_t number)
{
    Enter(c, number);
    ACDBIndexNode node;
    ReadNode(number, node);
    if (node.m_entries.empty())
        ThrowBadFormat();
    if (node.m_entries[0].left == 0) {
        node.m_entries.erase(node.m_entries.begin());
        WriteNode(node);
        c.underflow = node.m_entries.size() < static_cast<size_t>(node.m_nMaxEntries / 2);
    } else {
        RemoveSuccessor(c, node.m_entries[0].left);
        if (c.underflow) {
            ReadNode(number, node);
            Rebalance(c, node, 0);
        }
    }
    Leave(c);
    return true;
}

// Repairs a shortage in one of the two children around entry i, by joining them or by moving one
// entry through the parent. c.underflow then tells whether the parent itself has become too small.
void ACDBIndex::Rebalance(Cursor &c, ACDBIndexNode &parent, size_t i)
{
    if (i >= parent.m_entries.size())
        ThrowBadFormat();
    const uint32_t leftNumber = parent.m_entries[i].left, rightNumber = parent.ChildAt(i + 1);
    // The short child has already left the road, so neither sibling may be found in it; one that
    // is would be an ancestor of itself.
    if (!leftNumber || !rightNumber || leftNumber == rightNumber ||
        std::find(c.road.begin(), c.road.end(), leftNumber) != c.road.end() ||
        std::find(c.road.begin(), c.road.end(), rightNumber) != c.road.end())
        ThrowBadFormat();
    ACDBIndexNode left, right;
    ReadNode(leftNumber, left);
    ReadNode(rightNumber, right);
    if (left.m_nEntrySize != parent.m_nEntrySize || right.m_nEntrySize != parent.m_nEntrySize)
        ThrowBadFormat();
    const size_t m = static_cast<size_t>(parent.m_nMaxEntries);
    ACDBIndexEntry separator = parent.m_entries[i];
    separator.left = left.m_nRightmost;
    // The separator comes down into the joined node, hence the + 1: text nodes of 34 and 35
    // entries make 34 + 35 + 1 = 70 and just fit, while 34 and 36 do not.
    if (m >= left.m_entries.size() + right.m_entries.size() + 1) {
        left.m_entries.push_back(separator);
        left.m_entries.insert(left.m_entries.end(), right.m_entries.begin(), right.m_entries.end());
        left.m_nRightmost = right.m_nRightmost;
        // The link behind the separator is turned to the joined node before the separator is
        // erased; otherwise the parent would still name the right node, which is freed below.
        parent.SetChildAt(i + 1, leftNumber);
        parent.m_entries.erase(parent.m_entries.begin() + i);
        WriteNode(left);
        WriteNode(parent);
        m_nodes.FreeRecord(rightNumber);
        c.underflow = parent.m_entries.size() < m / 2;
        return;
    }
    // One entry is moved from the fuller node through the parent: 34 and 36 become 35 and 35. The
    // old separator goes down to the smaller node, and the child of the moved entry changes sides
    // with it, which keeps the key order.
    if (left.m_entries.size() < right.m_entries.size()) {
        left.m_entries.push_back(separator);
        left.m_nRightmost = right.m_entries[0].left;
        ACDBIndexEntry moved = right.m_entries[0];
        moved.left = leftNumber;
        parent.m_entries[i] = moved;
        right.m_entries.erase(right.m_entries.begin());
    } else {
        right.m_entries.insert(right.m_entries.begin(), separator);
        ACDBIndexEntry moved = left.m_entries.back();
        left.m_nRightmost = moved.left;
        left.m_entries.pop_back();
        moved.left = leftNumber;
        parent.m_entries[i] = moved;
    }
    WriteNode(left);
    WriteNode(right);
    WriteNode(parent);
    c.underflow = false;
}

// Reports the keys within the bounds in ascending order. A bound counts only if one of its flags
// is set, so low or high may be null when its flags are not given.
void ACDBIndex::Scan(UINT indexNumber, const ACDBIndexKey *low, const ACDBIndexKey *high, int flags,
                     ACDBSelection &selection)
{
    Cursor c;
    uint32_t root = 0;
    if (!LookupIndex(indexNumber, c.type, root))
        return;
    c.index = indexNumber;
    c.low = (flags & (lowExclusive | lowInclusive)) ? low : nullptr;
    c.high = (flags & (highExclusive | highInclusive)) ? high : nullptr;
    c.flags = flags;
    c.selection = &selection;
    ScanNode(c, root);
}

// Returns false once the high bound is reached, which ends the scan at all levels above as well.
bool ACDBIndex::ScanNode(Cursor &c, uint32_t number)
{
    if (number == 0)
        return true;
    ACDBIndexNode node;
    EnterNode(c, number, node);
    // Compare takes its keys by non-const reference, so the bounds are copied.
    ACDBIndexKey low = c.low ? *c.low : ACDBIndexKey{}, high = c.high ? *c.high : ACDBIndexKey{};
    for (size_t i = 0; i <= node.m_entries.size(); ++i) {
        // Stays 1 for the step after the last entry, so the rightmost child is always visited
        // unless the high bound ended the loop before.
        int vsLow = 1;
        if (i < node.m_entries.size() && c.low)
            vsLow = Compare(node.m_entries[i].key, low);
        // Keys left of an entry are below it: below the low bound when the
        // entry is not above it.
        if (vsLow > 0 && !ScanNode(c, node.ChildAt(i))) {
            Leave(c);
            return false;
        }
        if (i == node.m_entries.size())
            break;
        ACDBIndexEntry &e = node.m_entries[i];
        int vsHigh = -1;
        if (c.high) {
            vsHigh = Compare(e.key, high);
            if (vsHigh > 0 || (vsHigh == 0 && !(c.flags & highInclusive))) {
                Leave(c);
                return false;
            }
        }
        // With keys 10, 20, 30, low 20 inclusive and high 30 exclusive, 10 is passed over, 20 is
        // reported without visiting its left child, and 30 has its left child visited before it
        // ends the scan.
        if (vsLow > 0 || (vsLow == 0 && (c.flags & lowInclusive))) {
            c.selection->ReportKey(e.key);
            // Record numbers start at 1, positions in the selection at 0.
            for (uint32_t r : RecordsOf(e))
                c.selection->Add(static_cast<int>(r - 1));
        }
        // Keys after one equal to the high bound are greater, so nothing further can match.
        if (vsHigh == 0) {
            Leave(c);
            return false;
        }
    }
    Leave(c);
    return true;
}
