#pragma once
// The image chooser "画像選択" (dialog 239, a resizable dialog whose state
// id is 239): one picture from the stamp folders, the partner product's data
// disc or the shell namespace, each a tab with its folder tree beside the
// stamp list, split by a draggable bar. After IDOK the caller takes the
// picture (a new bitmap, or none when it did not decode) and sets the member
// to none, so that the destructor does not delete it. User-interface thread
// only.
#include "album/dialogs/YCtrlDirTree.h"
#include "album/dialogs/YCtrlDlgSplitter.h"
#include "album/dialogs/YCtrlStampList.h"
#include "controls/FResizeDialog.h"
#include "controls/ShellTreeCtrl.h"

#include <memory>

namespace QZ {
class FBitmap;
} // namespace QZ

class CDlgStampFileSelect : public FResizeDialog, public YSplitterParent {
    DECLARE_DYNAMIC(CDlgStampFileSelect)
public:
    enum { IDD = 239 };
    enum Tab { kStampTab = 0, kDiscTab = 1, kDesktopTab = 2 };

    explicit CDlgStampFileSelect(CWnd *parent = nullptr);
    ~CDlgStampFileSelect() override;

    void relayoutPanes(int kind) override;
    // Lists the selection of the current tab's tree (the desktop tab only
    // with a shell item selected).
    void listCurrentTab();

    CTabCtrl m_tabs;
    YCtrlQuensoDirTree m_discTree;
    YCtrlStampDirTree m_stampTree;
    FShellTreeCtrl m_shellTree;
    CComboBox m_sizeCombo;
    YCtrlStampList m_list;
    CImageList m_listImages;
    std::unique_ptr<YCtrlDlgSplitter> m_splitter;
    int m_splitterPosition = -1;
    QZ::FBitmap *m_picture = nullptr; // owned until the caller takes it
    CString m_discRoot, m_discSelection, m_stampRoot, m_stampSelection;

protected:
    void DoDataExchange(CDataExchange *dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void OnSize(UINT type, int cx, int cy);
    void OnDiscSelChanged(NMHDR *header, LRESULT *result);
    void OnStampSelChanged(NMHDR *header, LRESULT *result);
    void OnShellSelChanged(NMHDR *header, LRESULT *result);
    void OnTabChanged(NMHDR *header, LRESULT *result);
    void OnSizeChanged();
    void OnShowWindow(BOOL show, UINT status);

    // Each tab's loader, doing nothing unless its tab is current.
    void listStampTab();
    void listDiscTab();
    void listDesktopTab();
    void showTreeOfTab(int tab);
    // The trees and the list beside a splitter at S (the tab control and
    // the trees keep their left, top and height).
    void placePanes(int S);

    DECLARE_MESSAGE_MAP()
};
