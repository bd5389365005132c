#pragma once
// The image filters' common base: the filter record, the factory that
// rebuilds a filter from it, the entry operation and the progress helpers.
#include "framework/bitmap/base/MaskList.h"
#include "framework/core/AlignedBuf.h"
#include "framework/core/colour/ColorModel.h"
#include "framework/filters/FilterFace.h"
#include "framework/tools/Pinsel.h"

#include <cstdint>

namespace QZ {

class Pinsel::Filter : public Pinsel::FilterFace {
public:
    // Marker words of the record's common part.
    static constexpr int32_t kMarkPlain = 99999999;
    static constexpr int32_t kMarkOld = 99999998;
    static constexpr int32_t kMarkBlob = 99999997;

    Filter();
    // The common part of a record body (see readFilter). ErrBadData for a
    // bad marker or a length beyond the body.
    explicit Filter(ARCBase &archive);
    ~Filter() override;

    // The class name the record carries. Each concrete class names itself:
    // run-time type names differ between compilers.
    virtual const char *className() const { return "Filter"; }

    // The whole record: int32 name length with its NUL, the name, int32
    // body length, the body (common part, then writeParams). Fails only as
    // the archive's write does.
    virtual void writeObject(ARCBase &archive);
    // A new filter from a record (owned by the caller), or none for a class
    // name it does not know; the archive is then after the record's body.
    // ErrBadData for bad markers, a class part that reads past its body, a
    // name without its NUL and short data; nothing is left allocated.
    static Filter *readFilter(ARCBase &archive);

    // Runs the filter on the target of the host's compose mode inside the
    // masks. The user's cancellation ends the run quietly; any other
    // framework error passes on (after the driver's clean-up). True when
    // the run went to its end (also when it had nothing to change); false
    // for a refusal, no target or a cancelled run, so that a caller that
    // builds on the result can abandon it.
    bool apply(Pinsel &host, const MaskList &masks, const IntRect *clip, const FBitmap::Point *offset) override;
    int reductionFactor() const override { return reduction; }
    // The filter does not accept the colour type of the bitmap's model.
    bool rejectsColorType(Pinsel &host, FBitmap &bitmap);

    // Progress on the host; each does nothing (false) without showsProgress.
    bool beginProgress(Pinsel &host, int total);
    bool endProgress(Pinsel &host);
    bool setProgressText(Pinsel &host, const char *text);
    // Runs onInterval when due, then advances the host; ErrCancelled when
    // the user cancels.
    bool progressTick(Pinsel &host, int n);

    bool begin(void *view, Pinsel &host) override;
    void writeParams(ARCBase &archive) override;
    const uint8_t *getParams(int32_t *size) const;
    void setParams(const void *data, int32_t size);

    virtual void process(Pinsel &host, const MaskList &masks, const IntRect *clip, const FBitmap::Point *offset);
    virtual bool limitsToOpaqueArea(Pinsel &) { return limitsToOpaqueArea(); }
    virtual bool limitsToOpaqueArea() { return true; }
    bool needsTransparentLayer(Pinsel &) override { return needsTransparentLayer(); }
    virtual bool needsTransparentLayer() { return false; }
    virtual uint32_t acceptedColorTypes(Pinsel &) { return acceptedColorTypes(); }
    virtual uint32_t acceptedColorTypes() { return 0xFFFFF7FFu; }
    int undoKind(Pinsel &) override { return 0; }
    virtual int32_t entryValue() { return 0; }
    // None (null) unless a concrete filter has a fixed name.
    virtual const char *displayName() { return nullptr; }
    virtual void onInterval(Pinsel &) {}
    // The working colour type the filter names (0: the target's own).
    virtual int preferredColorType() { return workColorType; }

    uint8_t reduction;
    int32_t workColorType;
    uint8_t showsProgress;
    uint8_t intervalEnabled;
    int32_t interval;
    int32_t lastIntervalTick;
    uint8_t running;
    const MaskList *runMasks; // of the current apply, not owned
    FBitmap *runTarget;       // of the current apply, not owned
    uint8_t *auxParams;       // owned
    int32_t auxParamsSize;
    uint32_t paramBlock[20];
    ColorModel colorModel;
    AlignedBuf storedBlob;

private:
    void readBlob(ARCBase &archive);
    void clearParamBlock();
};

} // namespace QZ
