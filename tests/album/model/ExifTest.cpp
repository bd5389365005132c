/*
 * Reads JPEG fixtures through CExifFile and compares the resulting name and value pairs with fixed
 * Japanese display strings. The tests share one path: a tag list goes to readItems, which fills a
 * CArray, and the helpers copy that into a vector of string pairs so a whole result can be
 * compared at once, order included. The damaged-file test calls the reader directly on altered
 * copies of a good fixture written to a temporary folder.
 */
#include "album/model/CExifFile.h"

#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The photo property dialog's request order.
const uint16_t kDialogTags[] = {0x9000, 0x010F, 0x0110, 0x9003, 0x9209, 0x9202, 0x9207, 0x920A, 0x9208,
                                0x829D, 0x8827, 0x8822, 0x829A, 0xA002, 0xA003, 0x9102, 0x010E, 0x8298};

using Items = std::vector<std::pair<std::string, std::string>>;

Items readItems(const char *fixture, const uint16_t *tags, int count)
{
    CExifFile exif;
    CArray<CExifFile::itemInfo_t> items;
    const int n = exif.readItems(QZTest::fixturePath(std::string("exif/") + fixture).c_str(), items, tags, count);
    // The returned count has to match the array size, because the loop below uses it as its index
    // limit.
    EXPECT_EQ(n, items.GetSize());
    Items out;
    for (int i = 0; i < n; ++i)
        out.emplace_back(std::string(items[i].name), std::string(items[i].value));
    return out;
}

// The 18 must stay equal to the length of kDialogTags. A full fixture still yields 16 items, since
// the last two tags, 0x010E and 0x8298, add none.
Items readDialogItems(const char *fixture) { return readItems(fixture, kDialogTags, 18); }

// The values exiftool reads from the same files (checked by exif_peer.py).
const Items kExpected = {
    {"Ｅｘｉｆバージョン", "0220"},
    {"メーカー名", "Morlang Camera"},
    {"機種名", "QZ-100"},
    {"撮影日時", "2003年 5月 4日  10時 20分 30秒"},
    {"フラッシュ", "その他"},
    {"絞り", "2.8"},
    {"測光モード", "分割測光"},
    {"焦点距離", "105.0 mm"},
    {"光源", "晴れ"},
    {"Ｆ値", "F2.8"},
    {"ＩＳＯ感度", "200"},
    {"露光制御", "ノーマルプログラム"},
    {"シャッター速度", "1/60 秒"},
    {"画像の横幅", "640 ピクセル"},
    {"画像の高さ", "480 ピクセル"},
    {"圧縮率", "5.0"},
};

TEST(Exif, BothByteOrdersGiveTheSameItems)
{
    EXPECT_EQ(readDialogItems("ii.jpg"), kExpected);
    EXPECT_EQ(readDialogItems("mm.jpg"), kExpected);
    EXPECT_EQ(readDialogItems("junk_before_soi.jpg"), kExpected);
    // A short ASCII value held in the value field itself.
    const uint16_t software[] = {0x0131, 0x1234};
    // Two tags are requested but one item comes back: 0x1234 is skipped without leaving an empty
    // entry.
    EXPECT_EQ(readItems("ii.jpg", software, 2), Items({{"ファームウェア", "v1"}}));
}

TEST(Exif, NoItemsWithoutAUsableSegment)
{
    EXPECT_TRUE(readDialogItems("app1_after_frame.jpg").empty());
    EXPECT_TRUE(readDialogItems("precision12.jpg").empty());
    EXPECT_TRUE(readDialogItems("no-such-file.jpg").empty());
    EXPECT_TRUE(readItems("ii.jpg", kDialogTags, 0).empty());
}

TEST(Exif, ValueVariants)
{
    EXPECT_EQ(readDialogItems("variant_a.jpg"),
              Items({{"フラッシュ", "発光禁止"}, {"Ｆ値", "F4.0"}, {"シャッター速度", "2 秒"}}));
    // F-number 0/10 gives no item; flash above 95 is "その他".
    EXPECT_EQ(readDialogItems("variant_b.jpg"),
              Items({{"フラッシュ", "その他"}, {"焦点距離", "5.8 mm"}, {"シャッター速度", "1 秒"}}));
    // The denominator 4000000000 exceeds the signed 32-bit maximum of 2147483647, so this holds
    // only while the value is handled as unsigned.
    EXPECT_EQ(readDialogItems("variant_c.jpg"), Items({{"シャッター速度", "1/4000000000 秒"}}));
}

TEST(Exif, RationalDecimals)
{
    // The result is a number of decimals, not a value: 1234/100 is 12.34 and needs 2, while whole
    // results such as 40/10 and 0/5 still get 1.
    struct Case {
        uint32_t n, d;
        int decimals;
    } cases[] = {{28, 10, 1}, {40, 10, 1}, {5800, 1000, 1}, {105, 1, 1}, {1234, 100, 2}, {35, 1000, 1} /* the rule counts digits only: 0.035 shows as 0.0 */, {0, 5, 1}};
    for (const Case &c : cases)
        EXPECT_EQ(CExifFile::rationalDecimals(c.n, c.d), c.decimals) << c.n << "/" << c.d;
}

TEST(Exif, DamagedFilesYieldWhatWasRead)
{
    const std::string good = QZTest::readFileBytes(QZTest::fixturePath("exif/ii.jpg"));
    QZTest::TempDir dir;
    // Cut inside the EXIF directory: the frame marker is never reached, so
    // nothing is read (and nothing throws).
    for (size_t cut : {size_t(3), size_t(40), size_t(200), good.size() - 30}) {
        const std::string path = dir.file("cut.jpg");
        QZTest::writeFileBytes(path, good.substr(0, cut));
        // A fresh reader and array for each cut keep one pass from affecting the next.
        CExifFile exif;
        CArray<CExifFile::itemInfo_t> items;
        EXPECT_EQ(exif.readItems(path.c_str(), items, kDialogTags, 18), 0) << cut;
    }
    // Offsets pointing past the TIFF block: the string is dropped, the rest
    // stays.
    std::string bad = good;
    const size_t make = bad.find("Morlang Camera");
    ASSERT_NE(make, std::string::npos);
    // Skips "Exif" and its two zero bytes to reach the TIFF header. The search then starts 8 bytes
    // later, past that header, and stops before the string itself.
    const size_t tiff = bad.find("Exif") + 6;
    bool patched = false;
    for (size_t i = tiff + 8; i + 12 <= make; i += 1) {
        // The Make entry: tag 0x010F, type 2 in little-endian order.
        if (bad[i] == '\x0F' && bad[i + 1] == '\x01' && bad[i + 2] == '\x02' && bad[i + 3] == '\x00') {
            // Bytes 8 to 11 of a directory entry hold the offset of a long value. Setting the low
            // two to F0 FF makes them 0xFFF0, or 65520, in little-endian order.
            bad[i + 8] = '\xF0';
            bad[i + 9] = '\xFF';
            patched = true;
            break;
        }
    }
    ASSERT_TRUE(patched);
    const std::string path = dir.file("offset.jpg");
    QZTest::writeFileBytes(path, bad);
    CExifFile exif;
    CArray<CExifFile::itemInfo_t> items;
    const int n = exif.readItems(path.c_str(), items, kDialogTags, 18);
    // One item fewer than the full set, 15 instead of 16. The loop then confirms that the maker
    // name is the one missing.
    EXPECT_EQ(n, static_cast<int>(kExpected.size()) - 1);
    for (int i = 0; i < n; ++i)
        EXPECT_NE(std::string(items[i].name), "メーカー名");
}

} // namespace
