// Document records: arbitrary bytes are read or refused with the bad-data
// error (or, for the rasters of bitmap objects, exhausted tile pools); a
// document that reads is saved, read again and saved to the same bytes.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/stroke/Basis.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace QZ;

namespace {

void fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    BuffArc in;
    in.write(data, static_cast<int>(size));
    in.seek(0);
    FStroke::Basis *doc = nullptr;
    try {
        doc = new FStroke::Basis(in, nullptr);
    } catch (Err e) {
        if (e != ErrBadData && e != ErrNoTileMemory)
            fail("reader raised another error");
        return 0;
    }
    BuffArc first;
    doc->save(first);
    first.seek(0);
    FStroke::Basis *back = nullptr;
    try {
        back = new FStroke::Basis(first, nullptr);
    } catch (Err) {
        fail("a saved document does not read");
    }
    BuffArc second;
    back->save(second);
    if (first.size() != second.size() || std::memcmp(first.data(), second.data(), first.size()) != 0)
        fail("round trip differs");
    delete back;
    delete doc;
    return 0;
}
