/*
 * Appends a slide show package to an existing file: album pages as JPEG, optional music, the
 * transition library, then an effect table, the settings and a directory. Body builds the small
 * blocks in memory, and a sink, the caller's or a FileSink on the path, takes the positioned
 * writes. write() first stores a marker holding the package's start and a header without a
 * directory; each writeBody then places a block behind the last and notes it in items_, from which
 * writeDirectory builds the directory before it rewrites the header. writeSlideShowPackage adds
 * the progress display and deletes the file on failure.
 */
#include "album/model/SlideShow.h"

#include "album/model/AlbumFiles.h"
#include "album/model/CAlbumBook.h"
#include "album/model/LumoroHost.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/jpeg/JpegPlanes.h"
#include "framework/core/AlignedBuf.h"
#include "framework/tiles/Plane8.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

const uint8_t kMarker[5] = {0x0D, 0x0D, 0x0A, 0x24, 0x00};

// A body in memory, little-endian.
class Body {
public:
    Body() { bytes.reserve(64 * 1024); }
    void u8(uint8_t v) { bytes.push_back(v); }
    void i32(int32_t v)
    {
        // Shifting the unsigned value fixes the byte order whatever the machine's: 0x0102 is
        // stored as 02 01 00 00.
        const uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
    void zeros(int n) { bytes.insert(bytes.end(), static_cast<size_t>(n), 0); }
    void z16() { zeros(16); }
    // Length with the NUL, then the bytes and the NUL; 0 alone when empty.
    void str(const CString &s)
    {
        const int n = s.GetLength();
        if (n == 0) {
            i32(0);
            return;
        }
        // "JPEG" takes 9 bytes: the length 5, four characters and the NUL.
        i32(n + 1);
        const char *p = s;
        bytes.insert(bytes.end(), p, p + n);
        bytes.push_back(0);
    }
    std::vector<uint8_t> bytes;
};

// The package file, opened for writing without truncating it.
class FileSink : public SlideShowSink {
public:
    explicit FileSink(const CString &path)
    {
        // OPEN_EXISTING keeps the file's present content and fails when there is no file. Share
        // mode 0 keeps other opens out until the handle is closed.
        file_ = ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    ~FileSink() override { close(); }
    bool isOpen() const { return file_ != INVALID_HANDLE_VALUE; }
    bool close()
    {
        if (!isOpen())
            return true;
        const bool ok = ::CloseHandle(file_) != FALSE;
        // Resetting the handle lets the destructor run after an explicit close without closing
        // twice.
        file_ = INVALID_HANDLE_VALUE;
        return ok;
    }
    bool seek(int32_t position) override
    {
        return isOpen() && ::SetFilePointer(file_, position, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER;
    }
    bool write(const void *data, int32_t size) override
    {
        // A partial write counts as a failure; a size of 0 succeeds without touching the file, so
        // data may then be null.
        DWORD written = 0;
        return isOpen() && size >= 0 &&
               (size == 0 || (::WriteFile(file_, data, static_cast<DWORD>(size), &written, nullptr) &&
                              written == static_cast<DWORD>(size)));
    }

private:
    HANDLE file_ = INVALID_HANDLE_VALUE;
};

// The whole file, or false when it cannot be opened or reads short.
bool readWholeFile(const CString &path, int32_t size, std::vector<uint8_t> &out)
{
    // The size comes from the caller. A negative one fails, and a file that has grown since it was
    // measured yields just its first size bytes.
    if (size < 0)
        return false;
    FILE *f = std::fopen(path, "rb");
    if (!f)
        return false;
    out.resize(static_cast<size_t>(size));
    const size_t got = size ? std::fread(out.data(), 1, out.size(), f) : 0;
    std::fclose(f);
    return got == out.size();
}

// Page k as one JPEG stream fitted into the size, or false when it cannot
// be encoded; `rendered` false when the page gives no picture.
bool encodePage(CAlbumBook &book, int k, int halfMode, int width, int height, QZ::AlignedBuf &jpeg, bool &rendered)
{
    std::unique_ptr<QZ::FBitmap> picture(book.renderPageImage(k, width, height, halfMode, false));
    // Set before the early return, so that a page without a picture is a success the caller skips,
    // while a false result ends the whole package.
    rendered = picture != nullptr;
    if (!picture)
        return true;
    QZ::Plane8Set planes;
    planes.width = picture->width;
    planes.height = picture->height;
    picture->readRect8Planes(QZ::FBitmap::Point(0, 0), QZ::FBitmap::Point(0, 0), picture->width, picture->height,
                             planes);
    // The encoder takes three planes, so a picture that splits into fewer cannot be encoded.
    if (planes.count < 3)
        return false;
    return QZ::encodeJpegToBuffer(*planes.plane(0), *planes.plane(1), *planes.plane(2), jpeg);
}

} // namespace

bool slideShowInterval(int seconds, int32_t &milliseconds)
{
    // The largest accepted value is 2147483 seconds, giving 2147483000 ms; one more would overflow
    // the product. On refusal milliseconds is left as it was.
    if (seconds > INT32_MAX / 1000 || seconds < INT32_MIN / 1000)
        return false;
    milliseconds = seconds * 1000;
    return true;
}

// The body is 37 bytes plus 100 per page. The last page gets a fixed parameter row instead of the
// chosen effect, so with a single page effect.params is not used at all.
std::vector<uint8_t> SlideShowPackageWriter::effectInfoBody(const SlideShowEffect &effect, int32_t pageCount)
{
    Body b;
    b.z16();
    b.z16();
    b.u8(0);
    b.i32(pageCount);
    for (int32_t i = 0; i < pageCount; ++i) {
        const bool last = i == pageCount - 1;
        const int32_t lastParams[5] = {17, 2, 0, 0, 0};
        b.z16();
        b.z16();
        b.i32(0);
        for (int p = 0; p < 5; ++p)
            b.i32(last ? lastParams[p] : effect.params[p]);
        b.zeros(44);
    }
    return b.bytes;
}

// The photo count is stored twice, once among the settings and once at the head of the photo
// array. Both come from photos.size(), so the list must be complete before this is called.
std::vector<uint8_t> SlideShowPackageWriter::headerBody(const SlideShowSettings &s)
{
    Body b;
    const int32_t p = static_cast<int32_t>(s.photos.size());
    b.z16();
    b.i32(s.unused);
    b.i32(s.interval);
    b.i32(s.loopMode);
    b.i32(p);
    b.i32(s.pageCounter);
    b.i32(s.width);
    b.i32(s.height);
    b.i32(s.musicItem);
    b.z16();
    b.str(s.title);
    b.i32(p);
    b.i32(kArrayStep);
    for (const SlideShowPhoto &photo : s.photos) {
        b.z16();
        b.i32(photo.unusedA);
        b.i32(photo.unusedB);
        b.i32(photo.pageIndex);
        b.z16();
        b.str(photo.kind);
        b.str(photo.label);
        b.str(photo.extraA);
        b.str(photo.extraB);
        b.z16();
    }
    b.z16();
    return b.bytes;
}

bool SlideShowPackageWriter::writeBody(SlideShowSink &sink, const void *data, int32_t size, const char *name,
                                       const char *label, int32_t index)
{
    // Refuses a body that would push positions past the int32 range; subtracting from INT32_MAX
    // keeps the test itself from overflowing.
    if (size < 0 || running_ > INT32_MAX - kHeaderSize - size - dataStart_)
        return false;
    // Offsets count from the package start, not the file start: with a 36-byte header, a first
    // body of 1000 bytes lies at 36 and the next at 1036. Only the seek adds dataStart_.
    const int32_t offset = headerSize_ + running_;
    if (!sink.seek(dataStart_ + offset) || !sink.write(data, size))
        return false;
    // Noted only once the bytes are written, so the directory never lists a body that failed.
    SlideShowItem item;
    item.name = name;
    item.label = label ? label : "";
    item.index = index;
    item.offset = offset;
    item.size = size;
    items_.push_back(item);
    running_ += size;
    return true;
}

bool SlideShowPackageWriter::writeDirectory(SlideShowSink &sink)
{
    Body d;
    const int32_t n = static_cast<int32_t>(items_.size());
    d.z16();
    d.i32(n);
    d.z16();
    d.i32(n);
    d.i32(kArrayStep);
    for (const SlideShowItem &item : items_) {
        d.z16();
        d.i32(item.index);
        d.i32(item.offset);
        d.i32(item.size);
        d.z16();
        d.str(item.name);
        d.str(item.label);
        d.z16();
    }
    d.z16();
    // The directory follows the last body and is not an item of its own, so running_ stays
    // unchanged.
    const int32_t directory = headerSize_ + running_;
    if (!sink.seek(dataStart_ + directory) || !sink.write(d.bytes.data(), static_cast<int32_t>(d.bytes.size())))
        return false;
    // Rewritten last, now with the directory's offset. It has the same 36 bytes as the header
    // written first, so the body behind it is not overwritten.
    Body header;
    header.z16();
    header.i32(directory);
    header.z16();
    return sink.seek(dataStart_) && sink.write(header.bytes.data(), static_cast<int32_t>(header.bytes.size()));
}

bool SlideShowPackageWriter::write(CAlbumBook &book, const CString &path, const CString &musicPath,
                                   SlideShowSettings &settings, const SlideShowEffect &effect,
                                   const CString &programFolder, SlideShowSink *given)
{
    items_.clear();
    running_ = 0;
    // Taken before anything is written, because the package begins where the file now ends and
    // every later seek builds on this value.
    dataStart_ = getFileSize(path);
    std::unique_ptr<FileSink> own;
    if (!given) {
        own.reset(new FileSink(path));
        if (!own->isOpen())
            return false;
    }
    SlideShowSink &sink = given ? *given : *own;
    open_ = true;

    // The marker, then the header block with no directory yet.
    uint8_t marker[9];
    std::memcpy(marker, kMarker, 5);
    // The start follows the five fixed bytes, low byte first: 0x00012345 becomes 45 23 01 00.
    for (int i = 0; i < 4; ++i)
        marker[5 + i] = static_cast<uint8_t>(static_cast<uint32_t>(dataStart_) >> (8 * i));
    Body header;
    header.z16();
    header.i32(0);
    header.z16();
    if (!sink.seek(kMarkerOffset) || !sink.write(marker, 9) || !sink.seek(dataStart_) ||
        !sink.write(header.bytes.data(), static_cast<int32_t>(header.bytes.size())))
        return false;
    // Must be set before the first writeBody, which places its body right behind the header.
    headerSize_ = static_cast<int32_t>(header.bytes.size());

    const int pages = book.getPageCount();
    for (int k = 0; k < pages; ++k) {
        LumoroFrameHost *frame = LumoroFrameHost::installed();
        if (frame)
            frame->setProgressPosition(k);
        // The first test wins, so a book of one page is rendered with mode 2.
        const int halfMode = k == 0 ? 2 : k == pages - 1 ? 1 : 0;
        QZ::AlignedBuf jpeg;
        bool rendered = false;
        if (!encodePage(book, k, halfMode, settings.width, settings.height, jpeg, rendered))
            return false;
        if (!rendered)
            continue;
        // The index is the page number, not a running count: if page 2 gives no picture, the
        // stored indices run 0, 1, 3.
        if (!writeBody(sink, jpeg.data, jpeg.count, "JPEG", "__PAGE__", k))
            return false;
        SlideShowPhoto photo;
        photo.pageIndex = k;
        // The caller's settings grow here; photos and pageCounter add to whatever they held on
        // entry.
        settings.photos.push_back(photo);
        ++settings.pageCounter;
    }

    if (!musicPath.IsEmpty()) {
        std::vector<uint8_t> music;
        // Once a music path is given, a file that cannot be read fails the package.
        if (!readWholeFile(musicPath, getFileSize(musicPath), music) ||
            !writeBody(sink, music.data(), static_cast<int32_t>(music.size()), "WAVE", nullptr, 0))
            return false;
        settings.musicItem = 0;
    }

    const CString library = programFolder + "Transition.dll";
    const int32_t librarySize = getFileSize(library);
    std::vector<uint8_t> libraryBytes;
    // The library is optional: a missing, empty or unreadable one is passed over, and only a
    // failed write ends the package.
    if (librarySize > 0 && readWholeFile(library, librarySize, libraryBytes) &&
        !writeBody(sink, libraryBytes.data(), librarySize, "EFFECTDLL", nullptr, 0))
        return false;

    // Takes the page count, not the photo count, so row k still belongs to page k when pages were
    // skipped.
    const std::vector<uint8_t> info = effectInfoBody(effect, pages);
    if (!writeBody(sink, info.data(), static_cast<int32_t>(info.size()), "EFFECTINFO", nullptr, 0))
        return false;
    // Comes after the pages and the music because it stores the photos, pageCounter and musicItem
    // they set.
    const std::vector<uint8_t> head = headerBody(settings);
    if (!writeBody(sink, head.data(), static_cast<int32_t>(head.size()), "HEADER", nullptr, 0))
        return false;
    if (!writeDirectory(sink))
        return false;
    open_ = false;
    // Closed here rather than in the destructor so that a failing close is reported.
    return !own || own->close();
}

bool writeSlideShowPackage(CAlbumBook &book, const CString &path, const CString &musicPath,
                           SlideShowSettings &settings, const SlideShowEffect &effect)
{
    CString programFolder;
    getProgramFolder(programFolder);
    LumoroFrameHost *frame = LumoroFrameHost::installed();
    if (frame) {
        // The range ends at the last page index because write() reports the zero-based page it is
        // working on.
        frame->beginProgress(0, book.getPageCount() - 1, 0);
        frame->setProgressText("スライドショーを出力しています");
    }
    SlideShowPackageWriter writer;
    const bool ok = writer.write(book, path, musicPath, settings, effect, programFolder);
    if (frame)
        frame->endProgress();
    // write() has already destroyed its FileSink by now; the unshared handle would otherwise block
    // the delete. The whole file goes, including what it held before the package.
    if (!ok)
        ::DeleteFileA(path);
    return ok;
}
