// Reading documents (a bitmap object, a frame attribute and a road with
// labelled items; a picture mesh; a text mesh), with the N-th allocation
// failing for N = 1, 2, ... until the read completes: each failure is the
// allocator's error, nothing read survives it (LeakSanitizer checks the
// heap, the pools are counted here), and the completed read saves back to
// the file's bytes. This program links the framework's own operator new, so
// that every allocation goes through the seam.
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/core/BuffArc.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Drafter.h"
#include "framework/stroke/Undo.h"
#include "tests/stroke/PathKit.h"
#include "tests/support/AllocFailure.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

template <class Tile>
int blocksInUse()
{
    int used = 0;
    const QZ::TilePool &pool = Tile::pool();
    for (int i = 0; i < pool.pages.count; ++i)
        if (pool.pages.items[i])
            used += pool.pages.items[i]->used;
    return used - Tile::spares().count;
}

int tileBlocksInUse() { return blocksInUse<QZ::PixBlk8<64, 64>>() + blocksInUse<QZ::PixBlk16<64, 64>>(); }

std::string savedBytes(QZ::FStroke::Basis &doc)
{
    QZ::BuffArc a;
    doc.save(a);
    return std::string(reinterpret_cast<const char *>(a.data()), static_cast<size_t>(a.size()));
}

} // namespace

TEST(StrokeAllocSweep, ReadingADocumentFailsWhollyOrCompletes)
{
    // Pictures on bitmap objects, a road, and meshes with their slot tables.
    for (const char *name : {"stroke/bitmap_road.fstroke", "stroke/picture_mesh.fstroke",
                             "stroke/text_mesh_resaved.fstroke"}) {
        SCOPED_TRACE(name);
        const std::string file = QZTest::readFileBytes(QZTest::fixturePath(name));
        ASSERT_FALSE(file.empty());
        const int blocksBefore = tileBlocksInUse();
        std::unique_ptr<QZ::FStroke::Basis> doc;
        const int runs = QZTest::sweepAllocations(
            [&] {
                QZ::BuffArc a;
                a.write(file.data(), static_cast<int>(file.size()));
                a.seek(0);
                doc.reset(new QZ::FStroke::Basis(a, nullptr));
            },
            [&](bool completed) {
                if (!completed) {
                    ASSERT_EQ(doc, nullptr);
                    ASSERT_EQ(tileBlocksInUse(), blocksBefore) << "a failed read kept tile blocks";
                }
            });
        EXPECT_GT(runs, 20);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(savedBytes(*doc), file);
        doc.reset();
        EXPECT_EQ(tileBlocksInUse(), blocksBefore);
    }
}

namespace {

using PointF = QZ::TmpPoint<float>;

// Keeps the handed-over steps in room reserved beforehand, so that taking
// one never allocates.
struct KeepingDrafter : QZ::FStroke::Drafter {
    KeepingDrafter() { steps.reserve(64); }
    ~KeepingDrafter() override
    {
        for (QZ::FStroke::UndoAry *s : steps)
            delete s;
    }
    void takeUndo(void *, QZ::FStroke::UndoAry *step) override { steps.push_back(step); }
    // Undoes and drops what failed runs handed over.
    void undoAll()
    {
        for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
            (*it)->Do();
            delete *it;
        }
        steps.clear();
    }
    std::vector<QZ::FStroke::UndoAry *> steps;
};

} // namespace

// Every allocation failing from the N-th on: a drafter edit ends with the
// allocator's error, leaks nothing, closes its step and leaves a document
// whose references hold (it saves and reads back).
void checkConsistent(QZ::FStroke::Basis &doc)
{
    QZ::BuffArc a;
    doc.save(a);
    a.seek(0);
    QZ::FStroke::Basis back(a, nullptr);
    ASSERT_EQ(back.objectCount(), doc.objectCount());
}

TEST(StrokeAllocSweep, DrafterEditsCloseTheirStepWhateverFails)
{
    QZ::FStroke::Basis doc;
    StrokeTest::path(doc, 2);
    KeepingDrafter drafter;
    drafter.setBasis(&doc);
    drafter.selectAll(nullptr, false);
    QZTest::sweepAllocations([&] { drafter.duplicateActive(nullptr, true, 16, 16); },
                             [&](bool completed) {
                                 ASSERT_EQ(drafter.undoDepth(), 0);
                                 if (!completed)
                                     checkConsistent(doc);
                             });
    drafter.setBasis(nullptr);
}
