/*
 * Keeps a process-wide list of blend modules and runs their entry functions over 64 by 64 tiles,
 * one, three or four planes at a time. The public blend calls look a record up by its index, pick
 * a selector and a depth from its capability flags, and end in callModule, which lays sample
 * pointers out in a word block and calls the entry. A module lacking the tile's depth is run
 * through onCopies on tiles converted to the other depth. The context bytes of a record are shared
 * by its calls: callModule first writes the address of its block there, then sends the parameters,
 * then asks for pixels.
 */
#include "framework/kernels/blend/BlendModule.h"

#include <cstdlib>
#include <cstring>

namespace QZ {

namespace {

using T16 = PixBlk16<64, 64>;
using T8 = PixBlk8<64, 64>;
using Word = BlendModule::Word;

// The registry and the library list, torn down at exit: records destroyed,
// library handles released.
struct Registry {
    // Owned records; the position in this array is the index that the blend calls take, so
    // removing or reordering entries changes what the indices held by callers mean.
    Array<BlendModule *> modules;
    Array<void *> libraries;
    ~Registry()
    {
        // Records go before the libraries, so that none outlives a library its entry may live in.
        for (int i = 0; i < modules.count; ++i)
            delete modules.items[i];
        modules.removeAll();
        for (int i = 0; i < libraries.count; ++i)
            if (libraries.items[i])
                BlendModule::releaseLibrary(libraries.items[i]);
        libraries.removeAll();
    }
};

// Built on the first call, which makes it usable from the initialisers of other static objects.
Registry &theRegistry()
{
    static Registry r;
    return r;
}

// Turns an index into a record, or null when it is out of range; -1, the answer of find for no
// match, therefore passes through the blend calls as a call that does nothing.
BlendModule *record(int index)
{
    Array<BlendModule *> &m = theRegistry().modules;
    return index >= 0 && index < m.count ? m.items[index] : nullptr;
}

// The host's words sit at an offset that need not be aligned for a word.
void setHostWord(BlendModule *m, int k, Word value)
{
    std::memcpy(m->context + BlendModule::kHostWords + k * static_cast<int>(sizeof(Word)), &value, sizeof value);
}

// What callModule needs to know of a depth. An 8-bit tile keeps its uniform value on the 16-bit
// scale, so valueOf takes the high byte and stored repeats the byte: 0x40 becomes 0x4040 and reads
// back as 0x40, and 0xFF becomes 0xFFFF.
template <class Tile> struct Depth;
template <> struct Depth<T16> {
    using S = uint16_t;
    static S valueOf(const T16 &t) { return t.value; }
    static unsigned stored(S s) { return s; }
    static constexpr S kFull = 0xFFFF;
};
template <> struct Depth<T8> {
    using S = uint8_t;
    static S valueOf(const T8 &t) { return static_cast<S>(t.value >> 8); }
    static unsigned stored(S s) { return s * 257u; }
    static constexpr S kFull = 0xFF;
};

// Inverts every byte of a block, 32 bytes at a time.
void complementBytes(void *data, int bytes)
{
    auto *p = static_cast<uint8_t *>(data);
    // The byte count must be a multiple of 32, since a last partial step would still write 32
    // bytes. Inverting bytes equals F - x for 16-bit samples too, as no carry crosses between the
    // two halves.
    for (int i = 0; i < bytes; i += 32)
        for (int j = 0; j < 32; ++j)
            p[i + j] = static_cast<uint8_t>(~p[i + j]);
}

// One call of the entry with k planes per side: sample pointers of the
// backdrop, the layer and the outputs from word 6, then the count. All
// inputs uniform: one sample each and uniform outputs. complement: the
// inputs are handed over complemented and the outputs complemented back.
template <class Tile>
int callModule(int index, BlendModule *m, int selector, int k, const Tile *const *a, const Tile *const *b,
               Tile *const *out, const void *parameters, int parameterLength, bool complement)
{
    using D = Depth<Tile>;
    using S = typename D::S;
    // The highest word used is 6 + 3k, which is 18 for four planes. The block lives on this stack
    // frame, so its address in the context has to be renewed at each call.
    Word block[32] = {};
    setHostWord(m, 0, reinterpret_cast<Word>(&block[1]));
    // Sent before the pixel call and with host word 0 already set; the answer is ignored here.
    BlendModule::sendParameters(index, parameters, parameterLength);
    bool uniform = true;
    for (int i = 0; i < k; ++i)
        uniform = uniform && !a[i]->block && !b[i]->block;
    // XOR with all ones complements a sample and XOR with 0 leaves it alone, so one expression
    // serves both cases.
    const S flip = complement ? D::kFull : 0;
    if (uniform) {
        S va[4], vb[4], vo[4];
        for (int i = 0; i < k; ++i) {
            va[i] = static_cast<S>(D::valueOf(*a[i]) ^ flip);
            vb[i] = static_cast<S>(D::valueOf(*b[i]) ^ flip);
            // The output sample is seeded from the output tile's value, so an entry that writes
            // nothing hands that value back; the flip is undone below.
            vo[i] = static_cast<S>(D::valueOf(*out[i]) ^ flip);
            block[6 + i] = reinterpret_cast<Word>(&va[i]);
            block[6 + k + i] = reinterpret_cast<Word>(&vb[i]);
            block[6 + 2 * k + i] = reinterpret_cast<Word>(&vo[i]);
        }
        // The count follows the 3k pointers: word 9 for one plane, 15 for three, 18 for four.
        block[6 + 3 * k] = 1;
        const int r = m->entry(selector, m->context, 0, block);
        for (int i = 0; i < k; ++i)
            out[i]->setUniform(D::stored(static_cast<S>(vo[i] ^ flip)));
        return r;
    }
    // Inputs may be outputs of the same call: read them before any output
    // is given its block.
    alignas(32) S local[8][Tile::kSamples];
    const S *pa[4], *pb[4];
    for (int i = 0; i < k; ++i) {
        const S *sa = a[i]->samples(local[i]);
        const S *sb = b[i]->samples(local[4 + i]);
        // The entry gets a private copy in place of a tile's own block or the shared zero and full
        // blocks. This keeps an input intact when an output is the same tile, and lets the
        // complement below work in place without changing a tile or a shared block. Samples
        // already delivered into local need no copy.
        if (complement || sa == a[i]->data() || sa == Tile::zeroBlock() || sa == Tile::fullBlock()) {
            if (sa != local[i])
                std::memcpy(local[i], sa, sizeof local[i]);
            sa = local[i];
        }
        if (complement || sb == b[i]->data() || sb == Tile::zeroBlock() || sb == Tile::fullBlock()) {
            if (sb != local[4 + i])
                std::memcpy(local[4 + i], sb, sizeof local[4 + i]);
            sb = local[4 + i];
        }
        if (complement) {
            complementBytes(local[i], sizeof local[i]);
            complementBytes(local[4 + i], sizeof local[4 + i]);
        }
        pa[i] = sa;
        pb[i] = sb;
    }
    S *po[4];
    for (int i = 0; i < k; ++i) {
        po[i] = out[i]->writableData(true);
        out[i]->modified = 1;
        block[6 + i] = reinterpret_cast<Word>(pa[i]);
        block[6 + k + i] = reinterpret_cast<Word>(pb[i]);
        block[6 + 2 * k + i] = reinterpret_cast<Word>(po[i]);
    }
    block[6 + 3 * k] = Tile::kSamples;
    const int r = m->entry(selector, m->context, 0, block);
    // The entry answered in complemented samples, so the blocks are turned back in place.
    if (complement)
        for (int i = 0; i < k; ++i)
            complementBytes(po[i], static_cast<int>(sizeof(S)) * Tile::kSamples);
    return r;
}

// Copies of tiles at the other depth.
void toDepth(T8 &out, const T16 &in) { out.assignFrom16(in); }
void toDepth(T16 &out, const T8 &in) { out.assignFrom8(in); }

// Runs a road of the other depth on copies and brings the outputs back.
template <class Other, class Tile, class Fn>
int onCopies(int k, const Tile *const *a, const Tile *const *b, Tile *const *out, Fn road)
{
    // The output copies start as fresh tiles and are not loaded from out, so the outputs' former
    // samples do not reach the entry here.
    Other ca[4], cb[4], co[4];
    const Other *pa[4], *pb[4];
    Other *po[4];
    for (int i = 0; i < k; ++i) {
        toDepth(ca[i], *a[i]);
        toDepth(cb[i], *b[i]);
        pa[i] = &ca[i];
        pb[i] = &cb[i];
        po[i] = &co[i];
    }
    const int r = road(pa, pb, po);
    // Written back after the road has finished; as the inputs were copied too, an output may be
    // the same tile as an input. Results that pass through 8 bits have at most 256 distinct levels
    // in a 16-bit tile.
    for (int i = 0; i < k; ++i)
        toDepth(*out[i], co[i]);
    return r;
}

} // namespace

// The kind is narrowed to a byte, so find can match only kinds 0..255.
BlendModule::BlendModule(const char *moduleName, int moduleKind, Entry moduleEntry, int contextBytes)
    : name(moduleName), kind(static_cast<uint8_t>(moduleKind)), context(nullptr), entry(moduleEntry), coupled(0),
      takes16(0), takes8(0), cmyk16(0), cmyk8(0), owned(nullptr)
{
    // Room for host words 0..2 is guaranteed even when a module asks for less, or for a negative
    // size: setHostWord does no bounds check. The zero fill means the words read as 0 before the
    // first call.
    const int least = kHostWords + 3 * static_cast<int>(sizeof(Word));
    const size_t bytes = static_cast<size_t>(contextBytes < least ? least : contextBytes);
    context = new uint8_t[bytes];
    std::memset(context, 0, bytes);
}

BlendModule::~BlendModule()
{
    delete[] context;
    // Released with free, so owned must be null or come from malloc or its relatives, unlike
    // context, which comes from new[].
    std::free(owned);
}

Array<BlendModule *> &BlendModule::registry() { return theRegistry().modules; }
Array<void *> &BlendModule::libraries() { return theRegistry().libraries; }

// Returns the index of the first match, so of two records with the same name and kind the earlier
// one wins. A negative kind matches any kind, a null name is looked up as the empty name, and the
// comparison is case-sensitive.
int BlendModule::find(const char *moduleName, int moduleKind)
{
    const Array<BlendModule *> &m = registry();
    const char *wanted = moduleName ? moduleName : "";
    for (int i = 0; i < m.count; ++i) {
        const BlendModule *r = m.items[i];
        if (moduleKind >= 0 && r->kind != moduleKind)
            continue;
        if (std::strcmp(r->name.c_str(), wanted) == 0)
            return i;
    }
    return -1;
}

bool BlendModule::isPerPlane(int index)
{
    const BlendModule *m = record(index);
    // An unknown index counts as per plane.
    return !m || m->coupled == 0;
}
uint8_t BlendModule::takesCmyk16(int index)
{
    const BlendModule *m = record(index);
    return m ? m->cmyk16 : 0;
}
uint8_t BlendModule::takesCmyk8(int index)
{
    const BlendModule *m = record(index);
    return m ? m->cmyk8 : 0;
}

// The answer has three forms: 0 for a null pointer, the pointer itself when the length is not
// positive or the index is unknown (the entry is not called), and otherwise the entry's 32-bit
// result.
intptr_t BlendModule::sendParameters(int index, const void *pointer, int length)
{
    if (!pointer)
        return 0;
    BlendModule *m = record(index);
    if (length <= 0 || !m)
        return reinterpret_cast<intptr_t>(pointer);
    // The entry can find the parameters both in its context and in the block. The context words
    // are cleared afterwards, so that a later call does not see a pointer whose memory the caller
    // may have released.
    setHostWord(m, 1, reinterpret_cast<Word>(pointer));
    setHostWord(m, 2, static_cast<Word>(length));
    Word block[3] = {static_cast<Word>(index), reinterpret_cast<Word>(pointer), static_cast<Word>(length)};
    const int32_t r = m->entry(SelectParameters, m->context, 0, block);
    setHostWord(m, 1, 0);
    setHostWord(m, 2, 0);
    return r;
}

// Blends one plane; inv selects the inverted handling. An unknown index returns 0 and leaves out
// untouched. This and blendPlane8 call each other for a depth change, but the flags that send a
// plane across also stop it there, so it changes depth at most once.
int BlendModule::blendPlane16(int index, const T16 &a, const T16 &b, T16 &out, const void *p, int n, bool inv)
{
    BlendModule *m = record(index);
    if (!m)
        return 0;
    const T16 *pa = &a, *pb = &b;
    T16 *po = &out;
    auto via8 = [&](bool inverted) {
        return onCopies<T8>(1, &pa, &pb, &po, [&](const T8 *const *ca, const T8 *const *cb, T8 *const *co) {
            return blendPlane8(index, *ca[0], *cb[0], *co[0], p, n, inverted);
        });
    };
    if (!inv) {
        if (m->takes16)
            return callModule<T16>(index, m, Select16, 1, &pa, &pb, &po, p, n, false);
        if (m->takes8)
            return via8(false);
        return callModule<T16>(index, m, SelectPlain, 1, &pa, &pb, &po, p, n, false);
    }
    // A module with its own CMYK selector gets the samples as they are, and this is preferred even
    // at the other depth over complementing around the plain selector.
    if (m->cmyk16)
        return callModule<T16>(index, m, SelectCmyk16, 1, &pa, &pb, &po, p, n, false);
    if (m->cmyk8)
        return via8(true);
    // Complementing both ways: a sample of 0x1000 is handed over as 0xEFFF, and a result of 0xE000
    // is stored as 0x1FFF.
    if (m->takes16)
        return callModule<T16>(index, m, SelectPlain, 1, &pa, &pb, &po, p, n, true);
    if (m->takes8)
        return via8(true);
    return callModule<T16>(index, m, SelectPlain, 1, &pa, &pb, &po, p, n, false);
}

int BlendModule::blendPlane8(int index, const T8 &a, const T8 &b, T8 &out, const void *p, int n, bool inv)
{
    BlendModule *m = record(index);
    if (!m)
        return 0;
    const T8 *pa = &a, *pb = &b;
    T8 *po = &out;
    auto via16 = [&](bool inverted) {
        return onCopies<T16>(1, &pa, &pb, &po, [&](const T16 *const *ca, const T16 *const *cb, T16 *const *co) {
            return blendPlane16(index, *ca[0], *cb[0], *co[0], p, n, inverted);
        });
    };
    // A module with neither depth flag also goes to 16 bits, where blendPlane16 uses the plain
    // selector.
    if (!inv)
        return m->takes8 ? callModule<T8>(index, m, Select8, 1, &pa, &pb, &po, p, n, false) : via16(false);
    if (m->cmyk8)
        return callModule<T8>(index, m, SelectCmyk8, 1, &pa, &pb, &po, p, n, false);
    // Tested before takes8, so a 16-bit CMYK selector wins over complementing at the tile's own
    // depth.
    if (m->cmyk16)
        return via16(true);
    if (m->takes8)
        return callModule<T8>(index, m, SelectPlain, 1, &pa, &pb, &po, p, n, true);
    return via16(true);
}

// Hands the three planes to the entry in one call, since a coupled result needs them together. The
// tile's own depth is preferred; with neither depth flag set the outputs stay untouched. The
// return value is 0 whatever the entry answers.
int BlendModule::blendColor16(int index, const T16 *const a[3], const T16 *const b[3], T16 *const out[3],
                              const void *p, int n)
{
    BlendModule *m = record(index);
    if (!m)
        return 0;
    if (m->takes16)
        callModule<T16>(index, m, Select16, 3, a, b, out, p, n, false);
    else if (m->takes8)
        onCopies<T8>(3, a, b, out, [&](const T8 *const *ca, const T8 *const *cb, T8 *const *co) {
            return callModule<T8>(index, m, Select8, 3, ca, cb, co, p, n, false);
        });
    return 0;
}

int BlendModule::blendColor8(int index, const T8 *const a[3], const T8 *const b[3], T8 *const out[3],
                             const void *p, int n)
{
    BlendModule *m = record(index);
    if (!m)
        return 0;
    if (m->takes8)
        callModule<T8>(index, m, Select8, 3, a, b, out, p, n, false);
    else if (m->takes16)
        onCopies<T16>(3, a, b, out, [&](const T16 *const *ca, const T16 *const *cb, T16 *const *co) {
            // Goes straight to callModule with the selector of the copies' depth, so the entry
            // sees all three planes at once here too.
            return callModule<T16>(index, m, Select16, 3, ca, cb, co, p, n, false);
        });
    return 0;
}

// As blendColor16 with four planes, which fills the pointer arrays of callModule and onCopies
// completely; more planes would overrun them. The samples are handed over uncomplemented.
int BlendModule::blendCmyk16(int index, const T16 *const a[4], const T16 *const b[4], T16 *const out[4],
                             const void *p, int n)
{
    BlendModule *m = record(index);
    if (!m)
        return 0;
    if (m->takes16)
        callModule<T16>(index, m, SelectCmyk16, 4, a, b, out, p, n, false);
    else if (m->takes8)
        onCopies<T8>(4, a, b, out, [&](const T8 *const *ca, const T8 *const *cb, T8 *const *co) {
            return callModule<T8>(index, m, SelectCmyk8, 4, ca, cb, co, p, n, false);
        });
    return 0;
}

// The 8-bit counterpart: a module that takes only 16 bits works on widened copies, and its results
// are brought back to 8 bits afterwards.
int BlendModule::blendCmyk8(int index, const T8 *const a[4], const T8 *const b[4], T8 *const out[4],
                            const void *p, int n)
{
    BlendModule *m = record(index);
    if (!m)
        return 0;
    if (m->takes8)
        callModule<T8>(index, m, SelectCmyk8, 4, a, b, out, p, n, false);
    else if (m->takes16)
        onCopies<T16>(4, a, b, out, [&](const T16 *const *ca, const T16 *const *cb, T16 *const *co) {
            return callModule<T16>(index, m, SelectCmyk16, 4, ca, cb, co, p, n, false);
        });
    return 0;
}

} // namespace QZ
