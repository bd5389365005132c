/*
 * Reads filter records into filter objects, writes them back, and runs a filter over the host's
 * target bitmap. A record is a name, a body length and a body that opens with common fields; the
 * name picks the class that reads the body. A filter runs its own process or, with a module entry
 * selected, hands the run to a sub-filter that works on copies of its owner's parameter block and
 * host record. selectEntry therefore has to come before apply for module filters. Errors raised
 * inside module callbacks are held and thrown only once the run is over.
 */
#include "framework/filters/Filter.h"

#include "framework/core/ARCBase.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Memory.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/filters/ColorFilters.h"
#include "framework/filters/FilterBuff.h"
#include "framework/filters/FilterDirect.h"
#include "framework/filters/MatrixFilters.h"
#include "framework/filters/ToneFilters.h"

#include <cstring>
#include <memory>

namespace QZ {

namespace {

void badData() { QZGlobal::throwError(ErrBadData); }

// The body of one record: reads stop at its declared length, so that a
// class part cannot run into what follows the record.
class BodyArc : public ARCBase {
public:
    // Version and level are copied so that class constructors reading through this see the outer
    // archive's format. Reads advance the outer archive too, which must outlive this object.
    BodyArc(ARCBase &outer, int32_t length) : outer_(outer), left_(length)
    {
        version = outer.version;
        level = outer.level;
    }
    void readExact(void *buffer, int length) override
    {
        // Checked before the outer archive is touched, so a refused read consumes nothing. With 10
        // bytes left, a read of 4 leaves 6, and a following read of 7 throws.
        if (length < 0 || length > left_)
            badData();
        outer_.readExact(buffer, length);
        left_ -= length;
    }
    void write(const void *, int) override { badData(); }
    void skip(int n) override
    {
        if (n < 0 || n > left_)
            badData();
        outer_.skip(n);
        left_ -= n;
    }
    int32_t left() const { return left_; }

private:
    ARCBase &outer_;
    int32_t left_;
};

// The longest class name the factory knows, with its NUL.
constexpr int32_t kLongestName = 21;

// Gives each class a plain function address for the table; the caller owns the new object.
template <typename T>
Pinsel::Filter *make(ARCBase &a)
{
    return new T(a);
}

struct Known {
    const char *name;
    Pinsel::Filter *(*make)(ARCBase &);
};

// In the order the factory compares them; the classes of this library are
// built, the others are kept as records by their holders.
const Known kKnown[] = {
    {"FilterReplace", make<Pinsel::FilterReplace>},
    {"FilterNega", make<Pinsel::FilterNega>},
    {"FilterMono", make<Pinsel::FilterMono>},
    {"FilterDigit", make<Pinsel::FilterDigit>},
    {"FilterColorBrance", make<Pinsel::FilterColorBrance>},
    {"FilterColorBrance3", make<Pinsel::FilterColorBrance3>},
    {"FilterContrast", make<Pinsel::FilterContrast>},
    {"FilterBright", make<Pinsel::FilterBright>},
    {"FilterBrightContrast", make<Pinsel::FilterBrightContrast>},
    {"FilterHLS", make<Pinsel::FilterHLS>},
    {"FilterToneCurve", make<Pinsel::FilterToneCurve>},
    {"FilterMozaic2", make<Pinsel::FilterMozaic2>},
    {"FilterMozaic3", make<Pinsel::FilterMozaic3>},
    {"FilterWhiteToTrns", make<Pinsel::FilterWhiteToTrns>},
};

// Folds ASCII letters only, so the result does not depend on the locale. A shorter name fails at
// its NUL against the other's letter, before either pointer runs past its end.
bool equalsNoCase(const char *a, const char *b)
{
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y + 32);
        if (x != y)
            return false;
        if (!x)
            return true;
    }
}

} // namespace

Pinsel::Filter::Filter()
    : reduction(1), workColorType(0), showsProgress(1), intervalEnabled(1), interval(500), lastIntervalTick(0),
      running(0), runMasks(nullptr), runTarget(nullptr), auxParams(nullptr), auxParamsSize(0),
      moduleHandle(nullptr), entryIndex(-1), moduleData(nullptr), entry(nullptr), subFilter(nullptr),
      moduleOwner(nullptr), moduleError(0), colorModel(ColorModel::KindGray)
{
    clearParamBlock();
    std::memset(static_cast<void *>(&hostRecord), 0, sizeof hostRecord);
}

// Delegating first sets every pointer to null. The object then counts as constructed, so a throw
// while reading runs the destructor, which needs those nulls.
Pinsel::Filter::Filter(ARCBase &a) : Filter()
{
    reduction = a.readUInt8();
    workColorType = static_cast<int8_t>(a.readUInt8());
    // Two bytes without a field; writeObject writes them as zeros, and they must be read to keep
    // the position.
    a.readUInt8();
    a.readUInt8();
    intervalEnabled = a.readUInt8();
    interval = a.readInt32();
    const int32_t marker = a.readInt32();
    if (marker == kMarkPlain)
        return;
    if (marker == kMarkBlob) {
        // This form wraps the blob in its own length. Reads through sub also count against the
        // enclosing body, so both limits hold.
        const int32_t s = a.readInt32();
        if (s < 0)
            badData();
        if (s == 0)
            return;
        BodyArc sub(a, s);
        readBlob(sub);
        sub.skipBlock();
        // The sub-block's own length holds; what it has beyond is skipped.
        sub.skip(sub.left());
        return;
    }
    if (marker == kMarkOld) {
        // The old form has no length around the blob, only a word that is nonzero when one
        // follows.
        if (a.readInt32() != 0)
            readBlob(a);
        a.skipBlock();
        return;
    }
    badData();
}

// Detaching comes first because the callback still receives paramBlock, whose module block and
// module data are freed further down.
Pinsel::Filter::~Filter()
{
    // A sub-filter only borrows its owner's entry: the owner detaches it.
    if (!moduleOwner)
        detachEntry();
    FilterModule::forgetOwner(this);
    // A sub-filter's parameter block is a copy: the owner frees the block.
    if (paramBlock.moduleBlock && !moduleOwner)
        memFree(paramBlock.moduleBlock);
    delete[] auxParams;
    delete subFilter;
    delete moduleData;
}

// Overwrites the pointers without freeing them, so whatever they own must be released or held
// elsewhere beforehand.
void Pinsel::Filter::clearParamBlock()
{
    std::memset(static_cast<void *>(&paramBlock), 0, sizeof paramBlock);
    paramBlock.tag1 = 0x515A4269; // "QZBi"
    paramBlock.tag2 = 0x46696C74; // "Filt"
    paramBlock.version = 0x100;
}

// Returns what the module left in result, or preset if it wrote nothing; 1 stands for failure,
// including a missing callback.
int32_t Pinsel::Filter::callEntry(int32_t selector, void *data, int32_t preset)
{
    Filter *holder = recordOwner();
    if (!entry || !entry->callback)
        return 1;
    int32_t result = preset;
    // The module's frames may come from another compiler: nothing may
    // unwind through them, and nothing unwinds out of them into ours.
    try {
        entry->callback(selector, &paramBlock, data, &result);
    } catch (Err e) {
        holder->holdModuleError(e);
        result = 1;
    } catch (...) {
        result = 1;
    }
    // A module that reports 0 although an error is held must not pass for a success.
    if (holder->moduleError && !result)
        result = 1;
    return result;
}

// Clearing entry makes a second call harmless; both selectEntry and the destructor come through
// here.
void Pinsel::Filter::detachEntry()
{
    if (!entry)
        return;
    paramBlock.entry = entry;
    callEntry(FilterModule::SelDetach, nullptr, static_cast<int32_t>(reinterpret_cast<intptr_t>(this)));
    entry = nullptr;
    paramBlock.entry = nullptr;
}

// The old selection is torn down before the index is checked, so an invalid index such as -1
// simply deselects. Detaching precedes the deletes because the module may still use its data
// during that call.
void Pinsel::Filter::selectEntry(int index)
{
    detachEntry();
    delete subFilter;
    subFilter = nullptr;
    delete moduleData;
    moduleData = nullptr;
    paramBlock.moduleData = nullptr;
    entryIndex = -1;
    // An entry without a callback is never selected: every selector would
    // call through null.
    if (index < 0 || index >= entries.count || !entries[index].callback)
        return;
    const FilterEntry *e = entries.at(index);
    Filter *sub = nullptr;
    // An unlisted type leaves no sub-filter, and apply then returns false.
    switch (e->type) {
    case 1: sub = new FilterPixBlk(); break;
    case 2: sub = new FilterDot(); break;
    case 3: sub = new FilterBuff(0, 0); break;
    case 4: sub = new FilterBuffAll(0, 0); break;
    case 5: sub = new FilterMatrix2(0, 0); break;
    case 6: sub = new FilterWhole(); break;
    default: break;
    }
    entryIndex = index;
    entry = e;
    paramBlock.entry = e;
    if (!sub)
        return;
    subFilter = sub;
    callEntry(FilterModule::SelAttach, nullptr, static_cast<int32_t>(reinterpret_cast<intptr_t>(this)));
    sub->entry = e;
    // Marks the sub-filter as a borrower: its destructor then neither detaches the entry nor frees
    // the module block.
    sub->moduleOwner = this;
    showsProgress = e->progressEnabled;
    // The progress services run through the sub-filter (its interval hook
    // flushes), so it shows progress as the owner does.
    sub->showsProgress = showsProgress;
}

// Gives a kind only when the entry accepts exactly one. A mask of 0x10 gives 4, while 0x18 has two
// bits set and gives 0.
int Pinsel::Filter::preferredColorType()
{
    if (!entry)
        return workColorType;
    for (int k = 1; k <= 11; ++k)
        if (entry->acceptedColorTypes == (1u << k))
            return k;
    return 0;
}

// The module gets the caller's rectangle itself, so it can change it in place.
void Pinsel::Filter::setup(IntRect &rect)
{
    if (!entry)
        return;
    paramBlock.entry = entry;
    paramBlock.moduleData = moduleData;
    callEntry(FilterModule::SelSetup, &rect);
}

// Both pointers are cleared before the allocation; if that throws, the destructor does not free
// the old data twice. The filter keeps ownership of the result.
FilterModuleData *Pinsel::Filter::newModuleData()
{
    delete moduleData;
    moduleData = nullptr;
    paramBlock.moduleData = nullptr;
    moduleData = new FilterModuleData();
    paramBlock.moduleData = moduleData;
    return moduleData;
}

// During a module run the owner and the sub-filter hold separate host records, so both are
// updated.
void Pinsel::Filter::publishArea(const IntRect &area)
{
    Filter *owner = recordOwner();
    owner->hostRecord.area = area;
    hostRecord.area = area;
    if (paramBlock.areaRecord)
        std::memcpy(static_cast<uint8_t *>(paramBlock.areaRecord) + 80, &area, sizeof area);
}

// The count is tested before allocating: 20 claimed bytes with 12 left in the body throw without
// reserving memory.
void Pinsel::Filter::readBlob(ARCBase &a)
{
    const int32_t n = a.readInt32();
    if (n < 0)
        badData();
    // Bounded by what the body still holds when the archive is a body.
    if (auto *body = dynamic_cast<BodyArc *>(&a))
        if (n > body->left())
            badData();
    storedBlob.allocBytes(n);
    if (n)
        a.readExact(storedBlob.bytes(), n);
}

// The body is built in memory first because its length has to precede it in the archive.
void Pinsel::Filter::writeObject(ARCBase &a)
{
    const char *name = className();
    // The length includes the NUL, which readFilter insists on finding as the last byte.
    const int32_t n = static_cast<int32_t>(std::strlen(name)) + 1;
    a.writeInt32(n);
    a.write(name, n);
    BuffArc body(0x10000, 0x10000);
    body.version = a.version;
    body.level = a.level;
    body.writeUInt8(reduction);
    body.writeUInt8(static_cast<uint8_t>(workColorType));
    body.writeUInt8(0);
    body.writeUInt8(0);
    body.writeUInt8(intervalEnabled);
    body.writeInt32(interval);
    if (a.version >= 2) {
        body.writeInt32(kMarkBlob);
        const int32_t l = storedBlob.count;
        // Besides the blob's bytes, the length covers two 32-bit words: the count and the closing
        // zero. A 5-byte blob gives 13.
        body.writeInt32(l + 8);
        storedBlob.write(body);
        body.writeInt32(0);
    } else {
        // Below version 2 the stored blob is left out of the record.
        body.writeInt32(kMarkPlain);
    }
    writeParams(body);
    a.writeInt32(body.size());
    a.write(body.data(), body.size());
}

// Returns null for an empty or unknown name, with the record still consumed, so the caller can
// read on. Damaged lengths throw instead. The caller owns the returned filter.
Pinsel::Filter *Pinsel::Filter::readFilter(ARCBase &a)
{
    const int32_t n = a.readInt32();
    // One byte more than the longest accepted name and zero-filled, so an absent name reads as an
    // empty string.
    char name[kLongestName + 1] = {};
    bool longName = false;
    if (n > kLongestName) {
        // Longer than any name the factory knows: skipped unread.
        longName = true;
        a.skip(n);
    } else if (n > 0) {
        a.readExact(name, n);
        if (name[n - 1] != 0)
            badData();
    }
    const int32_t b = a.readInt32();
    if (b < 0)
        badData();
    BodyArc body(a, b);
    const Known *match = nullptr;
    if (!longName && name[0])
        for (const Known &k : kKnown)
            if (equalsNoCase(name, k.name)) {
                match = &k;
                break;
            }
    if (!match || !match->make) {
        body.skip(b);
        return nullptr;
    }
    // Held by a smart pointer so that a throw from the skip below frees the filter.
    std::unique_ptr<Filter> f(match->make(body));
    // What the class part did not read belongs to a later form of it.
    body.skip(body.left());
    return f.release();
}

// Returns false for a missing target, a refused layer or a cancelled run; other errors are thrown.
// Only the address of masks is kept, so the list must stay alive for as long as runMasks is used.
bool Pinsel::Filter::apply(Pinsel &host, const MaskList &masks, const IntRect *clip, const FBitmap::Point *offset)
{
    running = 1;
    runMasks = &masks;
    // The host's compose mode is not built yet; its target is the host's.
    runTarget = host.target;
    if (!runTarget)
        return false;
    colorModel = runTarget->colors();
    if (needsTransparentLayer(host)) {
        if (!runTarget->alphaMask) {
            QZGlobal::showMessage("透明レイヤ以外は処理できないフィルタです。");
            return false;
        }
        if (runTarget->isActiveLayer()) {
            QZGlobal::showMessage("フロートは処理できないフィルタです。");
            return false;
        }
    }
    // The sub-filter also has entry set, but nothing here fills its own entries array, so its
    // apply goes on to process instead of delegating again.
    if (entry && entries.count) {
        if (!subFilter)
            return false;
        static int32_t valueWord = 0;
        FilterHostRec::fill(hostRecord, 1, this, &host, runTarget, nullptr, valueWord);
        // The sub-filter's own record follows the parameter block it hands
        // to the module, so a module that looks there finds the same one.
        std::memcpy(static_cast<void *>(&subFilter->hostRecord), &hostRecord, sizeof hostRecord);
        std::memcpy(&subFilter->paramBlock, &paramBlock, sizeof paramBlock);
        subFilter->entry = entry;
        subFilter->moduleOwner = this;
        moduleError = 0;
        bool done = false;
        try {
            done = subFilter->apply(host, masks, clip, offset);
        } catch (Err e) {
            holdModuleError(e);
        }
        // A block the module hung on the sub-filter's parameter block during
        // the run is the owner's to free.
        void *block = subFilter->paramBlock.moduleBlock;
        // The copied block starts with the owner's pointer, so an equal pointer means nothing new
        // and must not be freed. Only a different one replaces the owner's.
        if (block && block != paramBlock.moduleBlock) {
            memFree(paramBlock.moduleBlock);
            paramBlock.moduleBlock = block;
        }
        // Cleared before throwing, since a leftover error would turn later zero results in
        // callEntry into failures.
        const int32_t held = moduleError;
        moduleError = 0;
        if (held && held != ErrCancelled)
            QZGlobal::throwError(held);
        return done && !held;
    }
    try {
        process(host, masks, clip, offset);
    } catch (Err e) {
        // Only the user's cancellation is an ordinary end of a run.
        if (e != ErrCancelled)
            throw;
        return false;
    }
    return true;
}

// The range test comes before the shift, so kinds outside 1 to 11 are rejected whatever the mask.
// A mask of 4 accepts kind 2 alone.
bool Pinsel::Filter::rejectsColorType(Pinsel &host, FBitmap &bitmap)
{
    const uint32_t m = acceptedColorTypes(host);
    const int t = bitmap.colors().kind;
    if (t < 1 || t > 11)
        return true;
    return !(m & (1u << t));
}

bool Pinsel::Filter::beginProgress(Pinsel &host, int total)
{
    if (!showsProgress)
        return false;
    const char *title = displayName();
    host.beginStage(total, title ? title : "Filter");
    return true;
}

// Tests the same flag as beginProgress, so showsProgress must not change between the two or the
// host's stages lose their pairing.
bool Pinsel::Filter::endProgress(Pinsel &host)
{
    if (!showsProgress)
        return false;
    host.endStage();
    return true;
}

bool Pinsel::Filter::setProgressText(Pinsel &host, const char *text)
{
    if (!showsProgress)
        return false;
    host.setProgressText(text);
    return true;
}

bool Pinsel::Filter::progressTick(Pinsel &host, int n)
{
    if (!showsProgress)
        return false;
    if (intervalEnabled) {
        const int32_t now = static_cast<int32_t>(QZGlobal::tickCount());
        // The hook needs more than a full interval: with a last tick of 1000 and an interval of
        // 500, it runs at 1501 but not at 1500.
        if (now > lastIntervalTick + interval) {
            onInterval(host);
            // Uses the time taken before the hook, so the hook's own duration counts towards the
            // next interval.
            lastIntervalTick = now;
        }
    }
    host.advance(n);
    return true;
}

// Starts the interval afresh, so the first hook does not come at once.
bool Pinsel::Filter::begin(void *, Pinsel &)
{
    lastIntervalTick = static_cast<int32_t>(QZGlobal::tickCount());
    return true;
}

void Pinsel::Filter::writeParams(ARCBase &) {}

// The pointer stays the filter's and is valid until the next setParams or the filter's
// destruction.
const uint8_t *Pinsel::Filter::getParams(int32_t *size) const
{
    if (size)
        *size = auxParamsSize;
    return auxParams;
}

// Keeps a private copy. The old block is freed first, so data must not point into what getParams
// returned.
void Pinsel::Filter::setParams(const void *data, int32_t size)
{
    delete[] auxParams;
    auxParams = nullptr;
    if (!data)
        return;
    if (size < 0)
        QZGlobal::throwError(ErrNoMemory);
    // A size of 0 still allocates one byte, which keeps an empty block distinct from none.
    auxParams = new uint8_t[size > 0 ? size : 1];
    std::memcpy(auxParams, data, static_cast<size_t>(size));
    auxParamsSize = size;
}

// A class without its own process leaves the target unchanged, and apply reports success.
void Pinsel::Filter::process(Pinsel &, const MaskList &, const IntRect *, const FBitmap::Point *) {}

} // namespace QZ
