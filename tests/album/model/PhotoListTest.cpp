// The companion's photo list against the lists Python's struct packs
// (tools/make-copydata-fixtures): every item in one walk, the items by
// index, and the bounds a list from another process must keep.
#include "album/model/PhotoListMessage.h"

#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

std::string describe(const PhotoList::PhotoListEntry &e)
{
    return e.present ? "+\t" + e.image + "\t" + e.alternative + "\t" + e.caption : "-";
}

std::string fixture(const std::string &name)
{
    return QZTest::readFileBytes(QZTest::fixturePath("copydata/" + name));
}

const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

} // namespace

TEST(PhotoListMessage, EntriesAsTheIndependentWriterPackedThem)
{
    for (const char *name : {"two", "skipped", "zero", "negative", "blocks", "truncated", "hugecount"}) {
        const std::string data = fixture(std::string(name) + ".bin");
        std::vector<std::string> got;
        for (const PhotoList::PhotoListEntry &e : PhotoList::parse(bytes(data), data.size()))
            got.push_back(describe(e));
        EXPECT_EQ(got, lines(fixture(std::string(name) + ".expected"))) << name;
    }
}

TEST(PhotoListMessage, ItemsByIndexAgreeWithTheWalk)
{
    for (const char *name : {"two", "skipped", "blocks", "truncated", "hugecount"}) {
        const std::string data = fixture(std::string(name) + ".bin");
        const std::vector<PhotoList::PhotoListEntry> entries = PhotoList::parse(bytes(data), data.size());
        for (int i = 0; i < static_cast<int>(entries.size()) + 2; ++i) {
            const char *image = nullptr, *alternative = nullptr, *caption = nullptr;
            const bool ok = PhotoList::parsePhotoListItem(bytes(data), data.size(), i, image, alternative, caption);
            const bool expected = i < static_cast<int>(entries.size()) && entries[size_t(i)].present;
            ASSERT_EQ(ok, expected) << name << " " << i;
            if (ok) {
                EXPECT_EQ(image, entries[size_t(i)].image);
                EXPECT_EQ(alternative, entries[size_t(i)].alternative);
                EXPECT_EQ(caption, entries[size_t(i)].caption);
            }
        }
        const char *a, *b, *c;
        EXPECT_FALSE(PhotoList::parsePhotoListItem(bytes(data), data.size(), -1, a, b, c));
    }
}

TEST(PhotoListMessage, EveryCutOfAListStaysWithinItsBytes)
{
    // Each prefix of a good list reads without leaving it (the sanitizers
    // and the heap copy of exactly that many bytes catch a read past it);
    // the count read from a head too short to hold it is 0.
    const std::string data = fixture("two.bin");
    for (size_t n = 0; n <= data.size(); ++n) {
        const std::vector<uint8_t> cut(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
        const std::vector<PhotoList::PhotoListEntry> entries = PhotoList::parse(cut.data(), cut.size());
        if (n < 12) {
            EXPECT_EQ(PhotoList::storedCount(cut.data(), cut.size()), 0) << n;
        }
        EXPECT_LE(entries.size(), 2u) << n;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].present) {
                EXPECT_LE(entries[i].image.size() + entries[i].alternative.size() + entries[i].caption.size(), n);
            }
        }
    }
    EXPECT_TRUE(PhotoList::parse(nullptr, 0).empty());
}
