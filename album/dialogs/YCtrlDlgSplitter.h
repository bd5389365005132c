#pragma once
// A vertical bar 5 pixels wide that the user drags to share a window's width
// between a folder tree on the left and a list on the right. Its left edge
// stays between 100 and the parent's client width - 300 (the second bound
// wins in a parent narrower than 400). When a drag ends, the parent lays its
// panes out again around the bar: kind 0 the album chooser, 1 the image
// chooser, 2 the parts palette, each through YSplitterParent.
#include "platform/mfc/win32/AfxWin.h"

// What a window that holds a splitter does when its drag ends.
class YSplitterParent {
public:
    virtual ~YSplitterParent() = default;
    // Reads the splitter's new place from its window and lays the panes out.
    virtual void relayoutPanes(int kind) = 0;
};

class YCtrlDlgSplitter : public CWnd {
    DECLARE_DYNAMIC(YCtrlDlgSplitter)
public:
    enum Kind { kAlbumChooser = 0, kImageChooser = 1, kPartsPalette = 2 };
    static constexpr int kWidth = 5, kLeftLimit = 100, kRightMargin = 300;

    // A visible child without a title; the parent moves it.
    BOOL Create(CWnd *parent, UINT id);
    void setKind(int kind) { m_kind = kind; }
    int kind() const { return m_kind; }
    bool isDragging() const { return m_dragging; }

    // Where a drag to client x of the parent puts the bar's left edge.
    static int limitPosition(int x, int parentWidth);

protected:
    void OnMouseMove(UINT flags, CPoint p);
    void OnLButtonDown(UINT flags, CPoint p);
    void OnLButtonUp(UINT flags, CPoint p);
    void OnPaint();

    bool m_dragging = false;
    int m_kind = 0;

    DECLARE_MESSAGE_MAP()
};
