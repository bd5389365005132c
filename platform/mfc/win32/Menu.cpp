#include "platform/mfc/win32/Menu.h"

#include "platform/mfc/win32/ThreadState_p.h"

#include "platform/mfc/win32/Wnd.h"

#include <unordered_map>

IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace {
std::unordered_map<HMENU, CMenu *> &tempMenus()
{
    thread_local std::unordered_map<HMENU, CMenu *> *map = nullptr;
    return qzThreadObject(map);
}
std::unordered_map<HMENU, CMenu *> &permanentMenus()
{
    thread_local std::unordered_map<HMENU, CMenu *> *map = nullptr;
    return qzThreadObject(map);
}
bool holdsItem(HMENU menu, UINT id, int depth)
{
    const int n = ::GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        if (::GetMenuItemID(menu, i) == id)
            return true;
        HMENU sub = ::GetSubMenu(menu, i);
        if (sub && depth < 8 && holdsItem(sub, id, depth + 1))
            return true;
    }
    return false;
}
} // namespace

CMenu::~CMenu() { DestroyMenu(); }

BOOL CMenu::Attach(HMENU menu)
{
    if (!menu)
        return FALSE;
    m_hMenu = menu;
    permanentMenus()[menu] = this;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    auto &map = permanentMenus();
    auto it = map.find(h);
    if (it != map.end() && it->second == this)
        map.erase(it);
    m_hMenu = nullptr;
    return h;
}

CMenu *CMenu::FromHandlePermanent(HMENU menu)
{
    auto &map = permanentMenus();
    auto it = map.find(menu);
    return it == map.end() ? nullptr : it->second;
}

CMenu *CMenu::FindPermanentWithItem(UINT id)
{
    for (auto &e : permanentMenus())
        if (holdsItem(e.first, id, 0))
            return e.second;
    return nullptr;
}

CMenu *CMenu::FromHandle(HMENU menu)
{
    if (!menu)
        return nullptr;
    if (CMenu *own = FromHandlePermanent(menu))
        return own;
    auto &map = tempMenus();
    auto it = map.find(menu);
    if (it != map.end())
        return it->second;
    CMenu *m = new CMenu;
    m->m_hMenu = menu;
    map[menu] = m;
    return m;
}

void CMenu::DeleteTempMap()
{
    auto &map = tempMenus();
    for (auto &e : map) {
        e.second->m_hMenu = nullptr;
        delete e.second;
    }
    map.clear();
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::LoadMenu(UINT id) { return LoadMenu(MAKEINTRESOURCEA(id)); }
BOOL CMenu::LoadMenu(LPCSTR name) { return Attach(::LoadMenuA(AfxGetResourceHandle(), name)); }

BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    return ::DestroyMenu(Detach());
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idNewItem, LPCSTR newItem)
{
    return ::AppendMenuA(m_hMenu, flags, idNewItem, newItem);
}
BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem)
{
    return ::InsertMenuA(m_hMenu, position, flags, idNewItem, newItem);
}
BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem)
{
    return ::ModifyMenuA(m_hMenu, position, flags, idNewItem, newItem);
}
BOOL CMenu::DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }
BOOL CMenu::RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(m_hMenu, position, flags); }
UINT CMenu::EnableMenuItem(UINT idEnableItem, UINT enable)
{
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, idEnableItem, enable));
}
UINT CMenu::CheckMenuItem(UINT idCheckItem, UINT check) { return ::CheckMenuItem(m_hMenu, idCheckItem, check); }
BOOL CMenu::CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags)
{
    return ::CheckMenuRadioItem(m_hMenu, first, last, item, flags);
}
BOOL CMenu::SetDefaultItem(UINT item, BOOL byPosition) { return ::SetMenuDefaultItem(m_hMenu, item, byPosition); }
int CMenu::GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
UINT CMenu::GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
UINT CMenu::GetMenuState(UINT id, UINT flags) const { return ::GetMenuState(m_hMenu, id, flags); }
int CMenu::GetMenuString(UINT idItem, LPSTR text, int maxCount, UINT flags) const
{
    return ::GetMenuStringA(m_hMenu, idItem, text, maxCount, flags);
}
int CMenu::GetMenuString(UINT idItem, CString &text, UINT flags) const
{
    char buf[512];
    const int n = ::GetMenuStringA(m_hMenu, idItem, buf, sizeof buf, flags);
    text = CString(buf, n > 0 ? n : 0);
    return n;
}
BOOL CMenu::GetMenuItemInfo(UINT item, MENUITEMINFOA *info, BOOL byPosition)
{
    return ::GetMenuItemInfoA(m_hMenu, item, byPosition, info);
}
CMenu *CMenu::GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }
BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd *wnd, LPCRECT rect)
{
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, wnd ? wnd->m_hWnd : nullptr, rect);
}
void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}
void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}
