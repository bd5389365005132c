#pragma once
#include "mail/editor/FHText.h"

#include "framework/core/AlignedBuf.h"
#include "framework/core/String.h"

#include <cstdint>

struct MailPart;
namespace QZ {
class ARCBase;
}

// The items of a decorated text. Each is owned by the document pair, undo
// record or clipboard entry that holds it.
class FHText::Cont {
public:
    enum Type {
        TypeCode = 1,
        TypeCR = 2,
        TypeHR = 3,
        TypeBitmap = 4,
        TypeField = 5,
        TypeIModeChar = 6,
        TypeEOT = 255,
    };

    virtual ~Cont() = default;
    // A new, independent copy.
    virtual Cont *clone() const = 0;
    virtual int getType() const = 0;
    // The item's record body in a mail document (FHTextFile.cpp).
    virtual void write(QZ::ARCBase &archive) const = 0;
    // True for the items that end a paragraph.
    virtual bool isSentence() const { return false; }
};

// One character: a byte, or lead byte * 256 + trail byte.
class FHText::ContCode : public FHText::Cont {
public:
    explicit ContCode(uint16_t c = 0) : code(c) {}
    Cont *clone() const override { return new ContCode(code); }
    int getType() const override { return TypeCode; }
    void write(QZ::ARCBase &archive) const override;

    uint16_t code;
};

// An i-mode pictograph: its Shift-JIS code.
class FHText::ContIModeChar : public FHText::ContCode {
public:
    explicit ContIModeChar(uint16_t c = 0) : ContCode(c) {}
    Cont *clone() const override { return new ContIModeChar(code); }
    int getType() const override { return TypeIModeChar; }
};

// The end of a paragraph, holding its kind.
class FHText::ContSentence : public FHText::Cont {
public:
    explicit ContSentence(int32_t k) : kind(k) {}
    bool isSentence() const override { return true; }
    // The body part of the base: skip block, kind, a reserved word.
    void write(QZ::ARCBase &archive) const override;

    int32_t kind;
};

// A paragraph end in the text.
class FHText::ContCR : public FHText::ContSentence {
public:
    explicit ContCR(int32_t k = KindLeft, uint8_t f = 0) : ContSentence(k), flag(f) {}
    Cont *clone() const override { return new ContCR(kind, flag); }
    int getType() const override { return TypeCR; }
    void write(QZ::ARCBase &archive) const override;

    uint8_t flag; // always 0; kept and stored
};

// The end of the text: the last item, ending the last paragraph.
class FHText::ContEOT : public FHText::ContSentence {
public:
    explicit ContEOT(int32_t k = KindLeft) : ContSentence(k) {}
    Cont *clone() const override { return new ContEOT(kind); }
    int getType() const override { return TypeEOT; }
    void write(QZ::ARCBase &archive) const override;
};

// A horizontal rule.
class FHText::ContHR : public FHText::Cont {
public:
    Cont *clone() const override { return new ContHR; }
    int getType() const override { return TypeHR; }
    void write(QZ::ARCBase &archive) const override;
};

// A merge field: shows, exports and copies as its value, else its label,
// else its name. A clone has no value.
class FHText::ContField : public FHText::Cont {
public:
    ContField(const char *n = nullptr, const char *l = nullptr, const char *v = nullptr) : name(n), label(l), value(v)
    {
    }
    Cont *clone() const override { return new ContField(name.text, label.text, nullptr); }
    int getType() const override { return TypeField; }
    void write(QZ::ARCBase &archive) const override;
    // The text it shows; none when all three are empty.
    const char *displayText() const;

    QZ::String name, label, value;
};

// A picture: the encoded bytes as they travel in the mail, shown at a scale
// in thousandths through a screen bitmap made when first drawn (a cache).
// Pictures of kind 1 (JPEG) decode; kind 2 (GIF, only from stored
// documents) is kept and sent but shows 0 x 0.
class FHText::ContBitmap : public FHText::Cont {
public:
    enum Kind { KindNone = 0, KindJpeg = 1, KindGif = 2 };
    enum Align { AlignNone = 0, AlignTop = 3, AlignBottom = 4, AlignMiddle = 5 };

    ContBitmap();
    // The whole file (kind 0 when it cannot be read); align only when it
    // could be opened.
    ContBitmap(const char *path, int kind, int align);
    // The bytes, or the file at path when bytes is none.
    ContBitmap(const char *path, const void *bytes, int size, int kind, int align);
    // A picture body read from the archive (FHTextFile.cpp); ErrBadData for
    // a short one.
    explicit ContBitmap(QZ::ARCBase &archive);
    ~ContBitmap() override;
    Cont *clone() const override;
    int getType() const override { return TypeBitmap; }
    void write(QZ::ARCBase &archive) const override;

    // The bytes copied in (the buffer reallocated when the size differs),
    // path and kind set, the cached bitmap dropped.
    void setData(int kind, const void *bytes, int size, const char *path);
    // The screen bitmap of the display size (decoded when needed); none when
    // the picture cannot be decoded or there is no screen.
    void *bitmap();
    int displayWidth();
    int displayHeight();
    // A changed scale drops the cached bitmap.
    void setScale(int s);
    void dropBitmap();
    // A clone without picture bytes: the properties for undo.
    ContBitmap *snapshot() const;
    // Exchanges align, name, the reserved words, path, kind and scale (not
    // the bytes) and drops this item's bitmap.
    void swapProperties(ContBitmap &other);
    // An inline picture's mail part: type 3 (JPEG) or 4 (GIF), the content
    // id, the file name after path's last backslash, the display size, and
    // the bytes (re-encoded at the display size when the scale is below
    // 1000, empty when that fails).
    void toMailPart(MailPart &part, const char *contentId);
    // ".jpg", ".gif" or "".
    const char *extension() const;

    int32_t align;
    QZ::String name;
    int32_t reserved1, reserved2, reserved3;
    QZ::String path;
    int32_t kind;
    int32_t scale;
    QZ::AlignedBuf data;
    int32_t decodedWidth, decodedHeight;
    int32_t displayW, displayH;
    void *screenBitmap;

private:
    // Sizes and, when there is a screen, the screen bitmap (kind 1 only).
    void decode();
    void readFile(const char *path, int kind, int align);
};
