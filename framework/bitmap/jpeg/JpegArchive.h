#pragma once
// libjpeg's data managers over framework archives, and the recovery point
// its error exit returns to. libjpeg's frames are C: no C++ exception may
// pass them. The error exit leaves by longjmp to jpegGuarded, which answers
// false; the caller then raises our error in its own (C++) frame.
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

namespace QZ {

class ARCBase;
class BuffArc;

// The standard error manager with an error exit that jumps back to the
// innermost jpegGuarded call. Warnings and messages are the library's.
struct JpegErrorMgr {
    jpeg_error_mgr pub;
    std::jmp_buf recovery;
};
jpeg_error_mgr *jpegStdErrors(JpegErrorMgr &manager);

// Runs step(context) with the recovery point set; false when libjpeg raised
// an error inside it. The step must hold no object with a destructor (the
// jump skips its frame), must not throw, and must only call libjpeg; after
// false the codec object may only be destroyed.
bool jpegGuarded(j_common_ptr codec, void (*step)(void *), void *context);

// The source: at most `limit` bytes from the archive (negative: no limit),
// in reads of up to 4096 bytes. When the archive gives nothing more, an
// empty stream is the library's input-empty error, a cut stream ends with
// an inserted end-of-image marker (and the library's warning). An archive
// failure is the library's read error. Call inside jpegGuarded (it takes
// its records from the codec's permanent pool).
void jpegArchiveSource(j_decompress_ptr codec, ARCBase *archive, int limit);
// The bytes the source has taken from the archive.
int jpegArchiveSourceConsumed(j_decompress_ptr codec);

// The destinations: 4096-byte pieces written to the archive, the filled
// part at the end. An archive failure is the library's write error. Call
// inside jpegGuarded.
void jpegArchiveDest(j_compress_ptr codec, ARCBase *archive);
void jpegMemoryDest(j_compress_ptr codec, BuffArc *archive);

} // namespace QZ
