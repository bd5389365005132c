// The settings file reader meets arbitrary bytes: it takes a record only
// when it read a whole file, never throws, and what it took writes a file
// that reads back.
#include "framework/core/BuffArc.h"
#include "mail/app/MailSettings.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QZ::BuffArc in;
    in.write(data, static_cast<int>(size));
    in.seek(0);
    MailSettings s;
    QZ::String folder, book;
    if (!s.read(in, folder, book))
        return 0;
    QZ::BuffArc out;
    s.write(out, folder, book);
    out.seek(0);
    MailSettings back;
    if (!back.read(out, folder, book))
        std::abort();
    return 0;
}
