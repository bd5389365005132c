/*
 * Connects libjpeg to framework archives through a source that refills a 4096-byte buffer from an
 * archive and a destination that empties one into it. libjpeg calls them through the function
 * pointers that jpegArchiveSource and jpegArchiveDest install. Their state sits in records whose
 * first member is libjpeg's own manager struct, so a pointer to one can be cast to the other.
 * Archive exceptions are caught in the callbacks and become libjpeg errors, which errorExit turns
 * into a jump back to jpegGuarded.
 */
#include "framework/bitmap/jpeg/JpegArchive.h"

#include "framework/core/ARCBase.h"
#include "framework/core/BuffArc.h"

#include <algorithm>

namespace QZ {

namespace {

constexpr int kPiece = 4096;

[[noreturn]] void errorExit(j_common_ptr codec)
{
    // The coder reports the failure; the message is not printed.
    std::longjmp(reinterpret_cast<JpegErrorMgr *>(codec->err)->recovery, 1);
}

struct Source {
    jpeg_source_mgr pub;
    ARCBase *archive;
    int limit;
    int readSoFar;
    JOCTET *buffer;
    boolean startOfFile;
};

void initSource(j_decompress_ptr codec)
{
    reinterpret_cast<Source *>(codec->src)->startOfFile = TRUE;
}

// Asks for at most min(4096, limit - readSoFar) bytes: a limit of 5000 allows 4096, then 904, then
// nothing. When it returns there is at least one byte in the buffer, so libjpeg never sees a
// suspended source.
boolean fillInput(j_decompress_ptr codec)
{
    Source *s = reinterpret_cast<Source *>(codec->src);
    int want = kPiece;
    if (s->limit >= 0)
        want = std::min(want, s->limit - s->readSoFar);
    int got = 0;
    bool failed = false;
    if (want > 0) {
        try {
            s->archive->read(s->buffer, want, &got);
        } catch (...) {
            failed = true;
        }
    }
    // Outside the handler: the error exit jumps.
    if (failed)
        ERREXIT(codec, JERR_FILE_READ);
    if (got <= 0) {
        if (s->startOfFile)
            ERREXIT(codec, JERR_INPUT_EMPTY);
        WARNMS(codec, JWRN_JPEG_EOF);
        // The two marker bytes are not added to readSoFar, which counts archive bytes only and
        // tells callers how much of a record is left to skip.
        s->buffer[0] = 0xFF;
        s->buffer[1] = JPEG_EOI;
        got = 2;
    } else {
        s->readSoFar += got;
    }
    s->pub.next_input_byte = s->buffer;
    s->pub.bytes_in_buffer = static_cast<size_t>(got);
    s->startOfFile = FALSE;
    return TRUE;
}

void skipInput(j_decompress_ptr codec, long n)
{
    Source *s = reinterpret_cast<Source *>(codec->src);
    // With 1000 bytes buffered, a skip of 5000 drops them, refills, and moves 4000 bytes into the
    // new piece.
    while (n > static_cast<long>(s->pub.bytes_in_buffer)) {
        n -= static_cast<long>(s->pub.bytes_in_buffer);
        fillInput(codec);
    }
    if (n > 0) {
        s->pub.next_input_byte += n;
        s->pub.bytes_in_buffer -= static_cast<size_t>(n);
    }
}

void termSource(j_decompress_ptr) {}

struct Dest {
    jpeg_destination_mgr pub;
    ARCBase *archive;
    JOCTET *buffer;
};

void initDest(j_compress_ptr codec)
{
    Dest *d = reinterpret_cast<Dest *>(codec->dest);
    // Image pool memory is freed when the image ends, so each start of compression takes a new
    // buffer.
    d->buffer = static_cast<JOCTET *>(
        (*codec->mem->alloc_small)(reinterpret_cast<j_common_ptr>(codec), JPOOL_IMAGE, kPiece));
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = kPiece;
}

void writeOut(j_compress_ptr codec, const JOCTET *bytes, int n)
{
    Dest *d = reinterpret_cast<Dest *>(codec->dest);
    bool failed = false;
    try {
        d->archive->write(bytes, n);
    } catch (...) {
        failed = true;
    }
    // Raised after the handler has ended, since a jump out of it would leave the caught exception
    // unreleased.
    if (failed)
        ERREXIT(codec, JERR_FILE_WRITE);
}

boolean emptyOutput(j_compress_ptr codec)
{
    Dest *d = reinterpret_cast<Dest *>(codec->dest);
    // Writes the whole piece without consulting free_in_buffer, which libjpeg need not have
    // brought up to date at this call.
    writeOut(codec, d->buffer, kPiece);
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = kPiece;
    return TRUE;
}

void termDest(j_compress_ptr codec)
{
    Dest *d = reinterpret_cast<Dest *>(codec->dest);
    const int n = kPiece - static_cast<int>(d->pub.free_in_buffer);
    if (n > 0)
        writeOut(codec, d->buffer, n);
}

} // namespace

jpeg_error_mgr *jpegStdErrors(JpegErrorMgr &manager)
{
    jpeg_error_mgr *e = jpeg_std_error(&manager.pub);
    // Must follow jpeg_std_error, which installs its own error_exit, one that ends the process.
    e->error_exit = errorExit;
    return e;
}

bool jpegGuarded(j_common_ptr codec, void (*step)(void *), void *context)
{
    JpegErrorMgr *m = reinterpret_cast<JpegErrorMgr *>(codec->err);
    // setjmp gives 0 on the first pass and 1 after the jump from errorExit. The point holds only
    // while this frame is live, so libjpeg calls that can fail belong inside a step.
    if (setjmp(m->recovery))
        return false;
    step(context);
    return true;
}

void jpegArchiveSource(j_decompress_ptr codec, ARCBase *archive, int limit)
{
    if (!codec->src) {
        codec->src = static_cast<jpeg_source_mgr *>(
            (*codec->mem->alloc_small)(reinterpret_cast<j_common_ptr>(codec), JPOOL_PERMANENT, sizeof(Source)));
        reinterpret_cast<Source *>(codec->src)->buffer = static_cast<JOCTET *>(
            (*codec->mem->alloc_small)(reinterpret_cast<j_common_ptr>(codec), JPOOL_PERMANENT, kPiece));
    }
    Source *s = reinterpret_cast<Source *>(codec->src);
    s->pub.init_source = initSource;
    s->pub.fill_input_buffer = fillInput;
    s->pub.skip_input_data = skipInput;
    s->pub.resync_to_restart = jpeg_resync_to_restart;
    s->pub.term_source = termSource;
    // An empty buffer makes libjpeg call fillInput at its first read.
    s->pub.bytes_in_buffer = 0;
    s->pub.next_input_byte = nullptr;
    s->archive = archive;
    s->limit = limit;
    s->readSoFar = 0;
    s->startOfFile = TRUE;
}

int jpegArchiveSourceConsumed(j_decompress_ptr codec)
{
    return codec->src ? reinterpret_cast<Source *>(codec->src)->readSoFar : 0;
}

void jpegArchiveDest(j_compress_ptr codec, ARCBase *archive)
{
    if (!codec->dest)
        codec->dest = static_cast<jpeg_destination_mgr *>(
            (*codec->mem->alloc_small)(reinterpret_cast<j_common_ptr>(codec), JPOOL_PERMANENT, sizeof(Dest)));
    Dest *d = reinterpret_cast<Dest *>(codec->dest);
    d->pub.init_destination = initDest;
    d->pub.empty_output_buffer = emptyOutput;
    d->pub.term_destination = termDest;
    d->archive = archive;
    d->buffer = nullptr;
}

void jpegMemoryDest(j_compress_ptr codec, BuffArc *archive)
{
    jpegArchiveDest(codec, archive);
}

} // namespace QZ
