/*
 * Raises and converts database errors, catches the ACDBException that comes out, and compares its
 * code, message text and error record with what is expected. Two helpers, one for raising and one
 * for converting, hand the caught exception to take(), which copies out what the test needs and
 * frees it. The fixture replaces the global string loader with one that records ids and returns a
 * text chosen by the test, then puts the globals back. The first two tests use plain TEST and run
 * with whatever loader is installed.
 */
#include "mail/addressdb/ACDBException.h"

#include "mail/addressdb/storage/ACStorageException.h"
#include "tests/support/Sjis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using QZTest::sjis;

namespace {

// A string table for one test: every id loads `text` (none when null), and
// the ids asked for are recorded.
class ErrorStrings : public ::testing::Test {
protected:
    // Static because load() is a static member, which has no fixture object to reach.
    static const char *text;
    static std::vector<UINT> ids;

    static BOOL load(UINT id, CString &out)
    {
        // Recorded before the check on text, so a load that fails still counts; ResourceNumbers
        // relies on this, as its text is null.
        ids.push_back(id);
        if (!text)
            return FALSE;
        out = text;
        return TRUE;
    }

    void SetUp() override
    {
        // Statics outlive the fixture object of each test, so they would carry over from the
        // previous test without this reset.
        text = nullptr;
        ids.clear();
        savedLoader = ACDBLoadErrorString;
        savedBase = ACDBErrorStringBase;
        ACDBLoadErrorString = load;
    }
    void TearDown() override
    {
        // The base is restored as well as the loader, because ResourceNumbers sets it to 0.
        ACDBLoadErrorString = savedLoader;
        ACDBErrorStringBase = savedBase;
    }

    ACDBErrorStringLoader savedLoader = nullptr;
    DWORD savedBase = 0;
};
const char *ErrorStrings::text = nullptr;
std::vector<UINT> ErrorStrings::ids;

// What an ACDBException shows, and its code; the exception is freed.
struct Shown {
    DWORD code;
    std::string message;
};

// Takes ownership of e. The code and message are copied before Delete, after which e may not be
// used. The message stays empty when GetErrorMessage returns FALSE.
Shown take(ACDBException *e)
{
    char buffer[256];
    Shown s{e->GetCode(), ""};
    if (e->GetErrorMessage(buffer, sizeof buffer))
        s.message = buffer;
    e->Delete();
    return s;
}

Shown raised(DWORD code, LPCSTR argument)
{
    try {
        RaiseDBError(code, argument);
    } catch (ACDBException *e) {
        return take(e);
    }
    // Reached only when nothing was thrown. ADD_FAILURE is used since the fatal gtest assertions
    // need a function that returns void.
    ADD_FAILURE() << "RaiseDBError returned";
    return {};
}

// The caller gives up caught: it passes a new exception and never deletes it. The counting classes
// below check that the original is freed exactly once, while an ACDBException comes back as the
// same object and is freed by take().
Shown converted(CException *caught)
{
    try {
        ConvertDBError(caught);
    } catch (ACDBException *e) {
        return take(e);
    }
    ADD_FAILURE() << "ConvertDBError returned";
    return {};
}

TEST(ACDBException, DefaultMessage)
{
    ACDBException *e = nullptr;
    try {
        RaiseDBError(ACDB_E_CLOSED_TABLEDEF, nullptr);
    } catch (ACDBException *caught) {
        // Kept beyond the handler so that the exception can be examined at length; the test must
        // call Delete itself at the end.
        e = caught;
    }
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CException)));
    EXPECT_EQ(e->GetCode(), 2002u);
    char buffer[256];
    // Starts at a value other than 0, so the check below proves that the call wrote to it.
    UINT help = 77;
    ASSERT_TRUE(e->GetErrorMessage(buffer, sizeof buffer, &help));
    EXPECT_EQ(help, 0u);
    EXPECT_EQ(std::string(buffer), sjis(u8"エラーメッセージが用意されていません。"));
    EXPECT_EQ(std::string(ACDBNoMessageText), buffer);
    ASSERT_NE(e->m_pErrorInfo, nullptr);
    EXPECT_EQ(e->m_pErrorInfo->m_code, 2002u);
    EXPECT_TRUE(e->m_pErrorInfo->m_text1.IsEmpty());
    EXPECT_TRUE(e->m_pErrorInfo->m_text3.IsEmpty());
    EXPECT_EQ(e->m_pErrorInfo->m_value, 0u);

    // Cut to the buffer, terminated.
    char small[5] = {'x', 'x', 'x', 'x', 'x'};
    // Five bytes hold four bytes of text and the terminator. The x filling would show a terminator
    // that was not written.
    ASSERT_TRUE(e->GetErrorMessage(small, sizeof small));
    EXPECT_EQ(std::string(small), std::string(ACDBNoMessageText, 4));
    char one[1] = {'x'};
    // A buffer of one byte has room for the terminator only, and the call still reports success.
    ASSERT_TRUE(e->GetErrorMessage(one, 1));
    EXPECT_EQ(one[0], '\0');
    e->Delete();
}

TEST(ACDBException, NoInformationNoMessage)
{
    ACDBException e(ACDB_E_FALLBACK, nullptr);
    // The constructor made this record. The pointer is cleared after the delete so that the calls
    // below find no record instead of freed memory.
    delete e.m_pErrorInfo;
    e.m_pErrorInfo = nullptr;
    char buffer[8] = "keep";
    EXPECT_FALSE(e.GetErrorMessage(buffer, sizeof buffer));
    // The code lives in the record, so without one it reads as 0 and not as the ACDB_E_FALLBACK
    // given to the constructor.
    EXPECT_EQ(e.GetCode(), 0u);
}

TEST_F(ErrorStrings, ResourceNumbers)
{
    // The id is code - 0x800A0BB7 + 2999 in unsigned arithmetic: 0x800A0C39 lies 130 above the
    // base, giving 3129. Code 2002 lies below the base and wraps round to a huge id. Code 0 is the
    // exception and stays 0.
    const struct {
        DWORD code;
        UINT id;
    } cases[] = {
        {0x800A0BB8, 3000},
        {0x800A0C39, 3129},
        {0x800A0D0F, 3343},
        {0, 0},
        {2002, static_cast<UINT>(2002u - 0x800A0BB7u + 2999u)},
    };
    for (const auto &c : cases) {
        ids.clear();
        EXPECT_EQ(raised(c.code, nullptr).message, ACDBNoMessageText);
        ASSERT_EQ(ids.size(), 1u);
        EXPECT_EQ(ids[0], c.id) << std::hex << c.code;
    }
    // A base of 0 turns the table off.
    ACDBErrorStringBase = 0;
    // With a text available, the default message can only mean that the table was not consulted;
    // the empty id list confirms it.
    text = "never";
    ids.clear();
    EXPECT_EQ(raised(0x800A0BB8, "x").message, ACDBNoMessageText);
    EXPECT_TRUE(ids.empty());
}

TEST_F(ErrorStrings, Placeholders)
{
    const std::string po = sjis(u8"ポ"); // 0x83 0x7C: its trail byte is '|'
    ASSERT_EQ(po, "\x83\x7C");
    // The bytes are 83 7C 7C 31 83 7C, and only the middle 7C is a placeholder. This string must
    // live as long as the cases, which hold its c_str().
    const std::string poText = po + "|1" + po;
    // A bar takes the next byte with it when that is 1, 9, A or Z, as the cases show, but leaves a
    // 0 or a lower-case h in place. A number with no argument behind it becomes a question mark.
    const struct {
        const char *text;
        const char *argument;
        std::string expected;
    } cases[] = {
        {"open |1 failed", "C:\\a.qsd", "open C:\\a.qsd failed"},
        {"bar|here", "X", "barXhere"},        // a bare bar: argument 0, the next byte stays
        {"|1 and |2", "X", "X and ?"},        // only one argument
        {"|9|A|Z", "X", "???"},
        {"end|", "X", "endX"},
        {"|1", nullptr, std::string(ACDBNoMessageText)}, // nothing left: the default
        {"[|1]", nullptr, "[]"},
        {"||", "X", "XX"},
        {"|0", "X", "X0"},
        {poText.c_str(), "X", po + "X" + po},
        {"\x83\x7C\x7C" "1", "X", po + "X"}, // the trail byte is skipped, the next bar counts
        {"", "X", std::string(ACDBNoMessageText)},
    };
    for (const auto &c : cases) {
        text = c.text;
        EXPECT_EQ(raised(0x800A0BBE, c.argument).message, c.expected) << c.text;
    }
}

// Counts destructor runs. The counter is static because it is read after the object is gone.
class CountedFileException : public CFileException {
public:
    using CFileException::CFileException;
    ~CountedFileException() override { ++deleted; }
    static int deleted;
};
int CountedFileException::deleted = 0;

class CountedStorageException : public ACStorageException {
public:
    using ACStorageException::ACStorageException;
    ~CountedStorageException() override { ++deleted; }
    static int deleted;
};
int CountedStorageException::deleted = 0;

TEST_F(ErrorStrings, StorageCodes)
{
    // The brackets make an empty argument visible as <>, which would otherwise give an empty text
    // and so the default message.
    text = "<|1>";
    // Several storage codes share one result, and numbers outside the known range, negative ones
    // included, give the fallback. Code 0 still raises an exception, which then carries 0.
    const struct {
        int code;
        DWORD converted;
    } cases[] = {
        {0, 0},
        {1, ACDB_E_FALLBACK},
        {2, 0x800A0CCE},
        {3, 0x800A0D0F},
        {4, 0x800A0BD2},
        {5, 0x800A0BD2},
        {6, 0x800A0BD2},
        {7, 0x800A0C35},
        {8, 0x800A0C35},
        {9, ACDB_E_FALLBACK},
        {-1, ACDB_E_FALLBACK},
        {1000, ACDB_E_FALLBACK},
    };
    for (const auto &c : cases) {
        CountedStorageException::deleted = 0;
        const Shown s = converted(new CountedStorageException(c.code, "C:\\book.qsd"));
        EXPECT_EQ(s.code, c.converted) << c.code;
        EXPECT_EQ(s.message, "<C:\\book.qsd>") << c.code;
        EXPECT_EQ(CountedStorageException::deleted, 1) << c.code;
    }
    // No message: an empty argument.
    const Shown s = converted(new ACStorageException(4));
    EXPECT_EQ(s.code, 0x800A0BD2u);
    EXPECT_EQ(s.message, "<>");
}

TEST_F(ErrorStrings, FileCauses)
{
    text = "<|1>";
    // Causes 15 and 99 lie beyond the last one MFC defines, endOfFile, and are treated like
    // genericException.
    const struct {
        int cause;
        DWORD converted;
    } cases[] = {
        {CFileException::none, 0},
        {CFileException::genericException, 0x800A0BB8},
        {CFileException::fileNotFound, 0x800A0BBD},
        {CFileException::badPath, 0x800A0BBD},
        {CFileException::tooManyOpenFiles, 0x800A0BE8},
        {CFileException::accessDenied, 0x800A0BEB},
        {CFileException::invalidFile, 0x800A0BE9},
        {CFileException::removeCurrentDir, 0x800A0BB8},
        {CFileException::directoryFull, 0x800A0BE8},
        {CFileException::badSeek, 0x800A0BE9},
        {CFileException::hardIO, 0x800A0BE9},
        {CFileException::sharingViolation, 0x800A0BE5},
        {CFileException::lockViolation, 0x800A0BE5},
        {CFileException::diskFull, 0x800A0BD2},
        {CFileException::endOfFile, 0x800A0BE9},
        {15, 0x800A0BB8},
        {99, 0x800A0BB8},
    };
    for (const auto &c : cases) {
        CountedFileException::deleted = 0;
        // The third constructor argument is the file name, which becomes the argument of the
        // message.
        const Shown s = converted(new CountedFileException(c.cause, -1, "D:\\x.qsd"));
        EXPECT_EQ(s.code, c.converted) << c.cause;
        EXPECT_EQ(s.message, "<D:\\x.qsd>") << c.cause;
        EXPECT_EQ(CountedFileException::deleted, 1) << c.cause;
    }
}

TEST_F(ErrorStrings, OtherExceptions)
{
    text = "<|1>";
    // An engine exception passes unchanged: the same object.
    ACDBException *own = new ACDBException(0x800A0C69, "name");
    // Written out instead of calling converted(), because the pointers must be compared before
    // take() frees the object.
    try {
        ConvertDBError(own);
    } catch (ACDBException *e) {
        EXPECT_EQ(e, own);
        EXPECT_EQ(take(e).message, "<name>");
    }
    // Anything else: the fallback, without an argument.
    Shown s = converted(new CNotSupportedException);
    EXPECT_EQ(s.code, ACDB_E_FALLBACK);
    EXPECT_EQ(s.message, "<>");
    s = converted(new CArchiveException(CArchiveException::badSchema));
    EXPECT_EQ(s.code, ACDB_E_FALLBACK);
    EXPECT_EQ(s.message, "<>");
}

} // namespace
