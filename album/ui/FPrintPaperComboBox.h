#pragma once
// The print panel's paper list: the papers a printer's driver reports, each
// item's data pointing at its entry (name, size in tenths of a millimetre,
// DEVMODE paper number).
#include "platform/mfc/win32/AfxWin.h"

#include <cstdint>
#include <vector>

class FPrintPaperComboBox : public CComboBox {
public:
    struct tagFPRINTPAPERINFO {
        char name[64];
        int32_t width;
        int32_t height;
        int16_t paperId;
    };

    ~FPrintPaperComboBox() override;

    // Refills the list with the driver's papers; false (the list empty) when
    // the driver reports none or cannot be asked.
    bool fillPapers(const char *device, const char *port);
    // Selects the entry of the paper id; false when none has it.
    bool selectPaperId(int paperId);
    // The selected entry's paper id, -1 without a selection.
    int getSelectedPaperId() const;
    // The entry of a list index, none outside the list.
    const tagFPRINTPAPERINFO *getPaperInfo(int index) const;

private:
    void freeEntries();

    // Blocks of ten entries, so that the items' pointers stay put.
    std::vector<tagFPRINTPAPERINFO *> blocks_;
};
