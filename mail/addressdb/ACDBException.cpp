/*
 * Turns error codes into thrown exceptions with a readable text, and storage and file exceptions
 * into the same kind. The constructor loads a message by number and puts the argument in place of
 * its bar marks. ConvertDBError picks a code for a caught exception, carries its message or file
 * name over as the argument and ends in RaiseDBError. Exceptions are made with new and thrown by
 * pointer, so the handler that finally takes one must delete it.
 */
#include "mail/addressdb/ACDBException.h"

#include "mail/addressdb/ACDBFold.h"
#include "mail/addressdb/storage/ACStorageException.h"

#include <cstring>

IMPLEMENT_DYNAMIC(ACDBException, CException)

DWORD ACDBErrorStringBase = 2999;

// "エラーメッセージが用意されていません。" in code page 932, written as bytes so that
// both build trees hold the same text.
const char ACDBNoMessageText[] = "\x83\x47\x83\x89\x81\x5B\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x82\xAA"
                                 "\x97\x70\x88\xD3\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81\x42";

namespace {

BOOL loadFromResources(UINT id, CString &text) { return text.LoadString(id); }

// A '|' names an argument: '1'-'9' the arguments 0-8, 'A'-'Z' 9-34 (both
// forms two bytes long); any other byte after it names argument 0 and only
// the bar is consumed. A double-byte character is copied whole, so a trail
// byte equal to '|' never starts a placeholder.
template <typename Sink>
void expand(const char *text, const char *const *args, int argCount, Sink &&sink)
{
    // With the single argument "X", the text "a|1b|2" comes out as "aXb?": '|1' is index 0, while
    // '|2' is index 1 and lies beyond the count.
    const char *p = text;
    while (*p != '\0') {
        const int n = ACDBCharLength(p);
        if (n == 2 || *p != '|') {
            sink(p, n);
            p += n;
            continue;
        }
        int index = 0;
        const char next = p[1];
        if (next >= '1' && next <= '9') {
            index = next - '1';
            p += 2;
        } else if (next >= 'A' && next <= 'Z') {
            index = next - 'A' + 9;
            p += 2;
        } else {
            p += 1;
        }
        if (index < argCount) {
            // A null argument that is within the count expands to nothing; the question mark is
            // only for an index past the count.
            if (args[index])
                sink(args[index], static_cast<int>(std::strlen(args[index])));
        } else {
            sink("?", 1);
        }
    }
}

CString expandPlaceholders(const char *text, const char *const *args, int argCount)
{
    // The first pass only adds up lengths and the second copies. Both must see the same text and
    // arguments, since the buffer is exactly as long as the first pass found.
    int length = 0;
    expand(text, args, argCount, [&](const char *, int n) { length += n; });
    CString result;
    char *out = result.GetBuffer(length);
    expand(text, args, argCount, [&](const char *s, int n) {
        std::memcpy(out, s, static_cast<size_t>(n));
        out += n;
    });
    result.ReleaseBuffer(length);
    return result;
}

} // namespace

ACDBErrorStringLoader ACDBLoadErrorString = loadFromResources;

ACDBException::ACDBException(DWORD code, LPCSTR argument) : m_pErrorInfo(new ACDBErrorInfo)
{
    m_pErrorInfo->m_code = code;
    if (ACDBErrorStringBase != 0) {
        // The message number is the code's distance from 0x800A0BB7 plus the base: with the base
        // at 2999, 0x800A0BBE gives 7 + 2999 = 3006. Code 0 keeps number 0, and a base of 0 turns
        // the lookup off.
        const DWORD id = code == 0 ? 0 : code - 0x800A0BB7u + ACDBErrorStringBase;
        CString text;
        if (ACDBLoadErrorString && ACDBLoadErrorString(id, text))
            m_pErrorInfo->m_description = expandPlaceholders(text, &argument, 1);
    }
    // Catches a skipped or failed lookup as well as a message that expands to nothing, so the
    // description is not left empty.
    if (m_pErrorInfo->m_description.IsEmpty())
        m_pErrorInfo->m_description = ACDBNoMessageText;
}

ACDBException::~ACDBException() { delete m_pErrorInfo; }

BOOL ACDBException::GetErrorMessage(LPSTR buffer, UINT maxLength, UINT *helpContext) const
{
    if (!m_pErrorInfo || m_pErrorInfo->m_description.IsEmpty())
        return FALSE;
    if (helpContext)
        *helpContext = 0;
    if (buffer && maxLength > 0) {
        const UINT length = static_cast<UINT>(m_pErrorInfo->m_description.GetLength());
        // One byte is kept for the terminator: with maxLength 10, a text of 20 bytes is cut to 9.
        // The test for a positive maxLength keeps the unsigned subtraction from wrapping.
        const UINT copied = length < maxLength - 1 ? length : maxLength - 1;
        std::memcpy(buffer, static_cast<LPCSTR>(m_pErrorInfo->m_description), copied);
        buffer[copied] = '\0';
    }
    return TRUE;
}

void RaiseDBError(DWORD code, LPCSTR argument) { throw new ACDBException(code, argument); }

namespace {

// Several storage codes share one engine code; 1 and values outside the listed ones get the
// fallback.
DWORD storageCode(int code)
{
    switch (code) {
    case 0:
        return 0;
    case 2:
        return ACDB_E_NOT_STARTED;
    case 3:
        return ACDB_E_NOT_A_DATABASE;
    case 4:
    case 5:
    case 6:
        return ACDB_E_DISK_FULL;
    case 7:
    case 8:
        return ACDB_E_STORAGE_FULL;
    default:
        return ACDB_E_FALLBACK;
    }
}

DWORD fileCode(int cause)
{
    switch (cause) {
    case CFileException::none:
        return 0;
    case CFileException::fileNotFound:
    case CFileException::badPath:
        return ACDB_E_FILE_NOT_FOUND;
    case CFileException::tooManyOpenFiles:
    case CFileException::directoryFull:
        return ACDB_E_TOO_MANY_FILES;
    case CFileException::accessDenied:
        return ACDB_E_ACCESS_DENIED;
    case CFileException::sharingViolation:
    case CFileException::lockViolation:
        return ACDB_E_SHARING;
    case CFileException::diskFull:
        return ACDB_E_DISK_FULL;
    case CFileException::invalidFile:
    case CFileException::badSeek:
    case CFileException::hardIO:
    case CFileException::endOfFile:
        return ACDB_E_BAD_FILE;
    default: // generic, removeCurrentDir, and any cause above the table
        return ACDB_E_FALLBACK;
    }
}

} // namespace

void ConvertDBError(CException *e)
{
    // An engine exception goes on as the same object, with its code and text intact, and so must
    // not be deleted here.
    if (ACDBException *db = dynamic_cast<ACDBException *>(e))
        throw db;
    DWORD code = ACDB_E_FALLBACK;
    CString argument;
    bool hasArgument = false;
    if (ACStorageException *storage = dynamic_cast<ACStorageException *>(e)) {
        code = storageCode(storage->m_nCode);
        argument = storage->m_strMessage;
        hasArgument = true;
    } else if (CFileException *file = dynamic_cast<CFileException *>(e)) {
        code = fileCode(file->m_cause);
        argument = file->m_strFileName;
        hasArgument = true;
    }
    // The code and text were copied out above, so the old exception can go before the new one is
    // raised. A null pointer fails every cast and arrives here with the fallback code and no
    // argument.
    if (e)
        e->Delete();
    RaiseDBError(code, hasArgument ? static_cast<LPCSTR>(argument) : nullptr);
}
