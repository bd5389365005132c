// The album book's files: the album data file (Bramwick.qza), the album info
// file (Bramwick.INI) and a new album's whole folder.
#include "album/model/AlbumBitmaps.h"
#include "album/model/AlbumDataFrame.h"
#include "album/model/AlbumFolder.h"
#include "album/model/CAlbumBook.h"
#include "album/model/CAlbumPage.h"
#include "album/model/CAlbumPhotoInfo.h"
#include "album/model/Guarded_p.h"
#include "album/model/LumoroHost.h"
#include "album/model/RecordFields.h"
#include "album/model/StateStore.h"
#include "album/model/UnitTags.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/base/MaskList.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/bitmap/files/QZF.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/win32/WARC.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/File.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kTitleBytes = 64;

// The progress display of one read or write, closed on every way out.
class ProgressRun {
public:
    explicit ProgressRun(int pages) { LumoroFrameHost::installed()->beginProgress(0, pages - 1, 0); }
    ~ProgressRun() { LumoroFrameHost::installed()->endProgress(); }
    ProgressRun(const ProgressRun &) = delete;
    ProgressRun &operator=(const ProgressRun &) = delete;
    void text(const char *text) { LumoroFrameHost::installed()->setProgressText(text); }
    void page(const char *format, int i)
    {
        char line[64];
        std::snprintf(line, sizeof line, format, i + 1);
        LumoroFrameHost::installed()->setProgressText(line);
        LumoroFrameHost::installed()->setProgressPosition(i);
    }
};

QZ::FStroke::Basis *vectorDocument(CAlbumPage *page)
{
    QZ::FBitmapRoot *root = page ? page->getBitmap() : nullptr;
    if (!root || root->layerCount() < 2)
        return nullptr;
    return root->layerAt(1)->pathDocument.get();
}

// Runs a read or write of the folder's data file; when it fails or throws,
// the list of photo files in use is mended by `mend`.
template <typename Run, typename Mend>
bool guardPhotoList(Run run, Mend mend)
{
    bool ok;
    try {
        ok = run();
    } catch (...) {
        mend();
        throw;
    }
    if (!ok)
        mend();
    return ok;
}

// Tiles are not packed while it stands: a picture written once and dropped
// would only pay for coding its tiles into records it never keeps.
class NoTilePacking {
public:
    NoTilePacking() : was(QZ::theGlobal.packThreshold) { QZ::theGlobal.packThreshold = 0; }
    ~NoTilePacking() { QZ::theGlobal.packThreshold = was; }
    NoTilePacking(const NoTilePacking &) = delete;
    NoTilePacking &operator=(const NoTilePacking &) = delete;

private:
    int was;
};

} // namespace

bool CAlbumBook::write(CArchive &archive)
{
    const CString folder = settings.folderPath;
    const QZ::Array<CString> before = getPhotoFilesInUse(folder);
    // The file on disk stays the previous one when this write fails (the
    // document writes beside it), so its names must stay listed.
    return guardPhotoList(
        [&] {
            clearPhotoFilesInUse(folder);
            QZ::WARC arc(&archive);
            uint8_t header[32];
            makeAlbumFileHeader("BRMW1", header);
            arc.write(header, sizeof header);
            if (!settings.write(arc))
                return false;
            const int n = pages.count;
            arc.writeInt32(n);

            ProgressRun progress(n);
            progress.text("保存するデータを整理しています");
            int32_t photoCount = 0;
            CString representative;
            for (int i = 0; i < n; ++i) {
                QZ::Array<QZ::FStroke::Unit *> units;
                const int found = collectLayerUnits(vectorDocument(pages[i]), units, kCategoryPhoto);
                photoCount += found;
                if (found > 0 && representative.IsEmpty())
                    if (CAlbumPhotoInfo *record = findPhotoInfo(static_cast<int32_t>(getUnitTagId(units[0])))) {
                        representative = record->getEditedPath(false);
                        if (representative.IsEmpty())
                            representative = record->getOriginalPath(false);
                    }
            }
            arc.writeInt32(photoCount);
            writeStringField(arc, representative);
            arc.writeInt32(currentPage);
            for (int i = 0; i < n; ++i) {
                progress.page("%d ページを書き込み中", i);
                if (!pages[i]->write(arc))
                    return false;
            }
            writeRecordEnd(arc);
            arc.detach();
            return true;
        },
        [&] { restorePhotoFilesInUse(folder, before); });
}

bool CAlbumBook::read(CArchive &archive)
{
    // The frame with this book's settings and pages, the progress display
    // open from the first page to the last way out.
    class Reader : public AlbumDataFrame {
    public:
        Reader(CAlbumBook &book, const CString &folder) : book(book), folder(folder) {}
        bool readSettings(QZ::ARCBase &arc) override
        {
            clearPhotoFilesInUse(folder);
            return book.settings.read(arc);
        }
        void beginPages(int count) override { progress.reset(new ProgressRun(count)); }
        bool readPage(QZ::ARCBase &arc, int index) override
        {
            progress->page("%d ページを読み込み中", index);
            std::unique_ptr<CAlbumPage> page(new CAlbumPage);
            page->setBook(&book);
            if (!page->read(arc, folder))
                return false;
            book.addPage(page.release(), false);
            return true;
        }
        void endPages() override { progress->text("初期化中"); }

        CAlbumBook &book;
        const CString folder;
        std::unique_ptr<ProgressRun> progress;
    };

    const CString folder = settings.folderPath;
    const QZ::Array<CString> before = getPhotoFilesInUse(folder);
    // After a failure the list keeps what it named and adds what the records
    // read so far named: all of them are files of the data file on disk,
    // which a release of the discarded book must not delete.
    return guardPhotoList(
        [&] {
            QZ::WARC arc(&archive);
            Reader reader(*this, folder);
            const bool ok = reader.read(arc);
            currentPage = reader.currentPage;
            return ok;
        },
        [&] { addPhotoFilesInUse(folder, before); });
}

bool CAlbumBook::writeInfoFile(CArchive &archive)
{
    QZ::WARC arc(&archive);
    uint8_t header[32];
    makeAlbumFileHeader("lmth", header);
    arc.write(header, sizeof header);
    // As strncpy into the field: NUL-padded, no terminator for 64 bytes or
    // more.
    char title[kTitleBytes] = {};
    const int length = settings.title.GetLength();
    std::memcpy(title, static_cast<const char *>(settings.title), length < kTitleBytes ? length : kTitleBytes);
    arc.write(title, sizeof title);

    if (std::unique_ptr<QZ::FBitmap> right = composeInfoPicture()) {
        // The same picture as last time: its stream is copied.
        const uint64_t signature = CAlbumPage::keepWrittenStreams ? layerStreamSignature(*right) : 0;
        if (!CAlbumPage::keepWrittenStreams) {
            infoPicture.clear();
            ++CAlbumPage::streamsEncoded;
            // Framework errors of the writer pass on: a stream cut short must
            // not count as written.
            NoTilePacking dropped;
            QZ::writeQZF(*right, arc, nullptr, nullptr, 0, QZ::kQZFInfoBlockType, 2, -1, nullptr, true);
        } else if (signature != 0 && signature == infoPicture.signature) {
            arc.write(infoPicture.bytes.data(), static_cast<int>(infoPicture.bytes.size()));
        } else {
            infoPicture.clear();
            QZ::BuffArc memory(0, kStreamGrowth);
            NoTilePacking dropped;
            QZ::writeQZF(*right, memory, nullptr, nullptr, 0, QZ::kQZFInfoBlockType, 2, -1, nullptr, true);
            ++CAlbumPage::streamsEncoded;
            arc.write(memory.data(), memory.size());
            if (signature != 0) {
                infoPicture.bytes.assign(memory.data(), memory.data() + memory.size());
                infoPicture.signature = signature;
            }
        }
    }
    arc.detach();
    return true;
}

std::unique_ptr<QZ::FBitmap> CAlbumBook::composeInfoPicture()
{
    CAlbumPage *cover = pages.count > 0 && pages[0]->getPageType() == 1 ? pages[0] : nullptr;
    QZ::FBitmapRoot *bitmap = cover ? cover->getBitmap() : nullptr;
    if (!bitmap)
        return nullptr;
    const int half = bitmap->width / 2;
    std::unique_ptr<QZ::FBitmap> right(newBitmapRGB(half, bitmap->height, false, false, 8));
    if (!right)
        return nullptr;
    // The right half of the spread: the part the cover's panel leaves free.
    bitmap->setOffset(QZ::FBitmap::Point(-half, 0), true);
    try {
        QZ::MaskList masks;
        right->composeFrom(QZ::BlitParam(1, -1, 0, nullptr, 0, 0), bitmap, masks, false, false, nullptr, nullptr);
    } catch (...) {
        bitmap->setOffset(QZ::FBitmap::Point(0, 0), true);
        throw;
    }
    bitmap->setOffset(QZ::FBitmap::Point(0, 0), true);
    return right;
}

void CAlbumBook::keepStoredInfoPicture()
{
    infoPicture.clear();
    if (!CAlbumPage::keepWrittenStreams)
        return;
    std::vector<uint8_t> file;
    {
        CFile in;
        if (!in.Open(settings.folderPath + AlbumFolder::kInfoFile, CFile::modeRead | CFile::shareDenyWrite))
            return;
        const ULONGLONG length = in.GetLength();
        if (length <= 32 + kTitleBytes || length > 64u * 1024 * 1024)
            return;
        file.resize(static_cast<size_t>(length));
        if (in.Read(file.data(), static_cast<UINT>(file.size())) != file.size())
            return;
    }
    uint8_t header[32];
    makeAlbumFileHeader("lmth", header);
    if (std::memcmp(file.data(), header, sizeof header) != 0)
        return;
    // Kept only when the stored picture reads back as the one a write
    // would store now.
    AlbumModel::guarded<bool>(false, [&] {
        std::unique_ptr<QZ::FBitmap> right = composeInfoPicture();
        if (!right)
            return false;
        QZ::BuffArc stored;
        stored.write(file.data() + 32 + kTitleBytes, static_cast<int>(file.size()) - 32 - kTitleBytes);
        stored.seek(0);
        std::unique_ptr<QZ::FBitmap> read(
            QZ::readQZF(stored, false, nullptr, nullptr, nullptr, QZ::kQZFInfoBlockType, 2, -1));
        if (!read || stored.tell() != stored.size())
            return false;
        // A read marks its colours stale whatever the stream holds.
        read->colorsStale = right->colorsStale;
        const uint64_t signature = layerStreamSignature(*right);
        if (signature == 0 || layerStreamSignature(*read) != signature)
            return false;
        infoPicture.bytes.assign(file.begin() + 32 + kTitleBytes, file.end());
        infoPicture.signature = signature;
        return true;
    });
}

bool CAlbumBook::saveNewAlbumFiles()
{
    AlbumFolder files;
    // A picture that is there but cannot be written fails the album as the
    // data and info files do: the data file refers to it.
    try {
        if (!files.stageParts(*this) || !files.stageInfoFile(*this) || !files.stageDataFile(*this))
            return false;
    } catch (CException *e) {
        e->Delete();
        return false;
    } catch (QZ::Err) {
        return false;
    } catch (std::bad_alloc &) {
        return false;
    }
    return files.commit();
}
