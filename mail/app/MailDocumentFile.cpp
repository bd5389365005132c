#include "mail/app/MailDocumentFile.h"

#include "framework/core/ARCBase.h"
#include "framework/core/Err.h"

#include <cstring>
#include <utility>

namespace {

constexpr int kDefaultMode = 1;

void writeFrame(QZ::ARCBase &a, int mode)
{
    for (int i = 0; i < 4; ++i)
        a.writeInt32(0); // skip blocks
    for (int i = 0; i < 3; ++i)
        a.writeInt32(0); // reserved words
    for (int i = 0; i < 3; ++i)
        a.writeUInt8(0); // reserved bytes
    a.writeUInt8(static_cast<uint8_t>(mode));
}

// The frame's mode; 0 counts as 1.
int readFrame(QZ::ARCBase &a)
{
    for (int i = 0; i < 4; ++i)
        a.skipBlock();
    for (int i = 0; i < 3; ++i)
        a.readInt32();
    for (int i = 0; i < 3; ++i)
        a.readUInt8();
    const int mode = a.readUInt8();
    return mode ? mode : kDefaultMode;
}

} // namespace

void writeMailDocument(QZ::ARCBase &a, int mode, FHText::View &view, const char *subject, const FHText &document,
                       const QZ::IntRect &rect)
{
    writeFrame(a, mode);
    view.writeState(a);
    // An empty subject is stored as the count 0.
    QZ::String(subject && *subject ? subject : nullptr).writeBlob(a);
    document.write(a);
    a.writeInt32(rect.left);
    a.writeInt32(rect.top);
    a.writeInt32(rect.right);
    a.writeInt32(rect.bottom);
}

bool readMailDocument(QZ::ARCBase &a, int pageWidth, int pageHeight, MailDocument &out)
{
    try {
        MailDocument in;
        in.mode = readFrame(a);
        in.view.reset(new FHText::View(nullptr, false));
        in.view->readState(a, nullptr, pageWidth, pageHeight, nullptr);
        in.subject.readBlob(a);
        in.document.reset(new FHText(a));
        in.rect.left = a.readInt32();
        in.rect.top = a.readInt32();
        in.rect.right = a.readInt32();
        in.rect.bottom = a.readInt32();
        in.rect.setValid(true);
        out = std::move(in);
        return true;
    } catch (QZ::Err) {
        return false;
    }
}

bool readDocumentHeader(QZ::ARCBase &a, QZ::AlignedBuf &preview, QZ::String &subject)
{
    try {
        readFrame(a);
        FHText::View state(nullptr, false);
        QZ::AlignedBuf bytes;
        state.readState(a, nullptr, 0, 0, &bytes);
        QZ::String s;
        s.readBlob(a);
        preview.resize(bytes.count);
        if (bytes.count > 0)
            std::memcpy(preview.data, bytes.data, static_cast<size_t>(bytes.count));
        subject = s;
        return true;
    } catch (QZ::Err) {
        return false;
    }
}
