#pragma once
// The shared pages of packed tile records that body reads fill. Private to
// the tiled bitmaps' sources.
#include "framework/bitmap/nbit/FBitmapNBit.h"

#include <cstdint>

namespace QZ {
namespace nbit {

// The most emptied pages kept for the next reads (16 MiB); more are freed.
constexpr int kKeptRecordPages = 256;
// Room for records in a page.
constexpr int kRecordPageRoom = NBitRecordPage::kBytes - static_cast<int>(sizeof(NBitRecordPage));

// A page held once (live 1, its taker's hold): a kept one first, else a new
// one from operator new (ErrNoMemory).
NBitRecordPage *takeRecordPage();
// Drops one hold; at none left the page is kept (within the bound) or freed.
// No failure.
void dropRecordPage(NBitRecordPage *page);
// Frees every kept page; whether there was any. The allocators call it when
// memory is short.
bool releaseKeptRecordPages();
// Pages kept now.
int keptRecordPages();

inline uint8_t *recordBytes(NBitRecordPage *page) { return reinterpret_cast<uint8_t *>(page + 1); }

} // namespace nbit

// Places the records one body read keeps packed side by side in shared
// pages, holding the page it fills until it moves to the next or ends.
class NBitRecordWriter {
public:
    NBitRecordWriter() = default;
    ~NBitRecordWriter()
    {
        if (page_)
            nbit::dropRecordPage(page_);
    }
    NBitRecordWriter(const NBitRecordWriter &) = delete;
    NBitRecordWriter &operator=(const NBitRecordWriter &) = delete;

    // Where n bytes (1..kRecordPageRoom) go: after the records kept in the
    // page being filled, or at the start of a new one when they do not fit.
    // ErrNoMemory leaves the writer as it was.
    uint8_t *room(int n)
    {
        if (!page_ || used_ + n > nbit::kRecordPageRoom) {
            NBitRecordPage *fresh = nbit::takeRecordPage();
            if (page_)
                nbit::dropRecordPage(page_);
            page_ = fresh;
            used_ = 0;
        }
        return nbit::recordBytes(page_) + used_;
    }
    // The n bytes written at room's answer stay, shared by entry.
    template <class Entry>
    void keep(Entry &entry, int n)
    {
        entry.share(page_, nbit::recordBytes(page_) + used_, n);
        used_ += n;
    }

private:
    NBitRecordPage *page_ = nullptr;
    int used_ = 0;
};

} // namespace QZ
