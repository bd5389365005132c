#pragma once
// The image filters' common base: the filter record, the factory that
// rebuilds a filter from it, the entry operation and the progress helpers.
#include "framework/bitmap/base/MaskList.h"
#include "framework/core/AlignedBuf.h"
#include "framework/core/Array.h"
#include "framework/core/colour/ColorModel.h"
#include "framework/filters/FilterFace.h"
#include "framework/filters/FilterHostRec.h"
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
    // The answers below come from the selected module entry when there is
    // one, else from the defaults.
    virtual bool moduleCapability1() { return entry && entry->capability1; }
    virtual bool moduleCapability2() { return entry && entry->capability2; }
    virtual bool limitsToOpaqueArea() { return entry ? entry->limitsToOpaqueArea != 0 : true; }
    bool needsTransparentLayer(Pinsel &) override { return needsTransparentLayer(); }
    virtual bool needsTransparentLayer() { return entry && entry->needsTransparentLayer; }
    virtual uint32_t acceptedColorTypes(Pinsel &) { return acceptedColorTypes(); }
    virtual uint32_t acceptedColorTypes() { return entry ? entry->acceptedColorTypes : 0xFFFFF7FFu; }
    int undoKind(Pinsel &) override { return entry && (entry->type == 1 || entry->type == 2) ? 1 : 0; }
    virtual int32_t entryValue() { return entry ? entry->entryValue : 0; }
    // The entry's name, else none (null) unless a concrete filter has a
    // fixed name.
    virtual const char *displayName() { return entry ? entry->displayName : nullptr; }
    virtual void onInterval(Pinsel &) {}
    // With an entry: selector 9 with the rectangle (its result is ignored).
    virtual void setup(IntRect &rect);

    // Detaches the selected entry (selector 11), deletes the sub-filter and
    // the module data record, then selects entry index when it is in the
    // table and has a callback: builds the sub-filter of its type (none for
    // a type outside 1 to 6, and then nothing is sent), sends selector 10,
    // hands the entry over and takes its progress byte. Failures: memory
    // (nothing stays selected then).
    void selectEntry(int index);
    // Sends a selector to the entry through this filter's parameter block.
    // The result word (preset to preset); an entry without a callback
    // answers 1 unsent. A framework error raised inside (a service's
    // error reaches here only when a module lets one pass) is held on the
    // record's owner and answered as a failure; so is any error already
    // held, so that the driver stops.
    int32_t callEntry(int32_t selector, void *data, int32_t preset = 0);
    // Holds the first framework error met inside a module call (0: none).
    void holdModuleError(int code)
    {
        if (!moduleError)
            moduleError = code;
    }
    // The filter whose record the module reaches (this one or the owner of
    // a sub-filter).
    Filter *recordOwner() { return moduleOwner ? moduleOwner : this; }
    // A fresh module data record (defaults) in moduleData; the parameter
    // block points at it.
    FilterModuleData *newModuleData();
    // The processed area into the host record (and the module's area
    // record when the parameter block names one).
    void publishArea(const IntRect &area);
    // The working colour type the filter names (0: the target's own).
    // With an entry, the colour type of its single accepted-type bit (2 -> 1
    // ... 2048 -> 11; any other mask 0).
    virtual int preferredColorType();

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
    // The module fields: the parameter block and, right after it, the host
    // services record (a module finds one from the other).
    FilterParamBlock paramBlock;
    FilterHostRec hostRecord;
    void *moduleHandle;               // never set: no module is loaded
    int32_t entryIndex;               // -1 none
    Array<FilterEntry> entries;
    FilterModuleData *moduleData;     // owned
    const FilterEntry *entry;         // selected (into entries, or the owner's for a sub-filter)
    Filter *subFilter;                // owned
    Filter *moduleOwner;              // the filter a sub-filter runs for, not owned
    int32_t moduleError;              // held framework error of the current module run
    ColorModel colorModel;
    Blob storedBlob;

private:
    void readBlob(ARCBase &archive);
    void clearParamBlock();
    void detachEntry();
};

} // namespace QZ
