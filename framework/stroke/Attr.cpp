#include "framework/stroke/Attr.h"

#include "framework/core/AlignedBuf.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/Memory.h"
#include "framework/core/Polygon.h"
#include "framework/core/QZGlobal.h"

#include <cstring>

namespace QZ {
namespace FStroke {

Attr::Attr()
    : userBlock(nullptr), userData(nullptr), userSize(0), sizeDirty(1), sizeValid(0), contentWidth(0),
      contentHeight(0)
{
}

Attr::Attr(ARCBase &archive, Basis *ownerDoc)
    : Base(archive, ownerDoc), userBlock(nullptr), userData(nullptr), userSize(0), sizeDirty(1), sizeValid(0),
      contentWidth(0), contentHeight(0)
{
    if (archive.readInt32() != ARCBase::kEndExtended)
        QZGlobal::throwError(ErrBadData);
    const int32_t length = archive.readInt32();
    if (length <= 0)
        return;
    // The block is read whole first, so that the user size is checked
    // against what the block holds before anything is allocated for it.
    BuffArc block;
    readBounded(archive, length, block);
    const int32_t size = block.readInt32();
    if (size < 0 || size > block.size() - block.tell())
        QZGlobal::throwError(ErrBadData);
    if (size != userSize)
        allocBlock(size);
    try {
        block.readExact(userData, size);
        block.skipBlock();
    } catch (...) {
        // Not yet constructed: our destructor would not run.
        memFree(userBlock);
        throw;
    }
}

Attr::~Attr() { memFree(userBlock); }

void Attr::allocBlock(int32_t size)
{
    void *block = memAllocBlock(static_cast<size_t>(size) + 32);
    memFree(userBlock);
    userBlock = block;
    userData = static_cast<uint8_t *>(alignUp32(block));
    userSize = size;
}

void Attr::setUserData(const void *data, int32_t size)
{
    if (data && size > 0) {
        if (size != userSize)
            allocBlock(size);
        std::memmove(userData, data, static_cast<size_t>(size));
        return;
    }
    if (userSize != 0)
        allocBlock(0);
}

bool Attr::contentSize(float &width, float &height)
{
    if (sizeDirty) {
        sizeValid = computeContentSize() ? 1 : 0;
        sizeDirty = 0;
    }
    if (sizeValid) {
        width = contentWidth;
        height = contentHeight;
    }
    return sizeValid != 0;
}

void Attr::saveData(ARCBase &archive)
{
    BuffArc block(65536, 65536);
    block.version = archive.version;
    block.writeInt32(userSize);
    if (userSize > 0)
        block.write(userData, userSize);
    block.writeInt32(0);
    archive.writeInt32(ARCBase::kEndExtended);
    archive.writeInt32(block.size());
    archive.write(block.data(), block.size());
}

FloatRect Attr::paintBounds(const TmpPolyPolygon<float> &curves)
{
    FloatRect r;
    for (int i = 0; i < curves.count; ++i) {
        FloatRect b;
        curves[i].getBounds(b);
        r.unite(b);
    }
    return r;
}

FloatRect Attr::decoratedBounds(const FloatRect &rect) { return rect; }
void Attr::reverseAlong(int) {}
Attr *Attr::joinedWith(Attr *, int) { return cloneAttr(); }
bool Attr::canJoinWith(Attr *) { return true; }
Attr *Attr::concatenated(Attr *) { return nullptr; }
Attr *Attr::transformed(float, float, float, const float *, bool) { return nullptr; }
bool Attr::computeContentSize() { return false; }

} // namespace FStroke
} // namespace QZ
