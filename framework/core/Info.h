#pragma once
#include <cstdint>

namespace QZ {

// A readout of the tool host (Pinsel::Info): a small value saying where the
// pointer is, what colour lies under it, or how large the edited thing is.
// It stands outside the host so that the vector drafter, below the tool
// library, can hand readouts on.
class PinselInfo {
public:
    PinselInfo() = default;
    virtual ~PinselInfo() = default;
    PinselInfo(const PinselInfo &) = delete;
    PinselInfo &operator=(const PinselInfo &) = delete;

    virtual int32_t kind() const = 0;
    // Whether this readout's place may take a readout of that kind.
    virtual bool sameKind(int32_t other) const { return other == kind(); }
    virtual const char *label() const { return nullptr; }
};

} // namespace QZ
