#pragma once
#include "framework/core/ARCBase.h"

class CArchive;
class CFile;

namespace QZ {

// Archive over the class library's file archive. It takes the file the
// archive is bound to and works on it through a buffer of its own whose
// positions stay exact: tell answers the logical position, seek moves within
// the read-ahead when it can. The buffer is given back to the file (pending
// writes written, the file put at the logical position) by detach and by the
// destructor. File errors throw the class library's CFileException*; a short
// readExact throws ErrBadData.
class WARC : public ARCBase {
public:
    WARC();
    explicit WARC(CArchive *archive);
    ~WARC();

    // Flushes the archive's own buffer and keeps its file.
    void attach(CArchive *archive);
    // Hands the file back at the logical position.
    void detach();
    // Writes pending bytes to the file.
    void flush();

    void read(void *buffer, int length, int *count) override;
    void readExact(void *buffer, int length) override;
    void write(const void *buffer, int length) override;
    bool isRandomAccess() override { return true; }
    int tell() override;
    bool seek(int position) override;

    CArchive *archive;
    CFile *file;

private:
    enum class Mode { Idle, Reading, Writing };
    static constexpr int kBufferSize = 32768;

    void settle(); // back to Idle with the file at the logical position
    int fill();    // refills the read-ahead; bytes now buffered

    uint8_t *buf_;
    Mode mode_;
    int bufStart_; // file position of buf_[0]
    int bufLen_;   // Reading: bytes valid in buf_
    int cur_;      // offset of the logical position in buf_
    int pos_;      // Idle: the logical (= file) position
};

// A file archive that owns its file: opened by path with a mode string:
//   "r"   read an existing file
//   "w"   write an existing file
//   "cw"  create (or truncate) and write
//   "ctw" create when missing, without truncating, and write
// Any other mode reads. Opening failures throw CFileException*.
class TmpWArc : public WARC {
public:
    TmpWArc(const char *path, const char *mode);
    ~TmpWArc();

    // Flushes and closes the file; errors throw CFileException*.
    void close();

private:
    CFile *ownFile_;
    CArchive *ownArchive_;
};

} // namespace QZ
