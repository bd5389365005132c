/*
 * Runs a three-step album wizard and a smaller dialog for an album's title, colour and thumbnail
 * quality. The wizard takes its starting paths from the saved state or, when m_info is set, from
 * the album settings; each path decides which genre and which thumbnail are preselected. Selecting
 * an item stores its path, clicking one also moves to the next step, and a click in the background
 * list leads to finish, which fills the settings and the state members that getStateData later
 * writes out. Both dialogs write to the caller's settings only when they are accepted.
 */
#include "album/dialogs/CDlgNewAlbum2.h"

#include "album/dialogs/AlbumDialogHost.h"
#include "album/dialogs/CDlgColorChoice.h"
#include "album/dialogs/resource.h"
#include "album/model/AlbumHelpers.h"
#include "album/model/CAlbumBookInfo.h"
#include "controls/PathHelpers.h"
#include "controls/ShellHelpers.h"
#include "platform/mfc/Mbcs.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CDlgNewAlbum2, FResizeDialog)

BEGIN_MESSAGE_MAP(CDlgNewAlbum2, FResizeDialog)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_GETMINMAXINFO()
ON_BN_CLICKED(IDC_WIZ_COVER_STEP, OnCoverStep)
ON_BN_CLICKED(IDC_WIZ_LAYOUT_STEP, OnLayoutStep)
ON_BN_CLICKED(IDC_WIZ_BACKGROUND_STEP, OnBackgroundStep)
ON_CBN_SELCHANGE(IDC_WIZ_COVER_GENRE, OnCoverGenre)
ON_CBN_SELCHANGE(IDC_WIZ_BACKGROUND_GENRE, OnBackgroundGenre)
ON_NOTIFY(NM_CLICK, IDC_WIZ_COVER_LIST, OnListClick)
ON_NOTIFY(NM_CLICK, IDC_WIZ_LAYOUT_LIST, OnListClick)
ON_NOTIFY(NM_CLICK, IDC_WIZ_BACKGROUND_LIST, OnListClick)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_WIZ_COVER_LIST, OnListChanged)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_WIZ_LAYOUT_LIST, OnListChanged)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_WIZ_BACKGROUND_LIST, OnListChanged)
ON_NOTIFY(NM_DBLCLK, IDC_WIZ_COVER_LIST, OnListDoubleClick)
ON_NOTIFY(NM_DBLCLK, IDC_WIZ_LAYOUT_LIST, OnListDoubleClick)
ON_NOTIFY(NM_DBLCLK, IDC_WIZ_BACKGROUND_LIST, OnListDoubleClick)
END_MESSAGE_MAP()

namespace {

// The client size the last wizard (of any instance) was laid out for.
CSize g_lastClientSize(0, 0);

// Indexed by step and then by text row, so the order must follow the Step enumeration; OnPaint
// uses step_ directly as the first index.
const char *const kGuidance[3][3] = {
    {"アルバムの表紙を選びます。", "「分類」で表紙のジャンルを選ぶことができます。",
     "クリックすると、レイアウト選択の画面に移ります。"},
    {"写真を配置するレイアウトを選びます。", "灰色の部分に写真が挿入されます。",
     "クリックすると、背景選択の画面に移ります。"},
    {"ページの背景を選びます。", "「分類」で背景のジャンルを選ぶことができます。",
     "クリックすると、選んだデザインのアルバムが作成されます。"},
};

void writeField(uint8_t *field, const CString &path)
{
    // The zero fill also supplies the terminating NUL, since the copy below brings none; the
    // longest path that fits is therefore 259 bytes.
    std::memset(field, 0, CDlgNewAlbum2::kPathBytes);
    // A path that does not fit with its NUL is stored empty rather than cut
    // (a cut path would name another file).
    if (path.GetLength() < CDlgNewAlbum2::kPathBytes)
        std::memcpy(field, static_cast<const char *>(path), static_cast<size_t>(path.GetLength()));
}

CString readField(const uint8_t *field)
{
    const void *end = std::memchr(field, 0, CDlgNewAlbum2::kPathBytes);
    if (!end)
        return CString();
    return CString(reinterpret_cast<const char *>(field),
                   static_cast<int>(static_cast<const uint8_t *>(end) - field));
}

// Stores the value low byte first whatever the machine's byte order, so 1 becomes the bytes 1, 0,
// 0, 0. Going through an unsigned type keeps the shifts well defined for negative values; readInt
// is the exact inverse.
void writeInt(uint8_t *p, int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
    p[2] = static_cast<uint8_t>(u >> 16);
    p[3] = static_cast<uint8_t>(u >> 24);
}

int32_t readInt(const uint8_t *p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

void showControl(CWnd &control, bool on)
{
    // A control that is not attached to a window yet is skipped.
    if (!control.m_hWnd)
        return;
    control.ShowWindow(on ? SW_SHOW : SW_HIDE);
    control.EnableWindow(on);
}

} // namespace

CDlgNewAlbum2::CDlgNewAlbum2(CWnd *parent) : FResizeDialog(IDD_NEW_ALBUM2, parent) {}

CDlgNewAlbum2::~CDlgNewAlbum2() = default;

bool CDlgNewAlbum2::setStateData(const void *data, int size)
{
    // Only a block of exactly 1312 bytes (5 paths of 260 and 12 bytes of flags) is accepted; on
    // any other size the members keep their values.
    if (size != kStateSize || !data)
        return false;
    const auto *bytes = static_cast<const uint8_t *>(data);
    m_coverPath = readField(bytes);
    m_layoutPath = readField(bytes + kPathBytes);
    m_backgroundPath = readField(bytes + 2 * kPathBytes);
    m_spinePath = readField(bytes + 3 * kPathBytes);
    m_backCoverPath = readField(bytes + 4 * kPathBytes);
    // The flags start at byte 1300 and run cover, back cover, spine, whereas the paths above have
    // the spine before the back cover. getStateData must keep to the same offsets, or saved states
    // would be read back mixed up.
    m_coverFlag = readInt(bytes + 5 * kPathBytes);
    m_backCoverFlag = readInt(bytes + 5 * kPathBytes + 4);
    m_spineFlag = readInt(bytes + 5 * kPathBytes + 8);
    return true;
}

int CDlgNewAlbum2::stateDataSize() { return kStateSize; }

bool CDlgNewAlbum2::getStateData(void *destination, int size)
{
    if (size != kStateSize || !destination)
        return false;
    auto *bytes = static_cast<uint8_t *>(destination);
    writeField(bytes, m_coverPath);
    writeField(bytes + kPathBytes, m_layoutPath);
    writeField(bytes + 2 * kPathBytes, m_backgroundPath);
    writeField(bytes + 3 * kPathBytes, m_spinePath);
    writeField(bytes + 4 * kPathBytes, m_backCoverPath);
    writeInt(bytes + 5 * kPathBytes, m_coverFlag);
    writeInt(bytes + 5 * kPathBytes + 4, m_backCoverFlag);
    writeInt(bytes + 5 * kPathBytes + 8, m_spineFlag);
    return true;
}

void CDlgNewAlbum2::DoDataExchange(CDataExchange *dx)
{
    FResizeDialog::DoDataExchange(dx);
    // Data exchange can run more than once, but a control may be attached only once. The cover
    // list is attached last below, so its window handle shows that all the others are attached
    // too.
    if (m_coverList.m_hWnd)
        return;
    DDX_Control(dx, IDCANCEL, m_cancelButton);
    DDX_Control(dx, IDC_WIZ_COVER_STEP, m_coverButton);
    DDX_Control(dx, IDC_WIZ_LAYOUT_STEP, m_layoutButton);
    DDX_Control(dx, IDC_WIZ_BACKGROUND_STEP, m_backgroundButton);
    DDX_Control(dx, IDC_WIZ_BACKGROUND_LABEL, m_backgroundLabel);
    DDX_Control(dx, IDC_WIZ_BACKGROUND_GENRE, m_backgroundGenre);
    DDX_Control(dx, IDC_WIZ_BACKGROUND_LIST, m_backgroundList);
    DDX_Control(dx, IDC_WIZ_LAYOUT_LIST, m_layoutList);
    DDX_Control(dx, IDC_WIZ_COVER_LABEL, m_coverLabel);
    DDX_Control(dx, IDC_WIZ_COVER_GENRE, m_coverGenre);
    DDX_Control(dx, IDC_WIZ_COVER_LIST, m_coverList);
}

// Looks for the last separator, then for the one before it, and returns what lies between: in
// "C:\Tex\Flower\a.png" they are at 13 and 6, which gives the 6 characters "Flower". A path
// without a separator gives an empty key.
CString CDlgNewAlbum2::genreKeyOf(const CString &path)
{
    if (path.IsEmpty())
        return CString();
    const int last = findLastSeparator(path, path.GetLength());
    if (last < 0)
        return CString();
    const int before = findLastSeparator(path, last);
    return path.Mid(before + 1, last - before - 1);
}

void CDlgNewAlbum2::readGenres(const CString &iniPath, QZ::Array<CString> &keys, CStringArray &names)
{
    if (!isFilePath(iniPath))
        return;
    char list[1000] = {};
    // A null key name asks for the names of all keys in the section instead of one value.
    const DWORD got = ::GetPrivateProfileStringA("Alias", nullptr, "", list, sizeof list, iniPath);
    // The keys come as NUL-terminated strings ending with an empty one; a
    // list cut at the buffer's end keeps only its whole keys.
    const char *end = list + (got < sizeof list ? got : sizeof list - 1);
    for (const char *key = list; key < end && *key;) {
        const size_t length = strnlen(key, static_cast<size_t>(end - key));
        // When the names do not fit, the call returns the buffer size less 2, here 998. A key that
        // then runs up to the end may have been cut, so it is dropped rather than looked up under
        // a wrong name.
        if (key + length >= end && got >= sizeof list - 2)
            break;
        char name[100] = {};
        ::GetPrivateProfileStringA("Alias", key, "", name, sizeof name, iniPath);
        // Key and name are added in pairs, so a key's position among the new keys is also its
        // name's position in an array that started empty.
        keys.add(CString(key, static_cast<int>(length)));
        names.Add(name);
        key += length + 1;
    }
}

// Appends the genres of one file to the keys and the combo, and selects the genre whose folder
// holds the current path, or the first one when none matches. genreFolder later uses the combo's
// index as an index into the keys, so both must start empty and the combo must keep the order of
// insertion.
void CDlgNewAlbum2::fillGenres(const char *iniName, const CString &currentPath, QZ::Array<CString> &keys,
                               CComboBox &combo)
{
    const CString current = genreKeyOf(currentPath);
    CStringArray names;
    const int first = keys.size();
    readGenres(AlbumDialogHost::get().pageTextureFolder() + iniName, keys, names);
    int selection = -1;
    // names starts at 0 while keys may already hold entries, hence the offset by first.
    for (int i = first; i < keys.size(); ++i) {
        combo.AddString(names[i - first]);
        if (selection < 0 && std::strcmp(keys[i], current) == 0) // byte for byte, as the keys are stored
            selection = i;
    }
    if (keys.size() > 0)
        combo.SetCurSel(selection >= 0 ? selection : 0);
}

CString CDlgNewAlbum2::genreFolder(const QZ::Array<CString> &keys, const CComboBox &combo) const
{
    const int selection = combo.m_hWnd ? combo.GetCurSel() : -1;
    if (selection < 0 || selection >= keys.size())
        return CString();
    // The key is appended as it is, so the texture folder has to end with a separator.
    return AlbumDialogHost::get().pageTextureFolder() + keys[selection];
}

void CDlgNewAlbum2::showFolder(FShellThumbnailCtrl &list, const CString &folder)
{
    // Without a genre there is no folder to show: the list stays empty.
    if (folder.IsEmpty())
        return;
    // The item-ID list belongs to this function and is freed once SetFolder returns. When the path
    // cannot be turned into one, the list control keeps what it showed before.
    LPITEMIDLIST id = pathToIDList(folder, nullptr);
    if (!id)
        return;
    list.SetFolder(id);
    freeIDList(id);
}

void CDlgNewAlbum2::selectPath(FShellThumbnailCtrl &list, const CString &path)
{
    if (path.IsEmpty())
        return;
    // By path rather than by item-ID list: the shell may spell the list of
    // one file in more than one way.
    for (int index = 0; index < list.GetItemCount(); ++index) {
        // The comparison ignores case, as Windows file names do; when no item matches, the
        // selection is left alone.
        if (itemPath(list, index).CompareNoCase(path) != 0)
            continue;
        list.SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        list.EnsureVisible(index, FALSE);
        return;
    }
}

// Callers may pass the index of a notification unchecked: a click beside the items arrives as -1
// and gives an empty path.
CString CDlgNewAlbum2::itemPath(const FShellThumbnailCtrl &list, int index)
{
    if (index < 0 || index >= list.GetItemCount())
        return CString();
    const FShellThumbnailCtrl::ItemData *data = list.itemData(index);
    return data && data->list ? getIDListPath(data->list) : CString();
}

// Places the controls for a client area of cw by ch pixels. The step buttons, labels and genre
// boxes have fixed places and are moved only when all is set; the others follow the right and
// bottom edges. In 800 by 600 the cover list spans 12 to 787 across and 116 to 590 down, and the
// layout list starts higher, at 86, because its step has no genre box.
void CDlgNewAlbum2::placeControls(int cw, int ch, bool all)
{
    auto place = [](CWnd &w, int x, int y, int width, int height) {
        // A size message may come before the controls are attached, so those without a window are
        // passed over.
        if (w.m_hWnd)
            w.MoveWindow(x, y, width, height, TRUE);
    };
    if (all) {
        place(m_coverButton, 14, 11, 67, 60);
        place(m_layoutButton, 106, 11, 67, 60);
        place(m_backgroundButton, 198, 11, 67, 60);
        place(m_coverLabel, 12, 90, 44, 14);
        place(m_backgroundLabel, 12, 90, 44, 14);
        // The height of 300 includes the opened drop-down list, not just the closed box.
        place(m_coverGenre, 65, 86, 224, 300);
        place(m_backgroundGenre, 65, 86, 224, 300);
    }
    place(m_cancelButton, cw - 71, 11, 65, 61);
    place(m_coverList, 12, 116, cw - 25, ch - 126);
    place(m_backgroundList, 12, 116, cw - 25, ch - 126);
    place(m_layoutList, 12, 86, cw - 25, ch - 96);
}

BOOL CDlgNewAlbum2::OnInitDialog()
{
    FResizeDialog::OnInitDialog();
    AddResizeControl(IDC_WIZ_GRIP, FResizeDialogData::Right | FResizeDialogData::Bottom);
    // The settings replace any paths restored by setStateData. This has to come before fillGenres
    // and selectPath, which use the paths to find the genre and the item to preselect.
    if (m_info) {
        m_coverPath = m_info->coverTexture;
        m_backgroundPath = m_info->innerTexture;
        m_layoutPath = m_info->innerTemplate;
    }
    CRect client;
    GetClientRect(&client);
    // Recorded before the user can resize the window, so that OnSize compares with the size laid
    // out here.
    g_lastClientSize = client.Size();
    placeControls(client.Width(), client.Height(), true);

    m_coverButton.setBitmapId(IDC_WIZ_COVER_STEP);
    m_layoutButton.setBitmapId(IDC_WIZ_LAYOUT_STEP);
    m_backgroundButton.setBitmapId(IDC_WIZ_BACKGROUND_STEP);
    m_cancelButton.setBitmapId(IDB_WIZ_CANCEL);
    m_coverButton.setSelected(TRUE);

    // The genres must be filled before the lists below, because genreFolder reads the combo's
    // selection.
    fillGenres("ALIASPAGE.INI", m_backgroundPath, m_backgroundGenres, m_backgroundGenre);
    fillGenres("ALIASCOVER.INI", m_coverPath, m_coverGenres, m_coverGenre);

    showStep(kCoverStep);

    // The selections below report themselves through LVN_ITEMCHANGED with
    // the paths they came from, so the paths stay as they are.
    CStringArray extensions;
    extensions.Add(".qzf");
    extensions.Add(".png");
    extensions.Add(".jpg");
    m_layoutList.SetThumbnailSize(128);
    m_layoutList.m_thumbnailLoadFlag = 1;
    m_layoutList.SetExtensions(extensions);
    showFolder(m_layoutList, AlbumDialogHost::get().pageTemplateFolder());
    selectPath(m_layoutList, m_layoutPath);

    m_backgroundList.SetThumbnailSize(128);
    m_backgroundList.SetExtensions(extensions);
    // Added only now because .qzb files are meant for the cover list alone; the layout and
    // background lists were given the three extensions above.
    extensions.Add(".qzb");
    m_coverList.SetThumbnailSize(128);
    m_coverList.SetExtensions(extensions);
    showFolder(m_coverList, genreFolder(m_coverGenres, m_coverGenre));
    // If the path's genre was not found, the first genre is shown instead; when the path is not in
    // it, nothing is selected and m_coverPath stays until the user picks a cover.
    selectPath(m_coverList, m_coverPath);
    showFolder(m_backgroundList, genreFolder(m_backgroundGenres, m_backgroundGenre));
    selectPath(m_backgroundList, m_backgroundPath);
    return TRUE;
}

void CDlgNewAlbum2::OnOK() {}

// The step must be one of the three Step values: it is not checked, and OnPaint uses it as an
// array index.
void CDlgNewAlbum2::showStep(int step)
{
    step_ = step;
    showControl(m_coverList, step == kCoverStep);
    showControl(m_coverGenre, step == kCoverStep);
    showControl(m_coverLabel, step == kCoverStep);
    showControl(m_layoutList, step == kLayoutStep);
    showControl(m_backgroundList, step == kBackgroundStep);
    showControl(m_backgroundGenre, step == kBackgroundStep);
    showControl(m_backgroundLabel, step == kBackgroundStep);
    m_coverButton.setSelected(step == kCoverStep);
    m_layoutButton.setSelected(step == kLayoutStep);
    m_backgroundButton.setSelected(step == kBackgroundStep);
    if (m_hWnd) {
        // Covers the guidance text, which OnPaint draws from x = 300; without a repaint the
        // previous step's text would stay on screen.
        const CRect guidance(290, 10, 620, 70);
        InvalidateRect(&guidance);
    }
}

void CDlgNewAlbum2::OnCoverStep() { showStep(kCoverStep); }
void CDlgNewAlbum2::OnLayoutStep() { showStep(kLayoutStep); }
void CDlgNewAlbum2::OnBackgroundStep() { showStep(kBackgroundStep); }

// Changing the genre only refills the list; the stored cover path changes when an item is
// selected.
void CDlgNewAlbum2::OnCoverGenre() { showFolder(m_coverList, genreFolder(m_coverGenres, m_coverGenre)); }

void CDlgNewAlbum2::OnBackgroundGenre()
{
    showFolder(m_backgroundList, genreFolder(m_backgroundGenres, m_backgroundGenre));
}

// Stores the clicked item's path and goes one step on, from cover to layout to background, where
// the click ends the wizard. A click that hits no item with a path changes nothing and stays on
// the step.
void CDlgNewAlbum2::OnListClick(NMHDR *header, LRESULT *result)
{
    *result = 0;
    const auto *click = reinterpret_cast<const NMITEMACTIVATE *>(header);
    switch (header->idFrom) {
    case IDC_WIZ_COVER_LIST: {
        const CString path = itemPath(m_coverList, click->iItem);
        if (path.IsEmpty())
            return;
        m_coverPath = path;
        showStep(kLayoutStep);
        break;
    }
    case IDC_WIZ_LAYOUT_LIST: {
        const CString path = itemPath(m_layoutList, click->iItem);
        if (path.IsEmpty())
            return;
        m_layoutPath = path;
        showStep(kBackgroundStep);
        break;
    }
    case IDC_WIZ_BACKGROUND_LIST: {
        const CString path = itemPath(m_backgroundList, click->iItem);
        if (path.IsEmpty())
            return;
        m_backgroundPath = path;
        finish();
        break;
    }
    default: break;
    }
}

// Follows selections made by keyboard or by selectPath as well as by mouse, and stores the path
// without leaving the step.
void CDlgNewAlbum2::OnListChanged(NMHDR *header, LRESULT *result)
{
    *result = 0;
    const auto *change = reinterpret_cast<const NMLISTVIEW *>(header);
    // Only the change from unselected to selected counts. Focus changes and deselections, such as
    // those of a list being emptied, must not touch the stored path.
    if (!(change->uChanged & LVIF_STATE) || !(change->uNewState & LVIS_SELECTED) ||
        (change->uOldState & LVIS_SELECTED))
        return;
    switch (header->idFrom) {
    case IDC_WIZ_COVER_LIST: {
        const CString path = itemPath(m_coverList, change->iItem);
        if (!path.IsEmpty())
            m_coverPath = path;
        break;
    }
    case IDC_WIZ_LAYOUT_LIST: {
        const CString path = itemPath(m_layoutList, change->iItem);
        if (!path.IsEmpty())
            m_layoutPath = path;
        break;
    }
    case IDC_WIZ_BACKGROUND_LIST: {
        const CString path = itemPath(m_backgroundList, change->iItem);
        if (!path.IsEmpty())
            m_backgroundPath = path;
        break;
    }
    default: break;
    }
}

void CDlgNewAlbum2::OnListDoubleClick(NMHDR *, LRESULT *result) { *result = 0; }

// Completes the design from the chosen cover: the spine uses the cover's own file, and the back
// cover uses the matching back file if it exists, else the cover again. One flag value goes to
// cover, back and spine alike, 1 when the back file was found and 0 when not. The state members
// are set in both branches, so getStateData returns the finished choices.
void CDlgNewAlbum2::finish()
{
    CString back = m_coverPath;
    // makeBackCoverPath works on the copy, so m_coverPath keeps the chosen file; the file check
    // runs only if a name could be formed.
    const bool hasBack = makeBackCoverPath(back) && isFilePath(back);
    const int32_t flag = hasBack ? 1 : 0;
    if (m_info) {
        m_info->coverTexture = m_coverPath;
        m_info->spineImage = m_coverPath;
        m_info->backTexture = hasBack ? back : m_coverPath;
        m_info->innerTexture = m_backgroundPath;
        m_info->innerTemplate = m_layoutPath;
        m_info->coverTextureOption = m_info->backTextureOption = m_info->spineOption = flag;
        m_spinePath = m_info->spineImage;
        m_backCoverPath = m_info->backTexture;
        m_coverFlag = m_info->coverTextureOption;
        m_backCoverFlag = m_info->backTextureOption;
        m_spineFlag = m_info->spineOption;
    } else {
        m_spinePath = m_coverPath;
        m_backCoverPath = hasBack ? back : m_coverPath;
        m_coverFlag = m_backCoverFlag = m_spineFlag = flag;
    }
    // Calls the base class directly, because this class's own OnOK does nothing and would leave
    // the wizard open.
    FResizeDialog::OnOK();
}

void CDlgNewAlbum2::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int cw = client.Width();
    const COLORREF edge = RGB(145, 155, 156);
    // Three nested one-pixel frames around a white strip form the header behind the step buttons
    // and the guidance.
    dc.Draw3dRect(CRect(0, 4, cw, 70), edge, edge);
    dc.Draw3dRect(CRect(1, 5, cw - 1, 69), RGB(204, 204, 204), edge);
    dc.Draw3dRect(CRect(2, 6, cw - 2, 68), RGB(227, 227, 227), edge);
    dc.FillSolidRect(CRect(3, 7, cw - 4, 66), RGB(255, 255, 255));

    CPen shadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    CPen light(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    CPen *old = dc.SelectObject(&shadow);
    const int right = client.right, bottom = client.bottom;
    // Diagonals across the bottom right corner, two dark and one light for each ridge. A distance
    // of 3 runs from 3 pixels above the corner to 3 pixels left of it.
    const int shadows[] = {3, 4, 7, 8, 11, 12};
    for (int d : shadows) {
        dc.MoveTo(right, bottom - d);
        dc.LineTo(right - d, bottom);
    }
    dc.SelectObject(&light);
    const int lights[] = {5, 9, 13};
    for (int d : lights) {
        dc.MoveTo(right, bottom - d);
        dc.LineTo(right - d, bottom);
    }
    // The pens are destroyed before dc at the end of the function, so neither may still be
    // selected then.
    dc.SelectObject(old);

    CFont *oldFont = dc.SelectObject(AlbumDialogHost::get().uiFont());
    dc.SetTextColor(RGB(0, 0, 255));
    dc.SetBkMode(TRANSPARENT);
    const int rows[] = {15, 34, 53};
    for (int i = 0; i < 3; ++i)
        dc.TextOut(300, rows[i], kGuidance[step_][i], static_cast<int>(std::strlen(kGuidance[step_][i])));
    dc.SelectObject(oldFont);
}

void CDlgNewAlbum2::OnSize(UINT type, int cx, int cy)
{
    FResizeDialog::OnSize(type, cx, cy);
    // Minimizing reports an empty client area; laying out for it would collapse the lists and lose
    // the last real size.
    if (type == SIZE_MINIMIZED)
        return;
    const CSize last = g_lastClientSize;
    if (cx != last.cx) {
        // Repaints from 13 pixels inside the smaller of both widths, which covers the corner's
        // diagonals at their old and new places. Growing from 800 to 900 repaints 787 to 900,
        // shrinking back repaints 787 to 800. The height below works the same way.
        const int from = (cx < last.cx ? cx : last.cx) - 13;
        const CRect band(from, 0, cx, cy);
        InvalidateRect(&band);
    }
    if (cy != last.cy) {
        const int from = (cy < last.cy ? cy : last.cy) - 13;
        const CRect band(0, from, cx, cy);
        InvalidateRect(&band);
    }
    g_lastClientSize = CSize(cx, cy);
    placeControls(cx, cy, false);
}

void CDlgNewAlbum2::applyMinTrackSize(MINMAXINFO *info)
{
    info->ptMinTrackSize.x = kMinTrackWidth;
    info->ptMinTrackSize.y = kMinTrackHeight;
}

void CDlgNewAlbum2::OnGetMinMaxInfo(MINMAXINFO *info)
{
    // The base class goes first so that the minimum set afterwards is the one that holds.
    FResizeDialog::OnGetMinMaxInfo(info);
    applyMinTrackSize(info);
}

// The album settings dialog.

IMPLEMENT_DYNAMIC(CDlgNewAlbum, YDialogBase)

BEGIN_MESSAGE_MAP(CDlgNewAlbum, YDialogBase)
ON_BN_CLICKED(IDC_ALBUM_QUALITY_HIGH, OnHigh)
ON_BN_CLICKED(IDC_ALBUM_QUALITY_NORMAL, OnNormal)
ON_BN_CLICKED(IDC_ALBUM_QUALITY_LOW, OnLow)
ON_BN_CLICKED(IDC_ALBUM_COLOR, OnColour)
END_MESSAGE_MAP()

CDlgNewAlbum::CDlgNewAlbum(CWnd *parent) : YDialogBase(IDD_NEW_ALBUM, parent) {}

void CDlgNewAlbum::DoDataExchange(CDataExchange *dx)
{
    YDialogBase::DoDataExchange(dx);
    // The buttons are attached together on the first pass, so one handle is enough to recognize a
    // later one.
    if (m_high.m_hWnd)
        return;
    DDX_Control(dx, IDC_ALBUM_QUALITY_HIGH, m_high);
    DDX_Control(dx, IDC_ALBUM_QUALITY_NORMAL, m_normal);
    DDX_Control(dx, IDC_ALBUM_QUALITY_LOW, m_low);
}

// Accepts 640, 320 and 160 and turns any other value into 320, so that exactly one of the three
// buttons is checked and m_quality always agrees with it.
void CDlgNewAlbum::setQuality(int32_t quality)
{
    if (quality != 640 && quality != 160)
        quality = 320;
    m_quality = quality;
    m_high.SetCheck(quality == 640 ? BST_CHECKED : BST_UNCHECKED);
    m_normal.SetCheck(quality == 320 ? BST_CHECKED : BST_UNCHECKED);
    m_low.SetCheck(quality == 160 ? BST_CHECKED : BST_UNCHECKED);
}

BOOL CDlgNewAlbum::OnInitDialog()
{
    YDialogBase::OnInitDialog();
    // The limit applies to what the user types; a longer title set from the settings below is
    // still shown whole.
    SendDlgItemMessage(IDC_ALBUM_NAME, EM_LIMITTEXT, kNameLimit);
    if (m_info) {
        m_name = m_info->title;
        m_quality = m_info->photoResolution;
        // The colour has red in its lowest byte, then green, then blue. Multiplying by 257 spreads
        // 8 bits over the full 16-bit range: 255 becomes 65535 and 128 becomes 32896. OnOK shifts
        // right by 8, which gives back the same bytes.
        const uint32_t c = static_cast<uint32_t>(m_info->titleColour);
        m_colour = QZ::WRGBColor(static_cast<uint16_t>((c & 0xFF) * 257), static_cast<uint16_t>(((c >> 8) & 0xFF) * 257),
                                 static_cast<uint16_t>(((c >> 16) & 0xFF) * 257), 0xFFFF);
    }
    SetDlgItemText(IDC_ALBUM_NAME, m_name);
    setQuality(m_quality);
    return TRUE;
}

void CDlgNewAlbum::OnHigh() { setQuality(640); }
void CDlgNewAlbum::OnNormal() { setQuality(320); }
void CDlgNewAlbum::OnLow() { setQuality(160); }

bool CDlgNewAlbum::chooseColour(QZ::WRGBColor &colour)
{
    CDlgColorChoice dialog(this);
    dialog.SetColorData(nullptr, -1, colour);
    // On cancel the caller's colour is left unchanged.
    if (dialog.DoModal() != IDOK)
        return false;
    colour = dialog.colour();
    return true;
}

void CDlgNewAlbum::OnColour()
{
    QZ::WRGBColor colour = m_colour;
    if (chooseColour(colour))
        m_colour = colour;
}

void CDlgNewAlbum::OnOK()
{
    CString name;
    GetDlgItemText(IDC_ALBUM_NAME, name);
    // Returning before the base class's OnOK keeps the dialog open until there is a name; the
    // settings are not touched before that.
    if (name.IsEmpty()) {
        MessageBox("アルバム名を入力してください。", nullptr, MB_OK);
        return;
    }
    m_name = name;
    if (m_info) {
        m_info->title = name;
        m_info->photoResolution = m_quality;
        m_info->titleColour =
            static_cast<int32_t>(RGB(m_colour.red >> 8, m_colour.green >> 8, m_colour.blue >> 8));
    }
    YDialogBase::OnOK();
}
