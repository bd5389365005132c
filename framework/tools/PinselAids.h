#pragma once
// The aids of the tool host: one tool step on the picture, and the path
// aids that run one vector edit through the host's drafter.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/tools/PinselObj.h"

#include <cstdint>

namespace QZ {

// One tool step on the picture, one-shot or interactive. The root keeps
// the stack of aids (owned); the top one is the active aid, and while it
// wants input it is the engaged aid that takes every event.
class Pinsel::Aid : public Pinsel::Obj, public FBitmapRoot::Aid {
public:
    // view: the view the step is made for; its undo steps carry it.
    explicit Aid(void *view = nullptr) : view(view), tracking(false), done(false), stamp(0) {}

    virtual bool isTracking() const { return tracking; }
    virtual bool isDone() const { return done; }
    virtual bool isApplicable(Pinsel &) { return true; }
    virtual void start(Pinsel &) {}
    // Nothing left to end in the base.
    void finish(Pinsel *host) override;
    virtual const char *displayName() const { return nullptr; }
    virtual bool roundsToNearest() const { return true; }
    virtual bool wantsInput() const { return false; }

    void *view;
    bool tracking;
    bool done;
    int32_t stamp; // set when the host runs it
};

// Runs one vector edit through the host's drafter, then is done.
class Pinsel::AidPath : public Pinsel::Aid {
public:
    // Takes the vector aid (none allowed).
    AidPath(void *view, FStroke::Aid *aid) : Aid(view), pathAid(aid) {}
    ~AidPath() override;
    void start(Pinsel &host) override;

    FStroke::Aid *pathAid; // owned; none once started
};
// Around FStroke::AidUnitChgUsrBuff.
class Pinsel::AidPathUnitChgUsrBuff : public Pinsel::AidPath {
public:
    using AidPath::AidPath;
};
// Around FStroke::AidUnitChgBitmap.
class Pinsel::AidPathUnitChgBitmap : public Pinsel::AidPath {
public:
    using AidPath::AidPath;
};
// Around FStroke::AidAddActive.
class Pinsel::AidPathAddActive : public Pinsel::AidPath {
public:
    using AidPath::AidPath;
};
// Around FStroke::AidChgActiveUnitMeshPtn.
class Pinsel::AidPathActiveUnitMeshPtn : public Pinsel::AidPath {
public:
    using AidPath::AidPath;
};
// Around FStroke::AidUnitArrange.
class Pinsel::AidPathArrange : public Pinsel::AidPath {
public:
    using AidPath::AidPath;
};
// Around FStroke::AidEditBringFrontBehind.
class Pinsel::AidPathBringFrontBehind : public Pinsel::AidPath {
public:
    using AidPath::AidPath;
};
// Around FStroke::AidChgAttr.
class Pinsel::AidPathChgAttr : public Pinsel::AidPath {
public:
    using AidPath::AidPath;
};
// Around FStroke::AidUnitCrct with its flag 1.
class Pinsel::AidPathCrct : public Pinsel::AidPath {
public:
    using AidPath::AidPath;
};
// Around FStroke::AidUnitCrct with its flag 0.
class Pinsel::AidPathCrctOff : public Pinsel::AidPath {
public:
    using AidPath::AidPath;
};
// Around FStroke::AidUnitLock.
class Pinsel::AidPathLock : public Pinsel::AidPath {
public:
    using AidPath::AidPath;
};
// Around FStroke::AidModifyFit.
class Pinsel::AidPathModifyFit : public Pinsel::AidPath {
public:
    using AidPath::AidPath;
};
// Around FStroke::AidNewBitmap.
class Pinsel::AidPathNewBitmap : public Pinsel::AidPath {
public:
    using AidPath::AidPath;
};
// Around FStroke::AidNewString.
class Pinsel::AidPathNewString : public Pinsel::AidPath {
public:
    using AidPath::AidPath;
};
// Around FStroke::AidReplaceAttr.
class Pinsel::AidPathReplaceAttr : public Pinsel::AidPath {
public:
    using AidPath::AidPath;
};
// Around FStroke::AidSetBitmapFrame.
class Pinsel::AidPathSetBitmapFrame : public Pinsel::AidPath {
public:
    using AidPath::AidPath;
};
// Around FStroke::AidUnitUnlock.
class Pinsel::AidPathUnlock : public Pinsel::AidPath {
public:
    using AidPath::AidPath;
};

} // namespace QZ
