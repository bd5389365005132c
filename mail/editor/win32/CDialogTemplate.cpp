// The template dialog and its preview loader.
#include "mail/editor/CDialogTemplate.h"

#include "framework/core/Sjis.h"
#include "mail/editor/EditorHost.h"
#include "mail/editor/EditorScreen.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(CDialogTemplate, CDialog)

BEGIN_MESSAGE_MAP(CDialogTemplate, CDialog)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
ON_BN_CLICKED(IDC_TPL_BROWSE, onBrowse)
END_MESSAGE_MAP()

namespace {

void deleteScreenBitmap(void *bitmap)
{
    if (!bitmap)
        return;
    if (EditorScreen *screen = EditorScreen::current())
        screen->deleteBitmap(bitmap);
}

// Whether the text's last character (double-byte aware) is a backslash.
bool endsWithBackslash(const char *text)
{
    bool last = false;
    for (const char *p = text; *p; ++p) {
        if (QZ::isSjisLeadByte(static_cast<unsigned char>(*p)) && p[1]) {
            ++p;
            last = false;
            continue;
        }
        last = *p == '\\';
    }
    return last;
}

// The bytes into an empty buffer.
void copyBytes(QZ::AlignedBuf &to, const QZ::AlignedBuf &from)
{
    if (from.count <= 0 || !from.data)
        return;
    to.allocBytes(from.count);
    std::memcpy(to.data, from.data, static_cast<size_t>(from.count));
}

} // namespace

// ---- Cells -------------------------------------------------------------------

std::atomic<int> CDialogTemplate::Cell::live{0};

CDialogTemplate::Cell::Cell() : bitmap(nullptr), width(0), height(0), state(StateNothing) { ++live; }

CDialogTemplate::Cell::~Cell()
{
    deleteScreenBitmap(bitmap);
    --live;
}

CDialogTemplate::Cell *CDialogTemplate::Cell::copy() const
{
    Cell *c = new Cell;
    c->path = path;
    c->subject = subject;
    copyBytes(c->preview, preview);
    c->state = state;
    return c;
}

// ---- The dialog ----------------------------------------------------------------

CDialogTemplate::CDialogTemplate(QZ::String &f, CWnd *parent)
    : CDialog(IDD_TEMPLATE, parent), callerFolder(f), folder(f), cells(0, 3000), selected(-1), scrollPos(0),
      total(0), largeCell(nullptr), gridRect{0, 0, 0, 0}, largeRect{0, 0, 0, 0}, scrollBar(nullptr),
      largeRequest_(nullptr), queue_(0, 2000), deletions_(0, 16), current_(nullptr), stop_(false)
{
}

CDialogTemplate::~CDialogTemplate()
{
    stopLoader();
    for (Cell *c : cells)
        delete c;
    for (Cell *c : deletions_)
        delete c;
    delete largeCell;
}

QZ::String CDialogTemplate::captionOf(const char *path)
{
    const char *name = path;
    for (const char *p = path; *p; ++p) {
        if (QZ::isSjisLeadByte(static_cast<unsigned char>(*p)) && p[1]) {
            ++p;
            continue;
        }
        if (*p == '\\')
            name = p + 1;
    }
    const char *dot = std::strchr(name, '.');
    return QZ::String(std::string(name, dot ? static_cast<size_t>(dot - name) : std::strlen(name)).c_str());
}

BOOL CDialogTemplate::OnInitDialog()
{
    CDialog::OnInitDialog();
    HWND grid = ::GetDlgItem(m_hWnd, IDC_TPL_GRID), large = ::GetDlgItem(m_hWnd, IDC_TPL_LARGE);
    RECT r = {0, 0, 0, 0};
    ::GetWindowRect(grid, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT *>(&r), 2);
    gridRect = r;
    gridRect.right -= 16;
    scrollBar = ::CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, r.right - 15, r.top, 15,
                                  r.bottom - r.top, m_hWnd, nullptr, AfxGetInstanceHandle(), nullptr);
    ::GetWindowRect(large, &largeRect);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT *>(&largeRect), 2);

    scanFolder();
    SetDlgItemText(IDC_TPL_FOLDER, folder.c_str());
    SetWindowText("開く");
    // The services the loader uses, settled before it starts.
    EditorScreen::current();
    EditorHost::current();
    loader_ = std::thread([this] { loaderMain(); });
    return TRUE;
}

void CDialogTemplate::scanFolder()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The loader's cell stays alive until it is done with it.
        const int busy = current_ ? cells.find(current_) : -1;
        if (busy >= 0) {
            deletions_.append(current_);
            cells[busy] = nullptr;
        }
        queue_.removeAll();
        for (Cell *c : cells)
            delete c;
        cells.removeAll();
    }

    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    const std::string pattern = std::string(folder.c_str()) + "*.ftx";
    HANDLE find = ::FindFirstFileA(pattern.c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.push_back(found.cFileName);
        } while (::FindNextFileA(find, &found));
        ::FindClose(find);
    }
    std::sort(names.begin(), names.end()); // char_traits<char>: unsigned bytes
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const std::string &name : names) {
            Cell *c = new Cell;
            c->path = (std::string(folder.c_str()) + name).c_str();
            cells.append(c);
        }
    }

    scrollPos = 0;
    total = cells.size() * CellHeight;
    if (scrollBar) {
        if (total > gridHeight()) {
            ::EnableWindow(scrollBar, TRUE);
            ::SetScrollRange(scrollBar, SB_CTL, 0, total - gridHeight(), FALSE);
            ::SetScrollPos(scrollBar, SB_CTL, 0, TRUE);
        } else {
            ::SetScrollRange(scrollBar, SB_CTL, 0, 0, TRUE);
            ::EnableWindow(scrollBar, FALSE);
        }
    }
    InvalidateRect(&gridRect, FALSE);
    if (HWND ok = ::GetDlgItem(m_hWnd, IDOK))
        ::EnableWindow(ok, FALSE);
    selected = -1;
}

void CDialogTemplate::onBrowse()
{
    QZ::String chosen;
    if (EditorHost::current()->pickFolder(m_hWnd, "フォルダの指定", folder.c_str(), chosen) != 1)
        return;
    std::string f = chosen.c_str();
    if (!endsWithBackslash(f.c_str()))
        f += '\\';
    folder = f.c_str();
    SetDlgItemText(IDC_TPL_FOLDER, folder.c_str());
    scanFolder();
}

// ---- Painting ------------------------------------------------------------------

void CDialogTemplate::OnPaint()
{
    CPaintDC paint(this);
    HDC dc = paint.GetSafeHdc();
    const int gw = gridRect.right - gridRect.left, gh = gridHeight();
    if (gw <= 0 || gh <= 0)
        return;
    HDC mem = ::CreateCompatibleDC(dc), source = ::CreateCompatibleDC(dc);
    HBITMAP sheet = ::CreateCompatibleBitmap(dc, gw, gh);
    HGDIOBJ oldSheet = ::SelectObject(mem, sheet);
    HFONT font = reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = font ? ::SelectObject(mem, font) : nullptr;
    RECT all = {0, 0, gw, gh};
    ::FillRect(mem, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::FillRect(dc, &largeRect, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::SetBkMode(mem, TRANSPARENT);

    auto drawCentred = [&](HDC target, HBITMAP bitmap, int w, int h, int left, int top, int boxW, int boxH) {
        HGDIOBJ old = ::SelectObject(source, bitmap);
        ::BitBlt(target, left + (boxW - w) / 2, top + (boxH - h) / 2, w, h, source, 0, 0, SRCCOPY);
        ::SelectObject(source, old);
    };

    bool queued = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (largeCell && largeCell->state == StateLarge && largeCell->bitmap)
            drawCentred(dc, static_cast<HBITMAP>(largeCell->bitmap), largeCell->width, largeCell->height,
                        largeRect.left, largeRect.top, largeRect.right - largeRect.left,
                        largeRect.bottom - largeRect.top);
        for (int row = scrollPos / CellHeight; row <= (gh + scrollPos) / CellHeight; ++row) {
            if (row >= cells.size())
                break;
            Cell *c = cells[row];
            const int y = row * CellHeight - scrollPos;
            if (row == selected) {
                RECT band = {0, y, BoxWidth, y + CellHeight};
                ::FillRect(mem, &band, ::GetSysColorBrush(COLOR_HIGHLIGHT));
            }
            if (c->state == StateNothing && c != current_ && queue_.find(c) < 0) {
                if (queue_.size() > 0)
                    queue_.insertAt(0, c);
                else
                    queue_.append(c);
                queued = true;
            }
            if (c->state == StateThumbnail && c->bitmap)
                drawCentred(mem, static_cast<HBITMAP>(c->bitmap), c->width, c->height, 0, y, BoxWidth, BoxHeight);
            const QZ::String caption = captionOf(c->path.c_str());
            SIZE extent = {0, 0};
            ::GetTextExtentPoint32A(mem, caption.c_str(), caption.size(), &extent);
            const int x = extent.cx > BoxWidth ? 0 : BoxWidth / 2 - extent.cx / 2;
            ::SetTextColor(mem, row == selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
            ::TextOutA(mem, x, y + BoxHeight, caption.c_str(), caption.size());
        }
    }
    if (queued)
        wake_.notify_one();

    HBRUSH black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    ::FrameRect(mem, &all, black);
    ::FrameRect(dc, &largeRect, black);
    ::BitBlt(dc, gridRect.left, gridRect.top, gw, gh, mem, 0, 0, SRCCOPY);
    if (oldFont)
        ::SelectObject(mem, oldFont);
    ::SelectObject(mem, oldSheet);
    ::DeleteObject(sheet);
    ::DeleteDC(source);
    ::DeleteDC(mem);
}

// ---- Selection and scrolling ---------------------------------------------------

void CDialogTemplate::select(int row)
{
    if (row == selected || row < 0 || row >= cells.size())
        return;
    selected = row;
    InvalidateRect(&gridRect, FALSE);
    InvalidateRect(&largeRect, FALSE);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Cell *c = cells[row]->copy();
        // The old copy may be the one the loader is enlarging: it frees it.
        if (largeCell)
            deletions_.append(largeCell);
        largeRequest_ = c;
        largeCell = c;
    }
    wake_.notify_one();
    selectedPath = cells[row]->path;
    if (HWND ok = ::GetDlgItem(m_hWnd, IDOK))
        ::EnableWindow(ok, TRUE);
}

void CDialogTemplate::OnLButtonDown(UINT, CPoint p)
{
    if (p.x < gridRect.left || p.x >= gridRect.right || p.y < gridRect.top || p.y >= gridRect.bottom)
        return;
    const int offset = scrollPos + p.y - gridRect.top;
    if (offset < 0)
        return;
    select(offset / CellHeight);
}

void CDialogTemplate::OnLButtonDblClk(UINT, CPoint p)
{
    if (p.x >= gridRect.left && p.x < gridRect.right && p.y >= gridRect.top && p.y < gridRect.bottom) {
        if (selected >= 0)
            OnOK();
        return;
    }
    Default();
}

int CDialogTemplate::scrollMax() const { return std::max(0, total - gridHeight()); }

void CDialogTemplate::scrollTo(int pos)
{
    pos = std::max(0, std::min(pos, scrollMax()));
    if (scrollBar)
        ::SetScrollPos(scrollBar, SB_CTL, pos, TRUE);
    scrollPos = pos;
    InvalidateRect(&gridRect, FALSE);
}

void CDialogTemplate::OnVScroll(UINT code, UINT pos, CScrollBar *)
{
    int to = scrollPos;
    switch (code) {
    case SB_LINEUP:
        to -= CellHeight;
        break;
    case SB_LINEDOWN:
        to += CellHeight;
        break;
    case SB_PAGEUP:
        to -= gridHeight() / 2;
        break;
    case SB_PAGEDOWN:
        to += gridHeight() / 2;
        break;
    case SB_TOP:
        to = 0;
        break;
    case SB_BOTTOM:
        to = scrollMax();
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        to = static_cast<int>(pos);
        break;
    default:
        break;
    }
    scrollTo(to);
}

BOOL CDialogTemplate::OnMouseWheel(UINT, short delta, CPoint p)
{
    POINT client = {p.x, p.y};
    ::ScreenToClient(m_hWnd, &client);
    if (client.x < gridRect.left || client.x >= gridRect.right || client.y < gridRect.top ||
        client.y >= gridRect.bottom)
        return static_cast<BOOL>(Default());
    scrollTo(scrollPos + (delta <= 0 ? CellHeight : -CellHeight));
    return TRUE;
}

// ---- The loader ------------------------------------------------------------------

void CDialogTemplate::makeBitmap(Cell &cell, int boxWidth, int boxHeight)
{
    // Only the loader writes a cell it holds; it publishes under the mutex.
    QZ::AlignedBuf preview;
    QZ::String subject = cell.subject;
    const bool readHead = cell.state == StateNothing;
    if (readHead)
        EditorHost::current()->readDocumentHeader(cell.path.c_str(), preview, subject);
    const QZ::AlignedBuf &bytes = readHead ? preview : cell.preview;

    void *bitmap = nullptr;
    int w = 0, h = 0;
    EditorScreen *screen = EditorScreen::current();
    if (screen && bytes.count > 0) {
        // The decoder may read a little past the stream's end.
        std::vector<char> padded(static_cast<size_t>(bytes.count) + 16384, 0);
        std::memcpy(padded.data(), bytes.data, static_cast<size_t>(bytes.count));
        int pw = 0, ph = 0;
        if (void *picture = screen->bitmapFromJpeg(padded.data(), bytes.count, &pw, &ph)) {
            if (pw > 0 && ph > 0) {
                const double scale = std::min(1.0, std::min(static_cast<double>(boxWidth) / pw,
                                                            static_cast<double>(boxHeight) / ph));
                w = std::max(1, static_cast<int>(pw * scale));
                h = std::max(1, static_cast<int>(ph * scale));
                if (w == pw && h == ph) {
                    bitmap = picture;
                    picture = nullptr;
                } else {
                    HDC screenDc = ::GetDC(nullptr);
                    HDC from = ::CreateCompatibleDC(screenDc), to = ::CreateCompatibleDC(screenDc);
                    HBITMAP reduced = ::CreateCompatibleBitmap(screenDc, w, h);
                    HGDIOBJ oldFrom = ::SelectObject(from, static_cast<HBITMAP>(picture));
                    HGDIOBJ oldTo = ::SelectObject(to, reduced);
                    ::StretchBlt(to, 0, 0, w, h, from, 0, 0, pw, ph, SRCCOPY);
                    ::SelectObject(to, oldTo);
                    ::SelectObject(from, oldFrom);
                    ::DeleteDC(to);
                    ::DeleteDC(from);
                    ::ReleaseDC(nullptr, screenDc);
                    bitmap = reduced;
                }
            }
            deleteScreenBitmap(picture);
        }
    }

    std::lock_guard<std::mutex> lock(mutex_);
    if (readHead) {
        copyBytes(cell.preview, preview);
        cell.subject = subject;
    }
    deleteScreenBitmap(cell.bitmap);
    cell.bitmap = bitmap;
    cell.width = bitmap ? w : 0;
    cell.height = bitmap ? h : 0;
}

void CDialogTemplate::loaderMain()
{
    const int largeW = largeRect.right - largeRect.left, largeH = largeRect.bottom - largeRect.top;
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        bool worked = false;
        if (largeRequest_) {
            Cell *job = largeRequest_;
            largeRequest_ = nullptr;
            if (job->state != StateLarge) {
                current_ = job;
                lock.unlock();
                makeBitmap(*job, largeW, largeH);
                lock.lock();
                job->state = StateLarge;
                current_ = nullptr;
                ::InvalidateRect(m_hWnd, &largeRect, FALSE);
                worked = true;
            }
        }
        if (!stop_ && queue_.size() > 0) {
            Cell *job = queue_[0];
            queue_.removeAt(0);
            current_ = job;
            lock.unlock();
            makeBitmap(*job, BoxWidth, BoxHeight);
            lock.lock();
            job->state = StateThumbnail;
            current_ = nullptr;
            ::InvalidateRect(m_hWnd, &gridRect, FALSE);
            worked = true;
        }
        if (deletions_.size() > 0) {
            QZ::Array<Cell *> gone(0, 16);
            gone.swap(deletions_);
            lock.unlock();
            for (Cell *c : gone)
                delete c;
            lock.lock();
        }
        if (stop_)
            break;
        wake_.wait_for(lock, std::chrono::milliseconds(worked ? 5 : 100));
    }
}

void CDialogTemplate::stopLoader()
{
    if (!loader_.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    loader_.join();
}

void CDialogTemplate::OnOK()
{
    stopLoader();
    callerFolder = folder;
    EndDialog(IDOK);
}

void CDialogTemplate::OnCancel()
{
    stopLoader();
    callerFolder = folder;
    EndDialog(IDCANCEL);
}
