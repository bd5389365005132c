/*
 * Gives character attributes their value semantics and keeps one shared object per distinct value.
 * The mask decides which properties count: merging, intersecting and comparing go through it,
 * while the bit-by-bit comparison underneath ignores it and leaves the masking to its callers.
 * Interning looks a value up by its cached 8-bit hash and then by full comparison, cloning it into
 * the pool on a miss. A caller that stores the pointer retains it and later releases it; the
 * release that brings the count to zero or below destroys the object.
 */
#include "mail/editor/FHTextAttr.h"

#include "framework/core/Sjis.h"

namespace {

using Attr = FHText::Attr;

// Absent equals only absent; texts without regard to case.
bool sameText(const QZ::String &a, const QZ::String &b) { return a.equalsNoCase(b); }

// The mask bits whose properties differ between a and b.
int32_t differing(const Attr &a, const Attr &b)
{
    int32_t d = 0;
    if (!sameText(a.face, b.face))
        d |= Attr::Face;
    if (a.sizeIsAbsolute != b.sizeIsAbsolute || a.size != b.size)
        d |= Attr::Size;
    if (a.italic != b.italic)
        d |= Attr::Italic;
    if (a.bold != b.bold)
        d |= Attr::Bold;
    if (a.strike != b.strike)
        d |= Attr::Strike;
    if (a.underline != b.underline)
        d |= Attr::Underline;
    if (a.red != b.red || a.green != b.green || a.blue != b.blue)
        d |= Attr::Colour;
    if (!sameText(a.link, b.link))
        d |= Attr::Link;
    if (a.blink != b.blink)
        d |= Attr::Blink;
    if (!sameText(a.mailto, b.mailto))
        d |= Attr::MailTo;
    return d;
}

// The byte sum of a text as its case-blind comparison sees it: A-Z counted
// as a-z, both bytes of a double-byte character as they are. Texts that
// compare equal then hash equal.
unsigned byteSum(const QZ::String &s)
{
    unsigned n = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(s.c_str()); *p; ++p) {
        // Pairs are taken whole because a trail byte can lie in the A-Z range and must not be
        // folded. The test of p[1] keeps a lone lead byte at the end from carrying the loop past
        // the terminator.
        if (QZ::isSjisLeadByte(*p) && p[1]) {
            n += p[0] + p[1];
            ++p;
            continue;
        }
        n += *p >= 'A' && *p <= 'Z' ? *p + ('a' - 'A') : *p;
    }
    return n;
}

} // namespace

FHText::Attr::Attr()
    : sizeIsAbsolute(0), size(0), italic(0), bold(0), strike(0), underline(0), blink(0), red(0), green(0), blue(0),
      hashValid(0), hashValue(0), refCount(0), mask(0)
{
}

Attr *FHText::Attr::clone(const Attr *a) { return a ? new Attr(*a) : nullptr; }

Attr *FHText::Attr::fullDefault()
{
    Attr *a = new Attr;
    a->mask = All;
    return a;
}

Attr *FHText::Attr::combine(const Attr *a, const Attr *b, bool overlay)
{
    if (!a && !b)
        return nullptr;
    // The clone brings a's reference count along, which means nothing for a free copy; intern
    // resets it on the copy it pools.
    Attr *r = a ? clone(a) : fullDefault();
    Attr full;
    full.mask = All;
    const Attr &other = b ? *b : full;
    if (overlay)
        r->overlay(other);
    else
        r->intersect(other);
    return r;
}

void FHText::Attr::overlay(const Attr &o)
{
    // Bits only accumulate here, and properties o does not select keep their present value.
    mask |= o.mask;
    if (o.mask & Face)
        face = o.face;
    if (o.mask & Size) {
        sizeIsAbsolute = o.sizeIsAbsolute;
        size = o.size;
    }
    if (o.mask & Italic)
        italic = o.italic;
    if (o.mask & Bold)
        bold = o.bold;
    if (o.mask & Strike)
        strike = o.strike;
    if (o.mask & Underline)
        underline = o.underline;
    if (o.mask & Colour) {
        red = o.red;
        green = o.green;
        blue = o.blue;
    }
    if (o.mask & Link)
        link = o.link;
    if (o.mask & Blink)
        blink = o.blink;
    if (o.mask & MailTo)
        mailto = o.mailto;
    // The hash covers both properties and mask, so a cached value would be stale after this.
    hashValid = 0;
}

void FHText::Attr::intersect(const Attr &o)
{
    // Only bits are dropped; the property values stay in their fields. Masks of 0x00C on both
    // sides with equal bold but different italic leave 0x008.
    mask = (mask & o.mask) & ~differing(*this, o);
    hashValid = 0;
}

bool FHText::Attr::equals(const Attr &o) const
{
    if ((mask ^ o.mask) & All)
        return false;
    // A difference in a property that the masks leave out does not count.
    return (differing(*this, o) & mask & All) == 0;
}

uint8_t FHText::Attr::hash() const
{
    if (hashValid)
        return hashValue;
    unsigned h = byteSum(face) + byteSum(link) + byteSum(mailto);
    // The sum is cut to 8 bits at the end, so different attributes can collide and a match still
    // needs equals. Bold alone with mask 0x008 contributes 5 + 13 * 8 = 109.
    h += 9u * underline + 3u * italic + 17u * blink + 7u * strike + 5u * bold;
    h += 11u * static_cast<uint8_t>(sizeIsAbsolute);
    h += red + green + blue;
    h += static_cast<uint8_t>(size);
    h += 13u * static_cast<uint8_t>(mask);
    hashValue = static_cast<uint8_t>(h);
    hashValid = 1;
    return hashValue;
}

int FHText::Attr::pixelHeight() const
{
    if (sizeIsAbsolute)
        return size;
    switch (size) {
    case -2:
        return 10;
    case 0:
        return 16;
    case 1:
        return 18;
    case 2:
        return 22;
    case 3:
        return 28;
    case 4:
        return 44;
    // Also takes step -1, which lies between the 10 of -2 and the 16 of 0.
    default:
        return 12;
    }
}

FHText::Attr::FontSpec FHText::Attr::font() const
{
    // Laying this over the defaults makes a property whose mask bit is clear read as zero,
    // whatever its field still holds: without the Size bit the height is 16.
    Attr over;
    over.mask = All;
    over.overlay(*this);
    FontSpec f;
    f.height = over.pixelHeight();
    f.weight = over.bold ? 700 : 400;
    f.italic = over.italic != 0;
    f.charSet = 1;
    f.outPrecision = 0;
    f.clipPrecision = 0;
    f.quality = 2;
    f.pitchAndFamily = 0;
    // Taken from this object and not from the local overlay, whose string dies on return.
    f.face = (mask & Face) && !face.isEmpty() ? face.c_str() : kDefaultFace;
    return f;
}

// ---- The pool --------------------------------------------------------------

FHText::AttrPool::AttrPool() : attrs_(0, 1000), last_(nullptr) {}

FHText::AttrPool::~AttrPool()
{
    for (Attr *a : attrs_)
        delete a;
}

FHText::AttrPool &FHText::AttrPool::pool()
{
    static AttrPool p;
    return p;
}

Attr *FHText::AttrPool::intern(const Attr *a)
{
    if (!a)
        return nullptr;
    const uint8_t h = a->hash();
    if (last_ && last_->hash() == h && last_->equals(*a))
        return last_;
    for (Attr *p : attrs_)
        if (p->hash() == h && p->equals(*a)) {
            last_ = p;
            return p;
        }
    Attr *copy = Attr::clone(a);
    // The clone copied the source's count, but those references do not point to the new object.
    copy->refCount = 0;
    copy->hash();
    attrs_.append(copy);
    last_ = copy;
    return copy;
}

void FHText::AttrPool::release(Attr *a, int n)
{
    // The count drops as part of the test: 3 less 2 leaves 1 and the attribute stays.
    if (!a || (a->refCount -= n) > 0)
        return;
    const uint8_t h = a->hash();
    for (int i = 0; i < attrs_.count; ++i) {
        Attr *p = attrs_.items[i];
        if (p == a || (p->hash() == h && p->equals(*a))) {
            attrs_.removeAt(i);
            // Otherwise the next intern would read the deleted object through its shortcut.
            if (last_ == p)
                last_ = nullptr;
            delete p;
            return;
        }
    }
}
