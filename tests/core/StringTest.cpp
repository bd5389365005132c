#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/String.h"
#include "framework/core/StringBuilder.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace QZ;

namespace {

TEST(String, ConstructionCopiesTextAndCountsTheTerminator)
{
    String empty;
    EXPECT_EQ(empty.text, nullptr);
    EXPECT_EQ(empty.length, 0);
    EXPECT_EQ(empty.flag, 1);

    String s("abc");
    EXPECT_STREQ(s.text, "abc");
    EXPECT_EQ(s.length, 4);
    EXPECT_EQ(s.capacity, 4);

    String copy(s);
    EXPECT_NE(copy.text, s.text);
    EXPECT_STREQ(copy.text, "abc");

    String null(static_cast<const char *>(nullptr));
    EXPECT_EQ(null.text, nullptr);

    String &alias = s;
    s = alias; // assignment to itself
    EXPECT_STREQ(s.text, "abc");
    copy = empty;
    EXPECT_EQ(copy.text, nullptr);
    EXPECT_EQ(copy.length, 0);
}

TEST(String, SetReplacesOrEmpties)
{
    String s("hello");
    s.set(nullptr, 1);
    EXPECT_EQ(s.text, nullptr);
    EXPECT_EQ(s.length, 0);
    EXPECT_EQ(s.capacity, 0);

    s.set("xy", 7);
    EXPECT_STREQ(s.text, "xy");
    EXPECT_EQ(s.flag, 7);
    s.set(s.text + 1, 1); // from its own text
    EXPECT_STREQ(s.text, "y");
}

TEST(String, EqualsNoCase)
{
    struct Case {
        const char *a, *b;
        bool equal;
    } cases[] = {
        {nullptr, nullptr, true},
        {"abc", "ABC", true},
        {"abc", nullptr, false},
        {nullptr, "abc", false},
        {"abc", "abd", false},
        {"abc", "abcd", false},
        {"[", "{", false},               // only A-Z fold
        // Double-byte characters: the trail byte is never folded, so
        // "\x83\x41" and "\x83\x61" (two different katakana) differ.
        {"\x83\x41", "\x83\x61", false},
        {"\x83\x41", "\x83\x41", true},
        {"A\x83\x41z", "a\x83\x41Z", true},
        {"\x83", "\x83", true},          // a lone lead byte at the end
        {"\x83", "\x83" "A", false},
    };
    for (const Case &c : cases) {
        String a(c.a), b(c.b);
        EXPECT_EQ(a.equalsNoCase(b), c.equal) << (c.a ? c.a : "(null)") << " / " << (c.b ? c.b : "(null)");
        EXPECT_EQ(b.equalsNoCase(a), c.equal);
    }
}

TEST(String, HashSumsSignedBytes)
{
    EXPECT_EQ(String().hash(), 0);
    EXPECT_EQ(String("ab").hash(), 'a' + 'b');
    EXPECT_EQ(String("\x83\x41").hash(), static_cast<signed char>(0x83) + 0x41);
}

TEST(StringBuilder, GrowsAcrossDoublingsAndHandsOverItsText)
{
    StringBuilder b(3);
    std::string expected;
    for (int i = 0; i < 100000; ++i) {
        const char c = static_cast<char>('a' + i % 26);
        if (i % 1000 == 999) {
            b.put("xyz");
            expected += "xyz";
        } else {
            b.put(c);
            expected += c;
        }
    }
    String s = b.take();
    ASSERT_EQ(s.size(), static_cast<int>(expected.size()));
    EXPECT_EQ(std::string(s.text), expected); // zero-ended where it ends
    EXPECT_GE(s.capacity, s.length);

    // Empty afterwards, and usable again; nothing put gives the empty string.
    EXPECT_EQ(b.size(), 0u);
    EXPECT_EQ(b.take().text, nullptr);
    b.put(String("again"));
    b.put(static_cast<const char *>(nullptr));
    EXPECT_STREQ(b.take().c_str(), "again");
}

// A blob is its byte count, the terminator included, then the bytes; an
// absent text is the count 0. Reading replaces the text, a count below 1
// empties it, and damage leaves it as it was.
TEST(String, BlobsRoundTripAndRefuseDamage)
{
    BuffArc arc;
    String("abc").writeBlob(arc);
    String().writeBlob(arc);
    String("").writeBlob(arc); // present but empty: the terminator alone
    const uint8_t golden[] = {4, 0, 0, 0, 'a', 'b', 'c', 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    ASSERT_EQ(arc.size(), static_cast<int>(sizeof golden));
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(arc.data()), sizeof golden),
              std::string(reinterpret_cast<const char *>(golden), sizeof golden));
    arc.seek(0);
    String s("old");
    s.readBlob(arc);
    EXPECT_STREQ(s.text, "abc");
    EXPECT_EQ(s.length, 4);
    s.readBlob(arc);
    EXPECT_EQ(s.text, nullptr);
    s.readBlob(arc);
    ASSERT_NE(s.text, nullptr);
    EXPECT_EQ(s.size(), 0);

    const auto refused = [](const std::vector<uint8_t> &bytes) {
        BuffArc a;
        a.write(bytes.data(), static_cast<int>(bytes.size()));
        a.seek(0);
        String t("kept");
        int error = 0;
        try {
            t.readBlob(a, 100);
        } catch (Err e) {
            error = e;
        }
        EXPECT_STREQ(t.text, "kept");
        return error;
    };
    EXPECT_EQ(refused({5, 0, 0, 0, 'a', 'b'}), ErrBadData);            // cut short
    EXPECT_EQ(refused({0xff, 0xff, 0xff, 0x7f}), ErrBadData);          // a count no data backs
    EXPECT_EQ(refused({101, 0, 0, 0}), ErrBadData);                    // beyond the limit
    EXPECT_EQ(refused({1, 0}), ErrBadData);                            // no count

    String a("one"), b;
    const char *t = a.text;
    a.swap(b);
    EXPECT_EQ(b.text, t);
    EXPECT_EQ(a.text, nullptr);
    EXPECT_EQ(b.length, 4);
}

} // namespace
