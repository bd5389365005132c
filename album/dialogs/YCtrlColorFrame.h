#pragma once
// Sample statics of the colour panel: a colour and a line width. So far
// they paint the plain sample (a filled rectangle; a black bar as thick as
// the width, at most the sample's height).
#include "platform/mfc/win32/AfxWin.h"

class YCtrlColorFrame : public CStatic {
    DECLARE_DYNAMIC(YCtrlColorFrame)
public:
    void SetColor(int red, int green, int blue);
    COLORREF color() const { return color_; }
    void OnPaint();
    BOOL OnEraseBkgnd(CDC *) { return TRUE; }

private:
    COLORREF color_ = RGB(0, 0, 0);
    DECLARE_MESSAGE_MAP()
};

class YCtrlLineFrame : public CStatic {
    DECLARE_DYNAMIC(YCtrlLineFrame)
public:
    void SetLineWidth(float width);
    float lineWidth() const { return width_; }
    void OnPaint();
    BOOL OnEraseBkgnd(CDC *) { return TRUE; }

private:
    float width_ = 16.0f;
    DECLARE_MESSAGE_MAP()
};
