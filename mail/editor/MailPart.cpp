/*
 * Gives mail parts value semantics: the copy constructor and the assignment both duplicate the
 * data block through setBytes, and setText stores its string the same way, so two parts never
 * share a block.
 */
#include "mail/editor/MailPart.h"

#include <cstring>

MailPart::MailPart(const MailPart &other)
    : type(other.type), value(other.value), contentId(other.contentId), fileName(other.fileName),
      imageName(other.imageName), width(other.width), height(other.height)
{
    setBytes(other.data.data, other.data.count);
}

MailPart &MailPart::operator=(const MailPart &other)
{
    // Without this test a self-assignment would have setBytes reallocate the very block it is
    // about to copy from.
    if (this != &other) {
        setBytes(other.data.data, other.data.count);
        type = other.type;
        value = other.value;
        contentId = other.contentId;
        fileName = other.fileName;
        imageName = other.imageName;
        width = other.width;
        height = other.height;
    }
    return *this;
}

void MailPart::setText(const char *text)
{
    // "abc" stores 4 bytes; null and "" both store the single zero byte, so a text part always has
    // data.
    setBytes(text ? text : "", text ? static_cast<int>(std::strlen(text)) + 1 : 1);
}

void MailPart::setBytes(const void *bytes, int n)
{
    if (n <= 0) {
        data.release();
        return;
    }
    data.allocBytes(n);
    std::memcpy(data.data, bytes, static_cast<size_t>(n));
}

int MailPart::textLength() const
{
    // An empty block counts as length 0 and is not searched.
    if (data.count <= 0)
        return 0;
    const void *zero = std::memchr(data.data, 0, static_cast<size_t>(data.count));
    return zero ? static_cast<int>(static_cast<const char *>(zero) - static_cast<const char *>(data.data)) : data.count;
}

int appendMailPart(QZ::Array<MailPart> &parts) { return parts.append(MailPart()); }
