#include "album/dialogs/YCtrlCacheViewFrame.h"

#include "framework/display/cache/CacheView.h"
#include "framework/winenv/WDC.h"

namespace {

// The margins around the picture take the frame's grey.
void paintMargin(QZ::WDC *surface, const QZ::IntRect &rect, void *, int)
{
    if (surface && surface->device && rect.right >= rect.left && rect.bottom >= rect.top)
        surface->device->FillSolidRect(rect.left, rect.top, rect.right - rect.left + 1, rect.bottom - rect.top + 1,
                                       YCtrlCacheViewFrame::kBackground);
}

} // namespace

BEGIN_MESSAGE_MAP(YCtrlCacheViewFrame, CWnd)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

YCtrlCacheViewFrame::~YCtrlCacheViewFrame()
{
    dropView();
    if (m_ownsBitmap)
        delete bitmap_;
    bitmap_ = nullptr;
}

void YCtrlCacheViewFrame::dropView()
{
    if (bitmap_ && view_)
        bitmap_->removeCache(view_, false, false);
    delete view_;
    view_ = nullptr;
}

double YCtrlCacheViewFrame::zoom() const { return view_ ? view_->scale() : 0.0; }

void YCtrlCacheViewFrame::setBitmap(QZ::FBitmap *bitmap)
{
    dropView();
    if (m_ownsBitmap && bitmap_ != bitmap)
        delete bitmap_;
    bitmap_ = nullptr;
    if (!bitmap)
        return;

    bitmap_ = bitmap;
    QZ::setStrokeViewGuideMode(2);
    view_ = new QZ::CacheView(bitmap, 1.0, 0, true);
    view_->setOverlay(false);
    bitmap->addCache(view_, false);
    view_->marginLeft = view_->marginRight = view_->marginTop = view_->marginBottom = 1;
    view_->engine.mode = 0;

    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    double fit = 1.0;
    if (bitmap->width > 0 && bitmap->height > 0) {
        const double zx = static_cast<double>(w - 7) / bitmap->width;
        const double zy = static_cast<double>(h - 7) / bitmap->height;
        fit = zx < zy ? zx : zy;
    }
    m_offsetX = static_cast<int>((w - bitmap->width * fit) * 0.5);
    m_offsetY = static_cast<int>((h - bitmap->height * fit) * 0.5);
    if (fit > 0.0 && fit != view_->scale())
        view_->setZoom(fit);

    if (!m_timerRunning && m_hWnd) {
        SetTimer(kTimer, kTimerPeriod);
        m_timerRunning = true;
    }
}

void YCtrlCacheViewFrame::OnLButtonDown(UINT, CPoint)
{
    if (m_clickThrough)
        Default();
}

void YCtrlCacheViewFrame::OnLButtonUp(UINT, CPoint point)
{
    if (m_clickThrough) {
        Default();
        return;
    }
    const double z = zoom();
    if (z <= 0.0)
        return;
    Click click = {};
    click.header.hwndFrom = m_hWnd;
    click.header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    click.header.code = 0;
    click.x = static_cast<int32_t>((point.x - m_offsetX) / z);
    click.y = static_cast<int32_t>((point.y - m_offsetY) / z);
    if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessage(parent, WM_NOTIFY, click.header.idFrom, reinterpret_cast<LPARAM>(&click));
}

void YCtrlCacheViewFrame::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kBackground);
    if (!bitmap_ || !view_)
        return;
    view_->markAll(true);
    QZ::WDC surface(&dc);
    const QZ::IntRect whole(0, 0, bitmap_->width, bitmap_->height);
    const QZ::TmpPoint<int> offset(m_offsetX, m_offsetY);
    while (surface.drawCacheViewRect(offset, view_, whole, 1000, paintMargin) > 0) {
    }
}

void YCtrlCacheViewFrame::OnTimer(UINT_PTR id)
{
    if (id != kTimer) {
        Default();
        return;
    }
    if (!view_)
        return;
    CClientDC dc(this);
    QZ::WDC surface(&dc);
    surface.drawCacheView(QZ::TmpPoint<int>(m_offsetX, m_offsetY), view_, 50, paintMargin);
}

void YCtrlCacheViewFrame::OnDestroy()
{
    if (m_timerRunning) {
        KillTimer(kTimer);
        m_timerRunning = false;
    }
    Default();
}
