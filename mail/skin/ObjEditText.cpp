/*
 * Runs a one-line text edit whose characters are stored as codes with attributes, and the
 * selection as an anchor and a caret index between them. Key, mouse and clipboard handlers change
 * that array, then go through setSelection and rebuild, which mark two caches as stale: the
 * laid-out copy with pixel advances, and the planes with the visible glyphs. draw refills stale
 * caches and composes background, selection, glyphs and caret. Colours, attributes and most images
 * come from the template root, not from the edit itself. Code that alters the text must save the
 * undo copy first and mark the caches afterwards.
 */
#include "mail/skin/ObjEditText.h"

#include "framework/core/Sjis.h"
#include "mail/skin/Bitmap.h"
#include "mail/skin/CharsetBitmap.h"
#include "mail/skin/CodeMap.h"
#include "mail/skin/Component.h"
#include "mail/skin/ObjStaticText.h"
#include "mail/skin/ObjTable.h"
#include "mail/skin/SkinArc.h"
#include "mail/skin/SkinClipboard.h"
#include "mail/skin/SkinClock.h"
#include "mail/skin/SkinRender.h"
#include "mail/skin/SkinText.h"
#include "mail/skin/SkinUtil.h"
#include "mail/skin/TextAttr.h"

#include <algorithm>
#include <climits>
#include <string>

namespace QZ {
namespace FWindow {

namespace {

using Px = SkinPlane8::Point;

// The characters stand for themselves once above this many pixels a side
// (a script may set any rectangle).
constexpr int64_t kMaxSide = 1 << 14;

// An image without colour planes still has a width, that of its mask.
int imageWidthOf(Bitmap *image)
{
    image->decode();
    return image->planes.count > 0 ? image->planes[0].width : image->mask.width;
}

// The Shift-JIS bytes of a code: two for a double-byte character.
void appendCode(std::string &out, uint16_t code)
{
    // The high byte goes first: 0x82A0 appends 82 A0, while 0x41 appends the single byte 41.
    if (code > 0xFF)
        out.push_back(static_cast<char>(code >> 8));
    out.push_back(static_cast<char>(code & 0xFF));
}

// The range is half open: from is included, to is not.
void appendRange(std::string &out, const TextChipArray &a, int from, int to)
{
    for (int i = from; i < to; ++i)
        appendCode(out, a[i].code);
}

// A rectangle of one colour at an opacity composed over the image.
void composeBar(SkinPlaneSet &planes, SkinPlane8 &mask, int x, int y, int w, int h, const WRGBColor &c,
                uint8_t opacity)
{
    // A selection scrolled wholly out of view arrives here with a width of zero or less and draws
    // nothing.
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
        return;
    SkinPlaneSet bar;
    bar.count = 3;
    // The colour channels have 16 bits and the planes 8, so the high byte is used: 0x6666 becomes
    // 0x66.
    bar[0] = SkinPlane8(w, h, static_cast<uint8_t>(c.red >> 8));
    bar[1] = SkinPlane8(w, h, static_cast<uint8_t>(c.green >> 8));
    bar[2] = SkinPlane8(w, h, static_cast<uint8_t>(c.blue >> 8));
    composePlaneSet(planes, mask, Px(x, y), bar, SkinPlane8(w, h, opacity));
}

const TextAttr &defaultAttr()
{
    static const TextAttr attr; // size 12
    return attr;
}

} // namespace

// One buffer is shared by every edit, so a copy in one can be pasted into another with its
// character attributes.
TextChipArray &editCopyBuffer()
{
    static TextChipArray buffer;
    return buffer;
}

// maxLength is set in the initialiser list because setText in the body stops at it; a max of zero
// or less gives an empty edit.
ObjEditText::ObjEditText(Obj *templ, Component *parent, const IntRect &rect, const char *text, int32_t max)
    : Obj(templ, parent, rect, nullptr), keep(false), password(false), layoutMask(-1),
      selectionColour(0x6666, 0x6666, 0xCCCC, 0xFFFF), selectionOpacity(255), caretColour(0, 0, 0, 0xFFFF),
      caretOpacity(255), caretWidth(2), scrollOffset(0), reservedOffset(0), caretPhase(0), phaseStart(0),
      dragging(false), pendingLead(0), maxLength(max), hasFocus(false), layoutDirty_(true), glyphsDirty_(true)
{
    typing.size = 12.0f;
    setText(text, false);
}

// Reads the fields in exactly the order writeBody writes them; a change to one needs the same
// change in the other.
ObjEditText::ObjEditText(ARCBase &a, ObjTable *table)
    : Obj(a, table), keep(false), password(false), layoutMask(-1), selectionColour(0x6666, 0x6666, 0xCCCC, 0xFFFF),
      selectionOpacity(255), caretColour(0, 0, 0, 0xFFFF), caretOpacity(255), caretWidth(2), scrollOffset(0),
      reservedOffset(0), caretPhase(0), phaseStart(0), dragging(false), pendingLead(0), maxLength(1000000),
      hasFocus(false), layoutDirty_(true), glyphsDirty_(true)
{
    // The caret images sit in a block with its own length. LimitArc confines the reads to it and
    // skipRest passes whatever is left, so the next field starts at the right place. A length of
    // zero or less leaves both images unset.
    const int32_t caretBlock = a.readInt32();
    if (caretBlock > 0) {
        LimitArc block(a, caretBlock);
        readObjectRef(block, table, caretOnImage);
        readObjectRef(block, table, caretOffImage);
        skipExtension(block);
        block.skipRest();
    }
    readObjectRef(a, table, background);
    readObjectRef(a, table, disabledBackground);
    readObjectRef(a, table, hoverImage);
    readObjectRef(a, table, reservedImages[0]);
    readObjectRef(a, table, reservedImages[1]);
    readObjectRef(a, table, inputFilter);
    textAttr = readTextAttrField(a, table);
    disabledTextAttr = readTextAttrField(a, table);
    // Bit 0 is keep and bit 1 is password, so a value of 3 sets both.
    const uint8_t flags = a.readUInt8();
    keep = flags & 1;
    password = (flags & 2) != 0;
    chars.read(a);
    layoutMask = a.readInt32();
    selectionColour.red = static_cast<uint16_t>(a.readInt16());
    selectionColour.green = static_cast<uint16_t>(a.readInt16());
    selectionColour.blue = static_cast<uint16_t>(a.readInt16());
    selectionColour.extra = static_cast<uint16_t>(a.readInt16());
    selectionOpacity = a.readUInt8();
    scrollOffset = std::max(a.readInt32(), 0);
    reservedOffset = a.readInt32();
    maxLength = a.readInt32();
    const bool caretFollows = a.readUInt8() == 1;
    // The seven bytes are read even when the values are not used, since the stream must move past
    // them either way.
    uint8_t caret[7];
    a.readExact(caret, 7);
    if (caretFollows) {
        // Multiplying by 257 widens 8 bits to 16 so that 0 and 255 reach both ends of the range:
        // 0x80 becomes 0x8080. The shift by 8 in writeBody gives the same byte back. caret[3] is
        // ignored, and the width is stored low byte first.
        caretColour = WRGBColor(static_cast<uint16_t>(caret[0] * 257), static_cast<uint16_t>(caret[1] * 257),
                                static_cast<uint16_t>(caret[2] * 257), 0xFFFF);
        caretOpacity = caret[4];
        caretWidth = static_cast<uint16_t>(caret[5] | caret[6] << 8);
    }
    a.readInt32();
    a.readInt32();
    // The stored selection, held to the text.
    const int32_t n = chars.count;
    // An index outside the text moves to its end: with 5 characters, -1 and 9 both become 5.
    auto held = [n](int32_t v) { return v < 0 || v > n ? n : v; };
    const int32_t an = held(chars.anchor), ca = held(chars.caret);
    // No valid index equals INT32_MIN, so setSelection cannot take its early return and sets up
    // typing, the caret phase and the scroll position. The stored ends were saved above because
    // this overwrites one of them.
    chars.anchor = INT32_MIN;
    setSelection(an, ca, false);
    // Copied after the selection is settled, so an undo straight after loading restores the same
    // text and valid ends.
    undoCopy = chars;
}

ObjEditText::~ObjEditText() = default;

void ObjEditText::writeBody(ARCBase &a, ObjTable *table)
{
    Obj::writeBody(a, table);
    {
        // The scope holds the block that the reading constructor takes through LimitArc; finish
        // comes before any later field is written.
        LengthPrefixedBlock block(a);
        writeObjectRef(block.archive(), table, caretOnImage.base());
        writeObjectRef(block.archive(), table, caretOffImage.base());
        writeExtension(block.archive());
        block.finish();
    }
    for (const RefBase *r : {static_cast<const RefBase *>(&background), static_cast<const RefBase *>(&disabledBackground),
                             static_cast<const RefBase *>(&hoverImage), static_cast<const RefBase *>(&reservedImages[0]),
                             static_cast<const RefBase *>(&reservedImages[1]), static_cast<const RefBase *>(&inputFilter)})
        writeObjectRef(a, table, r->base());
    writeTextAttrField(a, table, textAttr.get());
    writeTextAttrField(a, table, disabledTextAttr.get());
    a.writeUInt8(static_cast<uint8_t>((keep ? 1 : 0) | (password ? 2 : 0)));
    if (password)
        TextChipArray().write(a); // a password never reaches a file
    else
        chars.write(a);
    a.writeInt32(layoutMask);
    a.writeInt16(static_cast<int16_t>(selectionColour.red));
    a.writeInt16(static_cast<int16_t>(selectionColour.green));
    a.writeInt16(static_cast<int16_t>(selectionColour.blue));
    a.writeInt16(static_cast<int16_t>(selectionColour.extra));
    a.writeUInt8(selectionOpacity);
    a.writeInt32(scrollOffset);
    a.writeInt32(reservedOffset);
    a.writeInt32(maxLength);
    // The leading 1 tells the reader that the seven bytes after it are to be used.
    const uint8_t caret[8] = {1,
                              static_cast<uint8_t>(caretColour.red >> 8),
                              static_cast<uint8_t>(caretColour.green >> 8),
                              static_cast<uint8_t>(caretColour.blue >> 8),
                              0,
                              caretOpacity,
                              static_cast<uint8_t>(caretWidth & 0xFF),
                              static_cast<uint8_t>(caretWidth >> 8)};
    a.write(caret, 8);
    a.writeInt32(0);
    a.writeInt32(0);
}

// Falls back to the edit itself when the template root is missing or of another type, so callers
// need no null check.
const ObjEditText *ObjEditText::root() const
{
    const auto *r = dynamic_cast<const ObjEditText *>(templateRoot());
    return r ? r : this;
}

// Picks the root's disabled attribute if the edit is disabled and there is one, else its normal
// attribute, else the shared default. A size still 0 after resolving becomes 12, so the result has
// a usable size.
void ObjEditText::effectiveAttr(TextAttr &out) const
{
    const ObjEditText *r = root();
    const TextAttr *attr = !isEnabledInTree() && r->disabledTextAttr ? r->disabledTextAttr.get() : r->textAttr.get();
    (attr ? attr : &defaultAttr())->resolve(out);
    if (out.size == 0)
        out.size = 12.0f;
}

bool ObjEditText::hasHoverLook() const { return hoverImage.get() || root()->hoverImage.get(); }

void ObjEditText::selectionChanged(int32_t, int32_t) {}

// Does no layout itself; laidOut and buildGlyphs do the work when next asked, so several calls in
// a row cost little.
void ObjEditText::rebuild()
{
    layoutDirty_ = glyphsDirty_ = true;
    invalidate();
}

int32_t ObjEditText::contentWidth() const
{
    const IntRect c = contentRect();
    return c.isValid() ? wrap32(spanOf(c.left, c.right)) : 0;
}

// Returns the cached layout, refilling it from chars when it is stale. The indexes match those of
// chars one to one, which lets carets and hit tests use either array. The reference is to a member
// that the next refill overwrites.
const TextChipArray &ObjEditText::laidOut()
{
    if (!layoutDirty_)
        return layout_;
    layoutDirty_ = false;
    TextAttr eff;
    effectiveAttr(eff);
    layout_.removeRange(0, layout_.count);
    for (int i = 0; i < chars.count; ++i) {
        TextChip c(chars[i], layoutMask);
        c.applySet(eff);
        // The star replaces the code before layout, so widths, caret places and hit tests belong
        // to the stars; chars keeps the real codes.
        if (password)
            c.code = '*';
        layout_.append(c);
    }
    layout_.layout(1.0f, 1.0f);
    CharsetBitmap *images = eff.charset.get();
    // One advance per character, its spacing included, so that the
    // array's own sums and hit tests see what is drawn.
    for (int i = 0; i < layout_.count; ++i) {
        TextChip &c = layout_[i];
        Bitmap *image = images && c.code < 256 ? images->images[c.code].get() : nullptr;
        if (image) {
            const int32_t w = imageWidthOf(image);
            // Negative spacing may take at most four fifths of the image's width, so characters
            // keep moving forward: width 10 and spacing -20 give s = -8 and an advance of 2.
            int32_t s = truncToInt32(eff.charSpace);
            if (s < 0)
                s = -std::min(-s, (4 * w) / 5);
            c.advance = w + s;
        } else {
            c.advance = wrap32(static_cast<int64_t>(c.advance) + static_cast<int32_t>(c.spacing));
        }
        // The advance now holds all the spacing, so anything left here would be counted a second
        // time.
        c.spacing = 0;
    }
    return layout_;
}

// Draws only the part of the text inside the content rectangle, shifted left by scrollOffset, so a
// new scroll position needs new glyphs but not a new layout.
void ObjEditText::buildGlyphs()
{
    const TextChipArray &l = laidOut();
    glyphsDirty_ = false;
    const IntRect c = contentRect();
    const int64_t w = c.isValid() ? spanOf(c.left, c.right) : 0, h = c.isValid() ? spanOf(c.top, c.bottom) : 0;
    if (w > kMaxSide || h > kMaxSide || w <= 0 || h <= 0) {
        // Empty planes make draw skip the text, selection and caret altogether.
        glyphs.reset(3, 0, 0);
        glyphMask = SkinPlane8();
        return;
    }
    glyphs.reset(3, static_cast<int>(w), static_cast<int>(h));
    glyphMask = SkinPlane8(static_cast<int>(w), static_cast<int>(h), 0);
    TextAttr eff;
    effectiveAttr(eff);
    int64_t x = 0;
    const int64_t s = scrollOffset;
    for (int i = 0; i < l.count; ++i) {
        const int32_t adv = l[i].advance;
        // One extra advance is allowed on each side for glyphs that cross the edge. With s = 100,
        // w = 50 and an advance of 10, characters starting from x = 80 to 160 are drawn.
        if (x + 2 * static_cast<int64_t>(adv) >= s && x - adv <= s + w) {
            std::string one;
            appendCode(one, l[i].code);
            // Each character is drawn by itself at the summed advance, which keeps glyphs in step
            // with the caret and the selection bar.
            drawText(glyphs, glyphMask, Point(wrap32(x - s), 0), one.c_str(), &eff, 255);
        }
        x += adv;
    }
}

// Moves the scroll only when the caret is outside the view or the text fits completely. It aims to
// leave 50 pixels between the caret and the edge it crossed, without scrolling past the text's
// end. With a width of 500, a view of 200, scroll 0 and the caret at 260, the new scroll is
// min(110, 300) = 110, which puts the caret at 150 in the view.
void ObjEditText::scrollCaretIntoView()
{
    const TextChipArray &l = laidOut();
    const int64_t W = l.totalAdvance(), V = contentWidth(), c = l.advanceUpTo(chars.caret);
    int64_t s = scrollOffset;
    if (W > V) {
        if (c < s)
            s = std::min<int64_t>(std::max<int64_t>(c - 50, 0), W - V);
        else if (c > s + V)
            s = std::min<int64_t>(c - V + 50, W - V);
        else
            return;
    } else {
        if (s == 0)
            return;
        s = 0;
    }
    scrollOffset = wrap32(std::max<int64_t>(s, 0));
    glyphsDirty_ = true;
    invalidate();
}

// Either end outside 0 to n becomes n, so (0, -1) selects everything. The ends are not sorted: the
// anchor may lie after the caret, and users of the range take min and max. If nothing changes it
// returns at once, so callers that need the other effects first set the anchor to INT32_MIN.
void ObjEditText::setSelection(int32_t a, int32_t c, bool notify)
{
    const int32_t n = chars.count;
    a = a < 0 || a > n ? n : a;
    c = c < 0 || c > n ? n : c;
    if (a == chars.anchor && c == chars.caret)
        return;
    chars.anchor = a;
    chars.caret = c;
    if (notify)
        selectionChanged(a, c);
    // typing holds the attributes for the next typed character: taken from the range when there is
    // text, or from the root's attribute when there is none.
    if (n > 0) {
        chars.rangeAttr(a, c, typing);
    } else {
        typing = TextChip();
        typing.size = 12.0f;
        if (const TextAttr *attr = root()->textAttr.get()) {
            TextAttr eff;
            attr->resolve(eff);
            typing.applySet(eff);
        }
        typing.code = 0;
    }
    // Phase 0 means a selection and no caret, 1 a visible caret, 2 a hidden one. Restarting the
    // clock here lets the next tick show the caret at once.
    if (a == c) {
        caretPhase = 2;
        phaseStart = tickCount();
    } else {
        caretPhase = 0;
    }
    scrollCaretIntoView();
    invalidate();
}

// Replaces all the text; null empties it. The limit counts characters, not bytes. notify governs
// only the EvChgText event: selectionChanged and textChanged are called either way.
void ObjEditText::setText(const char *text, bool notify)
{
    chars.removeRange(0, chars.count);
    if (text) {
        TextChip t;
        t.size = 12.0f;
        if (const TextAttr *attr = root()->textAttr.get()) {
            TextAttr eff;
            attr->resolve(eff);
            t.applySet(eff);
        }
        for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p && chars.count < maxLength;) {
            // Testing p[1] keeps a lead byte at the end of the string from carrying p past the
            // terminator; such a byte is stored as a single code.
            if (isSjisLeadByte(p[0]) && p[1]) {
                t.code = static_cast<uint16_t>(p[0] << 8 | p[1]);
                p += 2;
            } else {
                t.code = p[0];
                p += 1;
            }
            chars.append(t);
        }
    }
    chars.anchor = INT32_MIN; // the whole text is selected anew
    setSelection(0, -1, true);
    // Undo therefore cannot go back to the text from before this call.
    undoCopy = chars;
    rebuild();
    changed(notify);
}

// The pointer belongs to textBuffer_, which the next call sets again, so a caller must not hold on
// to it. Empty text sets the buffer from null, and draw checks the result for null.
const char *ObjEditText::getText() const
{
    std::string s;
    appendRange(s, chars, 0, chars.count);
    textBuffer_.set(s.empty() ? nullptr : s.c_str());
    return textBuffer_.text;
}

// textChanged may destroy this edit; the reference then reads null and no event is sent from a
// dead object.
void ObjEditText::changed(bool notify)
{
    Ref<Obj> self(this);
    textChanged();
    if (notify && self.get())
        sendEvent(EvChgText);
}

// Keeps a single step, selection included, so it has to run before the text is touched.
void ObjEditText::rememberForUndo() { undoCopy = chars; }

// Takes the selection that is valid after the edit. setSelection scrolls while the layout may
// still be the old one, so the caret is brought into view again once rebuild has marked the layout
// stale.
void ObjEditText::finishEdit(int32_t a, int32_t c)
{
    setSelection(a, c, true);
    rebuild();
    scrollCaretIntoView();
    changed(true);
}

bool ObjEditText::deleteSelection()
{
    if (chars.anchor == chars.caret)
        return false;
    rememberForUndo();
    // Worked out before the removal, while both ends still refer to the old text.
    const int32_t from = std::min(chars.anchor, chars.caret);
    chars.removeRange(chars.anchor, chars.caret);
    finishEdit(from, from);
    return true;
}

// Moves at past the new character so that calls can be chained; returns false, with nothing
// changed, once the text is full.
bool ObjEditText::insertAt(int &at, const TextChip &c)
{
    if (chars.count >= maxLength)
        return false;
    at = std::min(at, chars.count);
    chars.insertAt(at, c);
    ++at;
    return true;
}

void ObjEditText::keyDown(uint32_t key)
{
    if (!isEnabledInTree())
        return;
    const uint32_t k = key & 0xFFFF;
    const int32_t n = chars.count, a = chars.anchor, c = chars.caret;
    const bool selected = a != c;
    const Component *p = parent();
    const bool shift = p && p->isKeyShift();
    switch (k) {
    case 8:
        if (selected) {
            deleteSelection();
        } else if (c > 0) {
            // Saved only when a character will really go, so a key press at the start of the text
            // does not use up the undo step.
            rememberForUndo();
            chars.removeRange(c - 1, c);
            finishEdit(c - 1, c - 1);
        }
        break;
    case 46:
        if (selected) {
            deleteSelection();
        } else if (c < n) {
            rememberForUndo();
            chars.removeRange(c, c + 1);
            finishEdit(c, c);
        }
        break;
    case 36:
        setSelection(0, 0, true);
        rebuild();
        break;
    case 35:
        setSelection(n, n, true);
        rebuild();
        break;
    case 37:
        // With shift the anchor stays and only the caret moves. Without it, a selection collapses
        // to its left end here and to its right end in case 39: anchor 2 and caret 6 give 2 or 6.
        if (shift) {
            if (c > 0)
                setSelection(a, c - 1, true);
            rebuild();
        } else if (!selected) {
            // The next tick shows the caret at its new place.
            if (c > 0)
                setSelection(c - 1, c - 1, true);
        } else {
            setSelection(std::min(a, c), std::min(a, c), true);
            rebuild();
        }
        break;
    case 39:
        if (shift) {
            if (c < n)
                setSelection(a, c + 1, true);
            rebuild();
        } else if (!selected) {
            if (c < n)
                setSelection(c + 1, c + 1, true);
        } else {
            setSelection(std::max(a, c), std::max(a, c), true);
            rebuild();
        }
        break;
    default:
        break;
    }
}

// Double-byte characters arrive one byte per call: the lead byte waits in pendingLead and the next
// call joins the two, so 0x82 and then 0xA0 store 0x82A0. Control codes are looked for only when
// no lead byte is waiting.
void ObjEditText::keyChar(uint32_t character)
{
    if (!isEnabledInTree())
        return;
    if (!pendingLead && character < 32) {
        switch (character) {
        case 1:
            setSelection(0, -1, true);
            rebuild();
            break;
        case 3: copy(); break;
        case 22: paste(); break;
        case 24: cut(); break;
        case 26: undo(); break;
        default: break; // Tab, Enter, Escape and the rest
        }
        return;
    }
    uint16_t code;
    if (pendingLead) {
        code = static_cast<uint16_t>(pendingLead << 8 | (character & 0xFF));
        // Cleared before the filter and the length test, so a refused character does not affect
        // the next one.
        pendingLead = 0;
    } else if (character < 0x100 && isSjisLeadByte(static_cast<unsigned char>(character))) {
        pendingLead = static_cast<uint16_t>(character);
        return;
    } else {
        code = static_cast<uint16_t>(character);
    }
    if (const CodeMap *filter = root()->inputFilter.get()) {
        bool doubleByte = false;
        // The filter is asked about the first byte only: 0x82 for the code 0x82A0.
        if (!filter->accepts(static_cast<uint8_t>(code > 0xFF ? code >> 8 : code), doubleByte))
            return;
    }
    // Tested before the undo copy is made, so a refused character leaves both the text and the
    // undo step as they were.
    if (chars.count >= maxLength)
        return;
    rememberForUndo();
    int at = std::min(chars.anchor, chars.caret);
    chars.removeRange(chars.anchor, chars.caret);
    TextChip t = typing;
    t.code = code;
    insertAt(at, t);
    finishEdit(at, at);
}

// The point is relative to the edit's own rectangle, so the content's inset is taken off and the
// scroll added. With rect left 10, content left 14, scroll 30 and p.x 20, the layout is asked for
// x = 46.
int ObjEditText::positionAt(Point p)
{
    const int64_t x = static_cast<int64_t>(p.x) - (static_cast<int64_t>(contentRect().left) - rect_.left) + scrollOffset;
    return laidOut().indexAtX(wrap32(x));
}

bool ObjEditText::lButtonDown(Point p)
{
    if (!isEnabledInTree())
        return true;
    dragging = true;
    const int pos = positionAt(p);
    if (pos != chars.anchor || pos != chars.caret) {
        setSelection(pos, pos, true);
        rebuild();
    }
    // Taking the capture or the focus can end this object's life, hence the tests before it is
    // used again. Under a pop-up neither is taken.
    Ref<Obj> self(this);
    if (Component *c = parent()) {
        if (!isUnderPopup()) {
            c->setCaptureObj(this);
            if (self.get())
                c->setFocusObj(this, true);
        }
    }
    if (self.get())
        sendEvent(EvLButtonDown, reinterpret_cast<intptr_t>(&p));
    return true;
}

bool ObjEditText::mouseMove(Point p)
{
    if (isEnabledInTree() && dragging) {
        const int pos = positionAt(p);
        if (pos != chars.caret) {
            // The anchor stays where the button went down, so dragging back over it turns the
            // selection round.
            setSelection(chars.anchor, pos, true);
            rebuild();
        }
    }
    return Obj::mouseMove(p);
}

bool ObjEditText::lButtonUp(Point p)
{
    if (dragging) {
        dragging = false;
        if (Component *c = parent())
            c->releaseCaptureObj(this);
    }
    return Obj::lButtonUp(p);
}

// The disabled state can have another text attribute, with other widths, so the layout is redone
// as well as the picture.
void ObjEditText::setEnable(bool enable)
{
    if (enable == isEnable())
        return;
    Obj::setEnable(enable);
    rebuild();
}

// Fills the shared buffer with attributed characters and the clipboard with plain bytes. The
// marker tells paste that the buffer matches the clipboard. An empty selection or a password
// leaves both untouched.
void ObjEditText::copy()
{
    if (chars.anchor == chars.caret || password)
        return;
    const int from = std::min(chars.anchor, chars.caret), to = std::max(chars.anchor, chars.caret);
    TextChipArray &buffer = editCopyBuffer();
    buffer.removeRange(0, buffer.count);
    for (int i = from; i < to; ++i)
        buffer.append(chars[i]);
    SkinClipboard &clipboard = skinClipboard();
    if (!clipboard.open())
        return;
    // Emptying has to come first, or it would remove the text and the marker.
    clipboard.empty();
    std::string text;
    appendRange(text, chars, from, to);
    clipboard.putText(text);
    clipboard.putMarker();
    clipboard.close();
}

// For a password copy returns at once, so the selection is deleted without being copied.
void ObjEditText::cut()
{
    copy();
    deleteSelection();
}

// With the marker present the characters come from the shared buffer and keep their attributes;
// otherwise the clipboard's bytes are decoded and take those of typing. The length limit holds on
// both ways.
void ObjEditText::paste()
{
    SkinClipboard &clipboard = skinClipboard();
    const TextChipArray &buffer = editCopyBuffer();
    auto startInsert = [this]() {
        rememberForUndo();
        const int at = std::min(chars.anchor, chars.caret);
        chars.removeRange(chars.anchor, chars.caret);
        return at;
    };
    // Does what finishEdit does except for the change notice, which is sent once at the end.
    auto endInsert = [this](int at) {
        setSelection(at, at, true);
        rebuild();
        scrollCaretIntoView();
    };
    if (clipboard.hasMarker() && buffer.count > 0) {
        int at = startInsert();
        // The work is in the condition: the loop ends with the buffer or when insertAt reports a
        // full text.
        for (int i = 0; i < buffer.count && insertAt(at, buffer[i]); ++i) {
        }
        endInsert(at);
    } else if (clipboard.open()) {
        std::string bytes;
        if (clipboard.getText(bytes) && !bytes.empty()) {
            int at = startInsert();
            const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
            const size_t size = bytes.size();
            for (size_t i = 0; i < size && b[i] && chars.count < maxLength; ++i) {
                if (b[i] < 32)
                    continue; // line ends and tabs vanish
                uint16_t code = b[i];
                if (isSjisLeadByte(b[i])) {
                    // A lead byte without its second byte ends the paste; what was inserted before
                    // it stays.
                    if (i + 1 >= size || !b[i + 1])
                        break;
                    code = static_cast<uint16_t>(b[i] << 8 | b[i + 1]);
                    ++i;
                }
                TextChip t = typing;
                t.code = code;
                insertAt(at, t);
            }
            endInsert(at);
        }
        clipboard.close();
    }
    changed(true);
}

// Swaps the text with the saved copy, so a second undo brings back what the first one took away.
void ObjEditText::undo()
{
    TextChipArray now = chars;
    chars = undoCopy;
    undoCopy = now;
    const int32_t a = chars.anchor, c = chars.caret;
    // chars already holds the restored ends, so without this setSelection would see no change and
    // skip typing, the caret phase and the scroll.
    chars.anchor = INT32_MIN;
    setSelection(a, c, true);
    rebuild();
    scrollCaretIntoView();
    changed(true);
}

// Blinks the caret while nothing is selected: shown for the first 300 units of tickCount after
// phaseStart, hidden for the next 300. It asks for a redraw only when the phase changes.
void ObjEditText::tick()
{
    if (isActiveInTree() && chars.anchor == chars.caret) {
        const bool on = isActive() && hasFocus && ((tickCount() - phaseStart) / 300) % 2 == 0;
        const int32_t phase = on ? 1 : 2;
        if (phase != caretPhase) {
            caretPhase = phase;
            invalidate();
        }
    }
    Obj::tick();
}

// Paints from back to front: a hover image with frame flag bit 0, the background, the text image,
// then a hover image with bit 1. An image with both bits is painted twice.
void ObjEditText::draw(Point origin, SkinPlaneSet &planes, SkinPlane8 &mask)
{
    if (!rect_.isValid())
        return;
    if (layoutDirty_ || glyphsDirty_)
        buildGlyphs();
    const ObjEditText *r = root();
    const int w = wrap32(spanOf(rect_.left, rect_.right)), h = wrap32(spanOf(rect_.top, rect_.bottom));
    const Point at(wrap32(static_cast<int64_t>(rect_.left) + origin.x), wrap32(static_cast<int64_t>(rect_.top) + origin.y));
    const bool enabled = isEnabledInTree();
    const uint8_t hover = isMouseOver() ? 255 : hoverAlpha;
    Bitmap *hoverLook = hoverImage.get() ? hoverImage.get() : r->hoverImage.get();
    if (enabled && hover > 0 && hoverLook && (hoverLook->frameFlags & 1))
        paintImage(hoverLook, w, h, 0, hover, planes, mask, at);
    Bitmap *bg = enabled ? r->background.get()
                         : (r->disabledBackground.get() ? r->disabledBackground.get() : r->background.get());
    paintImage(bg, w, h, 0, 255, planes, mask, at);

    const int cw = glyphMask.width, ch = glyphMask.height;
    if (cw > 0 && ch > 0) {
        const TextChipArray &l = laidOut();
        TextAttr eff;
        effectiveAttr(eff);
        const FontParams font(&eff);
        const int64_t s = scrollOffset;
        SkinPlaneSet image;
        // Selection, glyphs and caret are first composed in an image the size of the content,
        // which cuts off whatever reaches past its edges.
        image.reset(3, cw, ch);
        SkinPlane8 imageMask(cw, ch, 0);
        const bool active = isActiveInTree();
        const int32_t an = chars.anchor, ca = chars.caret;
        if (active && an != ca) {
            const int from = std::min(an, ca), to = std::max(an, ca);
            const int64_t x0 = l.advanceUpTo(from) - s, x1 = l.advanceUpTo(to) - s;
            const std::string shown = getText() ? getText() : "";
            const int32_t lh = lineHeight(shown.empty() ? " " : shown.c_str(), &eff);
            // Held to the visible part: a selection from 40 to 120 with scroll 60 and cw 50 runs
            // from -20 to 60, giving a bar from 0 to 50.
            const int64_t left = std::max<int64_t>(x0, 0), right = std::min<int64_t>(x1, cw);
            composeBar(image, imageMask, static_cast<int>(left), 0, static_cast<int>(right - left), std::min(lh, ch),
                       r->selectionColour, r->selectionOpacity);
        }
        // The glyphs go over the selection bar, so selected text stays readable.
        composePlaneSet(image, imageMask, Px(0, 0), glyphs, glyphMask);
        const int64_t cx = l.advanceUpTo(ca) - s;
        if (active && caretPhase == 1) {
            if (Bitmap *on = r->caretOnImage.get())
                paintImage(on, 0, 0, 0, 255, image, imageMask, Point(wrap32(cx), 0));
            else if (cx >= -static_cast<int64_t>(r->caretWidth) && cx < cw)
                composeBar(image, imageMask, static_cast<int>(cx), 0, r->caretWidth, std::min(font.size, ch),
                           r->caretColour, r->caretOpacity);
        } else if (active && caretPhase == 2) {
            if (Bitmap *off = r->caretOffImage.get())
                paintImage(off, 0, 0, 0, 255, image, imageMask, Point(wrap32(cx), 0));
        }
        const IntRect c = contentRect();
        composePlaneSet(planes, mask,
                        Px(wrap32(static_cast<int64_t>(c.left) + origin.x), wrap32(static_cast<int64_t>(c.top) + origin.y)),
                        image, imageMask);
        // The input method's window follows the caret, so its place is given in the root's
        // coordinates, scroll included through cx.
        if (active && hasFocus && an == ca) {
            if (Component *p = parent()) {
                const Point ime = toRootPoint(Point(wrap32(c.left + cx), c.top));
                p->setImeWindow(ime.x, ime.y, font.size, 0);
            }
        }
    }
    if (enabled && hover > 0 && hoverLook && (hoverLook->frameFlags & 2))
        paintImage(hoverLook, w, h, 0, hover, planes, mask, at);
}

} // namespace FWindow
} // namespace QZ
