#pragma once
#include "framework/core/String.h"

#include <cstddef>
#include <cstring>

namespace QZ {

// Builds a text byte by byte and hands it to a QZ::String without a copy.
// The buffer doubles when full, so building costs linear time however the
// text grows (String's own append grows by need + 256, which is quadratic
// for byte-wise building). Allocation failures throw as new[] does; a text
// that would outgrow String's int length throws ErrNoMemory.
class StringBuilder {
public:
    // Room for `expected` bytes before the first growth.
    explicit StringBuilder(size_t expected = 0);
    StringBuilder(const StringBuilder &) = delete;
    StringBuilder &operator=(const StringBuilder &) = delete;
    ~StringBuilder();

    // Room for at least `more` further bytes.
    void reserve(size_t more)
    {
        if (capacity - used < more)
            grow(more);
    }
    void put(char c)
    {
        if (used == capacity)
            grow(1);
        buffer[used++] = c;
    }
    void put(const char *bytes, size_t n)
    {
        if (!n)
            return;
        reserve(n);
        std::memcpy(buffer + used, bytes, n);
        used += n;
    }
    // n bytes counted as put, for the caller to write through the pointer
    // (valid until the next put).
    char *extend(size_t n)
    {
        reserve(n);
        char *p = buffer + used;
        used += n;
        return p;
    }
    // A zero-ended text; null puts nothing.
    void put(const char *text);
    void put(const String &text) { put(text.text, static_cast<size_t>(text.size())); }

    // Empty again; the buffer stays for what is put next.
    void clear() { used = 0; }

    size_t size() const { return used; }
    const char *data() const { return buffer; }

    // The text as a String (empty when nothing was put); the builder is
    // empty afterwards and may be used again.
    String take();

private:
    void grow(size_t more);

    char *buffer;
    size_t used;
    size_t capacity; // bytes of text the buffer holds, the terminator not counted
};

} // namespace QZ
