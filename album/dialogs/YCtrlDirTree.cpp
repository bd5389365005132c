/*
 * Builds a tree of named folders and archives from a root folder, one level at a time. FillTree
 * clears the tree, reads the alias records, inserts the root and expands it, and later expansions
 * reach FillChildren through the expanding notification. The records in m_aliases decide which
 * folders appear, so they must be loaded before any listing. Paths are rebuilt from the strings
 * owned by the items, not from the displayed texts; deletion therefore has to go through
 * deleteWithData, which frees them.
 */
#include "album/dialogs/YCtrlDirTree.h"

#include "album/dialogs/CIfiFileFind.h"
#include "album/dialogs/NIIntFile.h"
#include "album/dialogs/PartsPaths_p.h"
#include "album/dialogs/resource.h"
#include "platform/mfc/Mbcs.h"

#include <memory>

IMPLEMENT_DYNAMIC(YCtrlDirTreeBase, CTreeCtrl)
IMPLEMENT_DYNAMIC(YCtrlQuensoDirTree, YCtrlDirTreeBase)
IMPLEMENT_DYNAMIC(YCtrlStampDirTree, YCtrlDirTreeBase)

BEGIN_MESSAGE_MAP(YCtrlDirTreeBase, CTreeCtrl)
ON_NOTIFY_REFLECT(TVN_ITEMEXPANDINGA, OnItemExpanding)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

const char kPlaceholder[] = "1";
// The profile functions' buffers: the key list is cut at 1000 characters,
// each value at 99.
constexpr DWORD kKeyListSize = 1000;
constexpr DWORD kValueSize = 100;

// The "Alias" keys of an ALIAS.INI in file order, and their values.
void readAliasFile(const CString &file, CStringArray &keys, CStringArray &names)
{
    char list[kKeyListSize];
    // A null key name asks for all the keys of the section, each ended by a null character.
    const DWORD got = ::GetPrivateProfileStringA("Alias", nullptr, "", list, kKeyListSize, file);
    // For the keys "Red" and "Blue", at goes from 0 to 4 to 9, where the list ends.
    for (DWORD at = 0; at < got && list[at];) {
        const CString key(list + at);
        at += DWORD(key.GetLength()) + 1;
        char value[kValueSize];
        ::GetPrivateProfileStringA("Alias", key, "", value, kValueSize, file);
        // Both arrays grow together, since nameFor pairs them by index.
        keys.Add(key);
        names.Add(value);
    }
}

// The display name whose key equals name, ignoring case; empty for none.
CString nameFor(const CStringArray &keys, const CStringArray &names, const CString &name)
{
    // The first match wins, so in merged lists a pair read earlier hides a later one with the same
    // key.
    for (INT_PTR i = 0; i < keys.GetSize(); ++i)
        if (keys[i].CompareNoCase(name) == 0)
            return names[i];
    return CString();
}

// The alias of an archive; empty when it has none or cannot be read.
CString archiveAlias(const CString &path)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return CString();
    try {
        // The reader works on file, which is declared before it and so is destroyed after it.
        std::unique_ptr<NIIntFile::ACIntFile> reader(NIIntFile::createIntFile(file));
        return reader->getAlias();
    } catch (CFileException *e) {
        // MFC throws this exception as a pointer, and the catcher has to delete it.
        e->Delete();
        return CString();
    }
}

// The components of a path between its backslashes (none for leading or
// doubled ones); a trail byte 0x5C is no separator.
void splitComponents(const CString &path, CStringArray &out)
{
    const char *p = path, *end = p + path.GetLength();
    const char *start = p;
    while (p < end) {
        if (*p == '\\') {
            if (p > start)
                out.Add(CString(start, int(p - start)));
            start = ++p;
        } else {
            p += Mbcs932::charLength(p, end);
        }
    }
    if (p > start)
        out.Add(CString(start, int(p - start)));
}

} // namespace

void attachTreeImages(CTreeCtrl &tree) { attachTreeImages(tree, IDB_TREE_NO_DISC); }

void attachTreeImages(CTreeCtrl &tree, UINT firstId)
{
    CImageList images;
    if (!images.Create(16, 16, ILC_COLOR8, 3, 2))
        return;
    for (UINT id = firstId; id <= firstId + (IDB_TREE_ARCHIVE - IDB_TREE_NO_DISC); ++id) {
        CBitmap bitmap;
        bitmap.Attach(::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id)));
        // The image list copies the picture, so the bitmap can go at the end of each pass.
        images.Add(&bitmap, static_cast<CBitmap *>(nullptr));
    }
    tree.SetImageList(&images, TVSIL_NORMAL);
    // The tree now uses this list; without Detach the local object would destroy it on return.
    // OnDestroy frees it.
    images.Detach();
}

YCtrlDirTreeBase::~YCtrlDirTreeBase() = default;

CString YCtrlDirTreeBase::GetItemName(HTREEITEM item) const
{
    const auto *data = item ? reinterpret_cast<const CString *>(GetItemData(item)) : nullptr;
    return data ? *data : CString();
}

CString YCtrlDirTreeBase::GetItemPath(HTREEITEM item) const
{
    CString path = GetItemName(item);
    // Works from the item up to the root, putting each parent's name in front: "Blue" becomes
    // "Red\Blue", then "D:\Parts\Red\Blue" under a root of "D:\Parts".
    for (HTREEITEM up = item ? GetParentItem(item) : nullptr; up; up = GetParentItem(up))
        path = joinPartsPath(GetItemName(up), path);
    return path;
}

CString YCtrlDirTreeBase::GetSelectedPath(bool requireName) const
{
    HTREEITEM selected = GetSelectedItem();
    if (!selected || (requireName && GetItemName(selected).IsEmpty()))
        return CString();
    return GetItemPath(selected);
}

void YCtrlDirTreeBase::readAliasRecords(const CString &rootPath)
{
    m_aliases.clear();
    CFileFind probe;
    const CString rootIni = joinPartsPath(rootPath, "ALIAS.INI");
    if (rootPath.IsEmpty() || !probe.FindFile(rootIni))
        return;
    probe.Close();
    CStringArray keys, names;
    readAliasFile(rootIni, keys, names);
    for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
        m_aliases.emplace_back(new AliasRecord);
        AliasRecord &r = *m_aliases.back();
        r.key = keys[i];
        r.name = names[i];
        const CString folder = joinPartsPath(rootPath, keys[i]);
        readAliasFile(joinPartsPath(folder, "ALIAS.INI"), r.pairKeys, r.pairNames);
        if (!m_family.mergeLevels)
            continue;
        // The count is taken before the loop because readAliasFile appends to the same arrays.
        // With 2 pairs at first and 3 more read from the first folder, the loop still ends after
        // 2, and the added names are not taken for folders.
        const INT_PTR firstLevel = r.pairKeys.GetSize();
        for (INT_PTR k = 0; k < firstLevel; ++k)
            readAliasFile(joinPartsPath(joinPartsPath(folder, r.pairKeys[k]), "ALIAS.INI"), r.pairKeys, r.pairNames);
    }
}

void YCtrlDirTreeBase::FillTree(const CString &rootPath, const CString &selectPath)
{
    CWaitCursor wait;
    ClearTree();
    readAliasRecords(rootPath);
    if (rootPath.IsEmpty() || m_aliases.empty()) {
        ModifyStyle(TVS_LINESATROOT, 0);
        InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, m_family.missingText,
                   m_family.missingImage, m_family.missingSelectedImage, 0, 0,
                   reinterpret_cast<LPARAM>(new CString), TVI_ROOT, TVI_FIRST);
        return;
    }
    HTREEITEM root = InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, m_family.rootText,
                                m_family.rootImage, m_family.rootSelectedImage, 0, 0,
                                reinterpret_cast<LPARAM>(new CString(rootPath)), TVI_ROOT, TVI_LAST);
    InsertItem(kPlaceholder, m_family.rootImage, m_family.rootSelectedImage, root);
    ExpandItem(root);
    // A root with nothing named below it loses its expand button, and there is nothing to select.
    if (!GetChildItem(root)) {
        ModifyStyle(TVS_LINESATROOT, 0);
        return;
    }
    ModifyStyle(0, TVS_LINESATROOT);
    if (!selectPath.IsEmpty())
        walkToSelection(root, selectPath);
}

void YCtrlDirTreeBase::walkToSelection(HTREEITEM root, const CString &selectPath)
{
    const CString rootData = GetItemName(root);
    CStringArray parts;
    // Only the length of the root is used, so selectPath has to begin with it. With root
    // "D:\Parts", "D:\Parts\Red\Blue" leaves "\Red\Blue" and gives "Red" and "Blue".
    splitComponents(selectPath.Mid(rootData.GetLength()), parts);
    HTREEITEM current = root;
    for (INT_PTR i = 0; i < parts.GetSize(); ++i) {
        HTREEITEM found = nullptr;
        for (HTREEITEM c = GetChildItem(current); c && !found; c = GetNextSiblingItem(c))
            if (GetItemName(c) == parts[i])
                found = c;
        // A missing component ends the walk, leaving the last item found selected.
        if (!found)
            return;
        // An unlisted folder passes this test through its placeholder; ExpandItem then puts the
        // real children in its place, ready for the next component.
        if (GetChildItem(found)) {
            ExpandItem(found);
            SelectItem(found);
        } else {
            SelectItem(found);
            if (m_family.endOnLeaf) {
                SetItemState(found, TVIS_BOLD, TVIS_BOLD);
                return;
            }
        }
        current = found;
    }
}

void YCtrlDirTreeBase::ExpandItem(HTREEITEM item)
{
    // Listing comes first so that Expand meets real children. If it raises the expanding
    // notification, the second FillChildren call finds them and returns.
    FillChildren(GetItemPath(item), item);
    Expand(item, TVE_EXPAND);
}

bool YCtrlDirTreeBase::hasContent(const CString &folder) const
{
    CFileFind find;
    for (BOOL more = find.FindFile(joinPartsPath(folder, "*")); more;) {
        // CFileFind needs this call before the entry can be read; it returns 0 on the last entry,
        // which is still valid, so more is tested only after the body.
        more = find.FindNextFile();
        if (m_family.anythingCounts)
            return true;
        const CString name = find.GetFileName();
        if (find.IsDirectory() ? !find.IsDots() : name.GetLength() >= 3 && (name.Right(3) == "IFI" || name.Right(3) == "ifi"))
            return true;
    }
    return false;
}

void YCtrlDirTreeBase::FillChildren(const CString &path, HTREEITEM item)
{
    CWaitCursor wait;
    HTREEITEM first = GetChildItem(item);
    // A first child with data means the folder is already listed. This makes repeated calls
    // harmless, including the one made when an item collapses.
    if (first && GetItemData(first))
        return;
    while (HTREEITEM placeholder = GetChildItem(item))
        deleteWithData(placeholder);

    CIfiFileFind listing;
    if (!listing.FindFile(joinPartsPath(path, "*")))
        return;
    // Where the folder names come from: the alias records at the top level,
    // below it the name pairs of the record of the first component.
    HTREEITEM root = GetRootItem();
    const CString rootData = GetItemName(root);
    // The root with its closing backslash, so that "D:\Parts2\Red" is not taken to lie below
    // "D:\Parts".
    const CString below = joinPartsPath(rootData, "");
    const bool top = path == rootData;
    if (!top && path.Left(below.GetLength()) != below)
        return;
    const AliasRecord *record = nullptr;
    if (!top) {
        CStringArray parts;
        splitComponents(path.Mid(below.GetLength()), parts);
        // One record serves its whole branch: for "Red\Blue" under the root, the entries are still
        // named by the pairs of record "Red".
        for (const auto &r : m_aliases)
            if (!record && parts.GetSize() > 0 && r->key.CompareNoCase(parts[0]) == 0)
                record = r.get();
    }

    std::vector<HTREEITEM> folders;
    while (listing.FindNextFile()) {
        const CString name = listing.GetFileName();
        CString text;
        int image;
        if (listing.IsDirectory()) {
            if (top) {
                for (const auto &r : m_aliases)
                    if (text.IsEmpty() && r->key.CompareNoCase(name) == 0)
                        text = r->name;
            } else if (record) {
                text = nameFor(record->pairKeys, record->pairNames, name);
            }
            image = kFolder;
        } else {
            text = m_family.archivesByAlias ? archiveAlias(joinPartsPath(path, name)) : name;
            image = kArchive;
        }
        // An entry without a display name is left out, and so is everything below it.
        if (text.IsEmpty())
            continue;
        // The text is the display name while the data keeps the name on disk, from which
        // GetItemPath builds paths.
        HTREEITEM child = InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, text, image,
                                     image == kFolder ? kFolderOpen : kArchive, 0, 0,
                                     reinterpret_cast<LPARAM>(new CString(name)), item, TVI_LAST);
        if (image == kFolder)
            folders.push_back(child);
    }
    // Only folders that were shown are probed. One without content gets no placeholder and
    // therefore no expand button.
    for (HTREEITEM folder : folders)
        if (hasContent(joinPartsPath(path, GetItemName(folder))))
            InsertItem(kPlaceholder, kDisc, kDisc, folder);
}

void YCtrlDirTreeBase::deleteWithData(HTREEITEM item)
{
    // Children go first: DeleteItem removes the whole subtree, after which their strings could no
    // longer be reached and would leak.
    while (HTREEITEM child = GetChildItem(item))
        deleteWithData(child);
    delete reinterpret_cast<CString *>(GetItemData(item));
    // Deleting a selected item can notify the parent of a new selection; with the data zeroed,
    // GetItemName gives an empty name instead of reading the freed string.
    SetItemData(item, 0);
    DeleteItem(item);
}

void YCtrlDirTreeBase::ClearTree()
{
    if (!m_hWnd)
        return;
    while (HTREEITEM root = GetRootItem())
        deleteWithData(root);
}

void YCtrlDirTreeBase::OnItemExpanding(NMHDR *header, LRESULT *result)
{
    const auto *view = reinterpret_cast<const NMTREEVIEWA *>(header);
    // Runs before the item opens, so its placeholder is replaced in time; the result 0 lets the
    // expansion go on.
    FillChildren(GetItemPath(view->itemNew.hItem), view->itemNew.hItem);
    *result = 0;
}

void YCtrlDirTreeBase::OnDestroy()
{
    // A tree control does not destroy its image list, so it is taken back here and freed.
    if (HIMAGELIST images = TreeView_SetImageList(m_hWnd, nullptr, TVSIL_NORMAL))
        ImageList_Destroy(images);
    // Must come before the base handler, while the items still exist and their strings can be
    // reached.
    ClearTree();
    CTreeCtrl::OnDestroy();
}

namespace {

using Base = YCtrlDirTreeBase;
// The trees keep a reference to their family, so these must outlive every tree. The closing flags
// are mergeLevels, anythingCounts, endOnLeaf and archivesByAlias: here a selection walk ends on a
// bold leaf and second-level names come from one file per folder.
const Base::Family kDiscFamily = {"翠墨ﾃﾞｰﾀDVD/CD-ROM", Base::kDisc, Base::kDisc,
                                  "翠墨ﾃﾞｰﾀDVD/CD-ROMを挿入してください", Base::kNoDisc, Base::kNoDisc,
                                  false, false, true, true};
// Here second-level names are merged from the subfolders' files as well, and any directory entry
// earns a folder its expand button.
const Base::Family kStampFamily = {"ｽﾀﾝﾌﾟ", Base::kFolder, Base::kFolderOpen, "ｽﾀﾝﾌﾟ", Base::kFolder,
                                   Base::kFolderOpen, true, true, false, true};

} // namespace

YCtrlQuensoDirTree::YCtrlQuensoDirTree() : YCtrlDirTreeBase(kDiscFamily) {}

YCtrlStampDirTree::YCtrlStampDirTree() : YCtrlDirTreeBase(kStampFamily) {}
