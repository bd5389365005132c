// The tool host's aids: installing, starting and finishing them, the path
// wrapper around a vector edit, and the vector step arriving as one raster
// step of the host.
#include "framework/core/Err.h"
#include "framework/stroke/Aid.h"
#include "framework/stroke/Attr.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/UnitBez.h"
#include "framework/tools/Pinsel.h"

#include "framework/tools/PinselAids.h"
#include "tests/tools/KeepingHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QZ;

namespace {

class PlainAttr : public FStroke::Attr {
public:
    int32_t kind() const override { return 515; }
    Attr *cloneAttr() const override { return new PlainAttr; }
};

// Logs its calls; optionally done at start, or failing there.
class LogAid : public Pinsel::Aid {
public:
    LogAid(std::string *log, char name, bool doneAtStart, bool fail = false)
        : Aid(nullptr), log(log), name(name), doneAtStart(doneAtStart), fail(fail)
    {
    }
    ~LogAid() override { *log += std::string(1, name) + "~"; }
    void start(Pinsel &host) override
    {
        *log += std::string(1, name) + "s";
        if (fail) {
            host.beginUndo(this);
            throw ErrNoMemory;
        }
        done = doneAtStart;
    }
    void finish(Pinsel *) override { *log += std::string(1, name) + "f"; }
    std::string *log;
    char name;
    bool doneAtStart, fail;
};

// A vector aid that fails inside its open step.
class FailingPathAid : public FStroke::Aid {
public:
    FailingPathAid() : Aid(nullptr) {}
    void run(FStroke::Drafter &d) override
    {
        d.beginUndo(nullptr);
        throw ErrNoMemory;
    }
};

TEST(PinselAid, StartReplacesAndFinishesAids)
{
    std::string log;
    KeepingHost host;
    host.startAid(new LogAid(&log, 'a', false), 5);
    ASSERT_NE(host.activeAid(), nullptr);
    EXPECT_EQ(host.activeAid()->stamp, 5);
    host.startAid(new LogAid(&log, 'b', true), 0); // a is finished first; b is done at once
    EXPECT_EQ(log, "asafa~bsbfb~");
    EXPECT_EQ(host.activeAid(), nullptr);
    EXPECT_FALSE(host.finishPendingAids());

    // A framework error is caught: the aid goes, the open step is handed over.
    log.clear();
    host.startAid(new LogAid(&log, 'c', false, true), 0);
    EXPECT_EQ(log, "csc~");
    EXPECT_EQ(host.activeAid(), nullptr);
    EXPECT_EQ(host.undoDepth(), 0);
}

TEST(PinselAid, PathAidRunsTheVectorEditAsOneHostStep)
{
    FStroke::Basis doc;
    FStroke::Pt *p[4];
    for (int i = 0; i < 4; ++i) {
        p[i] = new FStroke::Pt(static_cast<float>(i), 0);
        doc.link(p[i]);
    }
    auto *unit = new FStroke::UnitBez(p[0], p[1], p[2], p[3]);
    doc.link(unit);
    auto *attr = new PlainAttr;
    doc.link(attr);
    unit->setAttr(attr, 0);

    KeepingHost host;
    host.drafter.setBasis(&doc);
    int page = 0;
    host.startAid(new Pinsel::AidPathUnitChgUsrBuff(&page, new FStroke::AidUnitChgUsrBuff(&page, unit, "BP  ", 4)),
                  9);
    EXPECT_EQ(host.activeAid(), nullptr);
    ASSERT_EQ(attr->userSize, 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(attr->userData), 4), "BP  ");
    ASSERT_EQ(host.taken.size(), 1u);
    EXPECT_EQ(host.sources[0], &page);
    EXPECT_EQ(host.taken[0]->stamp, 9);
    ASSERT_EQ(host.taken[0]->count, 1);
    EXPECT_NE(dynamic_cast<FBitmap::UndoPath *>(host.taken[0]->items[0]), nullptr);
    host.taken[0]->toggle(true); // undo
    EXPECT_EQ(attr->userSize, 0);

    // A wrapper without a vector aid, and a failing vector edit.
    host.startAid(new Pinsel::AidPathUnitChgUsrBuff(&page, nullptr), 0);
    host.startAid(new Pinsel::AidPath(&page, new FailingPathAid), 0);
    EXPECT_EQ(host.drafter.undoDepth(), 0);
    EXPECT_EQ(host.taken.size(), 1u);
    host.drafter.setBasis(nullptr);
}

} // namespace
