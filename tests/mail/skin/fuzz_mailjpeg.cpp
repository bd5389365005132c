// The mail program's JPEG decoding to planes meets arbitrary bytes: it
// decodes or answers false, and a decoded picture fills its three planes.
// Streams that claim a large picture are passed by (its made-up rows take
// seconds each input).
#include "framework/tiles/MemArc.h"
#include "mail/skin/MailJpeg.h"
#include "mail/skin/SkinPlane8.h"
#include "tests/support/FuzzChecks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (QZFuzz::claimsLargeJpegFrame(data, size))
        return 0;
    QZ::MemArc in(const_cast<uint8_t *>(data), static_cast<int>(size));
    QZ::SkinPlane8 r, g, b;
    if (!QZ::decodeJpegToPlanes(in, r, g, b, static_cast<int>(size)))
        return 0;
    for (const QZ::SkinPlane8 *p : {&r, &g, &b})
        if (p->width != r.width || p->height != r.height || !p->data || in.tell() != static_cast<int>(size)) {
            std::fprintf(stderr, "decoded planes disagree\n");
            std::abort();
        }
    return 0;
}
