/*
 * Reads QZF pictures held in OLE compound files. A path is widened and opened as a storage, its
 * "Image" stream is wrapped in an archive adapter, and the common QZF reader works on that
 * adapter. The information block that the reader fills is checked before any bitmap is handed out,
 * then unpacked into the info. Texts come from "Stat" first and are replaced by the document
 * summary when that reads. COM interfaces are held by scoped owners, so every return and exception
 * releases them.
 */
#include "framework/bitmap/files/win32/QZFStorage.h"

#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/files/QZF.h"
#include "framework/core/ARCBase.h"
#include "framework/core/Err.h"

#include <cstring>
#include <memory>
#include <vector>

namespace QZ {

namespace {

// A random-access archive over an OLE stream. Stream failures and short
// exact reads throw ErrBadData.
class StreamArc : public ARCBase {
public:
    // Borrows the stream without a reference of its own; the Ref that holds it must outlive the
    // archive.
    explicit StreamArc(IStream *s) : s_(s) {}
    void read(void *buffer, int length, int *count) override
    {
        ULONG got = 0;
        // A negative length is refused before the cast, which would turn -1 into 4294967295. Fewer
        // bytes than asked are no error here; readExact adds that check.
        if (length < 0 || FAILED(s_->Read(buffer, static_cast<ULONG>(length), &got)))
            throw ErrBadData;
        *count = static_cast<int>(got);
    }
    void readExact(void *buffer, int length) override
    {
        int got = 0;
        read(buffer, length, &got);
        if (got != length)
            throw ErrBadData;
    }
    void write(const void *, int) override { throw ErrBadData; }
    bool isRandomAccess() override { return true; }
    int tell() override
    {
        ULARGE_INTEGER at;
        LARGE_INTEGER zero;
        zero.QuadPart = 0;
        if (FAILED(s_->Seek(zero, STREAM_SEEK_CUR, &at)))
            throw ErrBadData;
        return static_cast<int>(at.QuadPart);
    }
    bool seek(int position) override
    {
        LARGE_INTEGER to;
        to.QuadPart = position;
        return position >= 0 && SUCCEEDED(s_->Seek(to, STREAM_SEEK_SET, nullptr));
    }
    void skip(int n) override
    {
        if (n < 0)
            throw ErrBadData;
        LARGE_INTEGER by;
        by.QuadPart = n;
        // Seeking a stream beyond its end can succeed, so the new position is compared with the
        // size from Stat. Landing exactly on the end is allowed.
        ULARGE_INTEGER at;
        STATSTG st;
        if (FAILED(s_->Stat(&st, STATFLAG_NONAME)) || FAILED(s_->Seek(by, STREAM_SEEK_CUR, &at)) ||
            at.QuadPart > st.cbSize.QuadPart)
            throw ErrBadData;
    }

private:
    IStream *s_;
};

// Releases a COM interface on every exit.
template <typename T>
class Ref {
public:
    Ref() : p(nullptr) {}
    ~Ref()
    {
        if (p)
            p->Release();
    }
    // A copy would release the same interface twice.
    Ref(const Ref &) = delete;
    Ref &operator=(const Ref &) = delete;
    // Public so that its address can go to the COM open calls. It must be null at that point,
    // since an interface already held would be overwritten without a Release.
    T *p;
};

std::vector<WCHAR> wide(const char *path)
{
    // With length -1 the count includes the closing zero. A failed conversion gives a single zero,
    // an empty name, so data() can always be passed on.
    const int n = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    std::vector<WCHAR> w(n > 0 ? n : 1, 0);
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, path, -1, w.data(), n);
    return w;
}

// Read-write and exclusive first; failing that, read with writers denied.
bool openStorage(const char *path, Ref<IStorage> &out)
{
    const std::vector<WCHAR> w = wide(path);
    if (SUCCEEDED(StgOpenStorage(w.data(), nullptr, STGM_TRANSACTED | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr,
                                 0, &out.p)))
        return true;
    out.p = nullptr;
    return SUCCEEDED(
        StgOpenStorage(w.data(), nullptr, STGM_TRANSACTED | STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &out.p));
}

bool openStream(IStorage *storage, const WCHAR *name, Ref<IStream> &out)
{
    // Compound files require exclusive sharing for their streams, so a stream must be released
    // before it is opened again.
    return SUCCEEDED(storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &out.p));
}

int32_t word(const uint8_t *b, int offset)
{
    int32_t v;
    // Copied bytewise because the offset need not suit the alignment of an int32_t.
    std::memcpy(&v, b + offset, 4);
    return v;
}

void presetBlock(uint8_t *b)
{
    // The block lives on the stack, and its words are tested and unpacked after the read, so each
    // byte gets a defined value first.
    std::memset(b, 0, kQZFStorageBlockLength);
    // The colour record the reader presets is all zero but its floats and words.
    PictureColour colour;
    colour.init(0, 0, 0);
    std::memcpy(b + 24, &colour, sizeof colour);
}

void fillInfo(QZFPictureInfo &info, const uint8_t *b)
{
    for (int i = 0; i < 3; ++i)
        info.words[i] = word(b, 4 + 4 * i);
    // The offsets differ from those of the plain-file block: here the bits are at 16 and the
    // eleven words start at 24, there at 92 and 28.
    info.bits = word(b, 16) == 16 ? 16 : 8;
    info.word20 = word(b, 20);
    for (int i = 0; i < 11; ++i)
        info.words24[i] = word(b, 24 + 4 * i);
    for (int i = 0; i < 12; ++i)
        info.words68[i] = word(b, 68 + 4 * i);
    std::memcpy(&info.short116, b + 116, 2);
    info.words120[0] = word(b, 120);
    info.words120[1] = word(b, 124);
    // With this mark at 384 the two words after it are ignored and the pair is fixed at 1 and 9.
    if (word(b, 384) == 0xFFFF) {
        info.pair[0] = 1;
        info.pair[1] = 9;
    } else {
        info.pair[0] = word(b, 388);
        info.pair[1] = word(b, 392);
    }
}

bool readSet(IStorage *storage, const WCHAR *name, CPropertySet &set, const PropFormatId &fmtid)
{
    Ref<IStream> s;
    if (!openStream(storage, name, s))
        return false;
    // The limit is 16 << 20 = 16777216 bytes. It is tested before the buffer is sized from the
    // stream.
    STATSTG st;
    // The summary streams are small; a larger one is not read.
    if (FAILED(s.p->Stat(&st, STATFLAG_NONAME)) || st.cbSize.QuadPart > (16u << 20))
        return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(st.cbSize.QuadPart));
    ULONG got = 0;
    // An empty stream skips the read and goes to the set with length 0; a short read fails.
    if (!bytes.empty() && (FAILED(s.p->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &got)) ||
                           got != bytes.size()))
        return false;
    return set.readFromBytes(bytes.data(), static_cast<int>(bytes.size()), fmtid);
}

} // namespace

bool isQZFStorageFile(const char *path)
{
    const std::vector<WCHAR> w = wide(path);
    // A file that is no compound file gives S_FALSE, which SUCCEEDED would accept, hence the
    // comparison with S_OK.
    if (StgIsStorageFile(w.data()) != S_OK)
        return false;
    Ref<IStorage> stg;
    if (!openStorage(path, stg))
        return false;
    Ref<IStream> image;
    return openStream(stg.p, L"Image", image);
}

FBitmap *readQZFFromStorage(IStorage *storage, QZFPictureInfo *info, bool thumbnail)
{
    uint8_t block[kQZFStorageBlockLength];
    presetBlock(block);
    int length = kQZFStorageBlockLength;
    std::unique_ptr<FBitmap> bitmap;
    try {
        Ref<IStream> image;
        if (!openStream(storage, L"Image", image))
            return nullptr;
        StreamArc a(image.p);
        bitmap.reset(readQZF(a, thumbnail, nullptr, block, &length, kQZFInfoBlockType, 2, -1));
        // Without a "Stat" stream the texts stay as they are. One that opens but throws while
        // being read loses the whole picture, and the bitmap is freed by its unique_ptr.
        if (info) {
            Ref<IStream> stat;
            if (openStream(storage, L"Stat", stat)) {
                StreamArc s(stat.p);
                readQZFStatStream(s, info->texts);
            }
        }
    } catch (Err) {
        return nullptr;
    }
    // A length other than the full 644 bytes means that the block cannot be relied on, so the
    // bitmap is dropped with it.
    if (!bitmap || length != kQZFStorageBlockLength)
        return nullptr;
    if (word(block, 0) >= 528 || (word(block, 20) != 0 && word(block, 20) != 1))
        return nullptr;
    if (info) {
        fillInfo(*info, block);
        info->format = 6;
        // Both info and the return value now point to the same bitmap. It must be deleted just
        // once.
        info->bitmap = bitmap.get();
    }
    return bitmap.release();
}

FBitmap *readQZFStorage(const char *path, QZFPictureInfo *info, bool thumbnail)
{
    Ref<IStorage> stg;
    if (!openStorage(path, stg))
        return nullptr;
    // The result is ignored: a picture without a readable summary still loads.
    if (info)
        readSet(stg.p, L"\005SummaryInformation", info->summary, kFmtIdSummaryInformation);
    FBitmap *b = readQZFFromStorage(stg.p, info, thumbnail);
    if (info) {
        // This must follow the picture read, which fills the same three texts from "Stat". When
        // the document summary reads, its properties 14, 15 and 2 win. It runs even if no picture
        // was found, so info may be partly filled beside a null result.
        CPropertySet doc;
        doc.initDocSummary();
        if (readSet(stg.p, L"\005DocumentSummaryInformation", doc, kFmtIdDocSummaryInformation)) {
            info->texts[0] = doc.getProperty14();
            info->texts[1] = doc.getProperty15();
            info->texts[2] = doc.getProperty2();
        }
    }
    return b;
}

FBitmap *readQZFStorageThumbnail(const char *path, QZFPictureInfo *info) { return readQZFStorage(path, info, true); }

bool probeQZFStorage(IStorage *storage, QZFSizes *sizes)
{
    try {
        Ref<IStream> image;
        if (!openStream(storage, L"Image", image))
            return false;
        StreamArc a(image.p);
        QZFProbe p;
        if (!probeQZF(a, &p, nullptr, nullptr, kQZFInfoBlockType))
            return false;
        // The sizes are written without a null test, so the caller must pass a target, unlike in
        // probeQZFFile.
        sizes->width = p.mainWidth;
        sizes->height = p.mainHeight;
        sizes->thumbWidth = p.thumbWidth;
        sizes->thumbHeight = p.thumbHeight;
        return true;
    } catch (Err) {
        return false;
    }
}

bool probeQZFStorageFile(const char *path, QZFSizes *sizes)
{
    Ref<IStorage> stg;
    return openStorage(path, stg) && probeQZFStorage(stg.p, sizes);
}

} // namespace QZ
