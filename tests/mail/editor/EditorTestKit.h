#pragma once
// Shared by the editor's tests: a view that records what it is told, a
// screen that counts the bitmaps it makes, pictures as JPEG bytes, and the
// document's items as a short text.
#include "framework/core/AlignedBuf.h"
#include "mail/editor/EditorScreen.h"
#include "mail/editor/FHText.h"
#include "mail/editor/FHTextCont.h"
#include "mail/editor/FHTextView.h"
#include "mail/skin/MailJpeg.h"
#include "mail/skin/SkinPlane8.h"

#include <string>
#include <utility>
#include <vector>

namespace EditorTest {

class RecordingView : public FHText::View {
public:
    explicit RecordingView(FHText *doc) : View(doc) {}
    void selectionChanged(int start, int end) override { selections.emplace_back(start, end); }
    std::vector<std::pair<int, int>> selections;
};

// Bitmaps as tokens: their sizes, and how many were made and deleted.
class CountingScreen : public EditorScreen {
public:
    CountingScreen() { previous_ = install(this); }
    ~CountingScreen() override { install(previous_); }
    void *bitmapFromPlanes(const QZ::SkinPlaneSet &planes) override
    {
        ++made;
        sizes.emplace_back(planes.width(), planes.height());
        return reinterpret_cast<void *>(static_cast<uintptr_t>(made));
    }
    void *tileBitmap(void *, int w, int h, int nx, int ny) override
    {
        ++made;
        sizes.emplace_back(w * nx, h * ny);
        return reinterpret_cast<void *>(static_cast<uintptr_t>(1000 + made));
    }
    void *loadPictographStrip() override { return nullptr; }
    void deleteBitmap(void *) override { ++deleted; }

    int made = 0, deleted = 0;
    std::vector<std::pair<int, int>> sizes;

private:
    EditorScreen *previous_;
};

// A JPEG of w x h, a smooth picture.
inline std::string jpegOf(int w, int h)
{
    QZ::SkinPlaneSet p;
    p.reset(3, w, h);
    for (int c = 0; c < 3; ++c) {
        p[c].allocate(false);
        for (int i = 0; i < w * h; ++i)
            p[c].data[i] = static_cast<uint8_t>(i * (c + 1) * 7);
    }
    QZ::AlignedBuf out;
    if (!QZ::encodeJpegToBuffer(p[0], p[1], p[2], out))
        return std::string();
    return std::string(static_cast<const char *>(out.data), static_cast<size_t>(out.count));
}

// The items as text: characters as themselves, paragraph ends as |kind,
// rules as -, pictures as #, fields as {name}, pictographs as *, the end as
// $kind.
inline std::string shape(const FHText &doc)
{
    std::string s;
    for (int i = 0; i < doc.itemCount(); ++i) {
        const FHText::Cont *c = doc.itemAt(i);
        switch (c->getType()) {
        case FHText::Cont::TypeCode: {
            const unsigned code = static_cast<const FHText::ContCode *>(c)->code;
            if (code > 255)
                s += static_cast<char>(code >> 8);
            s += static_cast<char>(code & 255);
            break;
        }
        case FHText::Cont::TypeCR: s += "|" + std::to_string(static_cast<const FHText::ContCR *>(c)->kind); break;
        case FHText::Cont::TypeEOT: s += "$" + std::to_string(static_cast<const FHText::ContEOT *>(c)->kind); break;
        case FHText::Cont::TypeHR: s += "-"; break;
        case FHText::Cont::TypeBitmap: s += "#"; break;
        case FHText::Cont::TypeField: s += "{" + std::string(static_cast<const FHText::ContField *>(c)->name.c_str()) + "}"; break;
        case FHText::Cont::TypeIModeChar: s += "*"; break;
        }
    }
    return s;
}

} // namespace EditorTest
