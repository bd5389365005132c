// The allocator's failure road, driven through an injected system allocator
// (never by exhausting real memory). This program links the framework's own
// operator new.
#include "framework/core/Err.h"
#include "framework/core/Memory.h"
#include "framework/core/QZGlobal.h"

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace QZ;

namespace {

// Fails every request of exactly `failSize` bytes while `failures` > 0
// (negative: always), and records which reserve-sized blocks are freed.
struct Injected {
    static size_t failSize;
    static int failures;
    static std::vector<std::string> *log;

    // A request of another size does not use up the failure count. The count drops before the log
    // grows, because the log's own allocations may come back through this allocator.
    static bool shouldFail(size_t n)
    {
        if (n != failSize || failures == 0)
            return false;
        if (failures > 0)
            --failures;
        if (log)
            log->push_back("fail");
        return true;
    }
    // Remembers a reserve block by its address, so that free can name it. This needs the three
    // reserve sizes to differ; two equal ones would give one block two names.
    static void *alloc(size_t n)
    {
        if (shouldFail(n))
            return nullptr;
        void *p = std::malloc(n);
        for (int i = 0; i < 3; ++i)
            if (n == QZGlobal::kReserveSizes[i])
                reserve[i] = p;
        return p;
    }
    // A refused request leaves the old block untouched, as std::realloc does, so the caller still
    // owns it.
    static void *realloc(void *p, size_t n) { return shouldFail(n) ? nullptr : std::realloc(p, n); }
    static void free(void *p)
    {
        for (int i = 0; i < 3; ++i) {
            // Empty slots are null, so without the test of p, freeing null would be logged as a
            // reserve. The slot is cleared before logging, which may itself allocate and free.
            if (p && p == reserve[i]) {
                reserve[i] = nullptr;
                if (log)
                    log->push_back("free reserve " + std::to_string(i));
            }
        }
        std::free(p);
    }
    // The reserve-sized blocks handed out, to name them when freed.
    static void *reserve[3];
};
void *Injected::reserve[3] = {};
size_t Injected::failSize = 0;
int Injected::failures = 0;
std::vector<std::string> *Injected::log = nullptr;

// Writes each call from the framework into the same log as the allocator, so one comparison checks
// the order of failures, release requests, freed reserves and messages.
class RecordingEnv : public QZGlobal::Env {
public:
    explicit RecordingEnv(std::vector<std::string> &l) : log(l) {}
    int releaseMemory(size_t) override
    {
        log.push_back("release");
        return releaseAnswer;
    }
    void warnMemory(int kind, int level, int levels) override
    {
        log.push_back("warn " + std::to_string(kind) + " " + std::to_string(level) + "/" + std::to_string(levels));
        // The base class makes the text and hands it to showError, which is overridden below;
        // hence a "text" entry follows its "warn" entry.
        Env::warnMemory(kind, level, levels);
    }
    void showError(const char *text) override { log.push_back(std::string("text ") + text); }

    std::vector<std::string> &log;
    // 0 says the hook freed nothing; 1 makes the allocator try again before it turns to a reserve.
    int releaseAnswer = 0;
};

struct ExitCalled {
    int code;
};
// Throws so that control does not return to the caller, just as it would not after a real exit.
void throwingExit(int code) { throw ExitCalled{code}; }

class AllocatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The previous functions are kept so that TearDown can put them back.
        saved_ = setSystemAllocator({&Injected::alloc, &Injected::realloc, &Injected::free});
        Injected::failSize = 0;
        Injected::failures = 0;
        Injected::log = &log;
        // A block an earlier case left named may share an address with one
        // of this case's.
        for (void *&r : Injected::reserve)
            r = nullptr;
        QZGlobal::env = nullptr;
        QZGlobal::nextReserve = 0;
    }
    void TearDown() override
    {
        // The reserves came from std::malloc through Injected::alloc, so they go straight to
        // std::free, without a log entry.
        for (void *&r : QZGlobal::reserves) {
            std::free(r);
            r = nullptr;
        }
        QZGlobal::nextReserve = 0;
        QZGlobal::env = nullptr;
        // The pointer is static and would outlive the fixture's log.
        Injected::log = nullptr;
        setSystemAllocator(saved_);
        terminateProcess = &std::_Exit;
    }
    void failAlways(size_t n)
    {
        Injected::failSize = n;
        // shouldFail counts down only positive values, so -1 lasts until it is replaced.
        Injected::failures = -1;
    }

    std::vector<std::string> log;
    SystemAllocator saved_{};
    // Must differ from the reserve sizes and from any size the log or the framework asks for by
    // itself, or unrelated requests would fail and use up the count.
    static constexpr size_t kAsk = 12345;
};

// The expected texts of kinds 0, 1 and 2, compared byte for byte, so the encoding of this file has
// to agree with that of the framework's texts.
const std::string kText0 = std::string("text ") + "作業用メモリが不足しています。";
std::string level(int n) { return std::string("text ") + "メモリ不足です。必要なデータを保護し終了して下さい。警告レベル=" + std::to_string(n) + " / 3\n"; }
const std::string kText2 = std::string("text ") + "メモリが極端に不足しています。ただちに終了して下さい。";

TEST_F(AllocatorTest, ReservesGoBackLargestFirstWithoutAMessage)
{
    RecordingEnv env(log);
    // init answers the MMX switch, which it leaves as it was without InitMMX.
    ASSERT_EQ(QZGlobal::init(&env, QZGlobal::InitReserves), theGlobal.useMMX);
    ASSERT_NE(QZGlobal::reserves[0], nullptr);

    Injected::failSize = kAsk;
    Injected::failures = 1;
    void *p = allocWithReserve(kAsk);
    ASSERT_NE(p, nullptr);
    // Only the first reserve went back.
    memFree(p);
    EXPECT_EQ(log, (std::vector<std::string>{"fail", "release", "free reserve 0"}));
    EXPECT_EQ(QZGlobal::reserves[0], nullptr);
    EXPECT_NE(QZGlobal::reserves[1], nullptr);
    EXPECT_EQ(QZGlobal::nextReserve, 1);

    log.clear();
    // Two failures use up both remaining reserves: the first gives back reserve 1, the retry
    // fails, and the second gives back reserve 2. The third attempt succeeds.
    Injected::failures = 2;
    p = allocWithReserve(kAsk);
    memFree(p);
    EXPECT_EQ(log, (std::vector<std::string>{"fail", "release", "free reserve 1", "fail", "release",
                                             "free reserve 2"}));

    log.clear();
    failAlways(kAsk);
    EXPECT_THROW(allocWithReserve(kAsk), Err);
    // With the reserves gone there is one attempt, then the final text and the exception, with no
    // level warnings.
    EXPECT_EQ(log, (std::vector<std::string>{"fail", "release", "warn 2 0/0", kText2}));
}

TEST_F(AllocatorTest, WithoutReservesEachFailureWarnsByLevelThenGivesUp)
{
    RecordingEnv env(log);
    QZGlobal::init(&env, 0);
    failAlways(kAsk);
    try {
        allocWithReserve(kAsk);
        FAIL() << "no exception";
    } catch (Err e) {
        EXPECT_EQ(e, ErrNoMemory);
    }
    // Four attempts in all: the first, and one more after each of the three warnings. The release
    // hook is asked again at every failure.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "fail", "release", "warn 1 1/3", level(1), "fail",
                       "release", "warn 1 2/3", level(2), "fail",
                       "release", "warn 1 3/3", level(3), "fail",
                       "release", "warn 2 0/0", kText2,
                   }));
}

TEST_F(AllocatorTest, ReleaseHookThatFreesMemoryGetsARetryFirst)
{
    RecordingEnv env(log);
    env.releaseAnswer = 1;
    QZGlobal::init(&env, QZGlobal::InitReserves);
    Injected::failSize = kAsk;
    Injected::failures = 1;
    memFree(allocWithReserve(kAsk));
    // The retry after the hook's answer succeeds, so no reserve is given back.
    EXPECT_EQ(log, (std::vector<std::string>{"fail", "release"}));
    EXPECT_NE(QZGlobal::reserves[0], nullptr);
}

TEST_F(AllocatorTest, OperatorNewTakesTheReserveRoad)
{
    RecordingEnv env(log);
    QZGlobal::init(&env, 0);
    // Starts as if all three reserves had been given back.
    QZGlobal::nextReserve = 3;
    failAlways(kAsk);
    // A direct call: a new-expression paired with delete may be elided.
    EXPECT_THROW(::operator delete(::operator new(kAsk)), Err);
    EXPECT_EQ(log.back(), kText2);
}

TEST_F(AllocatorTest, SecondFamilyNeverTouchesTheReserves)
{
    RecordingEnv env(log);
    QZGlobal::init(&env, QZGlobal::InitReserves);
    failAlways(kAsk);
    EXPECT_THROW(memAlloc(kAsk), Err);
    EXPECT_EQ(log, (std::vector<std::string>{"fail", "release", "warn 0 0/0", kText0}));
    EXPECT_EQ(QZGlobal::nextReserve, 0);
    EXPECT_NE(QZGlobal::reserves[0], nullptr);

    log.clear();
    // 16 is not the failing size, so this succeeds although failAlways is still in force.
    void *block = memAlloc(16);
    EXPECT_THROW(memRealloc(block, kAsk), Err);
    EXPECT_EQ(log, (std::vector<std::string>{"fail", "release", "warn 0 0/0", kText0}));
    // The failed memRealloc left the block valid, so it still has to be freed.
    memFree(block);
}

TEST_F(AllocatorTest, SecondFamilyWithoutEnvironmentFailsSilently)
{
    failAlways(kAsk);
    EXPECT_THROW(memAlloc(kAsk), Err);
    // The release request and the warning both go through env, which SetUp left null, so only the
    // failure itself is logged; Err is thrown all the same.
    EXPECT_EQ(log, (std::vector<std::string>{"fail"}));
}

TEST_F(AllocatorTest, MissingReservesAtStartUpEndTheProcessWithAMessage)
{
    RecordingEnv env(log);
    terminateProcess = &throwingExit;
    // Only the middle reserve fails, which shows that init goes on to ask for the last one. The
    // log has no "release" entry, as the hook is not asked at start-up.
    failAlways(QZGlobal::kReserveSizes[1]);
    try {
        QZGlobal::init(&env, QZGlobal::InitReserves);
        FAIL() << "the process went on";
    } catch (ExitCalled e) {
        EXPECT_NE(e.code, 0);
    }
    // All three are asked for; those obtained are given back.
    EXPECT_EQ(log, (std::vector<std::string>{"fail", "free reserve 0", "free reserve 2", "warn 2 0/0", kText2}));
    for (void *r : QZGlobal::reserves)
        EXPECT_EQ(r, nullptr);
}

TEST(WarnMemory, UnknownKindShowsNothing)
{
    std::vector<std::string> log;
    RecordingEnv env(log);
    // The qualified call passes by the recording override, so the log would receive nothing but a
    // text shown by the base class.
    env.QZGlobal::Env::warnMemory(3, 1, 3);
    EXPECT_TRUE(log.empty());
}

// Mapping a block ahead of its writes keeps what it holds, at any start and
// length (unaligned ends, less than a memory page, nothing), and leaves it
// writable.
TEST(MapAhead, KeepsWhatTheBlockHoldsAndLeavesItWritable)
{
    const size_t n = (3u << 20) + 123;
    uint8_t *p = static_cast<uint8_t *>(memAllocBlock(n));
    // 7 is odd, so every run of 256 bytes holds each value once, and a page lost or zeroed would
    // give mismatches throughout.
    for (size_t i = 0; i < n; ++i)
        p[i] = static_cast<uint8_t>(i * 7 + 1);
    const size_t cases[][2] = {{100, n - 200}, {0, n}, {5000, 10}, {4096, 4096}, {7, 0}};
    for (const auto &c : cases)
        memMapAhead(p + c[0], c[1]);
    // Mismatches are counted, so that damage gives one failure and not millions.
    size_t wrong = 0;
    for (size_t i = 0; i < n; ++i)
        wrong += p[i] != static_cast<uint8_t>(i * 7 + 1);
    EXPECT_EQ(wrong, 0u);
    // The step is shorter than a 4096-byte page, so every whole page gets at least one write.
    for (size_t i = 0; i < n; i += 4093)
        p[i] = 0xA5;
    for (size_t i = 0; i < n; i += 4093)
        ASSERT_EQ(p[i], 0xA5);
    memFree(p);
}

#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
// On the host the whole memory pages of the range are mapped by the call,
// before any write; the partial pages at its ends are left alone.
TEST(MapAhead, MapsTheWholePagesOfTheRangeBeforeAnyWrite)
{
    const size_t page = 4096, pages = 64;
    void *m = mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(m, MAP_FAILED);
    uint8_t *p = static_cast<uint8_t *>(m);
    // The range runs from byte 10 of page 0 to byte 10 of page 63, so pages 1 to 62 are whole and
    // the two at the ends are partial.
    memMapAhead(p + 10, (pages - 1) * page);
    std::vector<unsigned char> in(pages);
    // mincore sets the low bit for a resident page. It has to run before p is read, since reading
    // a page can map it too.
    ASSERT_EQ(mincore(m, pages * page, in.data()), 0);
    EXPECT_FALSE(in[0] & 1);
    for (size_t i = 1; i < pages - 1; ++i)
        EXPECT_TRUE(in[i] & 1) << "page " << i;
    EXPECT_FALSE(in[pages - 1] & 1);
    // Fresh anonymous memory reads as zero, so mapping it ahead must not have changed any of the
    // bytes sampled here.
    for (size_t i = 0; i < pages * page; i += page)
        EXPECT_EQ(p[i], 0);
    munmap(m, pages * page);
}
#endif

} // namespace
