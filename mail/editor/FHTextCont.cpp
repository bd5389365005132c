// The items of the decorated text; the picture item with its decoding, its
// screen bitmap and its mail part.
#include "mail/editor/FHTextCont.h"

#include "framework/core/Rect.h"
#include "framework/tiles/MemArc.h"
#include "mail/editor/EditorScreen.h"
#include "mail/editor/MailPart.h"
#include "mail/skin/MailJpeg.h"
#include "mail/skin/PlaneWarp.h"
#include "mail/skin/SkinPlane8.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

using ContBitmap = FHText::ContBitmap;

// A side the display may take: at least 1, and no more than a picture the
// coder can make.
int displaySide(int64_t scale, int decoded)
{
    const int64_t v = scale * decoded / 1000;
    return static_cast<int>(std::max<int64_t>(1, std::min<int64_t>(v, QZ::kMaxJpegSide)));
}

// The picture's planes at their natural size; false when the bytes do not
// decode.
bool decodePlanes(const QZ::AlignedBuf &data, QZ::SkinPlaneSet &planes)
{
    if (data.count <= 0)
        return false;
    QZ::MemArc in(data.data, data.count);
    planes.count = 3;
    return QZ::decodeJpegToPlanes(in, planes[0], planes[1], planes[2], data.count);
}

// The planes drawn at w x h.
bool drawAtSize(const QZ::SkinPlaneSet &planes, int w, int h, QZ::SkinPlaneSet &out)
{
    return QZ::warpPlaneSet(QZ::polygonFromRect(QZ::IntRect(0, 0, w, h), true), planes, nullptr, out, nullptr, nullptr,
                            false, nullptr);
}

} // namespace

const char *FHText::ContField::displayText() const
{
    if (!value.isEmpty())
        return value.c_str();
    if (!label.isEmpty())
        return label.c_str();
    if (!name.isEmpty())
        return name.c_str();
    return nullptr;
}

// ---- Pictures --------------------------------------------------------------

FHText::ContBitmap::ContBitmap()
    : align(AlignNone), reserved1(-1), reserved2(-1), reserved3(-1), kind(KindNone), scale(1000), decodedWidth(-1),
      decodedHeight(-1), displayW(0), displayH(0), screenBitmap(nullptr)
{
}

FHText::ContBitmap::ContBitmap(const char *file, int k, int a) : ContBitmap() { readFile(file, k, a); }

FHText::ContBitmap::ContBitmap(const char *file, const void *bytes, int size, int k, int a) : ContBitmap()
{
    if (bytes)
        setData(k, bytes, size, file);
    else
        readFile(file, k, a);
    align = a;
}

FHText::ContBitmap::~ContBitmap() { dropBitmap(); }

void FHText::ContBitmap::readFile(const char *file, int k, int a)
{
    std::FILE *f = file ? std::fopen(file, "rb") : nullptr;
    if (!f)
        return;
    align = a;
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0)
        size = std::ftell(f);
    bool ok = size >= 0 && size < INT_MAX && std::fseek(f, 0, SEEK_SET) == 0;
    QZ::AlignedBuf bytes;
    if (ok) {
        bytes.allocBytes(static_cast<int>(size));
        ok = size == 0 || std::fread(bytes.data, 1, static_cast<size_t>(size), f) == static_cast<size_t>(size);
    }
    std::fclose(f);
    if (ok)
        setData(k, bytes.data, static_cast<int>(size), file);
}

FHText::Cont *FHText::ContBitmap::clone() const
{
    ContBitmap *c = snapshot();
    c->data.allocBytes(data.count);
    if (data.count > 0)
        std::memcpy(c->data.data, data.data, static_cast<size_t>(data.count));
    return c;
}

FHText::ContBitmap *FHText::ContBitmap::snapshot() const
{
    ContBitmap *c = new ContBitmap;
    c->align = align;
    c->name = name;
    c->reserved1 = reserved1;
    c->reserved2 = reserved2;
    c->reserved3 = reserved3;
    c->path = path;
    c->kind = kind;
    c->scale = scale;
    c->decodedWidth = decodedWidth;
    c->decodedHeight = decodedHeight;
    c->displayW = displayW;
    c->displayH = displayH;
    return c;
}

void FHText::ContBitmap::setData(int k, const void *bytes, int size, const char *file)
{
    size = std::max(size, 0);
    data.resize(size);
    if (size > 0)
        std::memcpy(data.data, bytes, static_cast<size_t>(size));
    path = QZ::String(file);
    kind = k;
    dropBitmap();
}

void FHText::ContBitmap::dropBitmap()
{
    if (screenBitmap)
        if (EditorScreen *screen = EditorScreen::current())
            screen->deleteBitmap(screenBitmap);
    screenBitmap = nullptr;
}

void FHText::ContBitmap::setScale(int s)
{
    if (s == scale)
        return;
    dropBitmap();
    scale = s;
}

void FHText::ContBitmap::swapProperties(ContBitmap &other)
{
    std::swap(align, other.align);
    std::swap(name, other.name);
    std::swap(reserved1, other.reserved1);
    std::swap(reserved2, other.reserved2);
    std::swap(reserved3, other.reserved3);
    std::swap(path, other.path);
    std::swap(kind, other.kind);
    std::swap(scale, other.scale);
    dropBitmap();
}

void FHText::ContBitmap::decode()
{
    if (screenBitmap || kind != KindJpeg)
        return;
    QZ::SkinPlaneSet planes;
    if (!decodePlanes(data, planes))
        return;
    decodedWidth = planes.width();
    decodedHeight = planes.height();
    displayW = displaySide(scale, decodedWidth);
    displayH = displaySide(scale, decodedHeight);
    EditorScreen *screen = EditorScreen::current();
    QZ::SkinPlaneSet shown;
    if (screen && drawAtSize(planes, displayW, displayH, shown))
        screenBitmap = screen->bitmapFromPlanes(shown);
}

void *FHText::ContBitmap::bitmap()
{
    decode();
    return screenBitmap;
}

int FHText::ContBitmap::displayWidth()
{
    decode();
    return displayW;
}

int FHText::ContBitmap::displayHeight()
{
    decode();
    return displayH;
}

const char *FHText::ContBitmap::extension() const { return kind == KindJpeg ? ".jpg" : kind == KindGif ? ".gif" : ""; }

void FHText::ContBitmap::toMailPart(MailPart &part, const char *contentId)
{
    if (kind == KindJpeg)
        part.type = MailPart::Jpeg;
    else if (kind == KindGif)
        part.type = MailPart::Gif;
    part.contentId = QZ::String(contentId);
    if (!path.isEmpty()) {
        // The file name: after the last backslash, a trail byte that equals
        // one not counted.
        const char *p = path.c_str(), *nameStart = p;
        for (const unsigned char *q = reinterpret_cast<const unsigned char *>(p); *q; ++q) {
            if (QZ::isSjisLeadByte(*q) && q[1]) {
                ++q;
                continue;
            }
            if (*q == '\\')
                nameStart = reinterpret_cast<const char *>(q + 1);
        }
        part.fileName = QZ::String(nameStart);
        part.imageName = QZ::String(nameStart);
    }
    part.width = displayWidth();
    part.height = displayHeight();
    if (scale >= 1000) {
        part.setBytes(data.data, data.count);
        return;
    }
    // Smaller than its natural size: the picture re-encoded at the display
    // size (JPEG only).
    part.data.release();
    QZ::SkinPlaneSet planes, shown;
    if (kind != KindJpeg || !decodePlanes(data, planes) || !drawAtSize(planes, displayW, displayH, shown))
        return;
    QZ::AlignedBuf out;
    if (QZ::encodeJpegToBuffer(shown[0], shown[1], shown[2], out))
        part.setBytes(out.data, out.count);
}
