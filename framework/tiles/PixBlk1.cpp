// 1-bit tile records: the owned bit block and its copies.
#include "framework/tiles/PixBlk.h"

#include <cstring>
#include <new>

namespace QZ {

using Tile1 = PixBlk1<64, 64>;

namespace {

uint8_t *copyBits(const uint8_t *bits)
{
    if (!bits)
        return nullptr;
    uint8_t *copy = static_cast<uint8_t *>(::operator new(Tile1::kBlockBytes));
    std::memcpy(copy, bits, Tile1::kBlockBytes);
    return copy;
}

} // namespace

Tile1::PixBlk1(const PixBlk1 &other)
    : block(copyBits(other.block)), value(other.value), modified(other.modified), bits(1)
{
}

Tile1::~PixBlk1() { ::operator delete(block); }

void Tile1::assign(const PixBlk1 &other)
{
    if (this == &other)
        return;
    // The copy is made before the old block goes: a failure changes nothing.
    uint8_t *copy = copyBits(other.block);
    ::operator delete(block);
    block = copy;
    value = other.value;
    modified = other.modified;
}

void Tile1::setUniform(unsigned v)
{
    ::operator delete(block);
    block = nullptr;
    value = static_cast<uint16_t>(v);
    modified = 0;
}

} // namespace QZ
