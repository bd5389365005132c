// The decorated text's parts of the mail document file (.ftx): the document
// body with its attribute runs and item records, the item bodies, the
// attribute record and the view block with its preview. Little-endian;
// skip blocks are written empty and skipped when read. Readers trust nothing
// in the data: every count is checked against what the body may hold, and
// memory grows only with bytes actually read.
#include "framework/core/AlignedBuf.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/LittleEndian.h"
#include "framework/core/QZGlobal.h"
#include "framework/tiles/MemArc.h"
#include "mail/editor/EditorScreen.h"
#include "mail/editor/FHTextAttr.h"
#include "mail/editor/FHTextCont.h"
#include "mail/editor/FHTextView.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace {

using QZ::ARCBase;
using Attr = FHText::Attr;

[[noreturn]] void bad() { QZ::QZGlobal::throwError(QZ::ErrBadData); }

void skipBlocks(ARCBase &a, int n)
{
    for (int i = 0; i < n; ++i)
        a.skipBlock();
}

void zeros(ARCBase &a, int n)
{
    for (int i = 0; i < n; ++i)
        a.writeInt32(0);
}

// The styles byte: bit 0 bold, bit 1 blink, bit 3 strike, bit 4 underline.
enum : uint8_t { StyleBold = 1, StyleBlink = 2, StyleStrike = 8, StyleUnderline = 16 };

// Records of the runs and item lists.
enum : uint8_t { TagNone = 0, TagRecord = 1, TagEnd = 255 };

// A picture's scale and kind in one word: (scale - 1000) * 16 + (kind & 15).
int32_t packScale(int scale, int kind)
{
    const int64_t v = (static_cast<int64_t>(scale) - 1000) * 16 + (kind & 15);
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}

} // namespace

// ---- Attributes ------------------------------------------------------------

void FHText::Attr::write(ARCBase &a) const
{
    zeros(a, 2); // skip blocks
    zeros(a, 2); // reserved
    face.writeBlob(a);
    link.writeBlob(a);
    mailto.writeBlob(a);
    a.writeInt32(sizeIsAbsolute);
    a.writeInt32(size);
    a.writeUInt8(italic);
    a.writeUInt8(static_cast<uint8_t>((bold ? StyleBold : 0) | (blink ? StyleBlink : 0) | (strike ? StyleStrike : 0) |
                                      (underline ? StyleUnderline : 0)));
    a.writeUInt8(0);
    a.writeUInt8(0);
    a.writeUInt8(red);
    a.writeUInt8(green);
    a.writeUInt8(blue);
    a.writeInt32(mask);
}

Attr *FHText::Attr::read(ARCBase &a)
{
    std::unique_ptr<Attr> r(new Attr);
    skipBlocks(a, 2);
    a.readInt32();
    a.readInt32();
    r->face.readBlob(a);
    r->link.readBlob(a);
    r->mailto.readBlob(a);
    r->sizeIsAbsolute = a.readInt32();
    r->size = a.readInt32();
    r->italic = a.readUInt8();
    const uint8_t styles = a.readUInt8();
    r->bold = (styles & StyleBold) ? 1 : 0;
    r->blink = (styles & StyleBlink) ? 1 : 0;
    r->strike = (styles & StyleStrike) ? 1 : 0;
    r->underline = (styles & StyleUnderline) ? 1 : 0;
    a.readUInt8();
    a.readUInt8();
    r->red = a.readUInt8();
    r->green = a.readUInt8();
    r->blue = a.readUInt8();
    r->mask = a.readInt32();
    return r.release();
}

// ---- Item bodies -----------------------------------------------------------

void FHText::ContCode::write(ARCBase &a) const
{
    a.writeInt32(0);
    a.writeInt16(static_cast<int16_t>(code));
}

void FHText::ContSentence::write(ARCBase &a) const
{
    a.writeInt32(0);
    a.writeInt32(kind);
    a.writeInt32(0);
}

void FHText::ContCR::write(ARCBase &a) const
{
    ContSentence::write(a);
    a.writeInt32(0);
    a.writeUInt8(flag);
    a.writeInt32(0);
}

void FHText::ContEOT::write(ARCBase &a) const
{
    ContSentence::write(a);
    a.writeInt32(0);
    a.writeUInt8(0);
    a.writeInt32(0);
}

void FHText::ContHR::write(ARCBase &a) const { a.writeInt32(0); }

void FHText::ContField::write(ARCBase &a) const
{
    a.writeInt32(0);
    zeros(a, 2);
    name.writeBlob(a);
    label.writeBlob(a);
    value.writeBlob(a);
}

void FHText::ContBitmap::write(ARCBase &a) const
{
    a.writeInt32(0);
    path.writeBlob(a);
    name.writeBlob(a);
    a.writeInt32(packScale(scale, kind));
    a.writeInt32(align);
    a.writeInt32(reserved1);
    a.writeInt32(reserved2);
    a.writeInt32(reserved3);
    a.writeInt32(data.count);
    if (data.count > 0)
        a.write(data.data, data.count);
}

FHText::ContBitmap::ContBitmap(ARCBase &a) : ContBitmap()
{
    a.skipBlock();
    path.readBlob(a);
    name.readBlob(a);
    const int32_t packed = a.readInt32();
    kind = packed & 15;
    // An arithmetic shift: negative scales round toward minus infinity.
    scale = static_cast<int32_t>(1000 + (static_cast<int64_t>(packed) >> 4));
    align = a.readInt32();
    reserved1 = a.readInt32();
    reserved2 = a.readInt32();
    reserved3 = a.readInt32();
    const int32_t size = a.readInt32();
    if (size < 0)
        bad();
    std::vector<uint8_t> bytes;
    QZ::readBounded(a, size, bytes);
    data.resize(size);
    if (size > 0)
        std::copy(bytes.begin(), bytes.end(), data.bytes());
}

namespace {

// A body of one type, from its bytes.
FHText::Cont *readItemBody(int type, ARCBase &a)
{
    switch (type) {
    case FHText::Cont::TypeCode:
    case FHText::Cont::TypeIModeChar: {
        a.skipBlock();
        const uint16_t code = static_cast<uint16_t>(a.readInt16());
        if (type == FHText::Cont::TypeCode)
            return new FHText::ContCode(code);
        return new FHText::ContIModeChar(code);
    }
    case FHText::Cont::TypeCR:
    case FHText::Cont::TypeEOT: {
        a.skipBlock();
        const int32_t kind = a.readInt32();
        a.readInt32();
        a.skipBlock();
        const uint8_t flag = a.readUInt8();
        a.readInt32();
        if (type == FHText::Cont::TypeCR)
            return new FHText::ContCR(kind, flag);
        return new FHText::ContEOT(kind); // its flag read and ignored
    }
    case FHText::Cont::TypeHR:
        a.skipBlock();
        return new FHText::ContHR;
    case FHText::Cont::TypeField: {
        std::unique_ptr<FHText::ContField> f(new FHText::ContField);
        a.skipBlock();
        a.readInt32();
        a.readInt32();
        f->name.readBlob(a);
        f->label.readBlob(a);
        f->value.readBlob(a);
        return f.release();
    }
    case FHText::Cont::TypeBitmap:
        return new FHText::ContBitmap(a);
    default:
        return nullptr;
    }
}

} // namespace

FHText::Cont *FHText::readCont(ARCBase &a)
{
    const uint32_t type = static_cast<uint32_t>(a.readInt32());
    const int32_t size = a.readInt32();
    if (size < 0)
        bad();
    // The body within its stated size: gathered first (memory growing with
    // the bytes read), then read from there.
    QZ::BuffArc body;
    QZ::readBounded(a, size, body);
    if (type > 255)
        return nullptr;
    QZ::MemArc in(const_cast<uint8_t *>(body.data()), body.size());
    return readItemBody(static_cast<int>(type), in);
}

// ---- The document body -----------------------------------------------------

void FHText::write(ARCBase &a) const
{
    zeros(a, 4); // skip blocks
    zeros(a, 4); // reserved
    a.writeInt32(static_cast<int32_t>(docWord));
    a.writeInt32(backgroundColor);
    a.writeInt32(reservedWord);
    a.writeInt32(textColor);
    a.writeInt32(linkColor);
    a.writeInt32(alinkColor);
    a.writeInt32(vlinkColor);
    a.writeUInt8(background ? 1 : 0);
    if (background)
        background->write(a);
    const int n = items.count;
    a.writeInt32(n);

    // Attribute runs: a run wherever the pooled pointer changes.
    for (int i = 0; i < n;) {
        Attr *attr = attrAt(i);
        int j = i + 1;
        while (j < n && attrAt(j) == attr)
            ++j;
        a.writeUInt8(attr ? TagRecord : TagNone);
        a.writeInt32(j - i);
        if (attr)
            attr->write(a);
        i = j;
    }
    a.writeUInt8(TagEnd);

    // Item records: runs of characters as one record each, every other item
    // on its own with its type and size.
    for (int i = 0; i < n;) {
        const Cont *c = itemAt(i);
        if (c->getType() == Cont::TypeCode) {
            int j = i;
            while (j < n && itemAt(j)->getType() == Cont::TypeCode)
                ++j;
            a.writeUInt8(TagRecord);
            a.writeInt32(j - i);
            for (int k = i; k < j; ++k)
                a.writeInt16(static_cast<int16_t>(static_cast<const ContCode *>(itemAt(k))->code));
            i = j;
            continue;
        }
        QZ::BuffArc body(256, 65536);
        c->write(body);
        a.writeUInt8(TagNone);
        a.writeInt32(c->getType());
        a.writeInt32(body.size());
        a.write(body.data(), body.size());
        ++i;
    }
    a.writeUInt8(TagEnd);
}

namespace {

// What a body read collects before the document takes it; freed with it
// unless taken.
struct BodyParts {
    struct Run {
        Attr *attr; // pooled, its references counted
        int64_t length;
    };
    std::vector<Run> runs;
    std::vector<FHText::Cont *> items;
    FHText::ContBitmap *background = nullptr;

    ~BodyParts()
    {
        for (const Run &r : runs)
            if (r.length > 0)
                FHText::AttrPool::pool().release(r.attr, static_cast<int>(r.length));
        for (FHText::Cont *c : items)
            delete c;
        delete background;
    }
};

} // namespace

FHText::FHText(ARCBase &archive) : FHText()
{
    // The new document's end item goes: the body brings its own.
    for (Pair *p : items) {
        AttrPool::pool().release(p->attr);
        delete p->item;
        delete p;
    }
    items.removeAll();
    readBody(archive);
}

void FHText::readBody(ARCBase &a)
{
    BodyParts parts;
    skipBlocks(a, 4);
    for (int i = 0; i < 4; ++i)
        a.readInt32();
    const uint32_t word = static_cast<uint32_t>(a.readInt32());
    const int32_t colours[6] = {a.readInt32(), a.readInt32(), a.readInt32(),
                                a.readInt32(), a.readInt32(), a.readInt32()};
    if (a.readUInt8() == 1)
        parts.background = new ContBitmap(a);
    const uint32_t count = static_cast<uint32_t>(a.readInt32());
    // Every item takes two bytes at least: a count beyond an int is a lie.
    if (count < 1 || count > static_cast<uint32_t>(INT_MAX))
        bad();

    // Attribute runs, adding up to the count and no further.
    int64_t runTotal = 0;
    for (;;) {
        const uint8_t tag = a.readUInt8();
        if (tag == TagEnd)
            break;
        const uint32_t length = static_cast<uint32_t>(a.readInt32());
        runTotal += length;
        if (runTotal > count)
            bad();
        Attr *pooled = nullptr;
        if (tag == TagRecord) {
            std::unique_ptr<Attr> attr(Attr::read(a));
            if (length > 0) {
                pooled = AttrPool::pool().intern(attr.get());
                AttrPool::retain(pooled, static_cast<int>(length));
            }
        } else if (tag != TagNone) {
            a.skipBlock();
        }
        if (length > 0)
            parts.runs.push_back(BodyParts::Run{pooled, length});
    }

    // Item records, as many as the count.
    for (;;) {
        const uint8_t tag = a.readUInt8();
        if (tag == TagEnd)
            break;
        if (tag == TagRecord) {
            const uint32_t n = static_cast<uint32_t>(a.readInt32());
            if (parts.items.size() + n > count)
                bad();
            // In pieces, so that a count no data backs fails before much is
            // allocated.
            uint8_t codes[4096];
            for (uint32_t done = 0; done < n;) {
                const uint32_t k = std::min<uint32_t>(n - done, 2048);
                a.readExact(codes, static_cast<int>(k * 2));
                for (uint32_t i = 0; i < k; ++i)
                    parts.items.push_back(new ContCode(QZ::LE::get16(codes + 2 * i)));
                done += k;
            }
        } else if (tag == TagNone) {
            if (parts.items.size() + 1 > count)
                bad();
            Cont *c = readCont(a);
            // An item of an unknown type keeps its place as a space.
            parts.items.push_back(c ? c : new ContCode(32));
        } else {
            a.skipBlock();
        }
    }
    if (runTotal != count || parts.items.size() != count || parts.items.back()->getType() != Cont::TypeEOT)
        bad();

    // Pair item i with attribute i; the references were counted by run.
    items.reserve(static_cast<int>(count));
    size_t item = 0;
    for (BodyParts::Run &r : parts.runs) {
        for (int64_t k = 0; k < r.length; ++k)
            items.append(new Pair{r.attr, parts.items[item++]});
        r.length = 0;
    }
    parts.items.clear();
    docWord = word;
    backgroundColor = colours[0];
    reservedWord = colours[1];
    textColor = colours[2];
    linkColor = colours[3];
    alinkColor = colours[4];
    vlinkColor = colours[5];
    background = parts.background;
    parts.background = nullptr;
}

// ---- The view block --------------------------------------------------------

void FHText::View::writeState(ARCBase &a)
{
    zeros(a, 4); // skip blocks
    zeros(a, 4); // reserved
    a.writeInt32(scrollX);
    a.writeInt32(scrollY);
    a.writeInt32(pageWidth);
    a.writeInt32(pageHeight);
    a.writeUInt8(wrap);
    a.writeInt32(selectionStart);
    a.writeInt32(selectionEnd);
    // The page as shown now, coded as JPEG.
    QZ::AlignedBuf jpeg;
    bool preview = false;
    if (EditorScreen *screen = EditorScreen::current()) {
        pageDirty = 1;
        renderPage();
        preview = pageBitmap && screen->encodeBitmap(pageBitmap, pageWidth, pageHeight, jpeg) && jpeg.count > 0;
    }
    a.writeUInt8(preview ? 1 : 0);
    if (preview) {
        a.writeInt32(jpeg.count);
        a.write(jpeg.data, jpeg.count);
    }
}

namespace {

// The fields of a view block; its preview's bytes into preview when given,
// else skipped.
struct ViewBlock {
    int32_t scrollX, scrollY, pageWidth, pageHeight;
    uint8_t wrap;
    int32_t selectionStart, selectionEnd;

    void read(ARCBase &a, QZ::AlignedBuf *preview)
    {
        skipBlocks(a, 4);
        for (int i = 0; i < 4; ++i)
            a.readInt32();
        scrollX = a.readInt32();
        scrollY = a.readInt32();
        pageWidth = a.readInt32();
        pageHeight = a.readInt32();
        wrap = a.readUInt8();
        selectionStart = a.readInt32();
        selectionEnd = a.readInt32();
        if (a.readUInt8() != 1)
            return;
        const int32_t n = a.readInt32();
        if (n < 0)
            bad();
        if (!preview) {
            a.skip(n);
            return;
        }
        std::vector<uint8_t> bytes;
        QZ::readBounded(a, n, bytes);
        preview->resize(n);
        if (n > 0)
            std::copy(bytes.begin(), bytes.end(), preview->bytes());
    }
};

} // namespace

void FHText::View::readState(ARCBase &a, FHText *doc, int width, int height, QZ::AlignedBuf *previewOut)
{
    ViewBlock block;
    block.read(a, previewOut);
    init();
    scrollX = block.scrollX;
    scrollY = block.scrollY;
    wrap = block.wrap;
    selectionStart = block.selectionStart;
    selectionEnd = block.selectionEnd;
    if (width > 0)
        pageWidth = width;
    if (height > 0)
        pageHeight = height;
    if (doc != document) {
        if (document)
            document->removeView(this);
        document = doc;
        if (document)
            document->addView(this);
    }
    invalidate(0, -1);
}

void *FHText::readPreview(ARCBase &a, int *width, int *height)
{
    ViewBlock block;
    QZ::AlignedBuf jpeg;
    block.read(a, &jpeg);
    EditorScreen *screen = EditorScreen::current();
    if (!screen || jpeg.count <= 0)
        return nullptr;
    return screen->bitmapFromJpeg(jpeg.data, jpeg.count, width, height);
}
