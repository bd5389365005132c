/*
 * Offers the pictographs of a category in a list the dialog draws itself and sends the chosen
 * one's code to notifyTarget. Start-up and a change of category both refill the list through
 * fillPictographs, which stores with each item its index in the pictograph table. Drawing uses
 * that index to pick the image, and OnOK uses it to find the code. The dialog stays open after an
 * insertion, so several pictographs can be sent in turn.
 */
#include "mail/editor/Dlg_iModePictChar.h"

#include "mail/editor/FHText.h"
#include "mail/editor/IModePictCategories.h"
#include "mail/editor/InsertDialogIds.h"

namespace {

constexpr int kItemWidth = 126, kItemHeight = 26;
constexpr int kGlyphX = 5, kNameX = 26;
const COLORREF kColumnLine = RGB(192, 192, 192);
const COLORREF kNameColour = RGB(0, 0, 255);

} // namespace

IMPLEMENT_DYNAMIC(Dlg_iModePictChar, FResizeDialog)

BEGIN_MESSAGE_MAP(Dlg_iModePictChar, FResizeDialog)
ON_LBN_SELCHANGE(IDC_EDITOR_PICT_CATEGORIES, OnCategoryChange)
ON_LBN_SELCHANGE(IDC_EDITOR_PICT_LIST, OnPictographChange)
ON_LBN_DBLCLK(IDC_EDITOR_PICT_LIST, OnPictographDoubleClick)
ON_WM_MEASUREITEM()
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

Dlg_iModePictChar::Dlg_iModePictChar(CWnd *parent) : FResizeDialog(IDD, parent, Variant::Mail) {}

Dlg_iModePictChar::~Dlg_iModePictChar() = default;

BOOL Dlg_iModePictChar::OnInitDialog()
{
    FResizeDialog::OnInitDialog();

    HGDIOBJ stock = ::GetStockObject(DEFAULT_GUI_FONT);
    if (!stock)
        stock = ::GetStockObject(ANSI_VAR_FONT);
    LOGFONTA lf = {};
    ::GetObjectA(stock, sizeof lf, &lf);
    // The stock font supplies the face and style. A negative height asks for 12-pixel characters
    // rather than a 12-pixel cell, and width 0 lets GDI choose the matching width.
    lf.lfHeight = -12;
    lf.lfWidth = 0;
    font_.CreateFontIndirect(&lf);

    // White is the mask colour, so the strip's white pixels stay transparent over the row. Image n
    // has to belong to entry n of the pictograph table.
    images_.Create(kStripBitmap, kCellSize, FHText::kIModePictCount, RGB(255, 255, 255));

    HWND categories = ::GetDlgItem(m_hWnd, IDC_EDITOR_PICT_CATEGORIES);
    const IModePictCategory *table = iModePictCategories();
    // A category's position in this list is later used as its index in the table, so the list has
    // to keep the table's order.
    for (int i = 0; i < kIModePictCategoryCount; ++i)
        ::SendMessageA(categories, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(table[i].name));
    ::SendMessageA(categories, LB_SETCURSEL, 0, 0);
    // Setting the selection from code sends no LBN_SELCHANGE, so the first category is filled in
    // by hand. It needs font_ and the selection to be in place.
    fillPictographs();

    AddResizeControl(IDC_EDITOR_PICT_CATEGORIES, FResizeDialogData::Top | FResizeDialogData::Bottom);
    AddResizeControl(IDC_EDITOR_PICT_LIST, FResizeDialogData::Left | FResizeDialogData::Right | FResizeDialogData::Top |
                                               FResizeDialogData::Bottom);
    for (UINT id : {static_cast<UINT>(IDOK), static_cast<UINT>(IDCANCEL), static_cast<UINT>(IDC_EDITOR_PICT_GRIP)})
        AddResizeControl(id, FResizeDialogData::Right | FResizeDialogData::Bottom);
    return TRUE;
}

// Insert is disabled before the list is emptied, so the early return without a valid category
// leaves an empty list and nothing to insert.
void Dlg_iModePictChar::fillPictographs()
{
    HWND insert = ::GetDlgItem(m_hWnd, IDOK);
    HWND list = ::GetDlgItem(m_hWnd, IDC_EDITOR_PICT_LIST);
    ::EnableWindow(insert, FALSE);
    ::SendMessageA(list, LB_RESETCONTENT, 0, 0);

    const int category =
        static_cast<int>(::SendDlgItemMessageA(m_hWnd, IDC_EDITOR_PICT_CATEGORIES, LB_GETCURSEL, 0, 0));
    if (category < 0 || category >= kIModePictCategoryCount)
        return;
    const IModePictCategory &c = iModePictCategories()[category];
    const FHText::IModePict *picts = FHText::iModePicts();

    HDC dc = ::GetDC(list);
    // A fresh DC carries the system font, so the widths are measured in the font OnDrawItem uses,
    // with the same fallback.
    HGDIOBJ oldFont = ::SelectObject(dc, font_.m_hObject ? font_.m_hObject : ::GetStockObject(DEFAULT_GUI_FONT));
    int widest = 0;
    for (int i = 0; i < c.count; ++i) {
        const FHText::IModePict &p = picts[c.members[i]];
        // The returned position is used instead of i, so the index stays with its name even if the
        // list sorts.
        const int item = static_cast<int>(::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.name)));
        ::SendMessageA(list, LB_SETITEMDATA, item, c.members[i]);
        SIZE size = {};
        ::GetTextExtentPoint32A(dc, p.name, lstrlenA(p.name), &size);
        if (size.cx > widest)
            widest = size.cx;
    }
    ::SelectObject(dc, oldFont);
    ::ReleaseDC(list, dc);

    columnWidth_ = widest + kColumnExtra;
    ::SendMessageA(list, LB_SETCOLUMNWIDTH, columnWidth_, 0);
    ::SendMessageA(list, LB_SETCURSEL, 0, 0);
    ::EnableWindow(insert, TRUE);
}

void Dlg_iModePictChar::OnCategoryChange() { fillPictographs(); }

void Dlg_iModePictChar::OnPictographChange()
{
    const LRESULT selected = ::SendDlgItemMessageA(m_hWnd, IDC_EDITOR_PICT_LIST, LB_GETCURSEL, 0, 0);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), selected != LB_ERR);
}

void Dlg_iModePictChar::OnPictographDoubleClick() { OnOK(); }

void Dlg_iModePictChar::OnOK()
{
    const LRESULT category = ::SendDlgItemMessageA(m_hWnd, IDC_EDITOR_PICT_CATEGORIES, LB_GETCURSEL, 0, 0);
    const LRESULT item = ::SendDlgItemMessageA(m_hWnd, IDC_EDITOR_PICT_LIST, LB_GETCURSEL, 0, 0);
    if (category == LB_ERR || item == LB_ERR)
        return;
    const LRESULT entry = ::SendDlgItemMessageA(m_hWnd, IDC_EDITOR_PICT_LIST, LB_GETITEMDATA, item, 0);
    if (entry < 0 || entry >= FHText::kIModePictCount || !notifyTarget)
        return;
    // SendMessage returns after the target has handled the notice, so it can live on the stack; a
    // target must copy what it wants to keep.
    IModePictNotify notify = {};
    notify.hdr.hwndFrom = m_hWnd;
    notify.hdr.idFrom = IDD;
    notify.hdr.code = kInsert;
    notify.code = FHText::iModePicts()[entry].code;
    ::SendMessageA(notifyTarget, WM_NOTIFY, IDD, reinterpret_cast<LPARAM>(&notify));
}

// A list with fixed-height items asks once, while it is being created and before OnInitDialog has
// made font_, so these are constants. fillPictographs sets the measured column width later.
void Dlg_iModePictChar::OnMeasureItem(int id, LPMEASUREITEMSTRUCT measure)
{
    if (id == IDC_EDITOR_PICT_LIST) {
        measure->itemWidth = kItemWidth;
        measure->itemHeight = kItemHeight;
        return;
    }
    FResizeDialog::OnMeasureItem(id, measure);
}

void Dlg_iModePictChar::OnDrawItem(int id, LPDRAWITEMSTRUCT draw)
{
    if (id != IDC_EDITOR_PICT_LIST) {
        FResizeDialog::OnDrawItem(id, draw);
        return;
    }
    // An empty list that gets the focus is drawn with itemID -1.
    if (static_cast<int>(draw->itemID) < 0)
        return;
    HDC dc = draw->hDC;
    const RECT &r = draw->rcItem;
    if (r.left != 0) {
        HPEN pen = ::CreatePen(PS_SOLID, 1, kColumnLine);
        HGDIOBJ old = ::SelectObject(dc, pen);
        ::MoveToEx(dc, r.left, r.top, nullptr);
        ::LineTo(dc, r.left, r.bottom);
        ::SelectObject(dc, old);
        ::DeleteObject(pen);
    }
    const LRESULT entry = ::SendMessageA(draw->hwndItem, LB_GETITEMDATA, draw->itemID, 0);
    // In a row from 0 to 26 the glyph starts at 13 - 8 = 5, which leaves five pixels above and
    // below a 16-pixel image.
    if (images_.GetSafeHandle() && entry >= 0 && entry < FHText::kIModePictCount)
        ::ImageList_Draw(images_, static_cast<int>(entry), dc, r.left + kGlyphX, (r.top + r.bottom) / 2 - 8,
                         ILD_TRANSPARENT);

    const bool selected = (draw->itemState & ODS_SELECTED) != 0;
    ::SetBkColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    ::SetTextColor(dc, selected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : kNameColour);
    ::SetBkMode(dc, OPAQUE);
    char name[128] = {};
    // LB_GETTEXTLEN leaves out the terminator: 127 characters just fit, and a name of 128 or more
    // is drawn blank.
    if (::SendMessageA(draw->hwndItem, LB_GETTEXTLEN, draw->itemID, 0) < static_cast<LRESULT>(sizeof name))
        ::SendMessageA(draw->hwndItem, LB_GETTEXT, draw->itemID, reinterpret_cast<LPARAM>(name));
    RECT text = {r.left + kNameX, r.top, r.right, r.bottom};
    HGDIOBJ oldFont = ::SelectObject(dc, font_.m_hObject ? font_.m_hObject : ::GetStockObject(DEFAULT_GUI_FONT));
    // Names are shown as they stand ("&" is no mnemonic).
    ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &text, nullptr, 0, nullptr);
    ::DrawTextA(dc, name, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    ::SelectObject(dc, oldFont);
}
