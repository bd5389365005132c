/*
 * Each override leaves its trace in one of two ways: a text line in the shared log, where the
 * order across different calls can be checked, or a counter or typed vector that stands apart from
 * that order. The answers come from the public fields at the end, and a test sets them before the
 * view asks. A few calls, such as setCurrentPage, appendPage and setDisplayZoom, write those same
 * fields, so later answers and log lines follow from them. The fake pointers from unit() turn back
 * into numbers through unitIndex(), which keeps the log lines readable and repeatable.
 */
#pragma once
// A view site that records what the album view asks of its book and frame
// and answers from plain fields the tests set.
#include "album/ui/LumoroViewSite.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace QZTest {

class RecordingViewSite : public LumoroViewSite {
public:
    // Distinct unit pointers that are never dereferenced.
    static QZ::FStroke::Unit *unit(int i)
    {
        // Static, so unit(3) gives the same address on each call and pointers can be compared; i
        // must stay within 0 to 15.
        static char cells[16];
        return reinterpret_cast<QZ::FStroke::Unit *>(&cells[i]);
    }
    static int unitIndex(QZ::FStroke::Unit *u)
    {
        for (int i = 0; i < 16; ++i)
            if (unit(i) == u)
                return i;
        // A pointer that unit() did not hand out, null included, ends here.
        return -1;
    }

    void note(const std::string &s) { log.push_back(s); }
    static std::string point(const char *what, const PointF &p)
    {
        // Stream formatting drops trailing zeros: a point at 12.5 and 40 becomes "down 12.5,40",
        // which is the text a test has to expect.
        std::ostringstream o;
        o << what << " " << p.x << "," << p.y;
        return o.str();
    }
    // The entries of the log that start with prefix.
    std::vector<std::string> only(const std::string &prefix) const
    {
        std::vector<std::string> out;
        // A plain prefix match: "up" also picks "updateAllViews" lines, so pass "up " with its
        // space to get pointer releases alone.
        for (const std::string &s : log)
            if (s.compare(0, prefix.size(), prefix) == 0)
                out.push_back(s);
        return out;
    }

    bool hasDocument() override { return document; }
    // Without a document there is no book, even while the book flag is still true; pageSize() and
    // albumBook() rely on this.
    bool hasBook() override { return document && book; }
    int pageCount() override { return pages; }
    int currentPageIndex() override { return current; }
    CSize pageSize() override { return hasBook() ? size : CSize(0, 0); }
    bool currentPageHasCache() override { return cache; }
    double displayZoom() override { return zoom; }
    void setDisplayZoom(double z) override
    {
        // Stored as well as logged, so the next displayZoom() answers with the new value.
        zoom = z;
        std::ostringstream o;
        o << "setDisplayZoom " << z;
        note(o.str());
    }
    // Replaces the previous margins; the vector is empty until the first call.
    void setViewMargins(int l, int t, int r, int b) override { margins = {l, t, r, b}; }
    void invalidatePageRect(const CRect &r) override { dirty.push_back(r); }
    bool drawPageStep(CDC *dc, CPoint origin, const CRect &pageRect, int budget) override
    {
        // Counted and saved before drawStep runs, so the callback already sees this step in
        // drawSteps and can read the budget and page rectangle, which it isn't passed.
        ++drawSteps;
        lastBudget = budget;
        lastOrigin = origin;
        lastPageRect = pageRect;
        return drawStep ? drawStep(dc, origin) : false;
    }
    void idleStep() override { ++idleSteps; }
    void setFreshTool() override { ++freshTools; }

    void pointerDown(const PointF &p) override { note(point("down", p)); }
    void pointerUp(const PointF &p) override { note(point("up", p)); }
    void pointerMove(const PointF &p) override { note(point("move", p)); }
    void rightDown(const PointF &p) override { note(point("rdown", p)); }
    void rightUp(const PointF &p) override { note(point("rup", p)); }
    void keyDown(int key, int repeat) override { note("keydown " + std::to_string(key) + " " + std::to_string(repeat)); }
    void keyUp(int key, int repeat) override { note("keyup " + std::to_string(key) + " " + std::to_string(repeat)); }
    int cursorKind() override { return cursor; }
    bool aidEngaged() override { return aid; }
    bool hostTracking() override { return tracking; }
    bool moveSelectionToPage(int index) override
    {
        note("moveSelectionToPage " + std::to_string(index));
        return true;
    }
    void selectedCategories(QZ::Array<uint32_t> &out) override
    {
        // Appends without clearing, so whatever out already holds stays in front.
        for (uint32_t c : categories)
            out.append(c);
    }

    QZ::FStroke::Unit *unitAt(const PointF &p) override
    {
        note(point("unitAt", p));
        return hit;
    }
    void emptyFrames(QZ::Array<QZ::FStroke::Unit *> &out) override
    {
        for (QZ::FStroke::Unit *u : frames)
            out.append(u);
    }
    bool setCurrentPage(int index) override
    {
        // Logged before the range check, so a refused index shows in the log too while current
        // stays as it was.
        note("setCurrentPage " + std::to_string(index));
        if (index < 0 || index >= pages)
            return false;
        current = index;
        return true;
    }
    bool appendPage() override
    {
        note("appendPage");
        // With 4 pages at the start there are 5 afterwards, the back cover is index 4 and current
        // becomes 3.
        ++pages;
        current = pages - 2; // the new inner page before the back cover
        return true;
    }
    bool placePhotoFile(const CString &path, const CString &caption, QZ::FStroke::Unit *target) override
    {
        // Builds one line from the state at the time of the call, for example "place C:\a.jpg page
        // 2 frame 3 caption Sea". A null target reads "first" in place of a frame number, and an
        // empty caption adds nothing.
        std::string s = "place " + std::string(path.operator LPCSTR()) + " page " + std::to_string(current);
        s += target ? " frame " + std::to_string(unitIndex(target)) : " first";
        if (!caption.IsEmpty())
            s += " caption " + std::string(caption.operator LPCSTR());
        note(s);
        return true;
    }
    void beginProgress(CWnd *, int low, int high, int position) override
    {
        note("beginProgress " + std::to_string(low) + " " + std::to_string(high) + " " + std::to_string(position));
    }
    void setProgress(const CString &text, int position) override
    {
        note("progress " + std::to_string(position) + " " + std::string(text.operator LPCSTR()));
    }
    void endProgress() override { note("endProgress"); }
    // Only paths beginning with a capital D have a caption file; the length test keeps an empty
    // path from being indexed.
    CString captionPath(const CString &image) override { return image.GetLength() > 0 && image[0] == 'D' ? "D:\\cap.qst" : ""; }
    CString albumRoot() override { return root; }

    int frameMode() override { return mode; }
    CWnd *mainFrame() override { return frame; }
    void setRulerOrigin(double a, double b, double x, double y) override { rulers.push_back({a, b, x, y}); }
    void updateStatusTexts() override { ++statusUpdates; }
    void trackRulerCursor() override { ++rulerTracks; }
    void bringFrameToFront() override { note("front"); }
    CWnd *pageList() override { return list; }
    // Without a callback each point misses the list.
    int pageListHitTest(CPoint screen) override { return hitTest ? hitTest(screen) : -1; }
    int currentToolKind() override { return toolKind; }

    // Can be null even when hasBook() is true, since realBook is set separately from the flags.
    CAlbumBook *albumBook() override { return hasBook() ? realBook : nullptr; }
    void setDocumentModified() override { note("modified"); }
    void updateAllViews(LPARAM hint) override { note("updateAllViews " + std::to_string(hint)); }
    // std::to_string writes six decimals, so a spacing of 5 is logged as "gridX 5.000000", unlike
    // the stream formatting used for points and zoom.
    void setGridSpacingX(float s) override { note("gridX " + std::to_string(s)); }
    void setGridSpacingY(float s) override { note("gridY " + std::to_string(s)); }
    void setGridVisible(bool on) override { note(std::string("gridVisible ") + (on ? "1" : "0")); }
    void setSnapToGrid(bool on) override { note(std::string("snap ") + (on ? "1" : "0")); }

    // Answers.
    bool document = true, book = true, cache = true;
    int pages = 4, current = 0;
    CSize size{1000, 800};
    double zoom = 1.0;
    std::function<bool(CDC *, CPoint)> drawStep;
    int cursor = 0, toolKind = 0;
    bool aid = false, tracking = false;
    std::vector<uint32_t> categories;
    QZ::FStroke::Unit *hit = nullptr;
    std::vector<QZ::FStroke::Unit *> frames;
    CString root = "C:\\Albums\\";
    int mode = 1;
    CWnd *frame = nullptr;
    CWnd *list = nullptr;
    std::function<int(CPoint)> hitTest;
    CAlbumBook *realBook = nullptr; // the edit commands' book, when a test has one

    // Records.
    std::vector<std::string> log;
    std::vector<int> margins;
    std::vector<CRect> dirty;
    // One entry per call, in the order a, b, x, y.
    std::vector<std::vector<double>> rulers;
    int drawSteps = 0, lastBudget = 0, idleSteps = 0, freshTools = 0, statusUpdates = 0, rulerTracks = 0;
    CPoint lastOrigin;
    CRect lastPageRect;
};

} // namespace QZTest
