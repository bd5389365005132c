/*
 * Converts preset outlines to integer polygons and paints the whole grid once into two bitmaps.
 * The dialog's preview shares the conversion, with its own scale and offset. After prepare,
 * enabling or disabling the grid only changes which bitmap is shown.
 */
#include "album/dialogs/MeshPtnList.h"

#include "framework/core/Array.h"
#include "framework/core/Point.h"
#include "framework/core/Polygon.h"
#include "framework/stroke/MeshPattern.h"

#include <algorithm>

int MeshPtnList::outlineRequests = 0;

std::vector<POINT> meshOutlinePolygon(int pattern, float amount, float sx, float ox, float sy, float oy)
{
    QZ::Array<QZ::TmpPoint<float>> outline;
    QZ::FStroke::meshPatternOutline(outline, pattern, amount);
    QZ::TmpPolygon<float> chain(true);
    for (int i = 0; i < outline.count; ++i)
        chain.append(QZ::TmpPoint<float>(outline[i].x * sx + ox, outline[i].y * sy + oy));
    QZ::TmpPolygon<float> flat(true);
    // One cubic Bezier segment takes four points; a shorter chain leaves the result empty, and
    // callers draw nothing below three points.
    if (chain.count >= 4)
        chain.flattenBeziers(flat, 1.0f, 16, true);
    std::vector<POINT> out;
    out.reserve(flat.count);
    for (int i = 0; i < flat.count; ++i)
        out.push_back({static_cast<LONG>(flat[i].x), static_cast<LONG>(flat[i].y)});
    return out;
}

void MeshPtnList::prepare()
{
    if (ready_)
        return;
    // Shown before measuring, so the client width already excludes the scroll bar.
    ShowScrollBar(SB_VERT, TRUE);
    CRect client;
    GetClientRect(&client);
    const int cellWidth = client.Width() / kColumns;
    // Cells are 3:2: a client width of 400 gives cells of 100 by 66.
    layOut(cellWidth, 2 * cellWidth / 3);

    std::vector<std::vector<POINT>> outlines(kPatterns);
    for (int n = 0; n < kPatterns; ++n) {
        ++outlineRequests;
        // A 2-pixel margin surrounds each outline: with 100 by 66 cells, pattern 5 (column 1, row
        // 1) starts at (102, 68).
        outlines[n] = meshOutlinePolygon(n, 1.0f, float(cellWidth_ - 4), float((n % kColumns) * cellWidth_ + 2),
                                         float(cellHeight_ - 4), float((n / kColumns) * cellHeight_ + 2));
    }
    CClientDC dc(this);
    const COLORREF colours[2] = {RGB(255, 128, 0), RGB(255, 223, 191)};
    CBitmap *sheets[2] = {&sheet_, &paleSheet_};
    for (int s = 0; s < 2; ++s) {
        sheets[s]->CreateCompatibleBitmap(&dc, sheetWidth_, sheetHeight_);
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        CBitmap *old = memory.SelectObject(sheets[s]);
        memory.FillSolidRect(0, 0, sheetWidth_, sheetHeight_, RGB(255, 255, 255));
        CBrush brush;
        brush.CreateSolidBrush(colours[s]);
        CBrush *oldBrush = memory.SelectObject(&brush);
        CGdiObject *oldPen = memory.SelectStockObject(NULL_PEN);
        for (const std::vector<POINT> &points : outlines)
            if (points.size() >= 3)
                memory.Polygon(points.data(), static_cast<int>(points.size()));
        memory.SelectObject(oldPen);
        // The brush is destroyed at the end of this pass, so it must be deselected first.
        memory.SelectObject(oldBrush);
        memory.SelectObject(old);
    }
    sheetsReady();
}

void MeshPtnList::setEnabled(bool enabled)
{
    // shownSheet chooses by this flag, so a repaint is enough.
    enabled_ = enabled;
    repaint();
}
