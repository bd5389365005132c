// Table indexes: B-trees of the five key types over fixtures from
// tools/storagefile.py, the record lists, text keys, and random inserts and
// deletes against a model.
#include "mail/addressdb/ACDBIndex.h"
#include "mail/addressdb/ACDBIndexVariant.h"
#include "mail/addressdb/ACDBSelection.h"
#include "mail/addressdb/storage/ACStorageFolder.h"
#include "mail/addressdb/storage/ACStorageStream.h"
#include "tests/mail/addressdb/StorageTestKit.h"

#include <cstring>
#include <map>
#include <random>
#include <set>
#include <vector>

using namespace StorageTest;

namespace {

// Collects what a scan hands over.
class Collect : public ACDBSelection {
public:
    void Add(int index) override { got.push_back(index); }
    std::vector<int> got;
};

// The text order of the C run time: characters, a double-byte character as
// one 16-bit code (written apart from the engine's).
std::vector<unsigned> chars(const std::string &s)
{
    std::vector<unsigned> out;
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = s[i];
        if (((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && i + 1 < s.size())
            out.push_back(c << 8 | static_cast<unsigned char>(s[++i]));
        else
            out.push_back(c);
    }
    return out;
}

class Indexes : public StorageFixture {
protected:
    void SetUp() override
    {
        StorageFixture::SetUp();
        st.Open(copyOf("index").c_str(), CFile::modeReadWrite | CFile::shareExclusive);
        folder.Open(st, ":T");
        index.Open(folder);
    }
    void TearDown() override
    {
        index.Close();
        folder.Close();
        st.Close();
        StorageFixture::TearDown();
    }
    std::vector<int> scan(UINT number, const ACDBIndexKey *low, const ACDBIndexKey *high, int flags)
    {
        Collect c;
        index.Scan(number, low, high, flags, c);
        return c.got;
    }
    uint32_t root(UINT number)
    {
        uint16_t type = 0;
        uint32_t r = 0;
        EXPECT_TRUE(index.LookupIndex(number, type, r));
        return r;
    }
    // What a node holds, copied out.
    struct Snap {
        std::vector<ACDBIndexEntry> m_entries;
        uint32_t m_nRightmost = 0;
        int m_nMaxEntries = 0;
        uint32_t ChildAt(size_t i) const { return i < m_entries.size() ? m_entries[i].left : m_nRightmost; }
    };
    Snap node(uint32_t number)
    {
        ACDBIndexNode n;
        index.ReadNode(number, n);
        return {n.m_entries, n.m_nRightmost, n.m_nMaxEntries};
    }
    // Node rules: at least half full below the root; returns the keys'
    // record lists in order.
    void walk(uint32_t number, bool isRoot, std::vector<std::vector<uint32_t>> &lists, int depth = 0)
    {
        if (number == 0)
            return;
        ASSERT_LT(depth, 20);
        const Snap n = node(number);
        if (!isRoot) {
            EXPECT_GE(n.m_entries.size(), size_t(n.m_nMaxEntries / 2)) << number;
        }
        for (size_t i = 0; i <= n.m_entries.size(); ++i) {
            walk(n.ChildAt(i), false, lists, depth + 1);
            if (i < n.m_entries.size())
                lists.push_back(index.RecordsOf(n.m_entries[i]));
        }
    }

    ACStorage st;
    ACStorageFolder folder;
    ACDBIndex index;
};

ACDBIndexKey longKey(int32_t v) { return ACDBIndexKey::FromRaw(ACDBKeyLong, &v); }
ACDBIndexKey textKey(const char *t) { return ACDBIndexKey::FromRaw(ACDBKeyText, t); }

std::vector<int> range(int from, int to, int step = 1)
{
    std::vector<int> v;
    for (int k = from; k <= to; k += step)
        v.push_back(k);
    return v;
}

TEST_F(Indexes, FormatterTreesScan)
{
    // Index 6: keys 0, 3, 6, ... 1497 holding records 1 to 500.
    EXPECT_EQ(scan(6, nullptr, nullptr, 0), range(0, 499));
    const ACDBIndexKey k30 = longKey(30), k60 = longKey(60), k31 = longKey(31);
    EXPECT_EQ(scan(6, &k30, &k60, ACDBIndex::lowInclusive | ACDBIndex::highInclusive), range(10, 20));
    EXPECT_EQ(scan(6, &k30, &k60, ACDBIndex::lowExclusive | ACDBIndex::highExclusive), range(11, 19));
    EXPECT_EQ(scan(6, &k31, nullptr, ACDBIndex::lowInclusive), range(11, 499));
    EXPECT_EQ(scan(6, nullptr, &k31, ACDBIndex::highInclusive), range(0, 10));
    EXPECT_EQ(scan(6, &k30, &k30, ACDBIndex::lowInclusive | ACDBIndex::highInclusive), std::vector<int>{10});
    EXPECT_TRUE(scan(6, &k30, &k30, ACDBIndex::lowExclusive | ACDBIndex::highExclusive).empty());
    const ACDBIndexKey none = ACDBIndexKey::Null(ACDBKeyLong);
    EXPECT_EQ(scan(6, &none, nullptr, ACDBIndex::lowInclusive).size(), 500u);
    EXPECT_TRUE(scan(99, nullptr, nullptr, 0).empty()); // no such index

    // Index 7: a half-width kana (0xB1) sorts before a double-byte
    // character (0x889F); texts sharing 12 bytes compare whole.
    EXPECT_EQ(scan(7, nullptr, nullptr, 0), range(0, 7));
    const ACDBIndexKey p = textKey("abcdefghijklmnop"), q = textKey("abcdefghijklmnoq"),
                       prefix = textKey("abcdefghijkl");
    EXPECT_EQ(scan(7, &p, &p, ACDBIndex::lowInclusive | ACDBIndex::highInclusive), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(scan(7, &q, &q, ACDBIndex::lowInclusive | ACDBIndex::highInclusive), std::vector<int>{5});
    EXPECT_TRUE(scan(7, &prefix, &prefix, ACDBIndex::lowInclusive | ACDBIndex::highInclusive).empty());
    EXPECT_EQ(scan(7, &prefix, &q, ACDBIndex::lowInclusive | ACDBIndex::highExclusive), (std::vector<int>{2, 3, 4}));
}

TEST_F(Indexes, ByteKeysSplitTheRootOnce)
{
    for (int k = 0; k < 145; ++k) {
        const uint8_t v = static_cast<uint8_t>(k);
        index.InsertKey(1, &v, static_cast<DWORD>(k + 1));
    }
    const Snap r = node(root(1));
    ASSERT_EQ(r.m_entries.size(), 1u);
    EXPECT_EQ(r.m_entries[0].key.value.b, 72);
    EXPECT_EQ(node(r.m_entries[0].left).m_entries.size(), 72u);
    EXPECT_EQ(node(r.m_nRightmost).m_entries.size(), 72u);
    EXPECT_EQ(scan(1, nullptr, nullptr, 0), range(0, 144));

    // One key out of the left child: it falls below half and merges with
    // its sibling and the separator; the empty root gives way to it.
    const uint32_t oldRoot = root(1), left = r.m_entries[0].left;
    const uint8_t first = 0;
    index.DeleteKey(1, &first, 1);
    EXPECT_EQ(root(1), left);
    EXPECT_EQ(node(left).m_entries.size(), 144u);
    EXPECT_EQ(node(left).m_nRightmost, 0u);
    EXPECT_EQ(index.m_nodes.m_header.firstFree, oldRoot);
    EXPECT_EQ(scan(1, nullptr, nullptr, 0), range(1, 144));
}

TEST_F(Indexes, RecordListsGrowAndShrink)
{
    const int32_t key = 7;
    auto entry = [&] { return node(root(3)).m_entries.at(0); };
    auto listBytes = [&] {
        CByteArray b;
        index.m_records.Get(entry().first, b);
        return b.GetSize();
    };
    index.InsertKey(3, &key, 5);
    EXPECT_EQ(entry().count, 1);
    index.InsertKey(3, &key, 2);
    EXPECT_EQ(entry().count, 2); // the second stays in the entry
    EXPECT_EQ(entry().first, 2u);
    EXPECT_EQ(entry().second, 5u);
    index.InsertKey(3, &key, 9);
    EXPECT_EQ(entry().count, 3); // the third moves out
    EXPECT_EQ(listBytes(), 260);
    for (DWORD r = 10; r < 72; ++r)
        index.InsertKey(3, &key, r);
    EXPECT_EQ(index.RecordsOf(entry()).size(), 65u);
    EXPECT_EQ(listBytes(), 516); // the 65th doubled the capacity
    index.InsertKey(3, &key, 40); // already listed
    EXPECT_EQ(index.RecordsOf(entry()).size(), 65u);

    for (DWORD r = 10; r < 72; ++r)
        index.DeleteKey(3, &key, r);
    EXPECT_EQ(entry().count, 3);
    EXPECT_EQ(index.RecordsOf(entry()), (std::vector<uint32_t>{2, 5, 9}));
    EXPECT_LT(listBytes(), 516); // halved on the way down
    index.DeleteKey(3, &key, 5);
    EXPECT_EQ(entry().count, 3); // an outside list of 2
    EXPECT_EQ(index.RecordsOf(entry()), (std::vector<uint32_t>{2, 9}));
    const DWORD number = entry().first;
    index.DeleteKey(3, &key, 2);
    EXPECT_EQ(entry().count, 1); // back in the entry
    EXPECT_EQ(entry().first, 9u);
    EXPECT_EQ(index.m_records.m_map.Get(number), 0u);
    // The only key goes: its node is freed and the tree is empty.
    const uint32_t only = root(3);
    index.DeleteKey(3, &key, 9);
    EXPECT_EQ(root(3), 0u);
    EXPECT_EQ(index.m_nodes.m_header.firstFree, only);
}

TEST_F(Indexes, TextKeys)
{
    index.InsertKey(5, "twelve bytes", 1);
    index.InsertKey(5, "thirteen byte", 2);
    index.InsertKey(5, "thirteen bytf", 3);
    const Snap r = node(root(5));
    ASSERT_EQ(r.m_entries.size(), 3u);
    std::map<std::string, uint32_t> numbers;
    for (const ACDBIndexEntry &e : r.m_entries)
        numbers[std::string(e.key.text)] = e.key.textNumber;
    EXPECT_EQ(numbers["twelve bytes"], 0u);
    const uint32_t n = numbers["thirteen byt"];
    ASSERT_NE(n, 0u);
    CString whole;
    index.m_records.Get(n, whole);
    EXPECT_TRUE(whole == "thirteen byte" || whole == "thirteen bytf");
    const ACDBIndexKey f = textKey("thirteen bytf");
    EXPECT_EQ(scan(5, &f, &f, ACDBIndex::lowInclusive | ACDBIndex::highInclusive), std::vector<int>{2});
    // A key that leaves the index takes its whole text with it.
    index.DeleteKey(5, "thirteen bytf", 3);
    index.DeleteKey(5, "thirteen byte", 2);
    for (const ACDBIndexEntry &e : node(root(5)).m_entries)
        EXPECT_EQ(e.key.textNumber, 0u);
}

// Random inserts and deletes against a model, for every key type.
struct ModelKey {
    uint16_t type;
    double num;
    std::string text;
    bool operator<(const ModelKey &o) const
    {
        if (type == ACDBKeyText)
            return chars(text) < chars(o.text);
        return num < o.num;
    }
};

TEST_F(Indexes, RandomChangesAgainstAModel)
{
    const struct {
        UINT number;
        uint16_t type;
    } kinds[] = {{1, ACDBKeyByte}, {2, ACDBKeyShort}, {3, ACDBKeyLong}, {4, ACDBKeyDouble}, {5, ACDBKeyText}};
    std::mt19937 rnd(20);
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.type);
        std::map<ModelKey, std::set<uint32_t>> model;
        auto makeKey = [&](ModelKey &mk, std::vector<uint8_t> &raw) {
            mk.type = kind.type;
            const int v = static_cast<int>(rnd() % 700);
            raw.assign(8, 0);
            switch (kind.type) {
            case ACDBKeyByte: {
                const uint8_t b = static_cast<uint8_t>(v % 256);
                mk.num = b;
                std::memcpy(raw.data(), &b, 1);
                break;
            }
            case ACDBKeyShort: {
                const int16_t s = static_cast<int16_t>(v - 350);
                mk.num = s;
                std::memcpy(raw.data(), &s, 2);
                break;
            }
            case ACDBKeyLong: {
                const int32_t l = (v - 350) * 100000;
                mk.num = l;
                std::memcpy(raw.data(), &l, 4);
                break;
            }
            case ACDBKeyDouble: {
                const double d = (v - 350) * 0.25;
                mk.num = d;
                std::memcpy(raw.data(), &d, 8);
                break;
            }
            default: {
                // Short texts, texts sharing a 12-byte prefix, double-byte ones.
                static const char *stems[] = {"k", "shared-prefix", "\x88\x9f", "\xb1", "abc"};
                mk.text = std::string(stems[v % 5]) + std::to_string(v / 5);
                raw.assign(mk.text.begin(), mk.text.end());
                raw.push_back(0);
                break;
            }
            }
        };
        for (int op = 0; op < 2500; ++op) {
            ModelKey mk;
            std::vector<uint8_t> raw;
            makeKey(mk, raw);
            const uint32_t record = 1 + rnd() % 6;
            const bool remove = op > 1800 ? rnd() % 4 != 0 : rnd() % 3 == 0;
            if (remove) {
                auto it = model.find(mk);
                if (it == model.end())
                    continue;
                // A record the key holds, or one it does not.
                const uint32_t r = rnd() % 2 ? *it->second.begin() : record;
                index.DeleteKey(kind.number, raw.data(), r);
                it->second.erase(r);
                if (it->second.empty())
                    model.erase(it);
            } else {
                index.InsertKey(kind.number, raw.data(), record);
                model[mk].insert(record);
            }
        }
        std::vector<std::vector<uint32_t>> lists;
        walk(root(kind.number), true, lists);
        std::vector<std::vector<uint32_t>> want;
        std::vector<int> all;
        for (const auto &[k, records] : model) {
            want.emplace_back(records.begin(), records.end());
            for (uint32_t r : records)
                all.push_back(static_cast<int>(r) - 1);
        }
        EXPECT_EQ(lists, want);
        EXPECT_EQ(scan(kind.number, nullptr, nullptr, 0), all);
        // Everything out: the tree ends empty.
        for (const auto &[k, records] : model) {
            std::vector<uint8_t> raw(8, 0);
            switch (kind.type) {
            case ACDBKeyByte: raw[0] = static_cast<uint8_t>(k.num); break;
            case ACDBKeyShort: { const int16_t s = static_cast<int16_t>(k.num); std::memcpy(raw.data(), &s, 2); break; }
            case ACDBKeyLong: { const int32_t l = static_cast<int32_t>(k.num); std::memcpy(raw.data(), &l, 4); break; }
            case ACDBKeyDouble: std::memcpy(raw.data(), &k.num, 8); break;
            default: raw.assign(k.text.begin(), k.text.end()); raw.push_back(0); break;
            }
            for (uint32_t r : records)
                index.DeleteKey(kind.number, raw.data(), r);
        }
        EXPECT_EQ(root(kind.number), 0u);
    }
}

// The bound after a prefix: above every text that begins with it, and no
// text that does not lies between the prefix and the bound (in the
// independent order above).
TEST(TextKeyAfterPrefix, IsTheFirstTextAboveTheTextsThatBeginWithThePrefix)
{
    const struct {
        std::string prefix;
        bool has;
        std::string after;
    } cases[] = {
        {"abc", true, "abd"},
        {"\x8d\xb2\x93\xa1", true, "\x8d\xb2\x93\xa2"},   // 佐藤: the next code of 藤
        {"ab\xff", true, std::string("ab\x81\x01")},       // above byte 0xFF: the lowest double-byte code
        {"a\x9f\xff", true, std::string("a\xe0\x01")},     // past the last lead byte of the first range
        {"a\xfc\xff", true, "b"},                          // no code above: the character before carries
        {"\xfc\xff\xfc\xff", false, ""},
        {"a\x81", true, std::string("a\x82\x01")},         // a lead byte at the end pairs in longer texts
        {"", false, ""},
    };
    for (const auto &c : cases) {
        CString after;
        EXPECT_EQ(ACDBTextKeyAfterPrefix(c.prefix.c_str(), after), c.has) << c.prefix;
        if (c.has) {
            EXPECT_EQ(std::string(after, after.GetLength()), c.after) << c.prefix;
        }
    }
    // Random prefixes and texts of bytes that matter to the order.
    std::mt19937 rnd(7);
    const unsigned char alphabet[] = {0x01, 0x41, 0x7f, 0x80, 0x81, 0x93, 0x9f, 0xa0, 0xb1, 0xdf,
                                      0xe0, 0xfc, 0xfd, 0xfe, 0xff, 0x40, 0xa1};
    auto randomText = [&](size_t maxLength) {
        std::string t;
        for (size_t n = rnd() % (maxLength + 1); n > 0; --n)
            t.push_back(static_cast<char>(alphabet[rnd() % sizeof alphabet]));
        return t;
    };
    for (int k = 0; k < 3000; ++k) {
        std::string prefix = randomText(4);
        // Only whole characters: a prefix cut inside a character is no
        // prefix of the texts it would start.
        if (prefix.empty())
            continue;
        const unsigned lastChar = chars(prefix).back();
        if (lastChar < 0x100 && ((lastChar >= 0x81 && lastChar <= 0x9f) || (lastChar >= 0xe0 && lastChar <= 0xfc)))
            continue;
        CString after;
        if (!ACDBTextKeyAfterPrefix(prefix.c_str(), after))
            continue;
        const std::vector<unsigned> bound = chars(std::string(after, after.GetLength()));
        const std::string text = rnd() % 2 ? prefix + randomText(3) : randomText(6);
        const bool begins = text.compare(0, prefix.size(), prefix) == 0;
        const bool below = chars(text) < bound;
        const bool atOrAbovePrefix = !(chars(text) < chars(prefix));
        if (begins) {
            EXPECT_TRUE(below) << k;
        } else if (atOrAbovePrefix) {
            EXPECT_FALSE(below) << k;
        }
    }
}

TEST_F(Indexes, BoundsAsDatabaseValues)
{
    // Converted to the index's type: a text "30" bounds a 32-bit index.
    Collect c;
    const COleVariant low("30"), high(60.9);
    ACDBScanIndex(index, 6, &low, &high, ACDBIndex::lowInclusive | ACDBIndex::highInclusive, c);
    EXPECT_EQ(c.got, range(10, 20));
    COleVariant null;
    null.vt = VT_NULL;
    Collect all;
    ACDBScanIndex(index, 6, &null, nullptr, ACDBIndex::lowInclusive, all);
    EXPECT_EQ(all.got.size(), 500u);
    Collect text;
    const COleVariant p("abcdefghijklmnop");
    ACDBScanIndex(index, 7, &p, &p, ACDBIndex::lowInclusive | ACDBIndex::highInclusive, text);
    EXPECT_EQ(text.got, (std::vector<int>{2, 3, 4}));
}

TEST_F(Indexes, CraftedNodesAreBadFormat)
{
    const uint32_t r = root(6);
    ACDBIndexNode n;
    index.ReadNode(r, n);
    // A child link back to the node itself.
    n.m_entries[0].left = r;
    index.WriteNode(n);
    storageCode([&] { scan(6, nullptr, nullptr, 0); }, ACStorageException::badFormat);
    // More entries than the node may hold.
    index.ReadNode(r, n);
    UINT at = 3;
    n.PutShort(at, 500);
    n.Write(0);
    storageCode([&] { scan(6, nullptr, nullptr, 0); }, ACStorageException::badFormat);
    const int32_t v = 1;
    storageCode([&] { index.InsertKey(6, &v, 1); }, ACStorageException::badFormat);
}

// A node file whose records are too short for a node's head (the file's
// smallest record size is 5, a node's head 7 bytes).
TEST_F(Indexes, NodeRecordsShorterThanANodeHeadAreBadFormat)
{
    const uint32_t r = root(6);
    index.Close();
    {
        ACStorageStream s;
        s.Open(folder, "IndexNode", CFile::modeReadWrite);
        const uint8_t five[2] = {0, 5};
        s.Seek(4, CFile::begin);
        s.Write(five, 2);
        s.Close();
    }
    index.Open(folder);
    storageCode([&] { scan(6, nullptr, nullptr, 0); }, ACStorageException::badFormat);
    ACDBIndexNode n;
    storageCode([&] { index.ReadNode(r, n); }, ACStorageException::badFormat);
}

} // namespace
