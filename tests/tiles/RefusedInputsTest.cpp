// Inputs the record readers must refuse, kept as named files under
// tests/data/refused/<reader>/: every find of a fuzz target, reduced to the
// reader's own input, joins this table, and so does each bound the readers
// check. Each must give the bad-data error: never a crash, never a record.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/Plane8.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <string>

using namespace QZ;

namespace {

// Reads one input with a reader; the error it raised, 0 when it took it.
int errorReading(const std::string &reader, const std::string &bytes)
{
    BuffArc a;
    a.version = 3;
    if (!bytes.empty())
        a.write(bytes.data(), static_cast<int>(bytes.size()));
    a.seek(0);
    try {
        if (reader == "tilerecord8") {
            PixBlk8<64, 64> t;
            t.read(a);
        } else if (reader == "tilerecord16") {
            PixBlk16<64, 64> t;
            t.read(a);
        } else if (reader == "planerecord") {
            Plane8 p;
            p.read(a, nullptr);
        } else {
            ADD_FAILURE() << "no reader " << reader;
        }
    } catch (Err e) {
        return e;
    }
    return 0;
}

struct Refused {
    const char *reader;
    const char *name;
};

const Refused kRefused[] = {
    {"tilerecord8", "unknown-encoding"},           // encoding byte 7
    {"tilerecord8", "raw-samples-cut-short"},      // 100 of the 4096 raw samples
    {"tilerecord8", "coded-block-missing"},        // encoding 2 and no block
    {"tilerecord16", "unknown-encoding"},          // encoding byte 9
    {"tilerecord16", "widened-record-cut-short"},  // encoding 18, its 8-bit record cut after 3 bytes
    {"planerecord", "negative-width"},             // width -5
    {"planerecord", "raw-size-not-width-by-height"}, // mode 0, 50 bytes for 10 x 10
    {"planerecord", "block-method-3"},             // the tile codec's predictor number
    {"planerecord", "lead-extension-past-the-end"}, // lead length 1000, 8 bytes follow
};

TEST(RefusedInputs, EachNamedInputGivesTheBadDataError)
{
    for (const Refused &r : kRefused) {
        const std::string path = QZTest::fixturePath(std::string("refused/") + r.reader + "/" + r.name);
        ASSERT_TRUE(QZTest::fileExists(path)) << path;
        EXPECT_EQ(errorReading(r.reader, QZTest::readFileBytes(path)), ErrBadData) << r.reader << "/" << r.name;
    }
}

} // namespace
