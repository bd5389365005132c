#pragma once
// The window in which the mail body is edited: a child of the document
// window that paints its editing view and passes the mouse to it. Keys go
// to the document window.
#include "mail/editor/FHTextView.h"
#include "platform/mfc/win32/AfxWin.h"

class CDocWnd;

class CWndContent : public CWnd {
public:
    CWndContent(FHText *document, FHText::View *view, CDocWnd *documentWindow);
    // A visible child of the document window with identifier 100.
    BOOL create(CWnd *parent, const RECT &rect, UINT id);
    // The window class, registered on first use.
    static const char *windowClass();

    // The view's page into dc (an HDC), with the composition window placed
    // unless a panel has the keyboard or a modal runs.
    void drawContent(HDC dc);

    FHText *document;
    FHText::View *view;
    CDocWnd *documentWindow;

    // A part from the parts palette (a PartPasteNotify, identifier 3110):
    // its picture block becomes a JPEG picture item named "FileName" at the
    // caret and is freed; the point and the name are not used.
    void acceptPart(const struct PartPasteNotify &part);

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result) override;
    int OnCreate(LPCREATESTRUCT cs);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC *dc);
    void OnTimer(UINT_PTR id);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnMButtonDown(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnDropFiles(HDROP drop);
    DECLARE_MESSAGE_MAP()
};
