/*
 * Checks the album's file, path, tag, size and drive helpers with fixed tables of inputs and real
 * temporary folders. The copy, tree and comparison tests write files, call a helper and look at
 * the disk or at the out parameter it filled. Several paths hold the double-byte character 95 5C,
 * whose second byte equals a backslash, so a helper that scans single bytes fails them. The drive
 * searches run first with a recording probe, whose two globals must be set anew for each search,
 * and then on drives mounted for the test.
 */
#include "album/model/AlbumFiles.h"
#include "album/model/AlbumHelpers.h"

#include "controls/PathHelpers.h"
#include "tests/support/RemovableDrive.h"
#include "tests/support/TestPaths.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

CString make(const QZTest::TempDir &dir, const char *name) { return CString(dir.file(name).c_str()); }

// An empty string is not a number here, so a name without any digits fails the check as well.
bool isDigits(const CString &s)
{
    for (int i = 0; i < s.GetLength(); ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return s.GetLength() > 0;
}

TEST(AlbumHelpers, CopyIntoFolderRenamesTakenNames)
{
    QZTest::TempDir src, album;
    const CString source = make(src, "a.jpg");
    QZTest::writeFileBytes(std::string(source), "picture");

    // Receives the name the copy was given in the album. The last argument allows a rename;
    // without it a taken name fails the copy, as does a missing source.
    CString name;
    ASSERT_TRUE(copyIntoFolder(source, album.path().c_str(), name, false, true));
    EXPECT_STREQ(name, "a.jpg");
    EXPECT_FALSE(copyIntoFolder(source, album.path().c_str(), name, false, false)); // taken, no rename
    EXPECT_FALSE(copyIntoFolder(make(src, "missing.jpg"), album.path().c_str(), name, false, true));

    // Renames: "Bmp_" + at least 8 digits of the tick count + 2 counter
    // digits + the extension; the counter wraps from 99 to 00.
    int previous = -1, wraps = 0;
    // 101 names make 100 steps of the counter, so it passes from 99 to 00 exactly once wherever it
    // starts. Starting at 37, for example, the wrap comes after 63 steps.
    for (int i = 0; i < 101; ++i) {
        ASSERT_TRUE(copyIntoFolder(source, album.path().c_str(), name, false, true));
        ASSERT_EQ(name.Left(4), CString("Bmp_")) << name;
        ASSERT_EQ(name.Right(4), CString(".jpg"));
        // The 8 taken off are the four characters of "Bmp_" and the four of ".jpg". A name such as
        // Bmp_0012345607.jpg is 18 long and leaves the ten digits 0012345607, whose last two are
        // the counter, 07.
        const CString digits = name.Mid(4, name.GetLength() - 8);
        ASSERT_GE(digits.GetLength(), 10);
        ASSERT_TRUE(isDigits(digits)) << name;
        const int counter = std::atoi(digits.Right(2));
        // The first name has no predecessor, so a counter that happens to start at 00 is not taken
        // for a wrap.
        if (previous >= 0) {
            if (counter == 0) {
                EXPECT_EQ(previous, 99);
                ++wraps;
            } else {
                EXPECT_EQ(counter, previous + 1);
            }
        }
        previous = counter;
    }
    EXPECT_EQ(wraps, 1);
    // The first copy still has its bytes after all the renames, so no later copy was written over
    // it.
    EXPECT_TRUE(filesEqual(source, make(album, "a.jpg")));
}

TEST(AlbumHelpers, FolderTrees)
{
    QZTest::TempDir dir;
    const CString tree = make(dir, "tree");
    // One call creates the missing levels, the last of them named by a character that ends in the
    // backslash byte.
    ASSERT_TRUE(createFolderTree(tree + "\\sub\\\x95\x5C"));
    const CString readOnly = tree + "\\sub\\ro.txt";
    QZTest::writeFileBytes(std::string(readOnly), "r");
    // Windows refuses to delete a file with this attribute, so deleteFolderTree has to deal with
    // it before the folder can go.
    SetFileAttributesA(readOnly, FILE_ATTRIBUTE_READONLY);
    QZTest::writeFileBytes(std::string(tree + "\\sub\\\x95\x5C\\f.txt"), "f");

    const CString copy = make(dir, "copy");
    ASSERT_TRUE(copyFolderTree(tree, copy));
    EXPECT_TRUE(filesEqual(readOnly, copy + "\\sub\\ro.txt"));
    EXPECT_TRUE(isFilePath(copy + "\\sub\\\x95\x5C\\f.txt"));
    EXPECT_FALSE(copyFolderTree(tree, copy)); // the new folder exists

    EXPECT_TRUE(deleteFolderTree(tree)); // read-only files go too
    EXPECT_FALSE(pathExists(tree));
    EXPECT_TRUE(deleteFolderTree(copy));
    // The tree is already gone, so deleting it again reports failure instead of counting as done.
    EXPECT_FALSE(deleteFolderTree(tree));
}

TEST(AlbumHelpers, FilesEqualAndSizes)
{
    QZTest::TempDir dir;
    // File c is one byte longer than a, and d has the same length but differs in its last byte, so
    // neither the size nor the start of the files is enough to call them equal.
    const std::string big(1000, 'x');
    QZTest::writeFileBytes(dir.file("a"), big);
    QZTest::writeFileBytes(dir.file("b"), big);
    QZTest::writeFileBytes(dir.file("c"), big + "y");
    QZTest::writeFileBytes(dir.file("d"), std::string(999, 'x') + "z");
    EXPECT_TRUE(filesEqual(make(dir, "a"), make(dir, "b")));
    EXPECT_FALSE(filesEqual(make(dir, "a"), make(dir, "c")));
    EXPECT_FALSE(filesEqual(make(dir, "a"), make(dir, "d")));
    EXPECT_FALSE(filesEqual(make(dir, "a"), make(dir, "none")));
    EXPECT_EQ(getFileSize(make(dir, "c")), 1001);
    // A missing file and an empty path both give 0, so a size of 0 does not tell a caller that the
    // file exists.
    EXPECT_EQ(getFileSize(make(dir, "none")), 0);
    EXPECT_EQ(getFileSize(""), 0);
    FILETIME t;
    EXPECT_TRUE(getLastWriteTime(make(dir, "a"), t));
    EXPECT_FALSE(getLastWriteTime(make(dir, "none"), t));

    // The extension matches in any letter case, but a fitting name is not enough: q.qzb was never
    // written and is refused.
    QZTest::writeFileBytes(dir.file("p.QzB"), "x");
    EXPECT_TRUE(isPartsFile(make(dir, "p.QzB")));
    EXPECT_FALSE(isPartsFile(make(dir, "q.qzb")));
    EXPECT_FALSE(isPartsFile("qzb"));
}

TEST(AlbumHelpers, PathEdits)
{
    // The last folder and the file name each get a capital B for their first letter, whether that
    // was C or c. Where this fails the path is emptied, not left as it was, so a caller that still
    // needs it must keep a copy.
    struct Case {
        const char *in, *out;
        bool ok;
    } backCovers[] = {
        {"X:\\Tex\\Cover1\\Cabc.jpg", "X:\\Tex\\Bover1\\Babc.jpg", true},
        {"X:\\Tex\\cover\\cx.jpg", "X:\\Tex\\Bover\\Bx.jpg", true},
        {"X:\\Tex\\Page\\abc.jpg", "", false},
        {"abc.jpg", "", false},
    };
    for (const Case &c : backCovers) {
        CString p(c.in);
        EXPECT_EQ(makeBackCoverPath(p), c.ok) << c.in;
        EXPECT_STREQ(p, c.out) << c.in;
    }
    CString a("C:\\A\\\x95\x5C\\n.jpg");
    stripFolder(a);
    EXPECT_STREQ(a, "n.jpg");
    CString b("C:\\A\\\x95\x5C\\n.jpg");
    stripFileName(b);
    EXPECT_STREQ(b, "C:\\A\\\x95\x5C\\");
    // The path ends in the byte 5C, but as the second half of a character, so a backslash is still
    // due. The second call meets a real one and adds nothing.
    CString c("C:\\A\\\x95\x5C");
    addBackslash(c);
    EXPECT_STREQ(c, "C:\\A\\\x95\x5C\\");
    addBackslash(c);
    EXPECT_STREQ(c, "C:\\A\\\x95\x5C\\");
}

TEST(AlbumHelpers, UnitTags)
{
    uint8_t tag[16];
    // The tag is two letters padded to four, the id with its high byte first (258 is 00 00 01 02),
    // then the payload length. A null payload counts as length 0 in spite of the 5 passed, which
    // gives 12 bytes.
    ASSERT_EQ(buildUnitTag(kTagPhoto, 258, nullptr, 5, tag), 12);
    const uint8_t expected[12] = {'B', 'P', ' ', ' ', 0x00, 0x00, 0x01, 0x02, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(tag, expected, 12), 0);
    // A kind that has no letters builds nothing and returns 0.
    EXPECT_EQ(buildUnitTag(3, 1, nullptr, 0, tag), 0);
    const uint8_t payload[2] = {7, 8};
    // 12 bytes of header and 2 of payload. Unlike the id, the length has its low byte first, so
    // the 2 stands at index 8, and the payload ends at index 13.
    ASSERT_EQ(buildUnitTag(kTagText, 0x01020304, payload, 2, tag), 14);
    EXPECT_EQ(tag[8], 2);
    EXPECT_EQ(tag[13], 8);
    EXPECT_EQ(readTagId(tag, 14), 0x01020304u);
    // The id ends at byte 8, so a shorter tag yields 0 and nothing is read past its end.
    EXPECT_EQ(readTagId(tag, 7), 0u);

    // Four bytes are enough to tell the kind. Fewer count as no tag at all, while unknown letters
    // count as a foreign one.
    struct Case {
        const char *bytes;
        int size;
        uint32_t kind;
    } kinds[] = {
        {"BI  ", 4, kTagImage}, {"BP  ", 12, kTagPhoto}, {"BL  ", 12, kTagLogo}, {"BC  ", 12, kTagEmptyCell},
        {"SP  ", 12, kTagText}, {"BP ", 3, kTagNone},    {"XX  ", 12, kTagForeign}, {"", 0, kTagNone},
    };
    for (const Case &c : kinds) {
        uint8_t buffer[12] = {};
        std::memcpy(buffer, c.bytes, std::strlen(c.bytes));
        EXPECT_EQ(getUnitTagKind(buffer, c.size), c.kind) << c.bytes;
    }
}

TEST(AlbumHelpers, PartsThumbnailSizes)
{
    // The picture shrinks only when both sides exceed 128, so 400x100 stays. The longer side
    // becomes 128 and the other is rounded down, 256 * 128 / 1000 giving 32, but never below 1, as
    // 129x100000 shows.
    struct Case {
        int w, h, tw, th;
    } cases[] = {{512, 256, 128, 64}, {400, 100, 400, 100}, {300, 300, 128, 128}, {100, 80, 100, 80},
                 {256, 1000, 32, 128}, {129, 100000, 1, 128}};
    for (const Case &c : cases) {
        int tw, th;
        partsThumbnailSize(c.w, c.h, tw, th);
        EXPECT_EQ(tw, c.tw) << c.w << "x" << c.h;
        EXPECT_EQ(th, c.th) << c.w << "x" << c.h;
    }
}

TEST(AlbumHelpers, Units)
{
    // An inch is 25.4 mm, so at 300 dots per inch it spans 300 pixels.
    EXPECT_NEAR(millimetresToPixels(25.4f, 300.0f), 300.0f, 0.01f);
    EXPECT_NEAR(pixelsToMillimetres(300.0f, 300.0f), 25.4f, 0.001f);
}

} // namespace

namespace {

// The letters a probe was asked about and the ones it accepts.
std::string askedLetters;
std::set<char> partnerLetters;
bool probePartner(char letter)
{
    askedLetters += letter;
    return partnerLetters.count(letter) != 0;
}

// Builds a mask in the form GetLogicalDrives returns, with bit 0 for A. "CZ" sets bits 2 and 25,
// which is 0x02000004.
unsigned long maskOf(const char *letters)
{
    unsigned long mask = 0;
    for (const char *c = letters; *c; ++c)
        mask |= 1ul << (*c - 'A');
    return mask;
}

} // namespace

// The start-up's search asks only the letters that have a drive, in order,
// and stops at the first disc: the letter the search over A to Z finds,
// whose every other letter has no drive and so no disc.
TEST(AlbumHelpers, PartnerDiscSearchAsksOnlyTheLettersWithADrive)
{
    // The letters with a drive, those with the partner's disc, the letter expected (0 for none)
    // and the letters asked on the way. With discs in R and T the search ends at R and never asks
    // S, T or Z.
    struct Case {
        const char *drives, *partners;
        char found;
        const char *asked;
    } cases[] = {
        {"CZ", "", 0, "CZ"},
        {"CDRZ", "R", 'R', "CDR"},
        {"CDRSTZ", "TR", 'R', "CDR"},
        {"CDEZ", "E", 'E', "CDE"},
        {"ACZ", "A", 'A', "A"},
        {"CYZ", "Z", 'Z', "CYZ"},
    };
    for (const Case &c : cases) {
        partnerLetters = std::set<char>(c.partners, c.partners + std::strlen(c.partners));
        askedLetters.clear();
        EXPECT_EQ(firstPartnerDiscDrive(maskOf(c.drives), probePartner), c.found) << c.drives;
        EXPECT_EQ(askedLetters, c.asked) << c.drives;
        // The probe appends to the string, so it is emptied again before the plain search.
        askedLetters.clear();
        EXPECT_EQ(firstPartnerDiscDrivePlain(probePartner), c.found) << c.drives;
        // The plain search starts at A and stops at the hit: for R it asks 18 letters, and without
        // a disc all 26.
        EXPECT_EQ(askedLetters, std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ").substr(0, c.found ? c.found - 'A' + 1 : 26));
    }
    // No mask: every letter, as the plain search.
    partnerLetters = {'Q'};
    askedLetters.clear();
    EXPECT_EQ(firstPartnerDiscDrive(0, probePartner), 'Q');
    EXPECT_EQ(askedLetters, "ABCDEFGHIJKLMNOPQ");
}

// Real CD-ROM drives of the mount manager: the drive list names them, and
// the search through it finds what the search over every letter finds.
TEST(AlbumHelpers, PartnerDiscOnCdRomDrivesFoundThroughTheDriveList)
{
    std::string free;
    // Collects three unused letters downwards from W, so free[0] is the highest and free[2] the
    // lowest. The search order tested below depends on this.
    for (char c = 'W'; c > 'H' && free.size() < 3; --c)
        if (!((::GetLogicalDrives() >> (c - 'A')) & 1))
            free += c;
    ASSERT_EQ(free.size(), 3u);
    // Declared outside the block that mounts the drives, so the drives go first and their folders
    // after them.
    QZTest::TempDir low, high, card;
    // The lower CD-ROM drive holds another disc, the higher the partner's;
    // a removable drive with the marker file is no CD-ROM drive.
    for (const QZTest::TempDir *d : {&high, &card}) {
        HANDLE f = ::CreateFileA(d->file("CDDATA.INF").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        ::CloseHandle(f);
    }
    const char lowLetter = free[2], highLetter = free[0], cardLetter = free[1];
    {
        QZTest::RemovableDrive a(lowLetter, low.path(), DRIVE_CDROM), b(highLetter, high.path(), DRIVE_CDROM),
            c(cardLetter, card.path());
        ASSERT_TRUE(a.ok() && b.ok() && c.ok());
        const char lowRoot[] = {lowLetter, ':', '\\', 0}, cardRoot[] = {cardLetter, ':', '\\', 0};
        ASSERT_EQ(::GetDriveTypeA(lowRoot), static_cast<UINT>(DRIVE_CDROM));
        ASSERT_EQ(::GetDriveTypeA(cardRoot), static_cast<UINT>(DRIVE_REMOVABLE));
        const unsigned long drives = ::GetLogicalDrives();
        for (char letter : free)
            EXPECT_TRUE((drives >> (letter - 'A')) & 1) << letter;
        // One drive fails for each half of the rule: the low one is a CD-ROM drive without the
        // marker file, the card has the marker but is of the wrong type.
        EXPECT_FALSE(isPartnerDiscDrive(lowLetter));
        EXPECT_FALSE(isPartnerDiscDrive(cardLetter));
        EXPECT_TRUE(isPartnerDiscDrive(highLetter));
        EXPECT_EQ(firstPartnerDiscDrive(drives), highLetter);
        EXPECT_EQ(firstPartnerDiscDrivePlain(), highLetter);

        // With the marker on the lower drive too, the lower letter.
        HANDLE f = ::CreateFileA(low.file("CDDATA.INF").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        ::CloseHandle(f);
        // The marker was added while the drive was mounted, so the search must look at the disc
        // afresh and cannot reuse its earlier answer.
        EXPECT_EQ(firstPartnerDiscDrive(::GetLogicalDrives()), lowLetter);
        EXPECT_EQ(firstPartnerDiscDrivePlain(), lowLetter);
    }
    // Leaving the block has to unmount the drives, or their letters would stay taken for later
    // tests.
    for (char letter : free)
        EXPECT_FALSE((::GetLogicalDrives() >> (letter - 'A')) & 1) << letter << " removed";
}
