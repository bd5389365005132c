#pragma once
// Shared by the stroke tests: a byte builder for hand-made records and a
// small attribute kind of the tests' own.
#include "framework/core/BuffArc.h"
#include "framework/stroke/Attr.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace StrokeTest {

// Little-endian bytes written by hand, apart from the library's writers.
struct Bytes {
    std::string s;
    Bytes &i32(int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            s.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes &f32(float v)
    {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return i32(static_cast<int32_t>(u));
    }
    Bytes &u8(uint8_t v)
    {
        s.push_back(static_cast<char>(v));
        return *this;
    }
    Bytes &raw(const std::string &b)
    {
        s += b;
        return *this;
    }
    Bytes &str(const char *t) { return raw(std::string(t, std::strlen(t) + 1)); }
};

inline std::string bytesOf(const QZ::BuffArc &a)
{
    return std::string(reinterpret_cast<const char *>(a.data()), static_cast<size_t>(a.size()));
}

inline void load(QZ::BuffArc &a, const std::string &bytes)
{
    a.write(bytes.data(), static_cast<int>(bytes.size()));
    a.seek(0);
}

// An attribute kind that only the tests make; counts its size computations.
class TestAttr : public QZ::FStroke::Attr {
public:
    TestAttr() = default;
    TestAttr(QZ::ARCBase &a, QZ::FStroke::Basis *owner) : Attr(a, owner) {}
    int32_t kind() const override { return 599; }
    Attr *cloneAttr() const override { return new TestAttr; }
    bool computeContentSize() override
    {
        ++computed;
        contentWidth = 3;
        contentHeight = 4;
        return true;
    }
    int computed = 0;
};

} // namespace StrokeTest
