/*
 * Stores and reads the string fields and closing words of album records; each reader consumes the
 * layout its writer produces.
 */
#include "album/model/RecordFields.h"

#include "framework/core/ARCBase.h"
#include "framework/core/String.h"

void writeStringField(QZ::ARCBase &archive, const CString &text)
{
    const int length = text.GetLength() + 1;
    archive.writeInt32(length);
    archive.write(static_cast<LPCSTR>(text), length);
}

CString readStringField(QZ::ARCBase &archive)
{
    QZ::String blob;
    blob.readBlob(archive);
    return CString(blob.c_str());
}

void writeRecordEnd(QZ::ARCBase &archive)
{
    archive.writeInt32(0);
    archive.writeInt32(0);
    archive.writeInt32(-1);
}

bool readRecordEnd(QZ::ARCBase &archive)
{
    const int32_t flag = archive.readInt32();
    const int32_t size = archive.readInt32();
    // A set flag with a size of 0 or less skips nothing and still goes on to the end mark.
    if (flag != 0 && size > 0)
        archive.skip(size);
    else if (flag == 0 && size != 0)
        return false;
    return archive.readInt32() == -1;
}
