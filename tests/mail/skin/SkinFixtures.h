#pragma once
// The skin fixtures that tools/make-mail-skins writes into the build tree,
// and byte strings built in the tests as golden layouts.
#include "framework/tiles/MemArc.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SkinTest {

// The bytes of a fixture below the generator's folder ("records/x.rec");
// fails the test when it cannot be read.
std::string fixture(const std::string &name);

// Little-endian byte strings.
class Bytes {
public:
    Bytes &u8(uint8_t v);
    Bytes &u16(uint16_t v);
    Bytes &u32(uint32_t v);
    Bytes &i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
    Bytes &raw(const std::string &s);
    // A string field: the length counting the NUL, the bytes, the NUL.
    Bytes &str(const std::string &s);
    const std::string &bytes() const { return data_; }

private:
    std::string data_;
};

// A memory archive over a string the caller keeps.
class Reader {
public:
    explicit Reader(const std::string &bytes) : copy_(bytes), arc(copy_.empty() ? nullptr : &copy_[0], static_cast<int>(copy_.size())) {}
    bool atEnd() const { return arc.position == arc.length; }

private:
    std::string copy_;

public:
    QZ::MemArc arc;
};

} // namespace SkinTest
