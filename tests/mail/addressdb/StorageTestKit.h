#pragma once
// Shared by the storage tests: the storage system started for each test,
// fixture files made by tools/storagefile.py at build time, and the
// exception checks.
#include "mail/addressdb/storage/ACStorage.h"
#include "mail/addressdb/storage/ACStorageException.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace StorageTest {

// The test suite's pattern bytes (tools/storagefile.py computes the same).
inline std::string pattern(int seed, uint32_t length)
{
    std::string s(length, '\0');
    for (uint32_t i = 0; i < length; ++i)
        s[i] = static_cast<char>((seed * 7 + i * 13 + (i >> 8)) & 0xFF);
    return s;
}

// A built fixture (fixtures/<name>.json made into a storage file).
inline std::string builtFixture(const std::string &name)
{
    std::string base = QZ_ADDRESSDB_FIXTURES;
#ifdef _WIN32
    for (char &c : base)
        if (c == '/')
            c = '\\';
    return "Z:" + base + "\\" + name + ".qsd";
#else
    return base + "/" + name + ".qsd";
#endif
}

// Each test starts the storage system with the pools the database layer
// uses and works on its own copy of a fixture.
class StorageFixture : public ::testing::Test {
protected:
    void SetUp() override { StorageStartup(40, 64); }
    void TearDown() override
    {
        try {
            StorageShutdown();
        } catch (CException *e) {
            e->Delete();
            ADD_FAILURE() << "shutdown failed";
        }
    }
    // A fresh copy of a built fixture in the test's folder.
    std::string copyOf(const std::string &name, const std::string &as = "")
    {
        const std::string path = dir.file((as.empty() ? name : as) + ".qsd");
        QZTest::writeFileBytes(path, QZTest::readFileBytes(builtFixture(name)));
        return path;
    }

    QZTest::TempDir dir;
};

// Runs f, which must throw ACStorageException `code`; returns its message.
template <typename F>
std::string storageCode(F f, int code)
{
    try {
        f();
    } catch (ACStorageException *e) {
        EXPECT_EQ(e->m_nCode, code);
        std::string m(e->m_strMessage);
        e->Delete();
        return m;
    } catch (CException *e) {
        ADD_FAILURE() << "a " << e->GetRuntimeClass()->m_lpszClassName << " instead of storage code " << code;
        e->Delete();
        return {};
    }
    ADD_FAILURE() << "no exception, wanted storage code " << code;
    return {};
}

// Runs f, which must throw CFileException `cause`; returns its file name.
template <typename F>
std::string fileCause(F f, int cause)
{
    try {
        f();
    } catch (CFileException *e) {
        EXPECT_EQ(e->m_cause, cause);
        std::string m(e->m_strFileName);
        e->Delete();
        return m;
    } catch (CException *e) {
        ADD_FAILURE() << "a " << e->GetRuntimeClass()->m_lpszClassName << " instead of file cause " << cause;
        e->Delete();
        return {};
    }
    ADD_FAILURE() << "no exception, wanted file cause " << cause;
    return {};
}

template <typename F>
bool notSupported(F f)
{
    try {
        f();
    } catch (CNotSupportedException *e) {
        e->Delete();
        return true;
    } catch (CException *e) {
        e->Delete();
    }
    return false;
}

} // namespace StorageTest
