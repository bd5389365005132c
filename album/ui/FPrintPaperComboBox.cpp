/*
 * Asks a printer driver for its paper names, sizes and numbers and lists them, with each item
 * pointing at an entry the control owns. fillPapers() discards the old list before it loads a new
 * one, and the lookups go through getPaperInfo(), which checks the index and the pointer. Pointers
 * it returned earlier end with the next fill.
 */
#include "album/ui/FPrintPaperComboBox.h"

#include <winspool.h>

#include <algorithm>
#include <cstring>

namespace {
constexpr int kBlock = 10;
constexpr int kNameBytes = 64;
} // namespace

FPrintPaperComboBox::~FPrintPaperComboBox()
{
    // The items go before the entries they point at are freed; fillPapers() keeps the same order.
    if (m_hWnd && ::IsWindow(m_hWnd))
        ResetContent();
    freeEntries();
}

void FPrintPaperComboBox::freeEntries()
{
    for (tagFPRINTPAPERINFO *block : blocks_)
        delete[] block;
    blocks_.clear();
}

bool FPrintPaperComboBox::fillPapers(const char *device, const char *port)
{
    ResetContent();
    freeEntries();
    if (!device || !*device)
        return false;
    const int count = ::DeviceCapabilitiesA(device, port, DC_PAPERNAMES, nullptr, nullptr);
    if (count <= 0)
        return false;
    std::vector<char> names(static_cast<size_t>(count) * kNameBytes + 1, '\0');
    std::vector<POINT> sizes(static_cast<size_t>(count));
    std::vector<WORD> ids(static_cast<size_t>(count));
    // The arrays are sized from the first count, so an answer with another count is rejected
    // before any item is added.
    if (::DeviceCapabilitiesA(device, port, DC_PAPERNAMES, names.data(), nullptr) != count ||
        ::DeviceCapabilitiesA(device, port, DC_PAPERSIZE, reinterpret_cast<char *>(sizes.data()), nullptr) != count ||
        ::DeviceCapabilitiesA(device, port, DC_PAPERS, reinterpret_cast<char *>(ids.data()), nullptr) != count)
        return false;
    for (int i = 0; i < count; ++i) {
        // Paper 12 goes to slot 2 of the second block; 23 papers need three blocks.
        if (i % kBlock == 0)
            blocks_.push_back(new tagFPRINTPAPERINFO[kBlock]());
        tagFPRINTPAPERINFO &e = blocks_.back()[i % kBlock];
        // A name of the full 64 bytes has no terminator.
        std::memcpy(e.name, &names[static_cast<size_t>(i) * kNameBytes], kNameBytes - 1);
        e.name[kNameBytes - 1] = '\0';
        e.width = sizes[static_cast<size_t>(i)].x;
        e.height = sizes[static_cast<size_t>(i)].y;
        // Numbers above 32767 turn negative: 40000 is stored as -25536, and selectPaperId()
        // compares with that form.
        e.paperId = static_cast<int16_t>(ids[static_cast<size_t>(i)]);
        // A sorted list may insert the name elsewhere than at i, so the returned position is used
        // for the data.
        const int item = AddString(e.name);
        if (item < 0)
            return false;
        SetItemDataPtr(item, &e);
    }
    return GetCount() > 0;
}

bool FPrintPaperComboBox::selectPaperId(int paperId)
{
    for (int i = 0, n = GetCount(); i < n; ++i) {
        const tagFPRINTPAPERINFO *e = getPaperInfo(i);
        if (e && e->paperId == paperId) {
            SetCurSel(i);
            return true;
        }
    }
    return false;
}

int FPrintPaperComboBox::getSelectedPaperId() const
{
    // Without a selection the index is -1, which getPaperInfo() answers with null.
    const tagFPRINTPAPERINFO *e = getPaperInfo(GetCurSel());
    return e ? e->paperId : -1;
}

const FPrintPaperComboBox::tagFPRINTPAPERINFO *FPrintPaperComboBox::getPaperInfo(int index) const
{
    if (!m_hWnd || index < 0 || index >= GetCount())
        return nullptr;
    void *data = GetItemDataPtr(index);
    if (!data || data == reinterpret_cast<void *>(static_cast<intptr_t>(CB_ERR)))
        return nullptr;
    return static_cast<const tagFPRINTPAPERINFO *>(data);
}
