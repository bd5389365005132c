// The character editor and the system clipboard under Wine, with a second
// process on the other side: a copy keeps every character's attributes for
// a paste in this process and gives the other process plain text with CR LF
// line breaks (and nothing of the characters); CR LF text from the other
// process pastes one break per pair.
#include "tests/album/dialogs/EditorDialogKit.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestPaths.h"

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace EditorKit;

namespace {

struct Format {
    unsigned id;
    std::string name;
    std::string hex;
};

// What the other process finds on the clipboard.
std::vector<Format> peerSees()
{
    QZTest::TempDir dir;
    const std::string out = dir.file("formats.txt");
    EXPECT_EQ(QZTest::runProgramAnsweringMessages("album_clipboard_peer.exe", "dump \"" + out + "\""), 0u);
    std::ifstream in(out);
    std::vector<Format> formats;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        Format f;
        unsigned long size = 0;
        words >> f.id >> f.name >> size >> f.hex;
        formats.push_back(f);
    }
    return formats;
}

std::string hexOf(const std::string &bytes)
{
    std::string out;
    char two[3];
    for (unsigned char c : bytes) {
        std::snprintf(two, sizeof two, "%02x", c);
        out += two;
    }
    return out;
}

class EditorClipboard : public EditorWindow {
protected:
    void copyAll()
    {
        chars("\x01\x03"); // Ctrl+A, Ctrl+C
    }
};

} // namespace

TEST_F(EditorClipboard, ACopyPastesBackWithItsAttributesAndGivesOthersCrLfText)
{
    open("ab\rcd");
    editor().text[1].colour = QZ::WRGBColor(0, 0xFFFF, 0, 0xFFFF);
    editor().text[1].italic = 1;
    copyAll();
    ASSERT_NE(CEditTextChip::privateFormat(), 0u);

    // The other process: CF_TEXT with CR LF, the private marker of one zero
    // byte, and what the system makes of CF_TEXT; the characters stay here.
    const std::vector<Format> seen = peerSees();
    const std::set<unsigned> plain = {CF_TEXT, CF_OEMTEXT, CF_UNICODETEXT, CF_LOCALE};
    bool text = false, marker = false;
    for (const Format &f : seen) {
        if (f.id == CF_TEXT) {
            text = true;
            EXPECT_EQ(f.hex, hexOf(std::string("ab\r\ncd", 7)));
        } else if (f.id == CEditTextChip::privateFormat()) {
            marker = true;
            EXPECT_EQ(f.name.compare(0, 15, "QZCEditTextChip"), 0) << f.name;
            EXPECT_EQ(f.hex, "00");
        } else {
            EXPECT_EQ(plain.count(f.id), 1u) << "format " << f.id << " " << f.name;
        }
    }
    EXPECT_TRUE(text);
    EXPECT_TRUE(marker);

    // Pasted in this process: the characters with their own attributes.
    post(WM_KEYDOWN, VK_RIGHT);
    chars("\x16"); // Ctrl+V
    ASSERT_EQ(codes(), std::vector<int>({'a', 'b', 13, 'c', 'd', 'a', 'b', 13, 'c', 'd'}));
    EXPECT_EQ(editor().text[6].colour.green, 0xFFFF);
    EXPECT_EQ(editor().text[6].italic, 1);
    EXPECT_EQ(editor().text[5].colour.green, 0);
    EXPECT_EQ(editor().text.caret, 10);
}

TEST_F(EditorClipboard, CrLfTextOfAnotherProcessGivesOneBreakPerPair)
{
    ASSERT_EQ(QZTest::runProgramAnsweringMessages("album_clipboard_peer.exe", "crlf"), 0u);
    open("");
    chars("\x16");
    EXPECT_EQ(codes(), std::vector<int>({'x', 13, 'y', 13, 13, 'z'}));
    // In the typing attributes: those of the end marker it started from.
    EXPECT_EQ(editor().text[0].size, 30);

    open("", false); // one line: no breaks at all
    chars("\x16");
    EXPECT_EQ(codes(), std::vector<int>({'x', 'y', 'z'}));
}
