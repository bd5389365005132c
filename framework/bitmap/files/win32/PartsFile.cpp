/*
 * Recognises, loads and probes QZB pictures named by a path. The recognition looks at the name and
 * the file's attributes and opens nothing. Loading and probing each open an archive of their own
 * inside orFailed, so an error or exception on the way ends as null or false.
 */
#include "framework/bitmap/files/win32/PartsFile.h"

#include "framework/bitmap/files/QZB.h"
#include "framework/bitmap/files/win32/OrFailed_p.h"
#include "framework/core/win32/WARC.h"

#include <windows.h>

#include <cstring>

namespace QZ {

bool isPartsFile(const char *path)
{
    const size_t n = path ? std::strlen(path) : 0;
    if (n < 4)
        return false;
    // Setting bit 0x20 folds ASCII capitals to small letters. No dot is looked for, so "aqzb"
    // passes the name test.
    const char *tail = path + n - 3;
    if ((tail[0] | 0x20) != 'q' || (tail[1] | 0x20) != 'z' || (tail[2] | 0x20) != 'b')
        return false;
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

FBitmap *loadPartsFile(const char *path)
{
    return orFailed<FBitmap *>(nullptr, [&] {
        TmpWArc archive(path, "r");
        return loadQZB(archive);
    });
}

bool probePartsFile(const char *path, int &width, int &height, int &thumbWidth, int &thumbHeight)
{
    return orFailed(false, [&] {
        TmpWArc archive(path, "r");
        QZB node;
        QZB::readHeaderOnly(archive, node);
        // The sizes stay in locals until nothing more can throw, which keeps the caller's four
        // outputs untouched on failure.
        int tw, th;
        QZB::thumbnailSize(node.width, node.height, tw, th);
        width = node.width;
        height = node.height;
        thumbWidth = tw;
        thumbHeight = th;
        return true;
    });
}

} // namespace QZ
