#pragma once
// A child window showing a layered bitmap scaled to fit, centred on grey,
// through a display view that renders only changed tiles and keeps refining
// on a timer. It is also a tool host, so its owner can run tool commands on
// the shown bitmap. With click-through cleared, a left-button release sends
// the parent WM_NOTIFY (code 0) with the image point under the cursor.
#include "framework/tools/Pinsel.h"
#include "platform/mfc/win32/AfxWin.h"

#include <cstdint>

namespace QZ {
class CacheView;
}

class YCtrlCacheViewFrame : public CWnd, public QZ::Pinsel {
public:
    // What a release notification carries after its header.
    struct Click {
        NMHDR header;
        int32_t x, y;
    };
    static constexpr UINT_PTR kTimer = 1;
    static constexpr UINT kTimerPeriod = 300;
    static constexpr COLORREF kBackground = RGB(192, 192, 192);

    YCtrlCacheViewFrame() : QZ::Pinsel(nullptr, nullptr) {}
    ~YCtrlCacheViewFrame() override;
    YCtrlCacheViewFrame(const YCtrlCacheViewFrame &) = delete;
    YCtrlCacheViewFrame &operator=(const YCtrlCacheViewFrame &) = delete;

    // Replaces the shown bitmap (none empties the frame); the old one is
    // deleted when owned.
    void setBitmap(QZ::FBitmap *bitmap);
    QZ::FBitmap *bitmap() const { return bitmap_; }
    QZ::CacheView *view() const { return view_; }
    double zoom() const;

    int m_offsetX = 0;
    int m_offsetY = 0;
    bool m_timerRunning = false;
    bool m_ownsBitmap = true;
    bool m_clickThrough = true;

    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnPaint();
    void OnTimer(UINT_PTR id);
    void OnDestroy();

private:
    void dropView();
    QZ::FBitmap *bitmap_ = nullptr;
    QZ::CacheView *view_ = nullptr;
    DECLARE_MESSAGE_MAP()
};
