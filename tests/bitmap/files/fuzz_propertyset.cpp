// The property-set reader meets random bytes: it may answer false, never
// read outside the stream.
#include "framework/bitmap/files/PropertySet.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CPropertySet ps;
    ps.initDocSummary();
    if (ps.readFromBytes(data, static_cast<int>(size), kFmtIdDocSummaryInformation)) {
        ps.getProperty14();
        ps.getProperty15();
        ps.getProperty2();
    }
    CPropertySet summary;
    summary.readFromBytes(data, static_cast<int>(size), kFmtIdSummaryInformation);
    return 0;
}
