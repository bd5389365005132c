// Drawing a shape with the N-th allocation failing, N = 1, 2, ... until the
// drawing completes: each failure is the allocator's error, leaks nothing
// (LeakSanitizer checks the heap), the step is closed, and undoing what was
// handed over gives back the document from before, or, where the rollback
// itself failed, a document that saves and reads back whole. This program
// links the framework's own operator new, so every allocation can fail.
#include "framework/stroke/AttrColor.h"
#include "framework/tools/CmdFan2.h"
#include "framework/tools/CmdRect.h"

#include "tests/support/AllocFailure.h"
#include "tests/tools/ShapeKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace QZ;
using ShapeKit::PointF;

TEST(ShapeAllocSweep, ADrawingFailsWhollyOrCompletes)
{
    for (int shape = 0; shape < 4; ++shape) {
        SCOPED_TRACE(shape);
        ShapeKit::Doc d;
        FColor c;
        c.kind = 2;
        FStroke::AttrColor attr(new FStroke::CatColor(c), nullptr, 1.0f);
        std::unique_ptr<FStroke::Cmd> cmd;
        if (shape == 0) {
            auto *rect = new FStroke::CmdRect;
            rect->cornerRadiusX = rect->cornerRadiusY = 4;
            cmd.reset(rect);
        } else if (shape == 1) {
            auto *star = new FStroke::CmdOval;
            star->vertexCount = 6;
            star->starFlag = 1;
            cmd.reset(star);
        } else if (shape == 2) {
            cmd.reset(new FStroke::CmdLine);
        } else {
            cmd.reset(new FStroke::CmdFan2);
        }
        cmd->attribute = &attr;
        const std::string before = d.record();
        const std::function<void()> draw = [&] {
            if (shape == 3) {
                cmd->buttonDown(&d.view, d.drafter, PointF(0, 0));
                cmd->buttonUp(&d.view, d.drafter, PointF(0, 0));
                cmd->buttonDown(&d.view, d.drafter, PointF(200, 0));
                cmd->mouseMove(&d.view, d.drafter, PointF(100, 130));
                cmd->buttonUp(&d.view, d.drafter, PointF(100, 130));
            } else {
                cmd->buttonDown(&d.view, d.drafter, PointF(10, 10));
                cmd->mouseMove(&d.view, d.drafter, PointF(80, 60));
                cmd->buttonUp(&d.view, d.drafter, PointF(80, 60));
            }
        };
        const int runs = QZTest::sweepAllocations(draw, [&](bool completed) {
            if (completed) {
                ASSERT_EQ(d.drafter.steps.size(), 1u);
                EXPECT_FALSE(d.made().empty());
                return;
            }
            ASSERT_LE(d.drafter.steps.size(), 1u);
            ASSERT_EQ(d.drafter.undoDepth(), 0);
            d.drafter.undoAll();
            // The first change, the deselection, is always recorded: undone,
            // the segment selected at the start is selected again.
            const std::vector<FStroke::Base *> now = d.selection();
            EXPECT_NE(std::find(now.begin(), now.end(), d.old), now.end());
            // A rollback that itself could not allocate leaves what it did
            // not take back in the document, whole.
            if (d.record() != before) {
                BuffArc a;
                d.doc.save(a);
                a.seek(0);
                FStroke::Basis back(a, nullptr);
                EXPECT_EQ(back.objectCount(), d.doc.objectCount());
            }
            cmd->reset();
        });
        EXPECT_GT(runs, 10);
    }
}
