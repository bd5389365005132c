// Every allocation of a parse or a reduction is made to fail in turn: the
// parser reports 3035 with no tree, the evaluation passes the failure on,
// and nothing stays allocated either way. This program replaces the global
// operator new so that it can count and refuse allocations.
#include "mail/addressdb/ACDBBitmap.h"
#include "mail/addressdb/ACDBException.h"
#include "mail/addressdb/ACDBSqlException.h"
#include "mail/addressdb/ACDBSqlParser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace {

bool g_counting = false;
long g_live = 0;      // blocks allocated and not yet freed while counting
long g_countdown = 0; // the allocation that fails (1 = the next one); 0 none

} // namespace

void *operator new(size_t size)
{
    if (g_counting && g_countdown > 0 && --g_countdown == 0)
        throw std::bad_alloc();
    void *p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    if (g_counting)
        ++g_live;
    return p;
}

// The array forms and those that answer null go through the same count.
void *operator new(size_t size, const std::nothrow_t &) noexcept
{
    try {
        return operator new(size);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

void *operator new[](size_t size, const std::nothrow_t &) noexcept
{
    try {
        return operator new(size);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

void operator delete(void *p) noexcept
{
    if (p && g_counting)
        --g_live;
    std::free(p);
}

void operator delete(void *p, size_t) noexcept { operator delete(p); }

void *operator new[](size_t size) { return operator new(size); }
void operator delete[](void *p) noexcept { operator delete(p); }
void operator delete[](void *p, size_t) noexcept { operator delete(p); }

namespace {

const char *const kStatements[] = {
    "SELECT DISTINCT a AS x, FOO(b, 1.5) FROM t INNER JOIN u ON t.k = u.k AND ON t.j < u.j AS v WHERE a BETWEEN 1 AND 2 OR b NOT IN (SELECT c FROM w WHERE d IS NOT NULL) GROUP BY a ORDER BY a DESC, b",
    "INSERT INTO t (a, b) VALUES (1, 'x', NULL, #2004/01/02#, TRUE)",
    "UPDATE t SET a = -a ^ 2, b = 'x' & c WHERE NOT b LIKE 'y*'",
    "DELETE FROM t WHERE a = 1",
    "DROP TABLE t",
    "SELECT a FROM t WHERE a = b = c", // fails at its end anyway
};

// Runs `attempt` with the n-th allocation failing, for n = 1, 2, ... until
// a run makes no allocation fail; each run must leave no block behind.
template <typename Attempt> void sweep(const char *what, Attempt attempt)
{
    for (long n = 1;; ++n) {
        g_live = 0;
        g_countdown = n;
        g_counting = true;
        const bool failed = attempt();
        const bool exhausted = g_countdown > 0;
        g_counting = false;
        g_countdown = 0;
        EXPECT_EQ(g_live, 0) << what << ", failing allocation " << n;
        if (exhausted) {
            EXPECT_FALSE(failed) << what << ": fails without an allocation failure";
            EXPECT_GT(n, 1) << what << ": no allocation was refused";
            break;
        }
        ASSERT_LT(n, 100000) << what;
    }
}

TEST(ACDBSqlAlloc, ParseFailsCleanly)
{
    for (const char *text : kStatements) {
        sweep(text, [&] {
            ACDBSqlParser parser;
            ACDBSqlNodePtr tree;
            const DWORD code = parser.ParseStatement(text, tree);
            const bool injected = g_countdown == 0;
            if (injected) {
                EXPECT_EQ(code, ACDBSQL_E_MEMORY) << text;
                EXPECT_FALSE(tree) << text;
            }
            return injected;
        });
    }
}

TEST(ACDBSqlAlloc, ReduceAndEvaluateFailCleanly)
{
    for (const char *text : {"(1 + 2) * 3 & 'x' LIKE '*x'", "NOT (TRUE IMP 5) EQV NULL", "DATE() & AVG(1)"}) {
        ACDBSqlParser parser;
        ACDBSqlNodePtr tree;
        ASSERT_EQ(parser.ParseExpression(text, tree), 0u) << text;
        for (int pass = 0; pass < 2; ++pass) {
            sweep(text, [&] {
                try {
                    ACDBSqlNodePtr result = pass ? tree->Evaluate(nullptr) : tree->Reduce(nullptr);
                } catch (const std::bad_alloc &) {
                    return true;
                } catch (CMemoryException *e) { // from the class library's strings
                    e->Delete();
                    return true;
                } catch (ACDBSqlException *e) { // the aggregate
                    e->Delete();
                } catch (ACDBException *e) {
                    e->Delete();
                }
                return g_countdown == 0;
            });
        }
    }
}

// A member far out (an IN sub-select's value near two billion) whose words
// cannot be allocated fails with the engine's out-of-memory error; the
// members already there stay, and the far one is not dropped silently.
TEST(ACDBSqlAlloc, ABitmapThatCannotGrowRaisesOutOfMemory)
{
    ACDBBitmap b;
    b.Set(5, true);
    g_countdown = 1;
    g_counting = true;
    DWORD code = 0;
    try {
        b.Set(2000000000, true);
    } catch (ACDBException *e) {
        code = e->GetCode();
        e->Delete();
    }
    g_counting = false;
    g_countdown = 0;
    EXPECT_EQ(code, static_cast<DWORD>(ACDB_E_OUT_OF_MEMORY));
    EXPECT_TRUE(b.Test(5));
    EXPECT_FALSE(b.Test(2000000000));
    EXPECT_EQ(b.GetCount(), 1);
}

} // namespace
