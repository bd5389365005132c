/*
 * Turns system error numbers into library causes, and causes into Japanese messages for the user.
 * The Throw functions of CFileException map a Win32 or errno number to a cause and throw a heap
 * object that also keeps the raw number. GetErrorMessage later picks the text, by a fixed string
 * in the simple classes and by a table indexed with the cause in the file and archive classes. The
 * AfxThrow functions at the end create the exceptions directly, and whoever catches one must
 * release it with Delete.
 */
#include "platform/mfc/Exception.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// The second argument names the base class, which links the run-time classes into a chain up to
// CObject.
IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {

// Returns FALSE when there is nowhere to write; a message that is too long is cut to fit and still
// terminated.
BOOL putText(LPSTR text, UINT size, const char *message)
{
    if (!text || !size)
        return FALSE;
    // Passed through "%s" so that a percent sign in the message is not read as a format.
    std::snprintf(text, size, "%s", message);
    return TRUE;
}

// Win32 error numbers (GetLastError), kept here so that the mapping builds
// without the Win32 headers.
enum : LONG {
    kNoError = 0,
    kFileNotFound = 2,
    kPathNotFound = 3,
    kTooManyOpenFiles = 4,
    kAccessDenied = 5,
    kInvalidHandle = 6,
    kInvalidDrive = 15,
    kCurrentDirectory = 16,
    kWriteProtect = 19,
    kSharingViolation = 32,
    kLockViolation = 33,
    kHandleEof = 38,
    kHandleDiskFull = 39,
    kFileExists = 80,
    kCannotMake = 82,
    kDiskFull = 112,
    kNegativeSeek = 131,
    kSeekOnDevice = 132,
    kInvalidName = 123,
    kBadPathname = 161,
    kAlreadyExists = 183,
    kSeek = 25,
    kCrc = 23,
    kReadFault = 30,
    kWriteFault = 29,
};

} // namespace

// Serves classes without a text of their own, such as CUserException. The buffer is emptied even
// though the answer is FALSE, so a caller that ignores the result still gets a valid string.
BOOL CException::GetErrorMessage(LPSTR text, UINT size, UINT *helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    if (text && size)
        text[0] = '\0';
    return FALSE;
}

BOOL CMemoryException::GetErrorMessage(LPSTR text, UINT size, UINT *helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    return putText(text, size, "メモリが不足しています。");
}

BOOL CNotSupportedException::GetErrorMessage(LPSTR text, UINT size, UINT *helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    return putText(text, size, "サポートされていない操作が試みられました。");
}

BOOL CResourceException::GetErrorMessage(LPSTR text, UINT size, UINT *helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    return putText(text, size, "リソースを読み込めません。");
}

CFileException::CFileException(int cause, LONG osError, LPCSTR fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName)
{
}

// Several codes share one cause, so the mapping cannot be reversed: 2 gives fileNotFound, while 3,
// 15, 123 and 161 all give badPath. The exact code survives in m_lOsError.
int CFileException::OsErrorToException(LONG osError)
{
    switch (osError) {
    case kNoError:
        return none;
    case kFileNotFound:
        return fileNotFound;
    case kPathNotFound:
    case kInvalidDrive:
    case kInvalidName:
    case kBadPathname:
        return badPath;
    case kTooManyOpenFiles:
        return tooManyOpenFiles;
    case kAccessDenied:
    case kWriteProtect:
    // There is no cause for a file that already exists, so it is reported as denied access; the
    // errno mapping does the same with EEXIST.
    case kFileExists:
    case kAlreadyExists:
        return accessDenied;
    case kInvalidHandle:
        return invalidFile;
    case kCurrentDirectory:
        return removeCurrentDir;
    case kCannotMake:
        return directoryFull;
    case kSeek:
    case kNegativeSeek:
    case kSeekOnDevice:
        return badSeek;
    case kCrc:
    case kReadFault:
    case kWriteFault:
        return hardIO;
    case kSharingViolation:
        return sharingViolation;
    case kLockViolation:
        return lockViolation;
    case kDiskFull:
    case kHandleDiskFull:
        return diskFull;
    case kHandleEof:
        return endOfFile;
    // Codes not listed still yield a cause that has a message, so new cases can be added without
    // touching the callers.
    default:
        return genericException;
    }
}

// Errno counterpart of OsErrorToException. The two numberings differ, so a value must go to the
// function for its own source.
int CFileException::ErrnoToException(int error)
{
    switch (error) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EEXIST:
    case EROFS:
    case EISDIR:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case ESPIPE:
    // A seek to a negative position reports EINVAL, so it is grouped with ESPIPE; an EINVAL from
    // another call gets the same cause.
    case EINVAL:
        return badSeek;
    case EIO:
        return hardIO;
    case ENOSPC:
        return diskFull;
    default:
        return genericException;
    }
}

void CFileException::ThrowOsError(LONG osError, LPCSTR fileName)
{
    throw new CFileException(OsErrorToException(osError), osError, fileName);
}

void CFileException::ThrowErrno(int error, LPCSTR fileName)
{
    // Here m_lOsError receives an errno value, whereas ThrowOsError stores a Win32 code; the
    // object does not record which one it holds.
    throw new CFileException(ErrnoToException(error), error, fileName);
}

BOOL CFileException::GetErrorMessage(LPSTR text, UINT size, UINT *helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    if (!text || !size)
        return FALSE;
    // Indexed by Cause, so the order must match the enum: accessDenied is 5 and selects the sixth
    // text. A new cause needs its entry at the same position.
    static const char *const kText[] = {
        "エラーはありません。",
        "%s のアクセス中にエラーが発生しました。",
        "%s が見つかりません。",
        "%s の一部が見つかりません。",
        "%s を開けません。開いているファイルが多すぎます。",
        "%s へのアクセスが拒否されました。",
        "%s には無効なファイル ハンドルが使われました。",
        "%s を削除できません。現在のフォルダです。",
        "%s を作成できません。フォルダが一杯です。",
        "%s のシークに失敗しました。",
        "%s の入出力中にハードウェア エラーが発生しました。",
        "%s の共有違反が発生しました。",
        "%s のロック違反が発生しました。",
        "%s を書き込み中にディスクが一杯になりました。",
        "%s の終わりを越えてアクセスしようとしました。",
    };
    // m_cause is a public int and may hold any value, so one outside the table, such as 99, falls
    // back to the general message instead of reading past the end.
    const int cause = m_cause >= 0 && m_cause < static_cast<int>(sizeof kText / sizeof kText[0]) ? m_cause
                                                                                               : genericException;
    // The file name is an argument, not part of the format, so percent signs in it print as they
    // are. The text for `none` has no %s and the extra argument is ignored. Without a name the
    // generic word for a file takes its place.
    std::snprintf(text, size, kText[cause], m_strFileName.IsEmpty() ? "ファイル" : static_cast<LPCSTR>(m_strFileName));
    return TRUE;
}

CArchiveException::CArchiveException(int cause, LPCSTR fileName) : m_cause(cause), m_strFileName(fileName) {}

BOOL CArchiveException::GetErrorMessage(LPSTR text, UINT size, UINT *helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    if (!text || !size)
        return FALSE;
    // Follows the order of CArchiveException::Cause. readOnly is the text for writing to a loading
    // archive, writeOnly the one for reading from a storing archive, matching what CArchive::Write
    // and Read throw.
    static const char *const kText[] = {
        "エラーはありません。",
        "%s の読み書き中にエラーが発生しました。",
        "%s を読み込み中に書き込もうとしました。",
        "%s の終わりを越えて読み込もうとしました。",
        "%s を書き込み中に読み込もうとしました。",
        "%s の形式が正しくありません。",
        "%s に予期しないオブジェクトがあります。",
        "%s は形式が正しくないか、新しいバージョンのファイルです。",
    };
    const int cause = m_cause >= 0 && m_cause < static_cast<int>(sizeof kText / sizeof kText[0]) ? m_cause
                                                                                               : genericException;
    std::snprintf(text, size, kText[cause], m_strFileName.IsEmpty() ? "ファイル" : static_cast<LPCSTR>(m_strFileName));
    return TRUE;
}

// These throw pointers, so a handler must catch CMemoryException* or a base pointer such as
// CException*, not a reference to the object.
void AfxThrowMemoryException() { throw new CMemoryException; }
void AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AfxThrowUserException() { throw new CUserException; }
void AfxThrowResourceException() { throw new CResourceException; }
void AfxThrowFileException(int cause, LONG osError, LPCSTR fileName)
{
    // Stores cause and code as given, without mapping; use ThrowOsError or ThrowErrno when only
    // the system number is known.
    throw new CFileException(cause, osError, fileName);
}
void AfxThrowArchiveException(int cause, LPCSTR fileName) { throw new CArchiveException(cause, fileName); }
