#pragma once
// The byte layout of a storage file: 2048-byte blocks, big-endian numbers.
#include <cstdint>

namespace ACStorageLayout {

constexpr uint32_t kBlockSize = 2048;
constexpr uint32_t kBlockShift = 11;

// Superblock values; a file whose superblock differs in any field is refused.
constexpr uint16_t kInodeCount = 0x3FFF;
constexpr uint32_t kZoneCount = 0x7FFFF;
constexpr uint16_t kInodeMapBlocks = 1;
constexpr uint16_t kZoneMapBlocks = 32;
constexpr uint16_t kIndexBlocks = 1;
constexpr uint16_t kFirstDataZone = 35;
constexpr uint32_t kMaxStreamSize = 0x7FFF800;
constexpr uint16_t kMagic = 0x4158; // "AX"
constexpr uint32_t kSuperBlockBytes = 28;

constexpr uint32_t kInodeMapBlock = 1;
constexpr uint32_t kZoneMapBlock = 2;
constexpr uint32_t kIndexBlock = 34;

constexpr uint16_t kInodesPerBlock = 32;
constexpr uint16_t kIndexEntries = 512;
constexpr uint16_t kDirectZones = 7;
constexpr uint16_t kIndirectEntries = 512;
constexpr uint32_t kInodeBytes = 64;

// Bitmaps: 16384 bits a block; bit 0 of each map is never handed out.
constexpr uint32_t kBitsPerMapBlock = 16384;
constexpr uint32_t kInodeBitLimit = 16384;
constexpr uint32_t kZoneBitLimit = kZoneCount - 34;
// Zone numbers a data structure may hold (the first data zone up to the
// last zone of the zone bitmap).
constexpr uint32_t kZoneEnd = kFirstDataZone + kZoneBitLimit - 1;

constexpr uint16_t kKindMask = 0xF000;
constexpr uint16_t kKindFolder = 0x4000;
constexpr uint16_t kKindStream = 0x8000;
constexpr uint16_t kNewStreamMode = 0x81FF;

// Folder slots.
constexpr uint32_t kSlotBytes = 16;
constexpr uint32_t kSlotNameBytes = 14;
constexpr uint32_t kSlotsPerBlock = kBlockSize / kSlotBytes;
constexpr uint16_t kContinuation = 0xFFFF;
// A path component, and so any name a folder entry can usefully hold, is
// shorter than this.
constexpr uint32_t kComponentLimit = 260;

inline uint16_t getU16(const uint8_t *p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
inline uint32_t getU32(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}
inline void putU16(uint8_t *p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
inline void putU32(uint8_t *p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

} // namespace ACStorageLayout
