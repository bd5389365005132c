#pragma once
// The frame of the album data file (Bramwick.qza): the 32-byte header with
// the tag BRMW1, the settings record, the page count, the photo count, the
// representative photo, the current page, the page records, the reserved
// pair and the end mark. Its user reads the settings and page records
// through the two hooks. Portable, so that it can be fuzzed on the host.
#include <cstdint>

namespace QZ {
class ARCBase;
}

class AlbumDataFrame {
public:
    virtual ~AlbumDataFrame() = default;

    // Reads the whole file. False for a header that is not the album's (or
    // names a later version), fewer than 3 pages, a hook's refusal, a
    // reserved pair with flag 0 and a size, or an end mark other than -1.
    // Short data throws QZ::ErrBadData; the hooks' errors pass through.
    bool read(QZ::ARCBase &archive);

    // The first 16 bytes are the writer's and the version is at most 0x0100.
    static bool isAlbumDataHeader(const uint8_t header[32]);

    int32_t currentPage = -1;

protected:
    // Called once the header is accepted; false refuses the file.
    virtual bool readSettings(QZ::ARCBase &archive) = 0;
    virtual void beginPages(int /*count*/) {}
    virtual bool readPage(QZ::ARCBase &archive, int index) = 0;
    virtual void endPages() {}
};
