// The state and colour files on disk, through the class library's file
// archive and the framework's archive over it.
#include "album/model/StateStore.h"

#include "framework/core/Err.h"
#include "framework/core/win32/WARC.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/File.h"

#include <windows.h>

#include <new>

namespace {

bool fileExists(const CString &path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// The length of the whole file, header included, because the readers subtract the archive's
// position from it.
int64_t lengthOf(QZ::TmpWArc &archive) { return static_cast<int64_t>(archive.file->GetLength()); }

} // namespace

bool StateStore::loadStateFile(const CString &path)
{
    // Set before anything can fail: when no file exists yet, a later save must still be allowed to
    // create one.
    stateLoaded_ = true;
    clear();
    if (!fileExists(path))
        return false;
    try {
        QZ::TmpWArc archive(path, "r");
        return readStateFile(archive, lengthOf(archive));
    } catch (QZ::Err) {
    } catch (CException *e) {
        // The class library throws its exceptions as pointers, so the handler has to free them.
        e->Delete();
    } catch (std::bad_alloc &) {
    }
    return false;
}

bool StateStore::saveStateFile(const CString &path)
{
    if (!stateLoaded_)
        return false;
    try {
        QZ::TmpWArc archive(path, "cw");
        writeStateFile(archive);
        // Closed inside the try, so that an error in the final write leads to the deletion below
        // and not to true.
        archive.close();
        return true;
    } catch (QZ::Err) {
    } catch (CException *e) {
        e->Delete();
    }
    DeleteFileA(path);
    return false;
}

bool StateStore::loadColourFile(const CString &path, QZ::Array<QZ::WRGBColor> *palette, QZ::Array<float> *widths)
{
    // Marked even when a list is null, though saveColourFile still refuses to write without both
    // lists.
    colourLoaded_ = true;
    if (!palette || !widths)
        return false;
    // readColourFile appends, so old entries would otherwise stay in front of those from the file.
    palette->removeAll();
    widths->removeAll();
    if (!fileExists(path))
        return false;
    try {
        QZ::TmpWArc archive(path, "r");
        return readColourFile(archive, lengthOf(archive), *palette, *widths);
    } catch (QZ::Err) {
    } catch (CException *e) {
        e->Delete();
    } catch (std::bad_alloc &) {
    }
    return false;
}

bool StateStore::saveColourFile(const CString &path, const QZ::Array<QZ::WRGBColor> *palette,
                                const QZ::Array<float> *widths)
{
    // Returning here leaves the file on disk alone; the deletion below is for a save that has
    // started.
    if (!colourLoaded_ || !palette || !widths)
        return false;
    try {
        QZ::TmpWArc archive(path, "cw");
        writeColourFile(archive, *palette, *widths);
        archive.close();
        return true;
    } catch (QZ::Err) {
    } catch (CException *e) {
        e->Delete();
    }
    DeleteFileA(path);
    return false;
}
