#pragma once
// The parts trees: the partner product's data disc (YCtrlQuensoDirTree) and
// the stamp folders below the program folder (YCtrlStampDirTree). They show
// only what has a display name: folders named by the ALIAS.INI files
// (section "Alias", folder = name) and parts archives by their alias chunk.
// Children are listed when a folder is first expanded.
//
// Every item owns a heap CString as its data: the root the full root path,
// every other item its own file or folder name; placeholders (text "1",
// which give an unlisted folder its expand button) hold none. An item's full
// path is the root's data and the names below it joined with "\" (added
// only where missing).
#include "platform/mfc/win32/AfxWin.h"

#include <memory>
#include <vector>

// The trees' five 16 x 16 pictures (resources 186 to 190: no disc, disc,
// closed folder, open folder, parts archive) as a new image list attached to
// the tree, which destroys it with its window.
void attachTreeImages(CTreeCtrl &tree);
// The same five pictures from the bitmap resources firstId to firstId + 4.
void attachTreeImages(CTreeCtrl &tree, UINT firstId);

// What the two trees share; each family sets its texts, pictures and rules.
class YCtrlDirTreeBase : public CTreeCtrl {
    DECLARE_DYNAMIC(YCtrlDirTreeBase)
public:
    enum Picture { kNoDisc = 0, kDisc = 1, kFolder = 2, kFolderOpen = 3, kArchive = 4 };

    // The texts, pictures and rules of one family.
    struct Family {
        const char *rootText;
        int rootImage, rootSelectedImage;
        const char *missingText;
        int missingImage, missingSelectedImage;
        // Second-level names: also the ALIAS.INI files of the folders that
        // the first-level folder's ALIAS.INI names.
        bool mergeLevels;
        // Content probe: true, anything at all (".") counts; false, only an
        // archive or a folder.
        bool anythingCounts;
        // The select walk: true, it ends on a childless item shown bold.
        bool endOnLeaf;
        // Archives: true, shown under their alias chunk (none without one);
        // false, under their file names.
        bool archivesByAlias;
    };

    ~YCtrlDirTreeBase() override;

    // Rebuilds the tree from rootPath, then opens and selects the item
    // whose full path is selectPath (nothing when it is empty). Without a
    // root ALIAS.INI naming anything, or with an empty root path, the tree
    // holds the family's one missing-root item (data an empty string).
    void FillTree(const CString &rootPath, const CString &selectPath);
    // Deletes every item and its data.
    void ClearTree();
    // Lists the folder at path under item while item still holds its
    // placeholder; otherwise nothing. An archive that cannot be opened or
    // read is left out.
    void FillChildren(const CString &path, HTREEITEM item);
    // Lists an item's children (FillChildren) and expands it.
    void ExpandItem(HTREEITEM item);
    // The full path of an item (its data joined up to the root).
    CString GetItemPath(HTREEITEM item) const;
    // The item's data; empty for a placeholder.
    CString GetItemName(HTREEITEM item) const;
    // The full path of the selected item; empty without a selection and, with
    // requireName, for an item without data (the missing-root item).
    CString GetSelectedPath(bool requireName) const;

protected:
    explicit YCtrlDirTreeBase(const Family &family) : m_family(family) {}

    void OnItemExpanding(NMHDR *header, LRESULT *result);
    void OnDestroy();

private:
    struct AliasRecord {
        CString key, name;
        CStringArray pairKeys, pairNames;
    };
    void readAliasRecords(const CString &rootPath);
    bool hasContent(const CString &folder) const;
    void deleteWithData(HTREEITEM item);
    void walkToSelection(HTREEITEM root, const CString &selectPath);

    const Family &m_family;
    std::vector<std::unique_ptr<AliasRecord>> m_aliases;

    DECLARE_MESSAGE_MAP()
};

class YCtrlQuensoDirTree : public YCtrlDirTreeBase {
    DECLARE_DYNAMIC(YCtrlQuensoDirTree)
public:
    YCtrlQuensoDirTree();
};

class YCtrlStampDirTree : public YCtrlDirTreeBase {
    DECLARE_DYNAMIC(YCtrlStampDirTree)
public:
    YCtrlStampDirTree();
};
