#pragma once
// Pasted and duplicated units must not share photo records with the units
// they were copied from: after a paste or a duplicate the new units are the
// selected ones, and relinking gives each its own. Portable: the record
// copies, which need the album folder's files, come from the records side.
#include <cstdint>

class CAlbumPhotoInfo;
class YUndoControl;

namespace QZ {
class Pinsel;
namespace FStroke {
class Basis;
} // namespace FStroke
} // namespace QZ

// The photo records pasted units are relinked against (the album book's).
class PasteRecords {
public:
    virtual ~PasteRecords() = default;

    // The first record with the id, or none.
    virtual CAlbumPhotoInfo *findPhotoInfo(int32_t id) = 0;
    // Takes the record into the album; false for none.
    virtual bool addPhotoInfo(CAlbumPhotoInfo *record) = 0;
    // A copy of the record with stored files of its own in the album
    // folder; none when it cannot be made or one of its files did not copy.
    virtual CAlbumPhotoInfo *copyRecord(const CAlbumPhotoInfo &record) = 0;
    // An id no record of the album has yet; 0 when none can be made.
    virtual uint32_t freshRecordId() = 0;
};

// The document's selected photos, empty frames and captions retagged, each
// an undoable step of the tool host for the page (the view identity its
// steps carry), all in one group of the page's undo controller (none
// allowed): a photo names a copy of its record, taken into the album (or is
// untagged when none can be made), an empty frame a fresh id (untagged
// without one), a caption the new id of the photo or frame it followed
// among the selection (0 when it followed none of them).
void relinkPastedUnits(QZ::Pinsel &host, void *page, QZ::FStroke::Basis *document, YUndoControl *undo,
                       PasteRecords &records);
