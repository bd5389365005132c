#pragma once
// The slide-show package: a copy of the player program with a data area
// appended (every page as a JPEG picture, the playback and transition
// settings, the transition library's bytes and optionally the music file)
// and a marker at offset 112 that tells the player where the area starts.
// Windows tree; user-interface thread only.
#include "platform/mfc/win32/AfxWin.h"

#include <cstdint>
#include <vector>

class CAlbumBook;

struct SlideShowPhoto {
    CString kind = "PHOTO";
    CString label = "__PAGE__";
    CString extraA, extraB;
    int32_t pageIndex = 0;
    int32_t unusedA = -1, unusedB = -1;
};

struct SlideShowSettings {
    CString title;            // always empty
    int32_t musicItem = -1;   // 0 when a "WAVE" item is packed
    int32_t pageCounter = 0;  // one more for every page picture stored
    int32_t unused = -1;
    int32_t interval = 0;     // milliseconds; 0 no automatic advance
    int32_t loopMode = 0;     // 0 endless, 1 one pass
    int32_t width = 0, height = 0;
    std::vector<SlideShowPhoto> photos;
};

// 68 bytes: an int 0, five transition parameters, 44 zero bytes.
struct SlideShowEffect {
    int32_t zero = 0;
    int32_t params[5] = {38, 0, 0, 0, 0};
    uint8_t reserved[44] = {};
};

struct SlideShowItem {
    CString name;
    CString label; // empty: none
    int32_t index = 0;
    int32_t offset = 0, size = 0;
};

// Where the bytes of a package go; the file's own by default. Each write
// is at the position, which moves on; false on any failure.
class SlideShowSink {
public:
    virtual ~SlideShowSink() = default;
    virtual bool seek(int32_t position) = 0;
    virtual bool write(const void *data, int32_t size) = 0;
};

class SlideShowPackageWriter {
public:
    static constexpr int32_t kMarkerOffset = 112;
    static constexpr int32_t kHeaderSize = 36;
    static constexpr int32_t kArrayStep = 1000;

    // The package at `path` (the player copied there) for the book, with the
    // music file (empty: none), the settings (their photo records, page
    // counter and music item are filled in) and the transition record. The
    // transition library is taken from `programFolder` + "Transition.dll".
    // False on any failure: an unreadable music file, a page that cannot
    // be encoded, a short write. The file is then left as it stands; the
    // caller removes it.
    bool write(CAlbumBook &book, const CString &path, const CString &musicPath, SlideShowSettings &settings,
               const SlideShowEffect &effect, const CString &programFolder, SlideShowSink *sink = nullptr);

    const std::vector<SlideShowItem> &items() const { return items_; }
    int32_t dataStart() const { return dataStart_; }

    // The bodies as the player reads them.
    static std::vector<uint8_t> effectInfoBody(const SlideShowEffect &effect, int32_t pageCount);
    static std::vector<uint8_t> headerBody(const SlideShowSettings &settings);

private:
    bool writeBody(SlideShowSink &sink, const void *data, int32_t size, const char *name, const char *label,
                   int32_t index);
    bool writeDirectory(SlideShowSink &sink);

    std::vector<SlideShowItem> items_;
    int32_t dataStart_ = 0;
    int32_t headerSize_ = 0;
    int32_t running_ = 0;
    bool open_ = false;
};

// The whole package written with the default file sink; on a failure the
// partial package is deleted. The progress display runs meanwhile.
bool writeSlideShowPackage(CAlbumBook &book, const CString &path, const CString &musicPath,
                           SlideShowSettings &settings, const SlideShowEffect &effect);

// Interval in seconds as milliseconds; false when it does not fit (negative
// values are kept as the dialog reads them, as long as they fit).
bool slideShowInterval(int seconds, int32_t &milliseconds);
