/*
 * Lists the parts found in an archive file or a plain folder and reads their bytes on demand.
 * readArchiveParts records just offsets and sizes, and readPartBody and readPartThumbnail later
 * reopen the file at the item's path to fetch that range. The archive therefore has to stay in
 * place and unchanged for as long as its items are used.
 */
#include "mail/app/PartItems.h"

#include "album/dialogs/NIIntFile.h"
#include "controls/PathHelpers.h"
#include "mail/app/PictureBlock.h"

// After the picture block's windows.h: CFileFind::FindNextFile by its name.
#include "platform/mfc/WinNames.h"

#include "platform/mfc/File.h"
#include "platform/mfc/FileFind.h"

namespace {

CString joined(const CString &folder, const CString &name)
{
    return folder.IsEmpty() || endsWithSeparator(folder) ? folder + name : folder + "\\" + name;
}

// An empty range counts as failure, so success means there is at least one byte in out. The file
// is closed by its destructor on each way out.
bool readArchiveRange(const CString &path, int offset, int size, CByteArray &out)
{
    out.RemoveAll();
    CFile file;
    if (path.IsEmpty() || !file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return false;
    try {
        return NIIntFile::readRange(file, offset, size, out) && out.GetSize() > 0;
    } catch (CFileException *e) {
        e->Delete();
        out.RemoveAll();
        return false;
    }
}

} // namespace

// The item owns its thumbnail; deleting a null one does nothing.
PartItem::~PartItem() { delete thumbnail; }

bool isPartArchivePath(const CString &path)
{
    return path.GetLength() >= 4 && path.Right(4).CompareNoCase(".ifi") == 0;
}

bool readArchiveParts(const CString &archive, PartItems &out)
{
    CFile file;
    if (!file.Open(archive, CFile::modeRead | CFile::shareDenyWrite))
        return false;
    // Items gather here first, so a file error halfway through leaves out untouched. On success
    // they are added after what out already holds.
    PartItems read;
    try {
        std::unique_ptr<NIIntFile::ACIntFile> reader(NIIntFile::createIntFile(file));
        // Entries are numbered from 0 without gaps; the first index that has no chunk ends the
        // list.
        for (int i = 0;; ++i) {
            NIIntFile::ACChunkInfo *entry = reader->getChunk("file", i);
            if (!entry)
                break;
            const BYTE *cursor = entry->getData();
            std::unique_ptr<NIIntFile::ACIntFile> fields(NIIntFile::createIntFileFromMemory(cursor, entry->getSize()));
            std::unique_ptr<PartItem> item(new PartItem);
            item->path = archive;
            item->name = fields->getString("name", "", 0);
            item->bodyOffset = fields->getInt("bpos", 0, 0);
            item->bodySize = fields->getInt("bsiz", 0, 0);
            item->thumbOffset = fields->getInt("tpos", 0, 0);
            item->thumbSize = fields->getInt("tsiz", 0, 0);
            read.push_back(std::move(item));
        }
    } catch (CFileException *e) {
        e->Delete();
        return false;
    }
    for (auto &item : read)
        out.push_back(std::move(item));
    return true;
}

void readFolderParts(const CString &folder, const std::function<bool(const CString &)> &isPicture, PartItems &out)
{
    CFileFind find;
    for (BOOL more = find.FindFile(joined(folder, "*")); more;) {
        // FindNextFile has to run before the entry's details can be asked for, and it returns zero
        // on the last entry while that entry is still valid. Advancing at the top handles the last
        // file too and lets continue skip entries without stalling.
        more = find.FindNextFile();
        if (find.IsDots() || find.IsDirectory() || find.IsSystem())
            continue;
        const CString full = joined(folder, find.GetFileName());
        if (!isPicture(full))
            continue;
        // Path and name are all that is set here; the offsets and sizes keep the values a new
        // PartItem has.
        std::unique_ptr<PartItem> item(new PartItem);
        item->path = full;
        item->name = find.GetFileName();
        out.push_back(std::move(item));
    }
}

bool readPartBody(const PartItem &item, CByteArray &out)
{
    return readArchiveRange(item.path, item.bodyOffset, item.bodySize, out);
}

bool readPartThumbnail(const PartItem &item, CByteArray &out)
{
    return readArchiveRange(item.path, item.thumbOffset, item.thumbSize, out);
}
