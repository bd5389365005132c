#pragma once
// The album's three search dialogs (templates 207, 208, 209): each press of
// "検索" finds the next candidate in the chosen direction, makes its page
// current and selects it there; "閉じる" ends the search. The caller sets
// the members between construction and DoModal; the arrays stay its own.
// Direction 1 searches towards the back of the album (rising index), 0
// towards the front.
#include "album/dialogs/YDialogBase.h"
#include "framework/core/Array.h"

#include <cstdint>
#include <functional>

class CAlbumBook;
class YCtrlThumbnailList;

namespace QZ {
namespace FStroke {
class Unit;
} // namespace FStroke
} // namespace QZ

// What the three share: the book they move in, the main panel's page list,
// the candidates with the page of each, and the direction.
class CDlgSearchBase : public YDialogBase {
public:
    CAlbumBook *m_book = nullptr;
    YCtrlThumbnailList *m_pageList = nullptr;
    QZ::Array<int> *m_pages = nullptr;
    QZ::Array<QZ::FStroke::Unit *> *m_units = nullptr;
    uint8_t m_direction = 1;

protected:
    using YDialogBase::YDialogBase;
    // The first matching candidate of `count`, from after + 1 upward
    // (direction 1) or from before - 1 downward, made the selection on its
    // page; "見つかりませんでした。" and -1 when none matches.
    int findAndShow(int after, int before, int count, const std::function<bool(int)> &match);
    // Stores the dialog's state at once: "閉じる" stores nothing.
    void storeStateNow();
};

// A text object whose text holds the search text.
class CDlgSearchString : public CDlgSearchBase {
public:
    static constexpr UINT IDD = 207;
    explicit CDlgSearchString(CWnd *parent = nullptr);

    // Byte 0 the direction, then the text, zero-filled after its end.
    static constexpr int kStateSize = 257;
    bool setStateData(const void *data, int size) override;
    int stateDataSize() override { return kStateSize; }
    bool getStateData(void *destination, int size) override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_upStart = 0;   // the backward search begins after it
    int m_downStart = 0; // the forward search begins before it
    char m_text[256] = {};
};

// A photo whose file was last written at the given year, month, day and
// hour (-1: any).
class CDlgSearchTime : public CDlgSearchBase {
public:
    static constexpr UINT IDD = 208;
    explicit CDlgSearchTime(CWnd *parent = nullptr);

    // Byte 0 the direction, three zero bytes, then year, month, day and hour
    // as 32-bit integers.
    static constexpr int kStateSize = 20;
    bool setStateData(const void *data, int size) override;
    int stateDataSize() override { return kStateSize; }
    bool getStateData(void *destination, int size) override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    QZ::Array<CString> *m_paths = nullptr;
    int m_upStart = 0;
    int m_downStart = 0;
    int m_year = 2002;
    int m_month = -1;
    int m_day = -1;
    int m_hour = -1;
};

// Another photo whose file holds exactly the bytes of the current one's.
class CDlgSearchSamePhoto : public CDlgSearchBase {
public:
    static constexpr UINT IDD = 209;
    explicit CDlgSearchSamePhoto(CWnd *parent = nullptr);

    static constexpr int kStateSize = 1;
    bool setStateData(const void *data, int size) override;
    int stateDataSize() override { return kStateSize; }
    bool getStateData(void *destination, int size) override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    QZ::Array<CString> *m_paths = nullptr;
    int m_current = -1;
};
