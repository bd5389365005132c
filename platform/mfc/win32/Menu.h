#pragma once
#include "platform/mfc/Afx.h"
#include "platform/mfc/Win.h"

// A menu handle with thin forwarders. Temporary wrappers (FromHandle) are
// freed at idle time; a menu object owns its handle until Detach.
class CMenu : public CObject {
    DECLARE_DYNAMIC(CMenu)
public:
    CMenu() = default;
    ~CMenu() override;
    CMenu(const CMenu &) = delete;
    CMenu &operator=(const CMenu &) = delete;

    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }
    BOOL Attach(HMENU menu);
    HMENU Detach();
    static CMenu *FromHandle(HMENU menu);
    // The object attached to the menu (owner-drawn menus), or nullptr.
    static CMenu *FromHandlePermanent(HMENU menu);
    // An attached menu that holds an item with that id, searched in depth.
    static CMenu *FindPermanentWithItem(UINT id);
    static void DeleteTempMap();

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL LoadMenu(UINT id);
    BOOL LoadMenu(LPCSTR name);
    BOOL DestroyMenu();

    BOOL AppendMenu(UINT flags, UINT_PTR idNewItem = 0, LPCSTR newItem = nullptr);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR idNewItem = 0, LPCSTR newItem = nullptr);
    BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR idNewItem = 0, LPCSTR newItem = nullptr);
    BOOL DeleteMenu(UINT position, UINT flags);
    BOOL RemoveMenu(UINT position, UINT flags);
    UINT EnableMenuItem(UINT idEnableItem, UINT enable);
    UINT CheckMenuItem(UINT idCheckItem, UINT check);
    BOOL CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags);
    BOOL SetDefaultItem(UINT item, BOOL byPosition = FALSE);
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;
    UINT GetMenuState(UINT id, UINT flags) const;
    int GetMenuString(UINT idItem, LPSTR text, int maxCount, UINT flags) const;
    int GetMenuString(UINT idItem, CString &text, UINT flags) const;
    BOOL GetMenuItemInfo(UINT item, MENUITEMINFOA *info, BOOL byPosition = FALSE);
    CMenu *GetSubMenu(int position) const;
    BOOL TrackPopupMenu(UINT flags, int x, int y, class CWnd *wnd, LPCRECT rect = nullptr);

    // Owner-drawn items.
    virtual void MeasureItem(LPMEASUREITEMSTRUCT measure);
    virtual void DrawItem(LPDRAWITEMSTRUCT draw);

    HMENU m_hMenu = nullptr;
};
