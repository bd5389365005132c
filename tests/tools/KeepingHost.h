#pragma once
// A tool host for tests that keeps the undo steps it is given.
#include "framework/tools/Pinsel.h"

#include <vector>

class KeepingHost : public QZ::Pinsel {
public:
    KeepingHost() : Pinsel(nullptr, nullptr) {}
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
};
