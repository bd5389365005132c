// The set phrases' file: what bytes give which phrases as a table, the
// rewrite byte for byte, an emptied list, and the failures to report.
#include "album/dialogs/PhraseFile.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Turns raw bytes into plain strings through PhraseFile::parse, so a whole table row can be
// compared with one EXPECT_EQ and no file is involved.
std::vector<std::string> phrasesOf(const std::string &bytes)
{
    QZ::Array<QZ::String> list(0, 1000);
    PhraseFile::parse(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), list);
    std::vector<std::string> out;
    for (const QZ::String &p : list)
        out.push_back(p.c_str());
    return out;
}

QZ::Array<QZ::String> listOf(std::initializer_list<const char *> phrases)
{
    QZ::Array<QZ::String> list(0, 1000);
    for (const char *p : phrases)
        list.append(QZ::String(p));
    return list;
}

// Binary mode keeps CR LF as two bytes; text mode on Windows would hide what save really wrote. A
// file that cannot be opened also gives "", the same as an empty one.
std::string fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Stands in for the real writer and reports a short count: asked for 10 bytes, it writes 5 and
// returns 5.
size_t halfWrite(const void *data, size_t size, FILE *file) { return std::fwrite(data, 1, size / 2, file); }

} // namespace

TEST(AlbumPhraseFile, BytesToPhrases)
{
    using V = std::vector<std::string>;
    // The literal with the CR trail byte is split before "b" because \x0Db would be read as one
    // hex escape. Its length of 6 counts a, 81, 0D, b, CR and LF.
    const struct {
        const char *what;
        std::string bytes;
        V phrases;
    } cases[] = {
        {"CR LF", "one\r\ntwo\r\n", V{"one", "two"}},
        {"LF", "one\ntwo\n", V{"one", "two"}},
        {"CR", "one\rtwo\r", V{"one", "two"}},
        {"a last line without an end", "one\r\ntwo", V{"one", "two"}},
        {"blank lines give none", "\r\n\r\none\n\n\rtwo\r\n\r\n", V{"one", "two"}},
        {"nothing", "", V{}},
        // "ア" is 83 41 (its trail an ASCII letter), "表" 95 5C (a backslash).
        {"double-byte characters stay whole", "\x83\x41\r\n\x95\x5C\r\n", V{"\x83\x41", "\x95\x5C"}},
        {"a trail byte of CR's value is no line end", std::string("a\x81\x0D" "b\r\n", 6), V{"a\x81\x0D" "b"}},
        {"a last lone lead byte is dropped", "one\r\ntw\x82", V{"one", "tw"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(phrasesOf(c.bytes), c.phrases) << c.what;
}

TEST(AlbumPhraseFile, SavingRewritesTheWholeFile)
{
    QZTest::TempDir dir;
    const std::string path = dir.file("teikeiku.lst");
    EXPECT_EQ(PhraseFile::save(path.c_str(), listOf({"\x83\x41", "two", "x"})), "");
    // The last phrase gets its CR LF too.
    EXPECT_EQ(fileBytes(path), "\x83\x41\r\ntwo\r\nx\r\n");
    QZ::Array<QZ::String> back(0, 1000);
    ASSERT_TRUE(PhraseFile::read(path.c_str(), back));
    // Fatal on a mismatch, since the next line indexes the third phrase.
    ASSERT_EQ(back.count, 3);
    EXPECT_STREQ(back[2].c_str(), "x");

    // The last row deleted: an empty file, and no failure.
    EXPECT_EQ(PhraseFile::save(path.c_str(), listOf({})), "");
    EXPECT_EQ(fileBytes(path), "");
    QZ::Array<QZ::String> none(0, 1000);
    // A missing file makes read return false.
    EXPECT_FALSE(PhraseFile::read(dir.file("missing.lst").c_str(), none));
}

TEST(AlbumPhraseFile, FailuresAreReportedWithThePath)
{
    QZTest::TempDir dir;
    const std::string path = dir.file("teikeiku.lst");
    PhraseFile::Writer previous = PhraseFile::installWriter(halfWrite);
    const std::string shortWrite = PhraseFile::save(path.c_str(), listOf({"one", "two"}));
    // The previous writer goes back at once, so the half-writing one cannot affect later saves,
    // including the one below.
    PhraseFile::installWriter(previous);
    EXPECT_EQ(shortWrite, "ユーザーリストファイル" + path + "の書き込みに失敗しました。");

    // The folder is never created, so making the file fails and the message speaks of creation,
    // not writing.
    const std::string folder = dir.file("no-such-folder") + "/teikeiku.lst";
    EXPECT_EQ(PhraseFile::save(folder.c_str(), listOf({"one"})), "ユーザーリストファイル" + folder + "の作成に失敗しました。");
}
