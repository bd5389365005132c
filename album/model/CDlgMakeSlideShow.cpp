/*
 * Collects the settings of a slide show in a dialog and lets the user choose a transition in a
 * dialog supplied by Transition.dll. Clicks keep the loop mode and music path in members; OnOK
 * reads the interval and size, and fillSettings then writes them to the caller's settings. The
 * settings and the effect are held by reference and must outlive the dialog. The transition goes
 * its own way: runEffectDialog writes its parameters to the effect at once, so a later Cancel does
 * not undo them. The music path is not part of the settings filled here; it stays in m_musicPath.
 */
#include "album/model/CDlgMakeSlideShow.h"

#include "album/model/AlbumFiles.h"
#include "album/model/SlideShowIds.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/tiles/Plane8.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr DWORD kEffectHelp = 0x2010D;

// The block the transition library's dialog reads and writes.
struct PreviewBlock {
    // The three buffers belong to runEffectDialog and must live until the library's call returns.
    uint8_t *pictureA;
    uint8_t *pictureB;
    uint8_t *work;
    int32_t width, height;
    int32_t zero;
    int32_t params[5];
    int32_t zero2;
};
// Holds only with 4-byte pointers: 12 bytes of pointers, 8 of size, 4, 20 of parameters and 4 make
// 48. A 64-bit build stops here instead of passing a block of another layout.
static_assert(sizeof(PreviewBlock) == 48, "the library's block");

using TransitionDialog = int(__stdcall *)(PreviewBlock *, HWND, void(__stdcall *)());

void __stdcall effectHelp()
{
    if (CWinApp *app = AfxGetApp())
        app->WinHelp(kEffectHelp, HELP_CONTEXT);
}

// Rows of blue, green, red and alpha (full) of `width` pixels and at most
// `height` rows of the picture; rows beyond it stay black.
std::vector<uint8_t> previewPixels(QZ::FBitmap *picture, int width, int height)
{
    // Widened before multiplying, so the product is not formed in int. Everything starts at zero,
    // alpha included.
    std::vector<uint8_t> out(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    if (!picture)
        return out;
    // The picture may be smaller than the buffer: 320 x 240 in a buffer of 640 x 480 fills the
    // upper left quarter, and the rest stays zero.
    const int w = std::min(width, picture->width), h = std::min(height, picture->height);
    if (w <= 0 || h <= 0)
        return out;
    QZ::Plane8Set planes;
    planes.width = w;
    planes.height = h;
    picture->readRect8Planes(QZ::FBitmap::Point(0, 0), QZ::FBitmap::Point(0, 0), w, h, planes);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are spaced by the buffer's `width`, not by the copied `w`: at width 640, x = 2
            // and y = 1 start at byte (640 + 2) * 4 = 2568.
            uint8_t *p = &out[(static_cast<size_t>(y) * width + x) * 4];
            for (int c = 0; c < 3; ++c) {
                const QZ::Plane8 *plane = c < planes.count ? planes.plane(c) : nullptr;
                // A missing plane counts as 0, and a plane without data has one constant value for
                // all its pixels.
                const uint8_t v = !plane ? 0 : plane->data ? plane->data[y * plane->width + x] : plane->constant;
                // Reverses the order: plane 0 goes to byte 2 and plane 2 to byte 0.
                p[2 - c] = v;
            }
            p[3] = 255;
        }
    return out;
}

} // namespace

BEGIN_MESSAGE_MAP(CDlgMakeSlideShow, CDialog)
ON_BN_CLICKED(IDC_SLIDE_LOOP, OnLoop)
ON_BN_CLICKED(IDC_SLIDE_ONCE, OnOnce)
ON_BN_CLICKED(IDC_SLIDE_MUSIC_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_SLIDE_EFFECT, OnEffect)
END_MESSAGE_MAP()

CDlgMakeSlideShow::CDlgMakeSlideShow(SlideShowSettings &s, SlideShowEffect &e, QZ::FBitmap *a, QZ::FBitmap *b,
                                     CWnd *parent)
    : CDialog(IDD, parent), settings(s), effect(e), previewA(a), previewB(b)
{
}

// The base class call comes first, as the controls are set after it. The size always starts at the
// screen's, whatever m_sizeRadio holds.
BOOL CDlgMakeSlideShow::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemInt(IDC_SLIDE_INTERVAL, static_cast<UINT>(m_interval), TRUE);
    CheckRadioButton(IDC_SLIDE_LOOP, IDC_SLIDE_ONCE, m_loopMode == 1 ? IDC_SLIDE_ONCE : IDC_SLIDE_LOOP);
    SetDlgItemText(IDC_SLIDE_MUSIC_NAME, "なし");
    CheckRadioButton(IDC_SLIDE_SIZE_SCREEN, IDC_SLIDE_SIZE_1280, IDC_SLIDE_SIZE_SCREEN);
    return TRUE;
}

void CDlgMakeSlideShow::OnLoop()
{
    m_loopMode = 0;
    CheckRadioButton(IDC_SLIDE_LOOP, IDC_SLIDE_ONCE, IDC_SLIDE_LOOP);
}

void CDlgMakeSlideShow::OnOnce()
{
    m_loopMode = 1;
    CheckRadioButton(IDC_SLIDE_LOOP, IDC_SLIDE_ONCE, IDC_SLIDE_ONCE);
}

void CDlgMakeSlideShow::OnBrowse()
{
    CFileDialog dialog(TRUE, ".wav", "*.wav", OFN_HIDEREADONLY,
                       "ｵｰﾃﾞｨｵ ﾌｧｲﾙ (*.wav)|*.wav|All Files (*.*)|*.*||", this);
    // Cancel keeps the music file chosen before.
    if (dialog.DoModal() != IDOK)
        return;
    m_musicPath = dialog.GetPathName();
    SetDlgItemText(IDC_SLIDE_MUSIC_NAME, m_musicPath);
}

void CDlgMakeSlideShow::pictureSize(int radio, int32_t &width, int32_t &height)
{
    switch (radio) {
    case IDC_SLIDE_SIZE_640: width = 640, height = 480; return;
    case IDC_SLIDE_SIZE_800: width = 800, height = 600; return;
    case IDC_SLIDE_SIZE_1024: width = 1024, height = 768; return;
    case IDC_SLIDE_SIZE_1280: width = 1280, height = 1024; return;
    default: break;
    }
    // A null window gives the device context of the whole screen, which has to be released again.
    HDC screen = ::GetDC(nullptr);
    width = ::GetDeviceCaps(screen, HORZRES);
    height = ::GetDeviceCaps(screen, VERTRES);
    ::ReleaseDC(nullptr, screen);
}

// The interval is converted first, so a false return leaves the caller's settings untouched.
bool CDlgMakeSlideShow::fillSettings()
{
    int32_t milliseconds = 0;
    if (!slideShowInterval(m_interval, milliseconds))
        return false;
    settings.musicItem = -1;
    settings.pageCounter = 0;
    settings.unused = -1;
    settings.interval = milliseconds;
    settings.loopMode = m_loopMode;
    pictureSize(m_sizeRadio, settings.width, settings.height);
    return true;
}

void CDlgMakeSlideShow::OnOK()
{
    BOOL ok = FALSE;
    m_interval = static_cast<int>(GetDlgItemInt(IDC_SLIDE_INTERVAL, &ok, TRUE));
    // Stays 0 if no size button is checked, which pictureSize answers with the screen's size.
    m_sizeRadio = 0;
    for (int id : {IDC_SLIDE_SIZE_SCREEN, IDC_SLIDE_SIZE_640, IDC_SLIDE_SIZE_800, IDC_SLIDE_SIZE_1024, IDC_SLIDE_SIZE_1280})
        if (::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED)
            m_sizeRadio = id;
    // Returning without the base class call keeps the dialog open, with the focus back on the
    // interval.
    if (!fillSettings()) {
        AfxMessageBox("待ち時間が長すぎます。", MB_ICONEXCLAMATION);
        if (HWND edit = ::GetDlgItem(m_hWnd, IDC_SLIDE_INTERVAL))
            ::SetFocus(edit);
        return;
    }
    CDialog::OnOK();
}

bool CDlgMakeSlideShow::runEffectDialog()
{
    CString folder;
    getProgramFolder(folder);
    HMODULE library = ::LoadLibraryA(folder + "Transition.dll");
    if (!library)
        return false;
    // Looked up by ordinal, and the cast cannot check the signature: TransitionDialog and
    // PreviewBlock must match what the library expects.
    auto entry = reinterpret_cast<TransitionDialog>(
        reinterpret_cast<void (*)()>(::GetProcAddress(library, MAKEINTRESOURCEA(4))));
    if (!entry) {
        ::FreeLibrary(library);
        return false;
    }
    // Both previews take the size of picture A, so picture B is cropped or padded to it. Without
    // picture A the size is 0 x 0 and the buffers are empty.
    const int width = previewA ? previewA->width : 0, height = previewA ? previewA->height : 0;
    std::vector<uint8_t> a = previewPixels(previewA, width, height);
    std::vector<uint8_t> b = previewPixels(previewB, width, height);
    std::vector<uint8_t> work(a.size(), 0);
    PreviewBlock block = {};
    block.pictureA = a.data();
    block.pictureB = b.data();
    block.work = work.data();
    block.width = width;
    block.height = height;
    std::memcpy(block.params, effect.params, sizeof block.params);
    // The library must stay loaded and the buffers alive until this returns; the parameters are
    // then copied back from the block.
    entry(&block, m_hWnd, effectHelp);
    std::memcpy(effect.params, block.params, sizeof block.params);
    ::FreeLibrary(library);
    return true;
}
