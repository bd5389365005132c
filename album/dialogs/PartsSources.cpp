/*
 * Ties a tab number to its tree, and the selection of that tree to the list all three share. The
 * path handed back tells a caller what the list now shows.
 */
#include "album/dialogs/PartsSources.h"

namespace {

CString listPath(const PartsSources &s, int tab, const CString &path)
{
    if (s.tabs->GetCurSel() != tab)
        return CString();
    // Emptied before the path is tested, so a selection without a path leaves a blank list and not
    // the former folder's entries.
    EmptyStampList(*s.list);
    if (!path.IsEmpty())
        FillStampList(*s.list, path);
    return path;
}

} // namespace

CString PartsSources::listStamps() const { return listPath(*this, kStampTab, stamps->GetSelectedPath(false)); }

CString PartsSources::listDisc() const { return listPath(*this, kDiscTab, disc->GetSelectedPath(true)); }

CString PartsSources::listDesktop() const { return listPath(*this, kDesktopTab, shell->GetSelectedPath()); }

void PartsSources::showTree(int tab) const
{
    stamps->ShowWindow(tab == kStampTab ? SW_SHOW : SW_HIDE);
    disc->ShowWindow(tab == kDiscTab ? SW_SHOW : SW_HIDE);
    shell->ShowWindow(tab == kDesktopTab ? SW_SHOW : SW_HIDE);
}

void PartsSources::expandSelection(int tab) const
{
    if (tab == kDesktopTab) {
        if (HTREEITEM selected = shell->GetSelectedItem()) {
            shell->FillChildren(selected);
            shell->Expand(selected, TVE_EXPAND);
        }
        return;
    }
    // Every tab number other than kStampTab and kDesktopTab ends up at the disc tree here.
    YCtrlDirTreeBase *tree = tab == kStampTab ? static_cast<YCtrlDirTreeBase *>(stamps) : disc;
    if (HTREEITEM selected = tree->GetSelectedItem())
        tree->ExpandItem(selected);
}
