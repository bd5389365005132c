// Caption files: arbitrary bytes give a text attribute, no caption, or the
// bad-data error. A text that reads saves a record that reads back and
// saves the same bytes, and survives the text operations.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/TextAttrSet.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace QZ;
using namespace QZ::FStroke;

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void exercise(AttrString &text)
{
    BuffArc first;
    text.save(first);
    first.seek(0);
    std::unique_ptr<AttrString> back;
    try {
        back.reset(new AttrString(first, nullptr));
    } catch (Err) {
        fail("a saved text does not read");
    }
    BuffArc second;
    back->save(second);
    if (first.size() != second.size() || std::memcmp(first.data(), second.data(), first.size()) != 0)
        fail("round trip differs");

    TextChipArray chips;
    text.toChips(chips);
    TextAttrSet set;
    text.textAttrSet(set, nullptr);
    text.measureRuns(nullptr, nullptr, nullptr, nullptr, nullptr);
    text.decoratedBounds(FloatRect(0, 0, 10, 10));
    delete text.transformed(0.5f, 2, 3, nullptr, true);
    back->applyTextAttr(set, "a\x82\xa0", false, nullptr);
    String plain;
    back->plainText(plain);
    removeRange(chips, 0, chips.count);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    BuffArc in;
    in.write(data, static_cast<int>(size));
    in.seek(0);
    std::unique_ptr<AttrString> caption;
    try {
        caption.reset(AttrString::readCaption(in));
    } catch (Err e) {
        if (e != ErrBadData)
            fail("reader raised another error");
        return 0;
    }
    if (caption)
        exercise(*caption);
    return 0;
}
