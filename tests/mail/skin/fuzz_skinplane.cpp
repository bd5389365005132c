// Skin plane records: arbitrary bytes are read (decoded at once, or kept
// encoded and decoded afterwards) or refused with bad data; a plane that
// reads writes and reads again to the same pixels.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/tiles/MemArc.h"
#include "mail/skin/SkinPlane8.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace QZ;

namespace {

template <typename F>
bool readOrRefuse(F f)
{
    try {
        f();
        return true;
    } catch (Err e) {
        if (e != ErrBadData) {
            std::fprintf(stderr, "reader raised %d\n", static_cast<int>(e));
            std::abort();
        }
        return false;
    }
}

void rewrite(const SkinPlane8 &p)
{
    BuffArc out;
    p.write(out);
    out.seek(0);
    SkinPlane8 back;
    back.read(out, true);
    const bool same =
        back.width == p.width && back.height == p.height && (back.data == nullptr) == (p.data == nullptr) &&
        (p.data ? std::memcmp(back.data, p.data, static_cast<size_t>(p.width) * p.height) == 0 : back.value == p.value);
    if (!same || out.tell() != out.size()) {
        std::fprintf(stderr, "round trip differs\n");
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    BuffArc in;
    in.write(data + 1, static_cast<int>(size - 1));
    in.seek(0);
    SkinPlane8 p;
    if (data[0] & 1) {
        if (readOrRefuse([&] { p.read(in, true); }))
            rewrite(p);
        return 0;
    }
    BuffArc store;
    if (!readOrRefuse([&] { p.read(in, false, &store); }))
        return 0;
    MemArc encoded(const_cast<uint8_t *>(store.data()), store.size());
    if (readOrRefuse([&] { p.decode(encoded); }))
        rewrite(p);
    return 0;
}
