// The property-set reader over stored sets built byte by byte here.
#include "framework/bitmap/files/PropertySet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Little-endian builder of a stored property set.
struct Bytes {
    std::vector<uint8_t> b;
    void u16(uint16_t v)
    {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v)
    {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void raw(const void *p, size_t n) { b.insert(b.end(), static_cast<const uint8_t *>(p), static_cast<const uint8_t *>(p) + n); }
    // Overwrites four bytes already written, low byte first. It does not grow the buffer, so pos +
    // 4 must lie within it.
    void at(size_t pos, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b[pos + i] = static_cast<uint8_t>(v >> (8 * i));
    }
};

// One property as set() stores it: the value is copied unchanged, so it has to bring its own type
// word and any padding. The dictionary, id 0, is the exception and has no type word.
struct Prop {
    int32_t id;
    std::vector<uint8_t> value; // type word and value
};

// An ANSI string value: type 30, a length that counts the terminator, the characters, then zeros
// up to a multiple of four. "Manager" takes 4 + 4 + 8 = 16 bytes with no padding, while "Category"
// takes 17 and is padded to 20.
std::vector<uint8_t> lpstr(const char *s)
{
    Bytes v;
    v.u32(30);
    v.u32(static_cast<uint32_t>(std::strlen(s) + 1));
    v.raw(s, std::strlen(s) + 1);
    while (v.b.size() % 4)
        v.b.push_back(0);
    return v.b;
}

// One set of one section holding the properties in order.
std::vector<uint8_t> set(const PropFormatId &fmtid, const std::vector<Prop> &props)
{
    Bytes s;
    s.u16(0xFFFE);
    s.u16(0);
    s.u32(0x20105);
    // This header field holds the summary id whatever section follows. The reader must not take it
    // for a section id: a set with only the document section still fails when the summary section
    // is asked for.
    s.raw(kFmtIdSummaryInformation.bytes, 16);
    s.u32(1);
    s.raw(fmtid.bytes, 16);
    // The section starts at 48: 28 bytes of header, 16 of format id and this 4-byte offset. The
    // damage offsets used in the last test depend on this layout.
    s.u32(48);
    const size_t sectionAt = s.b.size();
    // A placeholder for the section size, which is known only after the values are written. The
    // patch at the end counts from this word, itself included.
    s.u32(0);
    s.u32(static_cast<uint32_t>(props.size()));
    // Value offsets count from the section start, past the size, the count and 8 bytes per
    // directory entry. With two properties the first value is at 8 + 16 = 24. Values follow in
    // directory order, so adding up their sizes gives each next offset.
    size_t offset = 8 + 8 * props.size();
    for (const Prop &p : props) {
        s.u32(static_cast<uint32_t>(p.id));
        s.u32(static_cast<uint32_t>(offset));
        offset += p.value.size();
    }
    for (const Prop &p : props)
        s.raw(p.value.data(), p.value.size());
    s.at(sectionAt, static_cast<uint32_t>(s.b.size() - sectionAt));
    return s.b;
}

TEST(PropertySet, DocumentSummaryStringsAndAMissingOne)
{
    const auto bytes = set(kFmtIdDocSummaryInformation, {{14, lpstr("Manager")}, {2, lpstr("Category")}});
    CPropertySet ps;
    ps.initDocSummary();
    ASSERT_TRUE(ps.readFromBytes(bytes.data(), static_cast<int>(bytes.size()), kFmtIdDocSummaryInformation));
    EXPECT_STREQ(ps.getProperty14(), "Manager");
    // A property that is not in the set reads as an empty string, not as null.
    EXPECT_STREQ(ps.getProperty15(), "");
    EXPECT_STREQ(ps.getProperty2(), "Category");
    // The other section is missing.
    CPropertySet other;
    EXPECT_FALSE(other.readFromBytes(bytes.data(), static_cast<int>(bytes.size()), kFmtIdSummaryInformation));
}

TEST(PropertySet, ValueSizesByType)
{
    // Type 31 counts 16-bit characters, not bytes: 5 with the terminator make 10 bytes. The
    // expected size adds the 4-byte count but leaves out the type word. At 18 bytes this value
    // also puts the vector after it at section offset 58, so the reader must accept unaligned
    // values.
    Bytes wide;
    wide.u32(31);
    wide.u32(5);
    const uint16_t text[5] = {'a', 'b', 'c', 'd', 0};
    wide.raw(text, 10);
    Bytes vec;
    // The 0x1000 bit marks a vector, here of 32-bit integers, so its size is the 4-byte count plus
    // 3 * 4.
    vec.u32(0x1003);
    vec.u32(3);
    vec.u32(7);
    vec.u32(8);
    vec.u32(9);
    Bytes i2;
    i2.u32(2);
    i2.u16(932);
    // Padding after the 2-byte value, which is not part of the reported size.
    i2.u16(0);
    const auto bytes = set(kFmtIdSummaryInformation, {{1, i2.b}, {5, wide.b}, {6, vec.b}});
    CPropertySet ps;
    ASSERT_TRUE(ps.readFromBytes(bytes.data(), static_cast<int>(bytes.size()), kFmtIdSummaryInformation));
    int size = 0;
    ASSERT_TRUE(ps.current->getPropertyValue(5, &size));
    EXPECT_EQ(size, 4 + 10);
    ASSERT_TRUE(ps.current->getPropertyValue(6, &size));
    EXPECT_EQ(size, 4 + 12);
    ASSERT_TRUE(ps.current->getPropertyValue(1, &size));
    EXPECT_EQ(size, 2);
    // Stored values take the same sizes.
    CProperty p;
    ASSERT_TRUE(p.setValue(text, 31));
    EXPECT_EQ(p.getValueSize(), 4 + 10);
    ASSERT_TRUE(p.setValue("xyz", 30));
    EXPECT_EQ(p.getValueSize(), 4 + 4);
    // A type the size rules do not cover is refused rather than stored.
    EXPECT_FALSE(p.setValue("xyz", 99));
}

TEST(PropertySet, DictionaryNamesAreFoundUpperCased)
{
    // The dictionary starts with its entry count, and each entry is an id, a length with the
    // terminator and the name, without padding here. The entry for id 0 names the section itself,
    // so "Sect" ends up in the section's name.
    Bytes dict;
    dict.u32(2);
    dict.u32(0);
    dict.u32(5);
    dict.raw("Sect", 5);
    dict.u32(7);
    dict.u32(8);
    dict.raw("MixCase", 8);
    const auto bytes = set(kFmtIdDocSummaryInformation, {{0, dict.b}});
    CPropertySet ps;
    ASSERT_TRUE(ps.readFromBytes(bytes.data(), static_cast<int>(bytes.size()), kFmtIdDocSummaryInformation));
    void *id = nullptr;
    EXPECT_TRUE(ps.current->names.Lookup("MIXCASE", id));
    // The map holds void pointers, and the property id is carried in the pointer value itself.
    EXPECT_EQ(reinterpret_cast<intptr_t>(id), 7);
    EXPECT_FALSE(ps.current->names.Lookup("MixCase", id));
    EXPECT_STREQ(ps.current->name, "Sect");
}

TEST(PropertySet, OutOfRangeCountsOffsetsAndLengthsFail)
{
    const auto good = set(kFmtIdDocSummaryInformation, {{14, lpstr("Manager")}});
    // Offsets in a set with one string: the section count follows 24 header bytes, the property
    // count is at 48 + 4, the property offset at 60, the type at 64 and the length at 68. Some
    // values would pass a careless 32-bit check: 0x40000000 entries of 8 bytes multiply to 0, and
    // 0xFFFFFFF0 added to 48 wraps to 32, back inside the buffer.
    struct Case {
        const char *what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"section count", 24, 0x10000000},
        {"section offset", 44, 0x7FFFFFF0},
        {"property count", 52, 0x40000000},
        {"property offset", 60, 0xFFFFFFF0},
        {"string length", 68, 0x7FFFFFFF},
        {"unknown type", 64, 0x77},
    };
    for (const Case &c : cases) {
        // A fresh copy for each case, so that one damaged field at a time is under test.
        auto bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[c.at + i] = static_cast<uint8_t>(c.value >> (8 * i));
        CPropertySet ps;
        EXPECT_FALSE(ps.readFromBytes(bytes.data(), static_cast<int>(bytes.size()), kFmtIdDocSummaryInformation))
            << c.what;
    }
    // Each shorter prefix must fail, the empty one included. "Manager" needs no padding, so even
    // 79 of the 80 bytes lose part of the string and not just a filler byte.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        CPropertySet ps;
        EXPECT_FALSE(ps.readFromBytes(good.data(), static_cast<int>(cut), kFmtIdDocSummaryInformation)) << cut;
    }
}

} // namespace
