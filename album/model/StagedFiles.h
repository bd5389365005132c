#pragma once
// Files written beside their targets and put in place together: each file is
// written completely under a temporary name in its target's folder, and only
// commit moves them over their targets, so that a failure while writing
// leaves every previous file as it was. Windows tree; user-interface thread.
#include "framework/core/Array.h"
#include "platform/mfc/String.h"

#include <functional>

class CArchive;
namespace QZ {
class FBitmap;
}

class StagedFiles {
public:
    StagedFiles() = default;
    ~StagedFiles(); // discards what was not committed
    StagedFiles(const StagedFiles &) = delete;
    StagedFiles &operator=(const StagedFiles &) = delete;

    // Writes the target's new content through a storing archive with the
    // buffer size. False when the temporary file cannot be made or opened or
    // when write returns false; the class library's exceptions and framework
    // errors of write pass through. The temporary file is deleted on every
    // failure.
    bool writeArchive(const CString &target, int bufferSize, const std::function<bool(CArchive &)> &write);
    // A QZB parts picture (savePartsFile) for the target; false when it
    // cannot be written.
    bool writePartsFile(const CString &target, QZ::FBitmap *bitmap);
    // A complete file written elsewhere, put in place with the others.
    void stage(const CString &temp, const CString &target);
    // Moves every staged file over its target, in the order staged. False at
    // the first move that fails: the files moved are put back, every target
    // as it was, and the staged files are discarded.
    bool commit();
    // Test seam: true fails the move onto target.
    static bool (*moveFault)(const CString &target);
    // Deletes every staged file.
    void discard();
    // Deletes the temporary files a staging that never finished (the
    // program ended while saving) left in the folder (ends with a
    // backslash); no other file is touched.
    static void removeLeftovers(const CString &folder);
    int count() const { return staged.count; }

private:
    struct Entry {
        CString temp, target;
    };
    // A new empty file in the target's folder; empty when none can be made.
    static CString makeTemp(const CString &target);

    QZ::Array<Entry> staged;
};
