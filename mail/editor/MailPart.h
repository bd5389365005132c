#pragma once
#include "framework/core/AlignedBuf.h"
#include "framework/core/Array.h"
#include "framework/core/String.h"

// One part of an outgoing mail: what the decorated text's export makes and
// the MIME writer sends. A mail's parts are a QZ::Array of these, held by
// value, in the order they are sent.
struct MailPart {
    enum Type { Empty = 0, PlainText = 1, Html = 2, Jpeg = 3, Gif = 4 }; // others: attachments

    MailPart() : type(Empty), value(0), width(0), height(0) {}
    // Deep copies: the data block is copied too.
    MailPart(const MailPart &other);
    MailPart &operator=(const MailPart &other);

    // Text parts: the text and its terminating zero (count = length + 1).
    void setText(const char *text);
    // Any part: a copy of n bytes (none for n <= 0).
    void setBytes(const void *bytes, int n);
    // A text part's bytes before its zero byte (all of them without one).
    int textLength() const;

    int type;
    int value;            // 0 in every part the export makes
    QZ::String contentId; // images: the number the page refers to them by (the Content-ID, no angle brackets)
    QZ::String fileName;  // images: the source file's name, no folder; attachments: the Content-Type name
    QZ::String imageName; // images: the same name (the Content-Type name); a text part with one is an attached file
    int width, height;    // images: the display size
    QZ::AlignedBuf data;
};

// Appends an empty part to the list; its index.
int appendMailPart(QZ::Array<MailPart> &parts);

namespace QZ {

// A part list frees each part's strings and data with its storage.
template <>
inline Array<MailPart>::~Array()
{
    for (int i = 0; i < count; ++i)
        items[i].~MailPart();
    count = 0;
    ::operator delete(items);
}

} // namespace QZ
