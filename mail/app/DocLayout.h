#pragma once
// Where the document window puts its panels, the menu bar and the content
// window for a client size. Panel sizes are the skin's heights and widths
// (bottom - top, right - left of their inclusive rectangles); every result
// rectangle is inclusive except the region bands and the window moves.
#include "framework/core/Rect.h"

struct DocLayoutInput {
    int width = 0, height = 0;   // the client size
    int statusHeight = 0;        // "status"
    int statusLeft = 0;
    int menuHeight = 0;          // "MGMenu"
    bool hasMenuBar = false;     // the frame's menu bar exists
    int menuBarHeight = 0;
    int toolBoxWidth = 0;        // "MEditTBox" (and "TransmitBox")
    int toolBoxRight = 0;        // kept as it was
    int editBarHeight = 0;       // "editbar"
    int editBarLeft = 0;
    int scrollBarWidth = 0;      // "vscrollbar"
};

struct DocLayout {
    QZ::IntRect status, menu, toolBar, toolBox, editBar, scrollBar;
    // Window moves: left, top, width, height.
    struct Move {
        int x, y, w, h;
    };
    Move menuBar;      // only with a menu bar
    Move editBarWindow, scrollBarWindow, content;
    // The window's region: two bands (exclusive bottoms) that leave the
    // menu bar's rows free; regionSplit false: no region.
    bool regionSplit;
    QZ::IntRect upperBand, lowerBand;
};

DocLayout computeDocLayout(const DocLayoutInput &in);
