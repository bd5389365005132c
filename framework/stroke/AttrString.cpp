/*
 * Keeps text as one ordered list of items, runs, in which a setting such as face, size or colour
 * holds for the string items after it until another of its kind follows. toChips, measureRuns and
 * decoratedBounds walk that list with running values, so the order of items carries meaning.
 * applyTextAttr edits it by putting new settings in front and new text at the end. readData and
 * saveData must agree on the record layout. The attribute owns its items, and code that adds one
 * guards it until the list holds it.
 */
#include "framework/stroke/AttrString.h"

#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/OwnPtr.h"
#include "framework/core/Polygon.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/Sjis.h"
#include "framework/core/colour/ColorSpec.h"
#include "framework/stroke/Fat.h"
#include "framework/stroke/TextAttrSet.h"
#include "framework/stroke/UnitBez.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

namespace QZ {
namespace FStroke {

namespace {

constexpr int kBuffStep = 65536;
// The smallest framed item record: kind, length, end marker, extension.
constexpr int32_t kMinItemRecord = 16;
// "ＭＳ Ｐ明朝" in code page 932: the face a text needing Japanese glyphs
// falls back to.
const char *const kFallbackFace = "\x82\x6c\x82\x72\x20\x82\x6f\x96\xbe\x92\xa9";

// What is left of the archive when it can tell: records inside a document
// are read from memory. Elsewhere each count is bounded by what reading
// actually finds.
int64_t bytesLeft(ARCBase &a)
{
    // The result is widened to 64 bits. For other archives INT64_MAX / 16 still exceeds any 32-bit
    // count, so the item count test then refuses only negative counts.
    if (BuffArc *b = dynamic_cast<BuffArc *>(&a))
        return static_cast<int64_t>(b->size()) - b->tell();
    return INT64_MAX;
}

// The groups of the text-run item kinds (string runs have none).
int32_t groupOf(int32_t kind)
{
    // applyTextAttr uses this to find the items a new value replaces. A switch and its colour
    // share a group, so setting the underline also removes the old underline colour. Zero matches
    // no mask, which keeps strings and unlisted kinds from being removed by group.
    switch (kind) {
    case Fat::KindFontName:
        return TextChip::GroupFace;
    case Fat::KindCharSpace:
        return TextChip::GroupCharSpace;
    case Fat::KindFontSize:
        return TextChip::GroupSize;
    case Fat::KindColor:
        return TextChip::GroupColour;
    case Fat::KindOpeque:
        return TextChip::GroupOpacity;
    case Fat::KindItalic:
        return TextChip::GroupItalic;
    case Fat::KindLeading:
        return TextChip::GroupLeading;
    case Fat::KindBold:
        return TextChip::GroupBold;
    case Fat::KindUnderLine:
    case Fat::KindUnderLineColor:
        return TextChip::GroupUnderline;
    case Fat::KindEdge:
    case Fat::KindEdgeColor:
        return TextChip::GroupEdge;
    case Fat::KindShadow:
    case Fat::KindShadowColor:
        return TextChip::GroupShadow;
    case Fat::KindFontBody:
        return TextChip::GroupFontBody;
    case Fat::KindAlign:
        return TextChip::GroupAlign;
    default:
        return 0;
    }
}

ColorSpec *cloneSpec(const ColorSpec *s) { return s ? new ColorSpec(*s) : nullptr; }

// A colour item's value as a record colour: only RGB values carry words.
void takeColour(const ColorValue &v, WRGBColor &colour, ColorSpec *&spec)
{
    // Another colour model leaves the running colour as it was. The fourth component is set to
    // 0xFFFF whatever the item holds.
    if (v.model == 0)
        colour = WRGBColor(v.words[0], v.words[1], v.words[2], 0xFFFF);
    if (v.spec) {
        // The copy comes before the delete, so a failed allocation leaves the old spec in place.
        ColorSpec *copy = new ColorSpec(*v.spec);
        delete spec;
        spec = copy;
    }
}

ColorValue colourValue(const WRGBColor &c, const ColorSpec *spec)
{
    ColorValue v;
    v.fromRGB(c);
    // The value gets a clone, so the item built from it shares no spec with the record it came
    // from.
    v.spec = cloneSpec(spec);
    return v;
}

// Degrees into [0, 360).
float wrapDegrees(float d)
{
    // fmod keeps the sign: 725 gives 5, but -30 stays -30 and needs the added turn to become 330.
    // A tiny negative such as -0.000001 rounds to exactly 360 when the turn is added, so the last
    // test brings it back to 0 and keeps the upper end open.
    float r = std::fmod(d, 360.0f);
    if (r < 0)
        r += 360.0f;
    if (r >= 360.0f)
        r = 0;
    return r;
}

void turnSpec(ColorValue &v, float degrees)
{
    // Only colours with a spec have an angle to turn; 350 turned by 20 gives 10.
    if (v.spec)
        v.spec->angle = wrapDegrees(v.spec->angle + degrees);
}

// Whether code page 932 text needs a Japanese font: a double-byte
// character or a half-width katakana or symbol.
bool needsJapanese(const char *text)
{
    // The scan stops at the first lead byte or kana, so it never has to step over a trail byte.
    // Null text counts as needing nothing.
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); p && *p; ++p)
        if (isSjisLeadByte(*p) || isSjisKana(*p))
            return true;
    return false;
}

} // namespace

// A hook shared by all text attributes. While it is null, computeContentSize gives a size of 0 by
// 0, except in mode 1.
AttrString::LayoutMeasure AttrString::layoutMeasure = nullptr;

AttrString::AttrString()
    : runs(0, 16), alignment(0), direction(0), layoutWord1(0), layoutWord2(0), cacheWord(-1), mode(0)
{
}

AttrString::AttrString(ARCBase &archive, Basis *ownerDoc)
    : Attr(archive, ownerDoc), runs(0, 16), alignment(0), direction(0), layoutWord1(0), layoutWord2(0),
      cacheWord(-1), mode(0)
{
    try {
        readData(archive);
    } catch (...) {
        // Not yet constructed: our destructor would not run (the members'
        // and the bases' do).
        deleteRuns();
        throw;
    }
}

AttrString::~AttrString() { deleteRuns(); }

void AttrString::deleteRuns() { runs.deleteAll(); }

void AttrString::readData(ARCBase &archive)
{
    cacheWord = archive.readInt32();
    // The packed word is one byte in the short form and four in the long
    // one; the marker that ends the four words tells them apart.
    uint8_t head[20];
    // 17 bytes are the whole short form, one packed byte and four words, with the marker at offset
    // 13. The long form has 20 bytes with the marker at 16, so three more are read if the first
    // place does not match.
    archive.readExact(head, 17);
    int32_t packed;
    int32_t words[4];
    // Builds the word byte by byte, lowest first, because the short form puts the words at odd
    // offsets and the result must not depend on the machine's byte order.
    auto wordAt = [&head](int at) {
        return static_cast<int32_t>(static_cast<uint32_t>(head[at]) | static_cast<uint32_t>(head[at + 1]) << 8 |
                                    static_cast<uint32_t>(head[at + 2]) << 16 |
                                    static_cast<uint32_t>(head[at + 3]) << 24);
    };
    if (wordAt(13) == ARCBase::kEndExtended) {
        packed = head[0];
        for (int i = 0; i < 4; ++i)
            words[i] = wordAt(1 + 4 * i);
    } else {
        archive.readExact(head + 17, 3);
        packed = wordAt(0);
        for (int i = 0; i < 4; ++i)
            words[i] = wordAt(4 + 4 * i);
        if (words[3] != ARCBase::kEndExtended)
            QZGlobal::throwError(ErrBadData);
    }
    // Bits 0 to 2 hold the alignment and bits 3 to 5 the mode: a packed 10 gives alignment 2 and
    // mode 1. Six bits fit in one byte, which is why the short form can do without the other
    // three.
    alignment = packed & 7;
    mode = (packed >> 3) & 7;
    direction = words[0];
    layoutWord1 = words[1];
    layoutWord2 = words[2];
    archive.skipBlock();

    const int32_t n = archive.readInt32();
    // With 48 bytes left at most three records can follow, so a larger count is refused before the
    // loop starts.
    if (n < 0 || n > bytesLeft(archive) / kMinItemRecord)
        QZGlobal::throwError(ErrBadData);
    for (int32_t i = 0; i < n; ++i) {
        // Owned until the list holds it: growing the list may fail.
        OwnPtr<Fat> item(readFat(archive));
        // A record may give no item. It is passed over, so runs can end up shorter than the stored
        // count.
        if (item.get()) {
            runs.append(item.get());
            item.release();
        }
    }
    // The marker confirms that the item records ended where expected; without it the lengths below
    // would be taken from the wrong place.
    if (archive.readInt32() != ARCBase::kEndExtended)
        QZGlobal::throwError(ErrBadData);

    // The extra data is framed twice: an outer length for the block and an inner size for the
    // bytes. The inner size is checked against the block and not the archive, so it cannot reach
    // into what follows. Bytes after it in the block are ignored.
    const int32_t tailLength = archive.readInt32();
    if (tailLength > 0) {
        BuffArc tail;
        readBounded(archive, tailLength, tail);
        const int32_t size = tail.readInt32();
        if (size < 0 || size > tail.size() - tail.tell())
            QZGlobal::throwError(ErrBadData);
        extraData.resize(size);
        tail.readExact(extraData.data, size);
    }
    const int32_t sourceLength = archive.readInt32();
    if (sourceLength > 0) {
        BuffArc source;
        readBounded(archive, sourceLength, source);
        const int32_t length = source.readInt32();
        if (length > source.size() - source.tell())
            QZGlobal::throwError(ErrBadData);
        if (length > 0) {
            // Steps back over the length word just read, so that readBlob starts at it. A length
            // of zero or less skips this and leaves the source text as it was.
            source.seek(source.tell() - 4);
            sourceText.readBlob(source, length);
        }
        // Takes the block's closing extension, which saveData writes as a single zero.
        source.skipBlock();
    }
}

void AttrString::saveData(ARCBase &archive)
{
    Attr::saveData(archive);
    archive.writeInt32(cacheWord);
    // The long form is always written, with the packed word as a full 32-bit value. Masking keeps
    // the alignment from spilling into the mode bits.
    archive.writeInt32((alignment & 7) | (mode & 7) << 3);
    archive.writeInt32(direction);
    archive.writeInt32(layoutWord1);
    archive.writeInt32(layoutWord2);
    archive.writeInt32(ARCBase::kEndExtended);
    archive.writeInt32(0);
    archive.writeInt32(runs.count);
    for (const Fat *item : runs)
        item->write(archive);
    archive.writeInt32(ARCBase::kEndExtended);

    // The block is built in its own buffer because its length has to be written before its
    // contents. Ten bytes of extra data give a length of 14; with none, the block still holds its
    // size word and has length 4.
    BuffArc tail(kBuffStep, kBuffStep);
    tail.version = archive.version;
    tail.writeInt32(extraData.count);
    if (extraData.count > 0)
        tail.write(extraData.data, extraData.count);
    archive.writeInt32(tail.size());
    archive.write(tail.data(), tail.size());

    // Framed in the same way, with a closing zero for the extension: a text of five bytes makes a
    // block of 4 + 5 + 4 = 13.
    BuffArc source(kBuffStep, kBuffStep);
    source.version = archive.version;
    source.writeInt32(sourceText.length);
    if (sourceText.length > 0)
        source.write(sourceText.text, sourceText.length);
    source.writeInt32(0);
    archive.writeInt32(source.size());
    archive.write(source.data(), source.size());
}

Attr *AttrString::cloneAttr() const
{
    AttrString *c = new AttrString;
    try {
        // Room for all items is taken first, so that no append has to grow the list while a fresh
        // clone has no other owner.
        c->runs.reserve(runs.count);
        for (const Fat *item : runs)
            c->runs.append(item->clone());
        c->alignment = alignment;
        c->direction = direction;
        c->layoutWord1 = layoutWord1;
        c->layoutWord2 = layoutWord2;
        c->mode = mode;
        c->sourceText = sourceText;
        c->extraData.allocBytes(extraData.count);
        // With no extra data the source pointer may be null, which memcpy does not allow even for
        // zero bytes. cacheWord is not copied and keeps the constructor's -1.
        if (extraData.count > 0)
            std::memcpy(c->extraData.data, extraData.data, static_cast<size_t>(extraData.count));
        c->copyUserData(*this);
    } catch (...) {
        // The half-built copy is complete enough for its destructor, which deletes the items
        // cloned so far.
        delete c;
        throw;
    }
    return c;
}

Attr *AttrString::concatenated(Attr *other)
{
    // Null is the answer for a missing or non-text attribute, so callers must test the result.
    if (!other || !other->isString())
        return nullptr;
    AttrString *c = static_cast<AttrString *>(cloneAttr());
    try {
        // The other's items follow this text's, so settings in force at the end of the first text
        // also hold for the second until its own items change them. Alignment, direction and mode
        // stay those of the first.
        for (const Fat *item : static_cast<AttrString *>(other)->runs) {
            OwnPtr<Fat> copy(item->clone());
            c->runs.append(copy.get());
            copy.release();
        }
    } catch (...) {
        delete c;
        throw;
    }
    return c;
}

Attr *AttrString::transformed(float angle, float scaleX, float scaleY, const float *, bool)
{
    const float mx = std::fabs(scaleX), my = std::fabs(scaleY);
    // Null means that nothing would change. Scales of -1 and 1 without an angle count as no
    // change, because only the magnitudes matter.
    if (mx == 1 && my == 1 && angle == 0)
        return nullptr;
    // Scales of 2 and -3 give 2, so a size of 50 becomes 100. Lengths follow the smaller
    // magnitude, while the angle, given in radians, is turned into degrees for the colour specs.
    // The two unnamed parameters have no effect here.
    const float m = std::min(mx, my);
    const float degrees = angle * 57.29579f;
    AttrString *c = static_cast<AttrString *>(cloneAttr());
    // Bold amounts and shadow offsets are relative to the size and stay.
    for (Fat *item : c->runs) {
        switch (item->kind()) {
        case Fat::KindCharSpace:
            static_cast<FatCharSpace *>(item)->value *= m;
            break;
        case Fat::KindFontSize:
            static_cast<FatFontSize *>(item)->value *= m;
            break;
        case Fat::KindLeading:
            static_cast<FatLeading *>(item)->value *= m;
            break;
        case Fat::KindUnderLine:
            static_cast<FatUnderLine *>(item)->width *= m;
            break;
        case Fat::KindEdge:
            static_cast<FatEdge *>(item)->width *= m;
            break;
        case Fat::KindColor:
        case Fat::KindEdgeColor:
        case Fat::KindShadowColor:
        case Fat::KindUnderLineColor:
            turnSpec(static_cast<FatColor *>(item)->value, degrees);
            break;
        default:
            break;
        }
    }
    return c;
}

// ---- characters and attribute sets -------------------------------------------

void AttrString::toChips(TextChipArray &chips) const
{
    // The result replaces whatever the caller's array held.
    removeRange(chips, 0, chips.count);
    // Holds the settings reached so far and starts from the chip's defaults. Each character takes
    // a full copy: size 12, "ab", size 20, "c" gives chips of size 12, 12 and 20. Settings after
    // the last string therefore leave no trace in the result.
    TextChip run;
    for (const Fat *item : runs) {
        switch (item->kind()) {
        case Fat::KindString: {
            const FatString *s = static_cast<const FatString *>(item);
            for (int i = 0; i < s->count; ++i) {
                TextChip c(run);
                c.code = s->codes[i];
                chips.append(c);
            }
            break;
        }
        case Fat::KindFontName: {
            const FatFontName *f = static_cast<const FatFontName *>(item);
            run.face.set(f->name.isEmpty() ? nullptr : f->name.c_str());
            break;
        }
        case Fat::KindCharSpace:
            run.charSpace = static_cast<const FatCharSpace *>(item)->value;
            break;
        case Fat::KindFontSize:
            run.size = static_cast<const FatFontSize *>(item)->value;
            break;
        case Fat::KindLeading:
            run.leading = static_cast<const FatLeading *>(item)->value;
            break;
        case Fat::KindOpeque:
            run.opacity = static_cast<const FatOpeque *>(item)->opacity;
            break;
        case Fat::KindItalic:
            run.italic = static_cast<const FatItalic *>(item)->on;
            break;
        case Fat::KindFontBody:
            run.fontBody = static_cast<const FatFontBody *>(item)->on;
            break;
        case Fat::KindAlign:
            run.alignCode = static_cast<uint8_t>(static_cast<const FatAlign *>(item)->align);
            break;
        case Fat::KindBold: {
            const FatBold *b = static_cast<const FatBold *>(item);
            run.bold = b->on ? 1 : 0;
            run.boldAmount = b->amount;
            break;
        }
        case Fat::KindUnderLine: {
            const FatUnderLine *u = static_cast<const FatUnderLine *>(item);
            run.underline = u->on ? 1 : 0;
            run.underlineWidth = u->width;
            run.underlineStyle = u->style;
            break;
        }
        case Fat::KindEdge: {
            const FatEdge *e = static_cast<const FatEdge *>(item);
            run.edge = e->on ? 1 : 0;
            run.edgeWidth = e->width;
            break;
        }
        case Fat::KindShadow: {
            const FatShadow *s = static_cast<const FatShadow *>(item);
            run.shadow = s->on ? 1 : 0;
            run.shadowX = s->offsetX;
            run.shadowY = s->offsetY;
            run.shadowStyle = s->style;
            break;
        }
        case Fat::KindColor:
            takeColour(static_cast<const FatColor *>(item)->value, run.colour, run.colourSpec);
            break;
        case Fat::KindEdgeColor:
            takeColour(static_cast<const FatColor *>(item)->value, run.edgeColour, run.edgeSpec);
            break;
        case Fat::KindShadowColor:
            takeColour(static_cast<const FatColor *>(item)->value, run.shadowColour, run.shadowSpec);
            break;
        case Fat::KindUnderLineColor:
            takeColour(static_cast<const FatColor *>(item)->value, run.underlineColour, run.underlineSpec);
            break;
        default:
            break;
        }
    }
}

void AttrString::textAttrSet(TextAttrSet &set, const Unit *unit) const
{
    TextChipArray chips;
    toChips(chips);
    // The first character's chip is narrowed by each later one in turn. Without characters the
    // chip is reset, so settings in a list with no text do not show up in the set.
    if (chips.count == 0) {
        set.chip.reset();
    } else {
        set.chip = chips[0];
        for (int i = 1; i < chips.count; ++i)
            set.chip.intersect(chips[i]);
    }
    removeRange(chips, 0, chips.count);
    // Blocks left from an earlier use of the set are dropped first, as the set may be filled
    // again.
    set.clearExtraBlocks();
    if (extraData.count > 0)
        set.addExtraBlock(extraData.data, extraData.count);
    set.alignment = alignment;
    set.direction = direction;
    set.stringMode = mode;
    // A null unit takes the second branch. Clearing a field's mask bit keeps a later
    // applyTextAttr, or other reader of the mask, from taking that field as given.
    if (unit && unit->kind() == KindUnitBez) {
        set.chip.mask &= ~TextAttrSet::FieldCrossAlignment;
        set.textMode = static_cast<const UnitBez *>(unit)->circleText;
    } else {
        // Mesh units derive the placement across the lines from their anchor.
        set.chip.mask &= ~(TextAttrSet::FieldCrossAlignment | TextAttrSet::FieldTextMode);
    }
    // Comes after the branch so that it overrides a text mode taken from circleText. It leaves the
    // mask as it is.
    if (unit && unit->getFlag() == 0)
        set.textMode = 2;
}

void AttrString::applyTextAttr(const TextAttrSet &set, const char *text, bool checkFonts, uint8_t *fontReplaced)
{
    const int32_t m = set.chip.mask;
    String current;
    // Without new text the present text stays, and the font check has to run on that instead.
    if (!text)
        plainText(current);
    const char *checked = text ? text : current.c_str();

    if (m & TextAttrSet::FieldAlignment)
        alignment = set.alignment;
    if (m & TextAttrSet::FieldDirection)
        direction = set.direction;
    if (m & TextAttrSet::FieldStringMode)
        mode = set.stringMode;

    // Keeps the low 13 bits, as many as there are groups in groupOf. The set-wide fields were
    // dealt with above and make no items.
    int32_t groups = m & 0x1FFF;
    String face = set.chip.face;
    if (checkFonts && needsJapanese(checked)) {
        Array<const String *> faces;
        // If a face is being applied, only that one will count, so only that one is tested.
        // Otherwise the faces already in the list are tested. The pointers refer into the set and
        // into runs, so they must not be used after runs is edited below.
        if (m & TextChip::GroupFace) {
            faces.append(&set.chip.face);
        } else {
            for (const Fat *item : runs)
                if (item->kind() == Fat::KindFontName)
                    faces.append(&static_cast<const FatFontName *>(item)->name);
        }
        for (const String *f : faces) {
            // One unsuitable face is enough: turning on the face group removes all face items kept
            // so far and puts the fallback in their place.
            if (!QZGlobal::isJapaneseFont(f->c_str())) {
                face.set(kFallbackFace);
                groups |= TextChip::GroupFace;
                if (fontReplaced)
                    *fontReplaced = 1;
                break;
            }
        }
    }

    const TextChip &c = set.chip;
    // Collects the new items before runs is touched, so a failure while making them leaves the old
    // list whole. The 13 groups give one item each, three of them may add a colour, and the text
    // is one more, which makes 17 at most.
    Array<Fat *> made(0, 16);
    try {
        // Room for every item first: a failed append would lose the item
        // made for it.
        made.reserve(17);
        if (groups & TextChip::GroupFace)
            made.append(new FatFontName(face.isEmpty() ? nullptr : face.c_str()));
        if (groups & TextChip::GroupSize)
            made.append(new FatFontSize(c.size));
        if (groups & TextChip::GroupCharSpace)
            made.append(new FatCharSpace(c.charSpace));
        if (groups & TextChip::GroupItalic)
            made.append(new FatItalic(c.italic));
        if (groups & TextChip::GroupColour)
            made.append(new FatColor(colourValue(c.colour, c.colourSpec)));
        if (groups & TextChip::GroupOpacity)
            made.append(new FatOpeque(c.opacity));
        if (groups & TextChip::GroupLeading)
            made.append(new FatLeading(c.leading));
        if (groups & TextChip::GroupFontBody)
            made.append(new FatFontBody(c.fontBody));
        if (groups & TextChip::GroupBold)
            made.append(new FatBold(c.bold, c.boldAmount));
        if (groups & TextChip::GroupAlign)
            made.append(new FatAlign(c.alignCode));
        // The colour is made only when the underline is on. When it is off, an old colour item
        // still goes, because it is in the same group. Edge and shadow work alike.
        if (groups & TextChip::GroupUnderline) {
            made.append(new FatUnderLine(c.underline, c.underlineWidth, c.underlineStyle));
            if (c.underline)
                made.append(new FatUnderLineColor(colourValue(c.underlineColour, c.underlineSpec)));
        }
        if (groups & TextChip::GroupEdge) {
            made.append(new FatEdge(c.edge, c.edgeWidth));
            if (c.edge)
                made.append(new FatEdgeColor(colourValue(c.edgeColour, c.edgeSpec)));
        }
        if (groups & TextChip::GroupShadow) {
            made.append(new FatShadow(c.shadow, c.shadowX, c.shadowY, c.shadowStyle));
            if (c.shadow)
                made.append(new FatShadowColor(colourValue(c.shadowColour, c.shadowSpec)));
        }
        if (text)
            made.append(new FatString(text));
    } catch (...) {
        made.deleteAll();
        throw;
    }

    // Applied groups leave the list; a new text replaces the first string
    // run and everything after it.
    int kept = 0;
    bool cut = false;
    // Packs the kept items towards the front; kept never passes i, so nothing unread is
    // overwritten. From size, face, "ab", colour, "c", applying a size and a new text keeps just
    // the face, and the finished list is new size, face, new text.
    for (int i = 0; i < runs.count; ++i) {
        Fat *item = runs[i];
        if (text && item->kind() == Fat::KindString)
            cut = true;
        if (cut || (groupOf(item->kind()) & groups)) {
            delete item;
            continue;
        }
        runs[kept++] = item;
    }
    // Drops the leftover slots, which still hold pointers to deleted or moved items.
    runs.count = kept;

    // Each new attribute item goes to the front, so the list begins with
    // them in reverse order; the new text goes to the end.
    const int attrItems = text ? made.count - 1 : made.count;
    // In front of all strings the new settings reach the whole text, and with the old items of
    // their groups gone nothing later overrides them. From here on runs owns the items of made.
    for (int i = 0; i < attrItems; ++i)
        runs.insertAt(0, made[i]);
    if (text)
        runs.append(made[attrItems]);
    // The items have changed, so the stored content size no longer holds.
    sizeDirty = 1;
}

int AttrString::plainText(String &out) const
{
    // Starts with what out already contains, so the text is added to it. Pass an empty string to
    // get this text alone.
    std::string bytes(out.c_str());
    for (const Fat *item : runs) {
        if (item->kind() != Fat::KindString)
            continue;
        const FatString *s = static_cast<const FatString *>(item);
        for (int i = 0; i < s->count; ++i) {
            const uint16_t code = s->codes[i];
            // Codes from 256 up are double-byte characters, high byte first: 0x82A0 gives the
            // bytes 82 and A0, while 0x41 gives one.
            if (code >= 256)
                bytes.push_back(static_cast<char>(code >> 8));
            bytes.push_back(static_cast<char>(code & 0xFF));
        }
    }
    out.set(bytes.empty() ? nullptr : bytes.c_str());
    // The result is the number of items in the list, settings included, and not a number of
    // characters.
    return runs.count;
}

// ---- measures ------------------------------------------------------------------

int AttrString::measureRuns(float *totalAdvance, float *maxSize, float *advanceSum, float *maxHeight,
                            float *maxAscent) const
{
    // On Windows a leading @ in a face name selects the font variant with glyphs turned for
    // vertical text.
    const std::string prefix = isVertical() ? "@" : "";
    std::string face = prefix + TextChip::kDefaultFace;
    float size = 100.0f, spacing = 0, largest = 0;
    // fontChanged starts as true so that the first string selects a font even when no setting
    // comes before it.
    bool italic = false, anySize = false, fontChanged = true;
    float total = 0, sum = 0, lastSpacing = 0, height = 0, ascent = 0;
    int characters = 0;
    for (const Fat *item : runs) {
        switch (item->kind()) {
        case Fat::KindFontName:
            face = prefix + static_cast<const FatFontName *>(item)->name.c_str();
            fontChanged = true;
            break;
        case Fat::KindFontSize:
            size = static_cast<const FatFontSize *>(item)->value;
            // The first size replaces the starting value instead of being compared with it, so it
            // can be smaller than the default of 100.
            largest = anySize ? std::max(largest, size) : size;
            anySize = true;
            fontChanged = true;
            break;
        case Fat::KindItalic:
            italic = static_cast<const FatItalic *>(item)->on != 0;
            fontChanged = true;
            break;
        case Fat::KindCharSpace:
            spacing = static_cast<const FatCharSpace *>(item)->value;
            break;
        case Fat::KindString: {
            // The font is selected only when a string needs it, so several settings in a row cost
            // one selection.
            if (fontChanged) {
                const float whole = std::trunc(size);
                // Converting a float outside the int range is undefined, so the range is tested
                // first. A NaN fails both comparisons and gives 0.
                const int pixels = whole > -2147483648.0f && whole < 2147483648.0f ? static_cast<int>(whole) : 0;
                QZGlobal::selectFont(face.c_str(), pixels, italic, 3, false);
                TextMetrics tm{0, 0, 0};
                QZGlobal::getTextMetrics(&tm);
                height = std::max(height, static_cast<float>(tm.height));
                ascent = std::max(ascent, static_cast<float>(tm.ascent));
                fontChanged = false;
            }
            const FatString *s = static_cast<const FatString *>(item);
            for (int i = 0; i < s->count; ++i) {
                float w = 0;
                QZGlobal::getGlyphOutline(s->codes[i], nullptr, &w, 0);
                float sp = spacing;
                // Negative spacing takes back at most 80 per cent of the
                // advance, except in justified text.
                if (alignment != kJustified && sp < 0)
                    sp = -std::min(0.8f * w, -sp);
                total += w + sp;
                sum += w;
                lastSpacing = sp;
                ++characters;
            }
            break;
        }
        default:
            break;
        }
    }
    // The spacing after the last character separates nothing and is taken off: three advances of
    // 10 with a spacing of 2 add up to 36 and give 34. Each output is optional, and a null pointer
    // skips it.
    if (totalAdvance)
        *totalAdvance = total - lastSpacing;
    if (maxSize)
        *maxSize = anySize ? largest : 100.0f;
    if (advanceSum)
        *advanceSum = sum;
    if (maxHeight)
        *maxHeight = height;
    if (maxAscent)
        *maxAscent = ascent;
    return characters;
}

bool AttrString::computeContentSize()
{
    // Mode 1 has a fixed content size and asks neither the hook nor the direction.
    if (mode == 1) {
        contentWidth = contentHeight = 100;
        return true;
    }
    float w = 0, h = 0;
    if (layoutMeasure)
        layoutMeasure(*this, w, h);
    // The hook's two measures change places for vertical text.
    if (isVertical())
        std::swap(w, h);
    contentWidth = w;
    contentHeight = h;
    return true;
}

FloatRect AttrString::decoratedBounds(const FloatRect &rect)
{
    float size = 100.0f, boldAmount = 0, underlineWidth = 0, edgeWidth = 0, dx = 0, dy = 0;
    bool italic = false, bold = false, underline = false, edge = false, shadow = false;
    float left = 0, top = 0, right = 0, bottom = 0;
    for (const Fat *item : runs) {
        switch (item->kind()) {
        case Fat::KindFontSize:
            size = static_cast<const FatFontSize *>(item)->value;
            break;
        case Fat::KindItalic:
            italic = static_cast<const FatItalic *>(item)->on != 0;
            break;
        case Fat::KindBold:
            bold = static_cast<const FatBold *>(item)->on != 0;
            boldAmount = static_cast<const FatBold *>(item)->amount;
            break;
        case Fat::KindUnderLine:
            underline = static_cast<const FatUnderLine *>(item)->on != 0;
            underlineWidth = static_cast<const FatUnderLine *>(item)->width;
            break;
        case Fat::KindEdge:
            edge = static_cast<const FatEdge *>(item)->on != 0;
            edgeWidth = static_cast<const FatEdge *>(item)->width;
            break;
        case Fat::KindShadow:
            shadow = static_cast<const FatShadow *>(item)->on != 0;
            dx = static_cast<const FatShadow *>(item)->offsetX;
            dy = static_cast<const FatShadow *>(item)->offsetY;
            break;
        // The margins are worked out at each string from the settings in force there, and the
        // widest on each side wins. For size 20, italic, with an edge of 3 and nothing else, K is
        // 10, E1 is 4 and H is 1, so low is -15 and high is 16.
        case Fat::KindString: {
            const float B = bold ? boldAmount : 0, U = underline ? underlineWidth : 0;
            const float E1 = (edge ? edgeWidth : 0) + 1;
            const float K = italic ? 0.5f * size : 0;
            const float H = std::fabs(shadow ? std::max(dx, dy) : 0.0f) * size + 1;
            const float low = std::min(-K - E1 - H, -U);
            const float high = std::max(B * size + 1 + K + E1 + H, U);
            left = std::min(left, low);
            top = std::min(top, low);
            right = std::max(right, high);
            bottom = std::max(bottom, high);
            break;
        }
        default:
            break;
        }
    }
    // One more unit goes on every side, so the example grows the box by 16 and 17. A list without
    // strings still grows it by 1.
    return FloatRect(rect.left + left - 1, rect.top + top - 1, rect.right + right + 1, rect.bottom + bottom + 1);
}

FloatRect AttrString::paintBounds(const TmpPolyPolygon<float> &curves)
{
    float total = 0, largest = 0;
    measureRuns(&total, &largest, nullptr, nullptr, nullptr);
    FloatRect r;
    for (int k = 0; k < curves.count; ++k) {
        TmpPolygon<float> flat(false, 0, 256);
        curves[k].flattenBeziers(flat, 1.0f, 16, true);
        FloatRect b;
        flat.getBounds(b);
        if (b.isValid())
            r.unite(b);
        // Only the first curve can be extended by overflowing text, justified text is left out,
        // and fewer than two points give no direction to extend in.
        if (k != 0 || alignment == kJustified || flat.count < 2)
            continue;
        const float length = flat.length();
        // Written as a negation so that a NaN in either length also skips the extension.
        if (!(total > length))
            continue;
        // The text runs past the path: by the overflow beyond its end, its
        // start, or half at each, by the alignment.
        const float over = total - length;
        // Shares of the overflow beyond the end and the start. For a text of 120 on a path of 100,
        // alignment 0 puts 20 beyond the end, 1 puts 10 at each side and 2 puts 20 before the
        // start.
        const float endShare = alignment == 0 ? 1.0f : alignment == 1 ? 0.5f : 0.0f;
        const float startShare = alignment == 0 ? 0.0f : alignment == 1 ? 0.5f : alignment == 2 ? 1.0f : 0.0f;
        // Carries the line on past its second point by the given distance. If the two points
        // coincide there is no direction, and the second point is returned as it is.
        auto extended = [](const TmpPoint<float> &from, const TmpPoint<float> &to, float by) {
            const TmpPoint<float> d = to - from;
            const float len = d.length();
            if (!(len > 0))
                return to;
            return TmpPoint<float>(to.x + d.x / len * by, to.y + d.y / len * by);
        };
        const TmpPoint<float> end = extended(flat[flat.count - 2], flat[flat.count - 1], over * endShare);
        // The points are passed in reverse, so the line runs outwards from the beginning of the
        // path.
        const TmpPoint<float> start = extended(flat[1], flat[0], over * startShare);
        r.unite(FloatRect(end.x, end.y, end.x, end.y));
        r.unite(FloatRect(start.x, start.y, start.x, start.y));
    }
    // Characters stand off the path, so the box grows by one and a half times the largest size: 30
    // on every side for size 20.
    r.offsetEdges(-1.5f * largest, -1.5f * largest, 1.5f * largest, 1.5f * largest);
    return r;
}

// ---- caption files ---------------------------------------------------------------

AttrString *AttrString::readCaption(ARCBase &archive)
{
    // Any of the low four bits being set gives null with the rest of the record unread, so the
    // archive is then not at the record's end.
    if (archive.readInt32() & 0xF)
        return nullptr;
    for (int i = 0; i < 5; ++i)
        archive.readInt32();
    archive.skipBlock();
    archive.skipBlock();
    // A caption is read without an owner. If its constructor throws, nothing is left to free here.
    AttrString *caption = new AttrString(archive, nullptr);
    try {
        // These closing words and the block carry nothing that is kept, but reading them leaves
        // the archive behind the record. A failure here has to delete the finished caption;
        // otherwise it passes to the caller.
        for (int i = 0; i < 4; ++i)
            archive.readInt32();
        archive.skipBlock();
    } catch (...) {
        delete caption;
        throw;
    }
    return caption;
}

} // namespace FStroke
} // namespace QZ
