#pragma once
// Allocation failures on purpose, through the framework allocator's seam
// (QZ::setSystemAllocator), for sweeps that fail the N-th allocation of an
// operation for N = 1, 2, ... until it succeeds. Programs that sweep link
// the framework's own operator new, so that every allocation goes through
// the seam.
#include "framework/core/Err.h"

#include <gtest/gtest.h>

#include <functional>

namespace QZTest {

// While alive, the seam counts requests; once armed at n, the n-th request
// from then on and every later one fail until disarmed: the allocator's
// retries (reserves, release hook) must not cure the failure.
class AllocFailure {
public:
    AllocFailure();
    ~AllocFailure();
    AllocFailure(const AllocFailure &) = delete;
    AllocFailure &operator=(const AllocFailure &) = delete;

    void armAt(long n);
    void disarm();
    // Whether a request was refused since the last armAt.
    bool refused() const;
};

// Runs op with the N-th allocation failing for N = 1, 2, ... until op
// completes. Each run that fails must end with ErrNoMemory or
// ErrNoTileMemory; check(false) then runs (disarmed), and check(true) after
// the run that completes. The reserve state of the allocator is restored
// after every run. Returns the number of runs (at least 2 when op allocates).
int sweepAllocations(const std::function<void()> &op, const std::function<void(bool completed)> &check);

} // namespace QZTest
