#pragma once
// Reads the EXIF information of a JPEG photo file (the main image directory
// and the EXIF sub-directory it points to) and turns requested tags into
// display items: a Japanese tag name and a formatted value each.
//
// The file comes from memory cards and other programs: every offset, count
// and size is checked against the TIFF block of the APP1 segment before it is
// read; a bad entry ends the directory walk, and a truncated file yields the
// items read so far.
#include "platform/mfc/Array.h"
#include "platform/mfc/String.h"

#include <cstdint>
#include <cstdio>

class CExifFile {
public:
    struct exifDIR_t {
        uint16_t tag;
        uint16_t type;
        uint32_t count;
        uint32_t value;
        uint8_t raw[4];
        uint16_t half[2];
        uint32_t value2;
        uint16_t found;
        uint16_t position; // in the request list
    };
    struct itemInfo_t {
        CString name;
        CString value;
    };
    // The reader's exception: 1 end of file, 2 an unsupported frame.
    struct err_t {
        int code;
    };

    CExifFile();
    ~CExifFile();
    CExifFile(const CExifFile &) = delete;
    CExifFile &operator=(const CExifFile &) = delete;

    // Empties items, reads the requested tags and formats them. Items come
    // for found tags only, in request order, when both name and value text
    // are non-empty. Returns the number of items.
    int readItems(const char *path, CArray<itemInfo_t> &items, const uint16_t *tags, int count);

    bool open(const char *path, const char *mode = "rb");
    // Takes over an open stream (closed by close), in little-endian order.
    bool openStream(std::FILE *stream);
    void close();
    void setBigEndian(bool flag) { bigEndian_ = flag; }
    // Bytes read; a read that gives no byte sets the error flag.
    int read(void *buffer, int n);
    uint16_t read16();
    uint32_t read32();
    // The TIFF length of the first "Exif" APP1 segment before the frame
    // marker, when a frame with a size was seen; else 0.
    int findExifSegment();
    // Number of requested tags found in IFD0 and the EXIF directory; fills
    // dirs_ (found ones first, each group in request order).
    int readDirectories(const uint16_t *tags, int count);
    void formatItems(int found, CArray<itemInfo_t> &items);
    // "" for a tag outside the table.
    static const char *tagName(uint16_t tag);

    // Decimals shown for a rational n/d: the digits of n without trailing
    // zeros, less the digits of n / d, at least 1.
    static int rationalDecimals(uint32_t n, uint32_t d);

    int width() const { return width_; }
    int height() const { return height_; }

private:
    static constexpr int kMaxString = 1024;

    bool seek(long position);
    long tell() const;
    void skip(long n);
    uint8_t readByte();
    // The entry's value text, or empty.
    CString formatValue(const exifDIR_t &d);
    bool readAscii(const exifDIR_t &d, CString &out);
    bool readRational(const exifDIR_t &d, uint32_t &n, uint32_t &den);
    // Reads a directory's entries at TIFF offset; follows the EXIF pointer
    // when allowed.
    void readDirectory(uint32_t offset, bool followExif);

    std::FILE *file_;
    CString path_;
    bool error_;
    bool bigEndian_;
    long tiffStart_;
    long tiffLength_;
    int width_, height_;
    exifDIR_t *dirs_;
    int dirCount_;
    alignas(16) char buffer_[4096];
};
