/*
 * Finds removable drives and lets the user pick a photo source, either a folder in a shell tree or
 * one of those drives. Both dialogs take the starting place from m_path and write the choice back
 * to it in OnOK. Drives from D to Z are probed through DriveList, which holds a shell item-ID list
 * for as long as one loop pass needs it.
 */
#include "album/dialogs/CDlgInsPhoto.h"

#include "album/dialogs/resource.h"
#include "album/model/AlbumHelpers.h"
#include "controls/ShellHelpers.h"

namespace {

// The shell's item-ID list of a drive ("E:"), freed on every road.
struct DriveList {
    explicit DriveList(char letter)
    {
        const char name[3] = {letter, ':', 0};
        list = findIDListByPath(name, nullptr);
    }
    ~DriveList() { freeIDList(list); }
    // Copying is ruled out because two holders of one list would both free it.
    DriveList(const DriveList &) = delete;
    DriveList &operator=(const DriveList &) = delete;
    LPITEMIDLIST list;
};

bool isRemovable(char letter)
{
    // GetDriveTypeA expects a root path with its trailing backslash, such as "E:\".
    const char root[4] = {letter, ':', '\\', 0};
    return ::GetDriveTypeA(root) == DRIVE_REMOVABLE;
}

} // namespace

void listRemovableDrives(QZ::Array<int> &drives)
{
    for (char letter = 'D'; letter <= 'Z'; ++letter) {
        DriveList drive(letter);
        // Drives are numbered from A as 0, so E is added as 4.
        if (drive.list && isRemovable(letter))
            drives.add(letter - 'A');
    }
}

IMPLEMENT_DYNAMIC(CDlgInsPhotoFolder, YDialogBase)

CDlgInsPhotoFolder::CDlgInsPhotoFolder(CWnd *parent) : YDialogBase(IDD_INS_PHOTO_FOLDER, parent) {}

void CDlgInsPhotoFolder::DoDataExchange(CDataExchange *dx)
{
    YDialogBase::DoDataExchange(dx);
    if (!m_tree.m_hWnd)
        DDX_Control(dx, IDC_INS_FOLDER_TREE, m_tree);
}

BOOL CDlgInsPhotoFolder::OnInitDialog()
{
    YDialogBase::OnInitDialog();
    m_tree.SetRootFolder(nullptr);
    // The tree opens at the earlier path if the shell can resolve it; the list is ours to free
    // once the selection is made.
    if (LPITEMIDLIST list = findIDListByPath(m_path, nullptr)) {
        m_tree.SelectIDList(list);
        freeIDList(list);
    }
    return TRUE;
}

void CDlgInsPhotoFolder::OnOK()
{
    m_path = m_tree.GetSelectedPath();
    // With nothing selected the path stays empty instead of becoming a lone backslash.
    if (!m_path.IsEmpty())
        addBackslash(m_path);
    YDialogBase::OnOK();
}

IMPLEMENT_DYNAMIC(CDlgInsPhotoMemory, YDialogBase)

CDlgInsPhotoMemory::CDlgInsPhotoMemory(CWnd *parent) : YDialogBase(IDD_INS_PHOTO_MEMORY, parent) {}

void CDlgInsPhotoMemory::DoDataExchange(CDataExchange *dx)
{
    YDialogBase::DoDataExchange(dx);
    if (!m_list.m_hWnd)
        DDX_Control(dx, IDC_INS_MEMORY_LIST, m_list);
}

BOOL CDlgInsPhotoMemory::OnInitDialog()
{
    YDialogBase::OnInitDialog();
    // The cast keeps a negative char out of toupper, whose argument must be an unsigned char value
    // or EOF. 0 matches no drive letter.
    const char wanted = m_path.IsEmpty() ? 0 : static_cast<char>(::toupper(static_cast<unsigned char>(m_path[0])));
    // The first entry is selected when the earlier drive is not in the list.
    int selection = 0;
    for (char letter = 'D'; letter <= 'Z'; ++letter) {
        DriveList drive(letter);
        if (!drive.list || !isRemovable(letter))
            continue;
        CString entry;
        entry.Format("%c : %s", letter, static_cast<const char *>(getIDListDisplayName(drive.list, SHGDN_NORMAL)));
        const int index = m_list.AddString(entry);
        if (index < 0)
            continue;
        m_list.SetItemData(index, static_cast<DWORD_PTR>(letter - 'A'));
        if (letter == wanted)
            selection = index;
    }
    if (m_list.GetCount() > 0)
        m_list.SetCurSel(selection);
    return TRUE;
}

void CDlgInsPhotoMemory::OnOK()
{
    const int selection = m_list.GetCurSel();
    m_path.Empty();
    // Item data 4 gives "E:\"; without a selection the path is left empty.
    if (selection >= 0)
        m_path.Format("%c:\\", static_cast<char>('A' + static_cast<int>(m_list.GetItemData(selection))));
    YDialogBase::OnOK();
}
