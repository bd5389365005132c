#include "mail/app/DocLayout.h"

DocLayout computeDocLayout(const DocLayoutInput &in)
{
    DocLayout out{};
    const int W = in.width, H = in.height;
    const int hS = in.statusHeight + 1;
    out.status = QZ::IntRect(in.statusLeft, H - hS + 1, W, H);

    const int hM = in.menuHeight;
    out.menu = QZ::IntRect(0, 0, W - 1, hM);
    int y = hM + 1;

    out.regionSplit = false;
    if (in.hasMenuBar) {
        const int hB = in.menuBarHeight;
        out.menuBar = {0, y, W, hB};
        y += hB;
        out.regionSplit = true;
        out.upperBand = QZ::IntRect(0, 0, W, y - hB);
        out.lowerBand = QZ::IntRect(0, y, W, H);
    }

    out.toolBar = QZ::IntRect(0, y, W - 1, y + hM + 1);
    y += hM + 2;

    out.toolBox = QZ::IntRect(0, y, in.toolBoxRight, H - hS);
    const int wL = in.toolBoxWidth + 1;

    const int hE = in.editBarHeight + 1;
    out.editBar = QZ::IntRect(in.editBarLeft, y, W - wL, y + hE - 1);
    out.editBarWindow = {wL, y, out.editBar.right - out.editBar.left, out.editBar.bottom - out.editBar.top};

    const int wV = in.scrollBarWidth + 1;
    out.scrollBar = QZ::IntRect(0, y, in.scrollBarWidth, H - hE - hS);
    out.scrollBarWindow = {W - in.scrollBarWidth, y + hE - 1, out.scrollBar.right - out.scrollBar.left,
                           out.scrollBar.bottom - out.scrollBar.top};
    (void)wV;

    out.content = {wL, y + hE, W - wV - wL, H - y - hE - hS};
    return out;
}
