/*
 * Copies whole files into and out of memory archives.
 */
#include "mail/skin/SkinFile.h"

#include "platform/mfc/File.h"

#include <string>

namespace QZ {
namespace FWindow {

void readWholeFile(const char *path, BuffArc &out)
{
    CFile file(path, CFile::modeRead | CFile::shareDenyWrite);
    out.seek(0);
    // Without this a shorter file would leave the tail of the earlier content behind it.
    out.buf.size = 0;
    uint8_t piece[16384];
    for (;;) {
        const UINT n = file.Read(piece, sizeof piece);
        if (n == 0)
            break;
        out.write(piece, static_cast<int>(n));
    }
    out.seek(0);
}

bool canOpenFile(const char *path)
{
    CFile file;
    return path && *path && file.Open(path, CFile::modeRead | CFile::shareDenyWrite);
}

bool writeFileReplacing(const char *path, const BuffArc &bytes)
{
    const std::string temporary = std::string(path) + ".tmp";
    try {
        CFile file(temporary.c_str(), CFile::modeCreate | CFile::modeWrite);
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        // Closed inside the try so that a failing close is caught as well, and before the
        // replacement because Windows normally refuses to rename a file that is still open for
        // writing.
        file.Close();
    } catch (CException *e) {
        e->Delete();
        return false;
    }
    return replaceFile(temporary.c_str(), path);
}

} // namespace FWindow
} // namespace QZ
