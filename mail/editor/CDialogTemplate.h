#pragma once
// Picks a mail document by sight: the ".ftx" files of a folder as a column
// of thumbnails of their stored previews, captioned with their names, and a
// large preview of the selected one. A loader thread decodes the previews,
// those painted last first; the queue, the large request, the deletion list
// and the cells' states are shared with it under one mutex (the decoding
// itself runs outside it), and a cell the loader may hold is freed only by
// the loader, through the deletion list. Windows tree only.
#include "framework/core/AlignedBuf.h"
#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "mail/editor/EditorDialogIds.h"
#include "platform/mfc/win32/AfxWin.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class CDialogTemplate : public CDialog {
    DECLARE_DYNAMIC(CDialogTemplate)

public:
    enum { CellHeight = 120, BoxWidth = 128, BoxHeight = 96 };
    enum State { StateNothing = 0, StateThumbnail = 1, StateLarge = 2 };

    // One file of the column, or the copy of the selected one whose large
    // preview is shown.
    struct Cell {
        Cell();
        ~Cell();
        Cell(const Cell &) = delete;
        Cell &operator=(const Cell &) = delete;
        // A copy without the bitmap: path, subject, preview bytes and state.
        Cell *copy() const;

        void *bitmap; // screen bitmap (an HBITMAP), or none
        QZ::String path;
        QZ::String subject;
        QZ::AlignedBuf preview;
        int width, height;
        int state; // guarded by the dialog's mutex once the loader runs

        // Cells in existence (tests watch them go).
        static std::atomic<int> live;
    };

    // folder is copied in and written back when the dialog closes.
    CDialogTemplate(QZ::String &folder, CWnd *parent = nullptr);
    ~CDialogTemplate() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The caption of a path: its file name cut at the first ".".
    static QZ::String captionOf(const char *path);

    QZ::String &callerFolder;
    QZ::String folder; // ends with a backslash
    QZ::Array<Cell *> cells;
    int selected;
    int scrollPos, total;
    Cell *largeCell;
    QZ::String selectedPath;
    RECT gridRect, largeRect;
    HWND scrollBar;

protected:
    // Lists the folder's documents anew (the loader's old work dropped).
    void scanFolder();
    // Makes the cell's bitmap fitted to the box (reading the file's head
    // first in state 0). Loader thread.
    void makeBitmap(Cell &cell, int boxWidth, int boxHeight);
    void loaderMain();
    void stopLoader();

    int gridHeight() const { return gridRect.bottom - gridRect.top; }
    int scrollMax() const;
    void scrollTo(int pos);
    void select(int row);

    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint p);
    void OnLButtonDblClk(UINT flags, CPoint p);
    void OnVScroll(UINT code, UINT pos, CScrollBar *bar);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint p);
    void onBrowse();

    // Shared with the loader, under mutex_.
    std::mutex mutex_;
    std::condition_variable wake_;
    Cell *largeRequest_;
    QZ::Array<Cell *> queue_;
    QZ::Array<Cell *> deletions_;
    Cell *current_;
    bool stop_;
    std::thread loader_;

    DECLARE_MESSAGE_MAP()
};
