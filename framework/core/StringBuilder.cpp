/*
 * Keeps text in a growing heap buffer with one spare byte past capacity, which take() fills with
 * the terminator before passing the buffer itself to a String.
 */
#include "framework/core/StringBuilder.h"

#include "framework/core/Err.h"

#include <climits>
#include <cstring>

namespace QZ {

namespace {

// String counts its length, terminator included, in an int.
constexpr size_t maxText = INT_MAX - 1;

} // namespace

StringBuilder::StringBuilder(size_t expected) : buffer(nullptr), used(0), capacity(0)
{
    if (expected)
        grow(expected);
}

StringBuilder::~StringBuilder() { delete[] buffer; }

void StringBuilder::grow(size_t more)
{
    if (more > maxText - used)
        throw ErrNoMemory;
    size_t want = capacity < 64 ? 64 : capacity;
    // With 64 bytes used and 100 more wanted, 64 goes to 128 and then 256, because 128 leaves just
    // 64 free.
    while (want - used < more)
        want = want > maxText / 2 ? maxText : want * 2;
    // One more byte for the terminator that take() writes.
    char *p = new char[want + 1];
    if (used)
        std::memcpy(p, buffer, used);
    delete[] buffer;
    buffer = p;
    capacity = want;
}

void StringBuilder::put(const char *text)
{
    if (text)
        put(text, std::strlen(text));
}

String StringBuilder::take()
{
    String s;
    // After clear() the buffer stays here, and the String returned is empty.
    if (!used)
        return s;
    buffer[used] = '\0';
    s.text = buffer;
    s.length = static_cast<int>(used) + 1;
    s.capacity = static_cast<int>(capacity) + 1;
    buffer = nullptr;
    used = capacity = 0;
    return s;
}

} // namespace QZ
