#pragma once
// Path helpers of the parts trees, the stamp list and their owners.
#include "controls/PathHelpers.h"
#include "platform/mfc/String.h"

// folder and name joined with a backslash, added only where folder does not
// already end with one (a trail byte 0x5C is no separator).
inline CString joinPartsPath(const CString &folder, const CString &name)
{
    return folder.IsEmpty() || endsWithSeparator(folder) ? folder + name : folder + "\\" + name;
}

// Whether the path names a parts archive (".ifi", any case).
inline bool isPartsArchivePath(const CString &path)
{
    return path.GetLength() >= 4 && path.Right(4).CompareNoCase(".ifi") == 0;
}
