#pragma once
// An album folder's files by their names, and the one write that replaces
// them: the three Parts pictures (cover texture, spine, binding), the album
// info file and the album data file, each staged beside its target and put
// in place only when every file of the save is complete. Both the document's
// save and a new album's folder go through it. Windows tree; user-interface
// thread only.
#include "album/model/StagedFiles.h"
#include "platform/mfc/String.h"

class CAlbumBook;

class AlbumFolder {
public:
    static const char kDataFile[]; // "Bramwick.qza"
    static const char kInfoFile[]; // "Bramwick.INI"
    enum Part { kCoverPart, kSpinePart, kBindingPart, kPartCount };
    // The picture's file in the folder's Parts folder (the folder ends with a
    // backslash).
    static CString partPath(const CString &folder, Part part);

    // The folder's three pictures into the book's cover, spine and binding
    // members, replacing (and deleting) what they held; a missing or
    // unreadable file leaves a member none.
    static void loadParts(CAlbumBook &book, const CString &folder);

    // ---- the staged write, into the book's folder ------------------------------------

    // The Parts folder made, then the book's cover (child 0 of page 0's
    // texture layer), spine and binding (child 0 of page 1's binding layer)
    // staged; a picture the book lacks is left out. False at the first that
    // cannot be written.
    bool stageParts(CAlbumBook &book);
    // The info file (CAlbumBook::writeInfoFile) and the data file
    // (CAlbumBook::write) staged; false when the file cannot be made or the
    // book's write fails. Class-library exceptions and framework errors of
    // the write pass through.
    bool stageInfoFile(CAlbumBook &book);
    bool stageDataFile(CAlbumBook &book);
    // A complete file written elsewhere (the document's data file), put in
    // place with the staged ones.
    void stage(const CString &temp, const CString &target) { staged.stage(temp, target); }
    // Every staged file over its target, in the order staged; false at the
    // first move that fails, every target then as it was.
    bool commit() { return staged.commit(); }
    void discard() { staged.discard(); }
    // The temporaries a save that never finished left in the folder and in
    // its Parts folder.
    static void removeLeftovers(const CString &folder);

private:
    StagedFiles staged;
};
