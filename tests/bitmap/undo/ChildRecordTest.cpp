// The layer records of inserted and appended layers beside the deleted-layer
// record: toggling takes the layer out and puts it back where it was, the
// index -1 meaning the last layer; a record owns what it holds.
#include "framework/bitmap/base/FBitmapGroup.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/undo/Undo.h"
#include "framework/core/OwnPtr.h"

#include <gtest/gtest.h>

#include <vector>

using namespace QZ;

namespace {

// A group of three 8-bit layers A, B, C (index 0 at the bottom).
struct Three {
    Three() : group(32, 32, 0)
    {
        for (int i = 0; i < 3; ++i) {
            layers[i] = new FBitmap8Bit(4 + i, 4, 0);
            group.addLayer(layers[i], false);
        }
    }
    std::vector<FBitmap *> order() const
    {
        std::vector<FBitmap *> out;
        for (int i = 0; i < group.layerCount(); ++i)
            out.push_back(group.layerAt(i));
        return out;
    }
    FBitmapGroup group;
    FBitmap *layers[3];
};

TEST(UndoChildRecords, ToggleTakesTheLayerOutAndPutsItBack)
{
    struct Case {
        const char *what;
        bool append;
        int index;
        int out; // the layer taken out
    } cases[] = {{"inserted at 0", false, 0, 0}, {"inserted at 1", false, 1, 1}, {"appended", true, -1, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Three t;
        const std::vector<FBitmap *> before = t.order();
        OwnPtr<FBitmap::UndoChildBase> r(c.append ? static_cast<FBitmap::UndoChildBase *>(
                                                        new FBitmap::UndoChildAdd(&t.group, true))
                                                  : new FBitmap::UndoChildIns(&t.group, c.index, true));
        EXPECT_EQ(r->memorySize(), 24);
        r->toggle(true);
        EXPECT_EQ(t.group.layerCount(), 2);
        EXPECT_EQ(r->child, t.layers[c.out]);
        EXPECT_EQ(t.layers[c.out]->parent, nullptr);
        EXPECT_GT(r->memorySize(), 24);
        r->toggle(true);
        EXPECT_EQ(t.order(), before);
        EXPECT_EQ(r->child, nullptr);
        EXPECT_EQ(r->held, 0);
    }
}

TEST(UndoChildRecords, AnIndexPastTheEndAppendsAndAnEmptyParentOnlyMarks)
{
    Three t;
    FBitmap::UndoChildIns r(&t.group, 2, true);
    r.toggle(true); // C out
    t.group.removeLayer(1, false);
    OwnPtr<FBitmap> b(t.layers[1]);
    r.toggle(true); // index 2 is past the end of [A]: appended
    ASSERT_EQ(t.group.layerCount(), 2);
    EXPECT_EQ(t.group.layerAt(1), t.layers[2]);

    FBitmapGroup empty(8, 8, 0);
    FBitmap::UndoChildAdd none(&empty, true);
    none.toggle(true);
    EXPECT_EQ(none.held, 1);
    EXPECT_EQ(none.child, nullptr);
    none.toggle(true);
    EXPECT_EQ(empty.layerCount(), 0);
}

TEST(UndoChildRecords, AHeldLayerIsTheRecordsWhenItOwnsIt)
{
    Three t;
    {
        FBitmap::UndoChildAdd owning(&t.group, true);
        owning.toggle(true); // C held, deleted with the record
    }
    EXPECT_EQ(t.group.layerCount(), 2);
    FBitmap::UndoChildIns lending(&t.group, 0, false);
    lending.toggle(true);
    OwnPtr<FBitmap> a(lending.child); // not the record's
    lending.release();
    EXPECT_EQ(lending.child, nullptr);
    EXPECT_EQ(lending.held, 0);

    FBitmap::UndoChildIns owning(&t.group, 0, true);
    owning.toggle(true);
    owning.release(); // deletes B
    EXPECT_EQ(owning.child, nullptr);
    EXPECT_EQ(t.group.layerCount(), 0);
}

} // namespace
