/*
 * Puts counting wrappers around malloc and realloc into the framework's allocator seam and reruns
 * an operation, refusing requests from one position later on each pass. The constructor swaps the
 * wrappers in and the destructor puts the saved allocator back. The counter, threshold and refusal
 * flag are file-wide, so AllocFailure objects share them.
 */
#include "tests/support/AllocFailure.h"

#include "framework/core/Memory.h"
#include "framework/core/QZGlobal.h"

#include <cstdlib>

namespace QZTest {

namespace {

QZ::SystemAllocator g_saved;
long g_count = 0;
long g_failFrom = 0; // 0: disarmed
bool g_refused = false;

bool refuse()
{
    ++g_count;
    // Armed at 3, requests 1 and 2 pass and the third and later ones are refused.
    if (g_failFrom > 0 && g_count >= g_failFrom) {
        g_refused = true;
        return true;
    }
    return false;
}

void *failingAlloc(size_t n) { return refuse() ? nullptr : std::malloc(n); }
void *failingRealloc(void *p, size_t n) { return refuse() ? nullptr : std::realloc(p, n); }

} // namespace

AllocFailure::AllocFailure() { g_saved = QZ::setSystemAllocator({&failingAlloc, &failingRealloc, &std::free}); }

AllocFailure::~AllocFailure() { QZ::setSystemAllocator(g_saved); }

void AllocFailure::armAt(long n)
{
    g_count = 0;
    g_failFrom = n;
    g_refused = false;
}

void AllocFailure::disarm() { g_failFrom = 0; }

bool AllocFailure::refused() const { return g_refused; }

int sweepAllocations(const std::function<void()> &op, const std::function<void(bool completed)> &check)
{
    AllocFailure failure;
    const int reserveSlot = QZ::QZGlobal::nextReserve;
    for (long n = 1;; ++n) {
        int error = 0;
        failure.armAt(n);
        try {
            op();
        } catch (QZ::Err e) {
            error = e;
        }
        failure.disarm();
        // A failure used the (absent) reserve slots up; the next run starts
        // where this one did.
        QZ::QZGlobal::nextReserve = reserveSlot;
        if (!error) {
            check(true);
            return static_cast<int>(n);
        }
        EXPECT_TRUE(error == QZ::ErrNoMemory || error == QZ::ErrNoTileMemory)
            << "allocation " << n << " failed the operation with " << error;
        check(false);
        // The bound ends the sweep for an operation that fails on every run and would otherwise
        // loop forever.
        if (::testing::Test::HasFatalFailure() || n > 100000)
            return static_cast<int>(n);
    }
}

} // namespace QZTest
