#pragma once
// The one-shot aids of the Edit menu and of the selection commands: each
// runs one host primitive (cut, copy, paste, duplicate, delete) or one
// selection change inside one undo step, then is done.
#include "framework/core/Rect.h"
#include "framework/tools/Pinsel.h"
#include "framework/tools/PinselAids.h"

namespace QZ {

// Runs execute in start, then is done.
class Pinsel::AidEdit : public Pinsel::Aid {
public:
    explicit AidEdit(void *view) : Aid(view) {}
    void start(Pinsel &host) override;
    virtual void execute(Pinsel &) {}
};

class Pinsel::AidEditCut : public Pinsel::AidEdit {
public:
    AidEditCut(void *view, void *owner) : AidEdit(view), clipboardOwner(owner) {}
    const char *displayName() const override;
    void execute(Pinsel &host) override;
    void *clipboardOwner; // the window that opens the system clipboard
};

class Pinsel::AidEditCopy : public Pinsel::AidEdit {
public:
    AidEditCopy(void *view, void *owner) : AidEdit(view), clipboardOwner(owner) {}
    const char *displayName() const override;
    void execute(Pinsel &host) override;
    void *clipboardOwner;
};

class Pinsel::AidEditPaste : public Pinsel::AidEdit {
public:
    AidEditPaste(void *view, void *owner) : AidEdit(view), clipboardOwner(owner) {}
    const char *displayName() const override;
    void execute(Pinsel &host) override;

    PointF position;
    bool hasPosition = false;
    bool useMask = false; // the pasted layer takes the selection as its clip mask
    IntRect area;
    bool hasArea = false;
    FBitmap *bitmap = nullptr; // not owned; none pastes the clipboard
    void *clipboardOwner;
};

class Pinsel::AidEditDup : public Pinsel::AidEdit {
public:
    explicit AidEditDup(void *view) : AidEdit(view) {}
    const char *displayName() const override;
    void execute(Pinsel &host) override;
};

class Pinsel::AidEditClear : public Pinsel::AidEdit {
public:
    explicit AidEditClear(void *view) : AidEdit(view) {}
    const char *displayName() const override;
    void execute(Pinsel &host) override;
};

// A change of selection channel `channel` of the root as one step: the
// channel is prepared (made, normalised, the floating layers dropped into
// it), execute changes it, and an empty result undoes the whole step.
class Pinsel::AidSelection : public Pinsel::AidEdit {
public:
    explicit AidSelection(void *view, int32_t channel = 0) : AidEdit(view), channel(channel) {}
    // The selection step; without a root only done.
    void start(Pinsel &host) override;
    // Channel n made when missing, or rebuilt as a root-sized plane at the
    // origin (normalise) when it lies at an offset, and the floating layers
    // dropped with their outline as the channel; the records in a new
    // applied array (owned by the caller; empty without a root).
    FBitmap::UndoAry *prepareChannel(Pinsel &host, bool normalise);
    // An empty channel undoes the open step and says so.
    void checkResult(Pinsel &host);
    // The root the selection aids work on (the target's, else the host's
    // fallback), or none.
    static FBitmapRoot *selectionRoot(Pinsel &host);

    int32_t channel;
    bool invertNewChannel = false;
};

// Replaces the channel's content by newSelection's.
class Pinsel::AidSelectionModify : public Pinsel::AidSelection {
public:
    using AidSelection::AidSelection;
    void execute(Pinsel &host) override;
    // The wanted selection (owned by the caller), or none to change nothing.
    virtual FBitmap *newSelection(Pinsel &host, FBitmap *current);
};

class Pinsel::AidSelectionAll : public Pinsel::AidSelectionModify {
public:
    using AidSelectionModify::AidSelectionModify;
    // A plane like the channel, fully selected.
    FBitmap *newSelection(Pinsel &host, FBitmap *current) override;
};

class Pinsel::AidSelectionOff : public Pinsel::AidSelection {
public:
    using AidSelection::AidSelection;
    // Takes the channel out of the root (clearSelection).
    void execute(Pinsel &host) override;
};

// Select all: the stroke document's units under a vector command, else the
// whole raster channel.
class Pinsel::AidEditAll : public Pinsel::AidSelectionAll {
public:
    using AidSelectionAll::AidSelectionAll;
    void start(Pinsel &host) override;
    const char *displayName() const override;
};

// Deselect: the stroke document's units under a vector command, else the
// raster channel goes.
class Pinsel::AidEditOff : public Pinsel::AidSelectionOff {
public:
    using AidSelectionOff::AidSelectionOff;
    void start(Pinsel &host) override;
    const char *displayName() const override;
};

} // namespace QZ
