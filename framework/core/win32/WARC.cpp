/*
 * Puts one buffer between its callers and the CFile under a CArchive. The mode tells where the
 * file stands: at pos_ when Idle, at bufStart_ when Writing, at bufStart_ + bufLen_ when Reading,
 * while the caller's position in the last two is bufStart_ + cur_. settle returns to Idle with
 * both positions equal, and read and write call it when the direction changes. TmpWArc owns the
 * file and archive that it attaches to.
 */
#include "framework/core/win32/WARC.h"

#include "framework/core/Err.h"
#include "framework/core/Memory.h"
#include "framework/core/QZGlobal.h"
#include "platform/mfc/Archive.h"

#include <cstring>

namespace QZ {

WARC::WARC()
    : archive(nullptr), file(nullptr), buf_(nullptr), mode_(Mode::Idle), bufStart_(0), bufLen_(0), cur_(0), pos_(0)
{
}

WARC::WARC(CArchive *a) : WARC() { attach(a); }

WARC::~WARC()
{
    // An exception must not leave a destructor; MFC throws by pointer, so the object is deleted.
    try {
        detach();
    } catch (CException *e) {
        e->Delete();
    }
    memFree(buf_);
}

void WARC::attach(CArchive *a)
{
    detach();
    archive = a;
    // Empties the CArchive's own buffer so that the file position read below is the true one.
    archive->Flush();
    file = archive->GetFile();
    if (!buf_)
        buf_ = static_cast<uint8_t *>(memAlloc(kBufferSize));
    mode_ = Mode::Idle;
    pos_ = static_cast<int>(file->GetPosition());
}

void WARC::detach()
{
    if (file)
        settle();
}

void WARC::flush()
{
    if (mode_ == Mode::Writing)
        settle();
}

void WARC::settle()
{
    switch (mode_) {
    case Mode::Idle:
        return;
    case Mode::Writing:
        pos_ = bufStart_ + cur_;
        // Idle is set before the write, so if it throws, a later detach does not write the same
        // bytes again.
        mode_ = Mode::Idle;
        if (cur_)
            file->Write(buf_, static_cast<UINT>(cur_));
        break;
    case Mode::Reading:
        pos_ = bufStart_ + cur_;
        mode_ = Mode::Idle;
        // With bufStart_ 100, bufLen_ 50 and cur_ 20 the file stands at 150 and goes back to 120.
        if (cur_ != bufLen_)
            file->Seek(pos_, CFile::begin);
        break;
    }
}

int WARC::tell()
{
    return mode_ == Mode::Idle ? pos_ : bufStart_ + cur_;
}

bool WARC::seek(int position)
{
    // The end of the buffer counts as inside; the next read then refills.
    if (mode_ == Mode::Reading && position >= bufStart_ && position <= bufStart_ + bufLen_) {
        cur_ = position - bufStart_;
        return true;
    }
    settle();
    if (position != pos_) {
        file->Seek(position, CFile::begin);
        pos_ = position;
    }
    return true;
}

int WARC::fill()
{
    // File is at bufStart_ + bufLen_ while Reading, at pos_ while Idle.
    bufStart_ = mode_ == Mode::Reading ? bufStart_ + bufLen_ : pos_;
    mode_ = Mode::Reading;
    cur_ = 0;
    bufLen_ = static_cast<int>(file->Read(buf_, kBufferSize));
    return bufLen_;
}

void WARC::read(void *buffer, int length, int *count)
{
    if (mode_ == Mode::Writing)
        settle();
    uint8_t *out = static_cast<uint8_t *>(buffer);
    int done = 0;
    while (done < length) {
        int avail = mode_ == Mode::Reading ? bufLen_ - cur_ : 0;
        if (avail == 0) {
            const int want = length - done;
            if (want >= kBufferSize) {
                // Large reads go straight into the caller's buffer.
                const int start = mode_ == Mode::Reading ? bufStart_ + bufLen_ : pos_;
                // The buffer is used up here, so dropping it loses nothing and the file already
                // stands at start.
                mode_ = Mode::Idle;
                const int got = static_cast<int>(file->Read(out + done, static_cast<UINT>(want)));
                pos_ = start + got;
                done += got;
                break;
            }
            avail = fill();
            if (avail == 0)
                break;
        }
        const int n = avail < length - done ? avail : length - done;
        std::memcpy(out + done, buf_ + cur_, static_cast<size_t>(n));
        cur_ += n;
        done += n;
    }
    if (count)
        *count = done;
}

void WARC::readExact(void *buffer, int length)
{
    if (length <= 0)
        return;
    const int before = tell();
    int got = 0;
    read(buffer, length, &got);
    if (got != length) {
        // A short read puts the position back to where it was before the error is thrown.
        seek(before);
        QZGlobal::throwError(ErrBadData);
    }
}

void WARC::write(const void *buffer, int length)
{
    if (length <= 0)
        return;
    if (mode_ == Mode::Reading)
        settle();
    if (mode_ == Mode::Idle) {
        mode_ = Mode::Writing;
        bufStart_ = pos_;
        cur_ = 0;
    }
    const uint8_t *in = static_cast<const uint8_t *>(buffer);
    while (length > 0) {
        // Bypasses the buffer just when it is empty, otherwise these bytes would reach the file
        // ahead of earlier ones.
        if (cur_ == 0 && length >= kBufferSize) {
            file->Write(in, static_cast<UINT>(length));
            bufStart_ += length;
            return;
        }
        const int room = kBufferSize - cur_;
        const int n = room < length ? room : length;
        std::memcpy(buf_ + cur_, in, static_cast<size_t>(n));
        cur_ += n;
        in += n;
        length -= n;
        // Written as soon as it is full, so room is at least 1 on every turn.
        if (cur_ == kBufferSize) {
            file->Write(buf_, static_cast<UINT>(cur_));
            bufStart_ += cur_;
            cur_ = 0;
        }
    }
}

// ---- TmpWArc -------------------------------------------------------------

namespace {

bool isWriteMode(const char *mode, UINT &flags)
{
    if (mode && std::strcmp(mode, "w") == 0) {
        flags = CFile::modeWrite;
        return true;
    }
    if (mode && std::strcmp(mode, "cw") == 0) {
        flags = CFile::modeCreate | CFile::modeWrite;
        return true;
    }
    if (mode && std::strcmp(mode, "ctw") == 0) {
        flags = CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite;
        return true;
    }
    // Null and unknown modes open for reading.
    flags = CFile::modeRead;
    return false;
}

} // namespace

TmpWArc::TmpWArc(const char *path, const char *mode) : ownFile_(nullptr), ownArchive_(nullptr)
{
    UINT flags = 0;
    const bool writing = isWriteMode(mode, flags);
    ownFile_ = new CFile(path, flags | CFile::shareDenyWrite | CFile::typeBinary);
    try {
        ownArchive_ = new CArchive(ownFile_, writing ? CArchive::store : CArchive::load, 4096);
        attach(ownArchive_);
    } catch (...) {
        // Null when the CArchive could not be made, which delete accepts. The archive goes before
        // the file it uses.
        delete ownArchive_;
        delete ownFile_;
        ownArchive_ = nullptr;
        ownFile_ = nullptr;
        throw;
    }
}

void TmpWArc::close()
{
    if (!ownFile_)
        return;
    // The order carries data downwards: this buffer to the file, then the archive's, then the file
    // is closed.
    detach();
    ownArchive_->Close();
    ownFile_->Close();
    delete ownArchive_;
    delete ownFile_;
    ownArchive_ = nullptr;
    ownFile_ = nullptr;
    // With file null the base destructor's detach does nothing.
    archive = nullptr;
    file = nullptr;
}

TmpWArc::~TmpWArc()
{
    try {
        close();
    } catch (CException *e) {
        e->Delete();
        delete ownArchive_;
        delete ownFile_;
        archive = nullptr;
        file = nullptr;
    }
}

} // namespace QZ
