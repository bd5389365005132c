/*
 * Takes the store through real files in a temporary directory: a state file and a colour file are
 * saved, loaded again and compared. The order matters, since a save is refused until a load has
 * been tried, and the last check reads the colour file written before it.
 */
#include "album/model/StateStore.h"

#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

namespace {

TEST(StateStoreFiles, SaveThenLoadOnDisk)
{
    QZTest::TempDir dir;
    const CString state = dir.file("BramwickINF1.INI").c_str();
    const CString colours = dir.file("BramwickINF2.INI").c_str();

    StateStore store;
    EXPECT_FALSE(store.saveStateFile(state)); // never loaded: nothing written
    EXPECT_FALSE(QZTest::fileExists(std::string(state)));
    EXPECT_FALSE(store.loadStateFile(state)); // missing: marked loaded, empty
    store.storeState(128, "placement", 9);
    store.storePosition(250, 40, 50);
    ASSERT_TRUE(store.saveStateFile(state));

    StateStore again;
    ASSERT_TRUE(again.loadStateFile(state));
    ASSERT_EQ(again.count(), 2);
    EXPECT_EQ(again.find(250)->y, 50);
    // Header 32, count 4, then 16 bytes for each record's id, x, y and size, plus the 9 bytes of
    // the placement block: 77.
    EXPECT_EQ(QZTest::readFileBytes(std::string(state)).size(), 32u + 4 + 16 + 9 + 16);

    QZ::Array<QZ::WRGBColor> palette;
    QZ::Array<float> widths;
    EXPECT_FALSE(again.loadColourFile(colours, &palette, &widths));
    palette.append(QZ::WRGBColor(1, 2, 3, 0xFFFF));
    widths.append(0.5f);
    ASSERT_TRUE(again.saveColourFile(colours, &palette, &widths));
    QZ::Array<QZ::WRGBColor> p2;
    QZ::Array<float> w2;
    ASSERT_TRUE(again.loadColourFile(colours, &p2, &w2));
    EXPECT_EQ(p2.count, 1);
    EXPECT_EQ(w2[0], 0.5f);

    // A foreign file (the colour file read as the state file) empties the store.
    StateStore foreign;
    EXPECT_FALSE(foreign.loadStateFile(colours));
    EXPECT_EQ(foreign.count(), 0);
}

} // namespace
