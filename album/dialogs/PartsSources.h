#pragma once
// The three picture sources that the parts palette and the image chooser
// show in tabs over one stamp list: the stamp tree (tab 0), the data-disc
// tree (tab 1) and the shell tree (tab 2). Each loader acts only while its
// tab is current: it empties the list, takes its tree's selected folder and
// lists it.
#include "album/dialogs/YCtrlDirTree.h"
#include "album/dialogs/YCtrlStampList.h"
#include "controls/ShellTreeCtrl.h"

struct PartsSources {
    enum Tab { kStampTab = 0, kDiscTab = 1, kDesktopTab = 2 };

    CTabCtrl *tabs = nullptr;
    YCtrlStampDirTree *stamps = nullptr;
    YCtrlQuensoDirTree *disc = nullptr;
    FShellTreeCtrl *shell = nullptr;
    YCtrlStampList *list = nullptr;

    // Each answers the path it listed; empty when its tab is not current or
    // nothing is selected (the disc's "insert" item lists nothing; neither
    // does a shell item without a file-system path).
    CString listStamps() const;
    CString listDisc() const;
    CString listDesktop() const;
    // Shows the tab's tree, hides the others.
    void showTree(int tab) const;
    // The tree of a tab has a new selection: its item is listed below it and
    // expanded.
    void expandSelection(int tab) const;
};
