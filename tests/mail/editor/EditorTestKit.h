#pragma once
// Shared by the editor's tests: a view that records what it is told, a
// screen that counts the bitmaps it makes, pictures as JPEG bytes, and the
// document's items as a short text.
#include "framework/core/AlignedBuf.h"
#include "mail/editor/EditorScreen.h"
#include "mail/editor/FHText.h"
#include "mail/editor/FHTextCont.h"
#include "mail/editor/FHTextLine.h"
#include "mail/editor/FHTextView.h"
#include "mail/editor/TextMeasure.h"
#include "mail/skin/MailJpeg.h"
#include "mail/skin/SkinPlane8.h"

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace EditorTest {

// The layout thread without its pauses between lines and with a short idle
// wait, for the scope of a test.
struct FastThread {
    FastThread() : line(FHText::View::lineDelayMs), idle(FHText::View::idleDelayMs)
    {
        FHText::View::lineDelayMs = 0;
        FHText::View::idleDelayMs = 1;
    }
    ~FastThread()
    {
        FHText::View::lineDelayMs = line;
        FHText::View::idleDelayMs = idle;
    }
    FastThread(const FastThread &) = delete;
    FastThread &operator=(const FastThread &) = delete;
    int line, idle;
};

// A fake owner: records the selections and scroll reports it is told and
// says whether Shift is held. Without a layout thread unless asked.
class RecordingView : public FHText::View {
public:
    explicit RecordingView(FHText *doc, bool thread = false) : View(doc, thread) {}
    void selectionChanged(int start, int end) override { selections.emplace_back(start, end); }
    void scrollRangeChanged(bool enabled, int position, int page, int total) override
    {
        ranges.push_back({enabled, position, page, total, std::this_thread::get_id()});
    }
    void scrollPosChanged(int position) override { scrolls.push_back(position); }
    bool isShiftDown() override { return shift; }

    struct Range {
        bool enabled;
        int position, page, total;
        std::thread::id thread;
    };
    std::vector<std::pair<int, int>> selections;
    std::vector<Range> ranges;
    std::vector<int> scrolls;
    bool shift = false;
};

// Fixed metrics: single-byte characters 10 wide, double-byte 20, ascent 12,
// descent 4 at every size; counts the advances it is asked for. Installed
// for its life, with an empty width cache before and after.
class FakeMeasure : public TextMeasure {
public:
    FakeMeasure()
    {
        FHText::WidthCache::cache().clear();
        previous_ = install(this);
    }
    ~FakeMeasure() override
    {
        install(previous_);
        FHText::WidthCache::cache().clear();
    }
    void selectFont(const FHText::Attr::FontSpec &) override { ++fonts; }
    void metrics(int *ascent, int *descent, int *average) override
    {
        *ascent = 12;
        *descent = 4;
        *average = 10;
    }
    bool advance(unsigned code, int *width) override
    {
        ++advances;
        *width = code > 255 ? 20 : 10;
        return true;
    }
    int fonts = 0, advances = 0;

private:
    TextMeasure *previous_;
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
    bool encodeBitmap(void *, int, int, QZ::AlignedBuf &) override { return false; }
    void *bitmapFromJpeg(const void *, int, int *, int *) override { return nullptr; }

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
        case FHText::Cont::TypeCR:
            s += "|" + std::to_string(static_cast<const FHText::ContCR *>(c)->kind);
            break;
        case FHText::Cont::TypeEOT:
            s += "$" + std::to_string(static_cast<const FHText::ContEOT *>(c)->kind);
            break;
        case FHText::Cont::TypeHR:
            s += "-";
            break;
        case FHText::Cont::TypeBitmap:
            s += "#";
            break;
        case FHText::Cont::TypeField:
            s += "{" + std::string(static_cast<const FHText::ContField *>(c)->name.c_str()) + "}";
            break;
        case FHText::Cont::TypeIModeChar:
            s += "*";
            break;
        }
    }
    return s;
}

} // namespace EditorTest
