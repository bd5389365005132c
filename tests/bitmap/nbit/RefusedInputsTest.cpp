// Bodies the tiled bitmaps must refuse, kept as named files under
// tests/data/refused/<reader>/: every find of the body fuzz target, reduced
// to the body itself, joins this table. Each must give the bad-data error
// and leave the bitmap as it was.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "tests/bitmap/nbit/NBitTestKit.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <string>

using namespace QZTest;

namespace {

struct Refused {
    const char *name;
    int width, height; // of the bitmap reading it
};

// 8-bit bodies at version 3.
const Refused kRefused8[] = {
    {"grid-counts-differ-from-the-size", 100, 100}, // 2 x 1 super-blocks for one
    {"super-block-missing", 100, 100},              // the counts, then nothing
    {"tile-entry-of-length-0", 100, 100},           // a tile-entry super-block whose first entry is empty
    {"wrong-end-marker", 100, 100},                 // a uniform super-block, then 12345
};

TEST(RefusedInputs, EachNamedBodyGivesTheBadDataErrorAndKeepsTheBitmap)
{
    for (const Refused &r : kRefused8) {
        const std::string path = fixturePath(std::string("refused/nbitbody8/") + r.name);
        ASSERT_TRUE(fileExists(path)) << path;
        const std::string bytes = readFileBytes(path);
        QZ::BuffArc a;
        a.version = 3;
        a.write(bytes.data(), static_cast<int>(bytes.size()));
        a.seek(0);
        FBitmap8Bit b(r.width, r.height, 0);
        paint(b, 4);
        const std::vector<uint16_t> before = samplesOf(b);
        int error = 0;
        try {
            b.readBody(a, nullptr);
        } catch (QZ::Err e) {
            error = e;
        }
        EXPECT_EQ(error, QZ::ErrBadData) << r.name;
        EXPECT_TRUE(samplesOf(b) == before) << r.name;
    }
}

} // namespace
