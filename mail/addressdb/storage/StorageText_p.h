#pragma once
// Code page 932 character classes used by the storage names.

namespace ACStorageText {

inline bool isLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

} // namespace ACStorageText
