#pragma once
// A tool host for tests that keeps the undo steps it is given. Without a
// bitmap of its own it runs its aids on a small root it owns.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/tools/Pinsel.h"

#include <vector>

class KeepingHost : public QZ::Pinsel {
public:
    KeepingHost() : KeepingHost(nullptr) {}
    explicit KeepingHost(QZ::FBitmap *bitmap) : Pinsel(bitmap, nullptr), aidRoot(8, 8) { rootFallback = &aidRoot; }
    ~KeepingHost() override
    {
        for (QZ::FBitmap::UndoAry *s : taken)
            delete s;
    }
    void takeUndo(const void *source, Pinsel *, QZ::FBitmap::UndoAry *step) override
    {
        sources.push_back(source);
        taken.push_back(step);
    }
    std::vector<const void *> sources;
    std::vector<QZ::FBitmap::UndoAry *> taken;
    QZ::FBitmapRoot aidRoot;
};
