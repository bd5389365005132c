#pragma once
#include "mail/editor/FHText.h"

#include "framework/core/Array.h"
#include "framework/core/String.h"

#include <cstdint>

namespace QZ {
class ARCBase;
}

// A character attribute of the decorated text: face, size, styles, colour,
// link and mail-to address, with a mask of the properties it sets. Items
// without an attribute behave as the full default (every bit set, every
// property empty or zero). Attributes hung in documents are pooled (one
// object per equal value, counted) and never changed in place.
class FHText::Attr {
public:
    enum Bits : int32_t {
        Face = 0x001,
        Size = 0x002, // sizeIsAbsolute and size together
        Italic = 0x004,
        Bold = 0x008,
        Strike = 0x010,
        Underline = 0x020,
        Colour = 0x040, // red, green and blue together
        Link = 0x080,
        Blink = 0x100,
        DefaultMark = 0x200, // set only in the full default
        MailTo = 0x400,
        All = 0x7FF,
    };

    // The font of an attribute laid over the full default.
    struct FontSpec {
        int height;
        int weight; // 700 bold, 400 otherwise
        bool italic;
        int charSet;        // 1
        int outPrecision;   // 0
        int clipPrecision;  // 0
        int quality;        // 2
        int pitchAndFamily; // 0
        const char *face;   // the attribute's face, else "ＭＳ ゴシック"; lives with the attribute
    };

    static constexpr const char *kDefaultFace = "ＭＳ ゴシック";

    // Every property empty, mask 0, no references, no cached hash.
    Attr();

    // A deep copy (hash cache and reference count copied); none gives none.
    static Attr *clone(const Attr *a);
    // A new full default.
    static Attr *fullDefault();
    // A free copy of a (the full default when a is none) overlaid with b
    // (overlay set) or intersected with b (clear), a none b standing for the
    // full default; none when both are none. The caller owns it.
    static Attr *combine(const Attr *a, const Attr *b, bool overlay);

    // Sets other's mask bits and copies the properties they select.
    void overlay(const Attr &other);
    // Keeps the bits both set whose properties are equal: strings without
    // regard to case (an absent one equals only an absent one), the size as
    // both fields, the colour as all three bytes.
    void intersect(const Attr &other);
    // The same eleven mask bits and every property they select equal.
    bool equals(const Attr &other) const;
    // The 8-bit wrapping sum of the string bytes (A-Z as a-z, so that texts
    // equal without regard to case hash equal), 9 underline, 3 italic,
    // 17 blink, 7 strike, 5 bold, 11 sizeIsAbsolute, the colour bytes, the
    // size's low byte and 13 times the mask's low byte; cached.
    uint8_t hash() const;
    // Absolute: the size; relative steps -2 10, 0 16, 1 18, 2 22, 3 28,
    // 4 44, any other 12.
    int pixelHeight() const;
    // The font of this attribute over the full default (absent properties
    // take the default's values).
    FontSpec font() const;

    // The attribute record of mail documents (FHTextFile.cpp).
    void write(QZ::ARCBase &archive) const;
    // A free attribute (no references, no cached hash); ErrBadData for a
    // short record.
    static Attr *read(QZ::ARCBase &archive);

    QZ::String face;
    int32_t sizeIsAbsolute;
    int32_t size;
    uint8_t italic;
    uint8_t bold;
    uint8_t strike;
    uint8_t underline;
    uint8_t blink;
    uint8_t red, green, blue;
    QZ::String link;
    QZ::String mailto;
    mutable uint8_t hashValid;
    mutable uint8_t hashValue;
    int32_t refCount;
    int32_t mask;
};

// The process-wide pool of attributes in use: each once, with the count of
// the pointers stored to it (items, undo records, clipboard entries). One
// calling thread; lookup is linear, cut short by the last hit and the hash.
class FHText::AttrPool {
public:
    AttrPool();
    ~AttrPool();
    AttrPool(const AttrPool &) = delete;
    AttrPool &operator=(const AttrPool &) = delete;

    static AttrPool &pool();

    // The pooled attribute equal to a (a clone of a, count 0, added when
    // there is none); none for none. Counts no reference: the caller adds
    // one for every pointer it stores.
    Attr *intern(const Attr *a);
    // n references less (one by default); at 0 the attribute leaves the
    // pool and is destroyed (the last hit cleared when it was that one).
    // None: nothing.
    void release(Attr *a, int n = 1);
    // Counts one reference on a (none: nothing); the pointer stored.
    static void retain(Attr *a, int n = 1)
    {
        if (a)
            a->refCount += n;
    }

    int count() const { return attrs_.count; }
    const Attr *lastHit() const { return last_; }

private:
    QZ::Array<Attr *> attrs_;
    Attr *last_;
};
