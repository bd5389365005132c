// Text-run item records: arbitrary bytes are read item after item or
// refused with the bad-data error; every item that reads writes a record
// that reads back and writes the same bytes.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/stroke/Fat.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace QZ;

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void rewrite(const FStroke::Fat &item)
{
    BuffArc first;
    item.write(first);
    first.seek(0);
    FStroke::Fat *back = nullptr;
    try {
        back = FStroke::readFat(first);
    } catch (Err) {
        fail("a written item does not read");
    }
    if (!back || back->kind() != item.kind())
        fail("kind differs");
    BuffArc second;
    back->write(second);
    delete back;
    if (first.size() != second.size() || std::memcmp(first.data(), second.data(), first.size()) != 0)
        fail("round trip differs");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    BuffArc in;
    in.write(data, static_cast<int>(size));
    in.seek(0);
    try {
        while (in.tell() < in.size()) {
            FStroke::Fat *item = FStroke::readFat(in);
            if (item)
                rewrite(*item);
            delete item;
        }
    } catch (Err e) {
        if (e != ErrBadData)
            fail("reader raised another error");
    }
    return 0;
}
